// What the front end shows and writes after a session: the edges of every
// roof plane with their codes, the summary, the resulting project as JSON
// and the plan drawing as SVG.
#ifndef FRONTEND_OUTPUTS_HPP
#define FRONTEND_OUTPUTS_HPP

#include "Host.hpp"
#include "Session.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace FrontEnd {

// The tile-surface and ridge parts' main GUIDs.
extern const char* const TileSurfaceMainGuid;
extern const char* const RidgeMainGuid;

// A tile-surface or ridge object.
bool IsTileObject (const Host::Element& e);

void PrintEdgeListing (std::FILE* out);
void PrintSummary (std::FILE* out, const SessionResult& session);

// The resulting project as JSON, and the plan as SVG. An object whose 2D
// script fails is drawn as far as the script got, and named with the
// script's message in *undrawn ("Vorlan_000: 2D script, line 6: ...").
std::string ProjectJson ();
std::string PlanSvg (std::vector<std::string>* undrawn = nullptr);

// Writes each (path, text) whole to a new file beside its path, and only
// once all are written renames them into place; on a failure nothing is
// replaced, no new file is left, and the message names the file and the
// system's reason. A signal's stop (Interrupt) that comes meanwhile finds
// the earlier files back in their places and no new file.
bool WriteFilesWhole (const std::vector<std::pair<std::string, std::string>>& files, std::string* error);

// Flushes what was printed to 'out'; false, with the system's reason on the
// error output, when some of it could not be written (a full device).
bool Flushed (std::FILE* out);

}   // namespace FrontEnd

#endif
