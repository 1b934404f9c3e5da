// What the front end shows and writes after a session: the edges of every
// roof plane with their codes, the summary, the resulting project as JSON
// and the plan drawing as SVG.
#ifndef FRONTEND_OUTPUTS_HPP
#define FRONTEND_OUTPUTS_HPP

#include "Host.hpp"
#include "Session.hpp"

#include <cstdio>
#include <string>

namespace FrontEnd {

// The tile-surface and ridge parts' main GUIDs.
extern const char* const TileSurfaceMainGuid;
extern const char* const RidgeMainGuid;

// A tile-surface or ridge object.
bool IsTileObject (const Host::Element& e);

// A double as a whole number: truncated, cut to Int32's range, NaN as 0.
Int32 WholeNumber (double v);
// The edges of an edge-setter that the listing, the summary and the plan
// show: nEdge cut to the rows of edgeCoords, as the part's own scripts do.
Int32 SetterEdges (const Host::Element& e);

void PrintEdgeListing (std::FILE* out);
void PrintSummary (std::FILE* out, const SessionResult& session);

// False with the reason when the file cannot be written.
bool WriteProjectJson (const std::string& path, std::string* error);
bool WritePlanSvg (const std::string& path, std::string* error);

}   // namespace FrontEnd

#endif
