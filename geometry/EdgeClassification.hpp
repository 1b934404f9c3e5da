// Gives every edge of every new roof plane its EdgeCode and EdgeKind through
// the polygon-topology engine.
#ifndef EDGECLASSIFICATION_HPP
#define EDGECLASSIFICATION_HPP

#include "EdgeCodes.hpp"
#include "PolyTopology.hpp"
#include "RoofPlanes.hpp"

// A vertex within this of its contour's first vertex (each coordinate) closes the contour.
constexpr double ContourCloseTolerance = 0.001;
// Windows of the dihedral angle (degrees, both bounds strict) for the codes
// without ridge tiles. A convex fold's angle is 180 plus the angle between
// the normals, so below 190 it is nearly flat; a concave fold's angle is the
// one between the normals, so above 170 takes normals 170 to 180 degrees
// apart, not nearly flat valleys (those lie near 0).
constexpr double FlatFoldLow = 170.0;
constexpr double FlatFoldHigh = 190.0;

// A reference line shorter than this on both axes gives no direction; the
// frame then runs along +x.
constexpr double RefLineTolerance = 0.001;

// The plan point (x, y) in the plane's own frame: u along the reference line
// from its start, v a quarter turn counter-clockwise from it (downhill),
// stretched to the slope.
PlanePoint PlaneFrameCoords (const RoofPlane& plane, double x, double y);

struct EdgeClass {
    EdgeCode code;
    EdgeKind kind;
};

// The code and kind of one edge from what the engine found: the vertex, the
// upward unit normal of its polygon and, when the edge has a valid partner
// polygon, that polygon's upward unit normal (neighbour null otherwise).
EdgeClass ClassifyEdge (const TopoVertex& v, const API_Coord3D& own, const API_Coord3D* neighbour);

// Matches every new plane of the store, runs the engine on the new planes
// and writes their vertices, in-plane coordinates, codes and kinds back.
// False when the engine cannot be built or rejects its input, or the
// matching ran out of memory; no plane is then written back. *outOfMemory
// (when given) tells whether the memory ran out.
bool ClassifyRoofEdges (bool* outOfMemory = nullptr);

#endif
