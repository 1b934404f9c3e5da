// The polygon-topology engine: works out how the new roof planes of one
// tiling run meet. One polygon per plane; each record of a polygon is a
// vertex and describes the edge that starts there (to the next record of the
// same contour). Input processing lives in PolyTopology.cpp, the edge
// flagging in TopoFlagging.cpp.
#ifndef POLYTOPOLOGY_HPP
#define POLYTOPOLOGY_HPP

#include "APIdefs.hpp"
#include "Segments.hpp"

// How an edge is connected (connState).
enum EdgeState : UInt32 {
    EdgeState_NotExamined = 0,
    EdgeState_Free        = 1,
    EdgeState_Shared      = 2,      // exactly one other edge coincides with it
    EdgeState_FoundTwice  = 3       // a second coinciding edge was found
};

// How an edge lies in its plane (slopeClass); 4 is never assigned.
enum SlopeClass : UInt32 {
    SlopeClass_NotSet      = 0,
    SlopeClass_Level       = 1,
    SlopeClass_NearlyLevel = 2,
    SlopeClass_FallLine    = 3,
    SlopeClass_Other       = 5
};

// On which side of a level edge the area of its contour lies (edgeSide).
enum EdgeSide : UInt32 {
    EdgeSide_NotSet = 0,
    EdgeSide_Lower  = 2,            // the area lies above the edge or level with it
    EdgeSide_Upper  = 4             // the area lies below the edge
};

// Class of the dihedral angle across a shared edge (angleClass).
enum AngleClass : UInt32 {
    AngleClass_NotSet      = 0,
    AngleClass_Flat        = 1,
    AngleClass_NearlyFlat  = 2,
    AngleClass_Convex      = 3,     // above pi: ridge or hip
    AngleClass_Concave     = 4      // below pi: valley
};

struct TopoVertex {
    UInt8       contourEnd;         // 1: repeats its contour's first point; no edge starts here
    UInt32      contourIndex;       // 0 for the outer boundary
    UInt32      connState;          // EdgeState
    UInt32      slopeClass;         // SlopeClass
    UInt32      edgeSide;           // EdgeSide
    double      dihedral;           // radians
    Int32       neigPolyKind;       // 0 without partner
    Int32       neigPolyIndex;      // -1 without partner
    Int32       neigEdgeIndex;      // -1 without partner
    UInt32      angleClass;         // AngleClass
    UInt32      pairFlags;          // 1: flagged first of its pair, 2: second
    UInt8       isHole;
    API_Coord3D position;
    API_Coord3D planPosition;       // (u, v, 0) as the builder gave it; (0, 0, 0) for inserted nodes
};

struct TopoPolygon {
    UInt32       subpolynum;        // number of contours
    UInt32       vertexCount;       // closing records included
    TopoVertex** vertices;
    Int32        polyKind;
    API_Coord3D  planeOrigin;
    API_Coord3D  planeNormal;
    API_Coord3D  upNormal;          // unit, z > 0; all orientation and side tests refer to it
    double       pitch;
    Int32        orderChecked;
    double       netArea;

    // False when the polygon has fewer than three records.
    bool ComputePlane ();
};

// Tolerances of the input processing.
constexpr double TopoPointTolerance = 0.01;         // points equal, per coordinate
constexpr double TopoShortEdge = 0.01;              // 3D length of an edge too short to keep
constexpr double TopoNormalTolerance = 0.00001;     // upward normals of one polygon agree
constexpr double TopoZeroArea = 0.0001;             // a contour without area
constexpr double TopoOriginTolerance = 0.00001;     // a point at the project's origin

// Tolerances of the edge flagging.
constexpr double TopoLevelHeight = 0.01;            // end heights of a level edge
constexpr double TopoNearlyLevelSlope = 0.05;       // share of the edge's length allowed as rise (half of it)
constexpr double TopoSideZ = 0.01;                  // z of the outward unit vector
// An edge along the plane's fall line: 0.01 degree, compared with an angle
// from AngleBetween, so in effect within about 0.26 degree.
constexpr double TopoFallLineDegrees = 0.01;
// A flat fold: the dihedral angle within 0.01 degree of pi or 0. In effect
// only the exact pi that DihedralAngle gives for normals within about 0.57
// degree.
constexpr double TopoFlatAngle = 0.00017453292519943296;
// A nearly flat fold: within 2 degrees (plus TopoFlatAngle) of pi or 0.
constexpr double TopoNearlyFlatAngle = 0.03490658503988659;

// The engine. A plain record with operations: the builder fills it, runs
// ProcessInputPolygons and FlagEdges, reads the edge fields and releases it
// with Release.
struct PolyTopology {
    UInt32         polygonCount;
    TopoPolygon**  polygons;
    Int32          vertexTotal;
    Int32          errorCount;      // errors logged, plus contours of no area
    char*          logText;         // one line per error, each ending in a line feed; null until the first
    bool           memoryFull;      // a failure came from a block that could not be had

    // Input processing.
    bool ProcessInputPolygons ();
    bool FindDuplicates ();
    bool RemoveShortEdges ();
    bool RemoveVertex (UInt32 poly, UInt32 vert);
    bool InsertNodes ();
    bool FindInsPoints (UInt32 srcPoly, UInt32 srcVert, InsPoint* rec);
    bool InsertVertex (UInt32 poly, UInt32 after, const API_Coord3D& point);
    bool NumberSubPolys ();
    bool CheckVertexOrder (UInt32 poly);
    double SubPolyArea (UInt32 poly, UInt32 contour);
    bool ReverseSubPoly (UInt32 poly, UInt32 contour);
    bool SwapVertices (UInt32 poly, UInt32 a, UInt32 b);
    TopoVertex* CopyVertex (TopoVertex* dest, const TopoVertex* src);
    void ClearVertex (UInt32 poly, UInt32 vert);
    bool ResizePoly (UInt32 poly, bool shrink);
    void AddMessage (const char* text);

    // Edge flagging.
    bool FlagEdges ();
    bool FlagEdge (UInt32 a, UInt32 b, const API_Coord3D& start, const API_Coord3D& end, InsPoint* out);
    bool SetEdgeSide (UInt32 poly, UInt32 edge);
    bool CheckFallLine (UInt32 poly, UInt32 edge);

    // Counts an error and logs its line, formatted.
    void LogError (const char* format, ...) GSROOT_PRINTF_FORMAT (2, 3);
    void ComputeVertexTotal ();
    // Releases every vertex array, the polygon array and the log text.
    void Release ();
    TopoPolygon& Poly (UInt32 poly) { return (*polygons)[poly]; }
    TopoVertex& Vert (UInt32 poly, UInt32 vert) { return (*(*polygons)[poly].vertices)[vert]; }

private:
    bool ValidPoly (UInt32 poly) const;
    // First and closing record of contour c; false when there is none.
    bool ContourRange (UInt32 poly, UInt32 contour, UInt32* first, UInt32* last);
    bool InsertNodeInOrder (InsPoint** list, UInt32 count, UInt32 r, const API_Coord3D& point);
};

#endif
