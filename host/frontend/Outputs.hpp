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

void PrintEdgeListing (std::FILE* out);
void PrintSummary (std::FILE* out, const SessionResult& session);

// False with the reason when the file cannot be written.
bool WriteProjectJson (const std::string& path, std::string* error);
bool WritePlanSvg (const std::string& path, std::string* error);

}   // namespace FrontEnd

#endif
