// Edge matching between roof planes: connectivity groups across shared edges
// and T-junction points where another plane's collinear edge ends.
#ifndef EDGEMATCHING_HPP
#define EDGEMATCHING_HPP

#include "APIdefs.hpp"

// Points agree when each coordinate differs by less than this; unit
// directions when each component does (or, for opposite ones, their sum is
// below it).
constexpr double MatchTolerance = 0.01;
// A segment at most this long has no direction.
constexpr double MatchZeroLength = 0.001;

// Gives plane a (a new plane of the store) a group, merges it with every
// plane it shares a stretch of edge with, and inserts into plane a the ends
// of other planes' collinear edges that lie strictly inside its edges.
// False when a point could not go in for want of memory.
bool MatchPlaneEdges (UInt32 a);
// Edge e of plane p and edge f of plane q have the same two end points (in
// either order); vertex indices wrap around the plane's vertex count.
bool EdgesCoincide (UInt32 p, UInt32 e, UInt32 q, UInt32 f);

#endif
