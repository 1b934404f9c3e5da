// Wall and fill passes: free edges of the roof planes that run along a
// selected wall or fill are split where the outline ends and recoded as wall
// or chimney abutments. They run after the classification, on the whole
// store, with WallLines or FillLines.
#ifndef WALLPASSES_HPP
#define WALLPASSES_HPP

#include "HostKit.hpp"

// False when the memory ran out part way: a point that should have gone
// into an edge did not (where two were due and the second failed, the first
// stays in). The passes go on with the other lines and edges.
bool ApplyWalls (void);
bool ApplyFills (void);

// One step on the edge starting at vertex `vertex` of plane `plane`; the
// passes call them. Points go into the edge in their order along it, the
// farther first. A failed insertion ends that line's insertions (a point
// already in stays) and the height cut does not recode the edge for that
// line; the next lines are still tried.
void SplitEdgeByWalls (UInt32 plane, UInt32 vertex);
void CutEdgeByWallHeight (UInt32 plane, UInt32 vertex);
void SplitEdgeByFills (UInt32 plane, UInt32 vertex);
void RecodeEdgeByFills (UInt32 plane, UInt32 vertex);

// The side test for the edge at `vertex` lying on the line (start to end):
// true when the plane falls across the edge towards the line. A plane that
// falls along the line (a verge on the fall line) or has no fall (level)
// gives false.
bool EdgeFallsTowardsLine (UInt32 plane, UInt32 vertex, const API_Coord& lineStart, const API_Coord& lineEnd);

#endif
