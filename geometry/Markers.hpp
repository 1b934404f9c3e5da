// What the polygon topology leaves behind: marker elements in the project
// and trace lines in the host's report.
#ifndef MARKERS_HPP
#define MARKERS_HPP

#include "APIdefs.hpp"

// Marker values: an edge crossing and an inserted node.
constexpr Int16 MarkerCrossing = 10;
constexpr Int16 MarkerInsertedNode = 4;

// Creates one marker element (host type 24); a marker the host refuses is
// simply missing.
void PlaceMarker (const API_Coord3D& point, Int16 value);
// One trace line to the host's report and to the debug output.
void DebugMessage (const char* text);

#endif
