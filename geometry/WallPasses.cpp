#include "WallPasses.hpp"

#include "EdgeClassification.hpp"
#include "EdgeCodes.hpp"
#include "Obstacles.hpp"
#include "RoofPlanes.hpp"
#include "Vectors.hpp"

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;

// Heights: at h within this, above or below beyond it.
constexpr double HeightTolerance = 0.001;
// A vertex turns the outline when its direction from the edge's end differs
// from the edge's own by at least this (radians).
constexpr double CornerAngle = 0.01;
// The direction towards the line counts as downhill within this (radians).
constexpr double DownhillAngle = 0.2;
// sin(0.01 degree), compared with the sine between the fall and the line:
// a fall within 0.01 degree of the line's direction (either way) runs along
// it and never meets it.
constexpr double ParallelSine = 1.7453292519943295e-4;
// A comparison point nearer to the line than this lies on it.
constexpr double OnLineDistance = 0.01;
// Shorter plan vectors and smaller normals have no direction.
constexpr double Degenerate = 1e-9;

enum class Obstacle { Wall, Fill };

typedef void (*EdgeStep) (UInt32 plane, UInt32 vertex);

// Set when a point could not go in for want of memory: the pass then left
// an edge with fewer points than it should have (a point inserted before the
// failed one stays).
bool InsertionFailed = false;

// ------------------------------------------------------------ store access
// Everything is read by index again after each insertion, which moves the arrays.

// No edge starts at a plane's last vertex.
bool HasEdge (UInt32 p, UInt32 j)
{
    return RoofPlanes.planes != nullptr && p < RoofPlanes.planeCount && j < (*RoofPlanes.planes)[p].vertexCount &&
           j + 1 < (*RoofPlanes.planes)[p].vertexCount;
}

RoofPlane& PlaneAt (UInt32 p)
{
    return (*RoofPlanes.planes)[p];
}

API_Coord3D VertexAt (UInt32 p, UInt32 k)
{
    return (*PlaneAt (p).vertices)[k];
}

EdgeCode CodeAt (UInt32 p, UInt32 k)
{
    return (*PlaneAt (p).edgeCodes)[k];
}

const ObstacleLineList& Lines (Obstacle kind)
{
    return kind == Obstacle::Wall ? WallLines : FillLines;
}

// Never more records than the handle holds.
UInt32 LineCount (const ObstacleLineList& list)
{
    if (list.lines == nullptr)
        return 0;
    UInt32 held = UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (list.lines))) / UInt32 (sizeof (ObstacleLine));
    return list.lineCount < held ? list.lineCount : held;
}

API_Coord LineStart (const ObstacleLine& l)
{
    return API_Coord { l.startX, l.startY };
}

API_Coord LineEnd (const ObstacleLine& l)
{
    return API_Coord { l.endX, l.endY };
}

// ------------------------------------------------------------ plan geometry

double PlanLength (double x, double y)
{
    return std::sqrt (x * x + y * y);
}

double Cross (double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

// Difference of two directions in [0, 2pi), taken across 0 when shorter.
double AngleGap (double a, double b)
{
    double d = std::fabs (a - b);
    return d > Pi ? TwoPi - d : d;
}

// A line end within the plan tolerance of an edge end is that end: the split
// adds no point there, so the piece up to it must still count as on the line.
API_Coord AtEdgeEnd (const API_Coord& x, const API_Coord& p, const API_Coord& q)
{
    if (PlanEqual (x, p))
        return p;
    if (PlanEqual (x, q))
        return q;
    return x;
}

// The line's relation to the edge. Directions are compared without
// wrap-around, so an edge pointing towards +x is mirrored in x first: neither
// it nor a line along it then sits at the 0/2pi seam.
PlanRelation LineRelation (const ObstacleLine& l, const API_Coord& p, const API_Coord& q)
{
    double m = q.x - p.x > 0.0 ? -1.0 : 1.0;
    API_Coord s = AtEdgeEnd (LineStart (l), p, q), e = AtEdgeEnd (LineEnd (l), p, q);
    return PlanSegmentRelation (API_Coord { m * s.x, s.y }, API_Coord { m * e.x, e.y },
                                API_Coord { m * p.x, p.y }, API_Coord { m * q.x, q.y });
}

bool LiesOnLine (PlanRelation rel)
{
    return rel >= 1 && rel <= 4;
}

// ------------------------------------------------------------ codes

bool TakesPart (EdgeCode code)
{
    switch (code) {
        case edgecode_eaves:
        case edgecode_shed_ridge:
        case edgecode_gable:
        case edgecode_gable_oblique:
        case edgecode_skylight_lower:
        case edgecode_skylight_upper:
        case edgecode_skylight_side:
            return true;
        default:
            return false;
    }
}

bool NeedsSideTest (EdgeCode code)
{
    return code == edgecode_gable || code == edgecode_gable_oblique || code == edgecode_skylight_side;
}

EdgeCode Recoded (EdgeCode code, bool fallsTowards)
{
    switch (code) {
        case edgecode_eaves:            return edgecode_wall_eaves;
        case edgecode_shed_ridge:       return edgecode_wall_upper;
        case edgecode_gable:
        case edgecode_gable_oblique:    return fallsTowards ? edgecode_wall_side_toward : edgecode_wall_side_away;
        case edgecode_skylight_lower:   return edgecode_wall_skylight_lower;
        case edgecode_skylight_upper:   return edgecode_wall_skylight_upper;
        case edgecode_skylight_side:    return fallsTowards ? edgecode_wall_skylight_side_toward : edgecode_wall_skylight_side_away;
        default:                        return code;
    }
}

void RecodeEdge (UInt32 p, UInt32 j, const ObstacleLine& l)
{
    EdgeCode code = CodeAt (p, j);
    bool towards = NeedsSideTest (code) && EdgeFallsTowardsLine (p, j, LineStart (l), LineEnd (l));
    (*PlaneAt (p).edgeCodes)[j] = Recoded (code, towards);
}

// ------------------------------------------------------------ insertion

// Puts (x, y, z) between vertex j and the edge's end; the new edge carries
// edge j's code, kind and ridge object.
bool InsertPoint (UInt32 p, UInt32 j, double x, double y, double z)
{
    if (!InsertPlanePoint (p, j + 1)) {
        InsertionFailed = true;
        return false;
    }
    RoofPlane& plane = PlaneAt (p);
    (*plane.vertices)[j + 1] = API_Coord3D { x, y, z };
    (*plane.planeCoords)[j + 1] = PlaneFrameCoords (plane, x, y);
    (*plane.edgeCodes)[j + 1] = (*plane.edgeCodes)[j];
    (*plane.edgeKinds)[j + 1] = (*plane.edgeKinds)[j];
    (*plane.edgeElementGuids)[j + 1] = (*plane.edgeElementGuids)[j];
    return true;
}

// Inserts the line end points that lie inside edge j, ordered along the edge
// from its start whatever the relation said of the line's direction; each
// takes its height from the edge at its plan distance.
void InsertAlongEdge (UInt32 p, UInt32 j, const API_Coord* points, UInt32 count)
{
    API_Coord3D P = VertexAt (p, j), Q = VertexAt (p, j + 1);
    API_Coord pp = PlanOf (P), qp = PlanOf (Q);
    double ex = Q.x - P.x, ey = Q.y - P.y, ee = ex * ex + ey * ey;
    if (ee < Degenerate * Degenerate)
        return;
    API_Coord inside[2];
    double at[2];
    UInt32 n = 0;
    for (UInt32 i = 0; i < count && n < 2; ++i) {
        const API_Coord& x = points[i];
        double t = ((x.x - P.x) * ex + (x.y - P.y) * ey) / ee;
        if (PlanEqual (x, pp) || PlanEqual (x, qp) || t <= 0.0 || t >= 1.0 || (n == 1 && PlanEqual (x, inside[0])))
            continue;
        inside[n] = x;
        at[n] = t;
        ++n;
    }
    // The farther point first, each at j + 1: the edge reads P, nearer, farther, Q.
    if (n == 2 && at[0] < at[1]) {
        API_Coord c = inside[0];
        inside[0] = inside[1];
        inside[1] = c;
    }
    for (UInt32 i = 0; i < n; ++i) {
        API_Coord3D end = VertexAt (p, j + 1);
        double whole = PlanLength (end.x - P.x, end.y - P.y);
        double r = whole > Degenerate ? PlanLength (inside[i].x - P.x, inside[i].y - P.y) / whole : 0.0;
        if (!InsertPoint (p, j, inside[i].x, inside[i].y, P.z + r * (end.z - P.z)))
            return;
    }
}

// ------------------------------------------------------------ the steps

void SplitEdge (Obstacle kind, UInt32 p, UInt32 j)
{
    const ObstacleLineList& list = Lines (kind);
    UInt32 count = LineCount (list);
    for (UInt32 k = 0; k < count && HasEdge (p, j); ++k) {
        ObstacleLine l = (*list.lines)[k];
        API_Coord3D P = VertexAt (p, j), Q = VertexAt (p, j + 1);
        if (kind == Obstacle::Wall && ((P.z < l.zLow && Q.z < l.zLow) || (P.z > l.zHigh && Q.z > l.zHigh)))
            continue;
        PlanRelation rel = LineRelation (l, PlanOf (P), PlanOf (Q));
        if (kind == Obstacle::Fill && LiesOnLine (rel)) {
            // Level edges need no side test and are recoded at once.
            EdgeCode code = CodeAt (p, j);
            if (!NeedsSideTest (code))
                (*PlaneAt (p).edgeCodes)[j] = Recoded (code, false);
            continue;
        }
        API_Coord points[2];
        UInt32 n = 0;
        switch (rel) {
            case 5: case 6:     points[n++] = LineEnd (l); points[n++] = LineStart (l); break;
            case 7: case 9:     points[n++] = LineEnd (l); break;
            case 8: case 10:    points[n++] = LineStart (l); break;
            default:            break;
        }
        InsertAlongEdge (p, j, points, n);
    }
}

bool At (double z, double h)
{
    return std::fabs (z - h) <= HeightTolerance;
}

bool Above (double z, double h)
{
    return z - h > HeightTolerance;
}

bool Below (double z, double h)
{
    return h - z > HeightTolerance;
}

}   // namespace

void SplitEdgeByWalls (UInt32 plane, UInt32 vertex)
{
    SplitEdge (Obstacle::Wall, plane, vertex);
}

void SplitEdgeByFills (UInt32 plane, UInt32 vertex)
{
    SplitEdge (Obstacle::Fill, plane, vertex);
}

void CutEdgeByWallHeight (UInt32 p, UInt32 j)
{
    if (!HasEdge (p, j))
        return;
    // The edge as the call found it decides whether it lies on a line.
    API_Coord P0 = PlanOf (VertexAt (p, j)), Q0 = PlanOf (VertexAt (p, j + 1));
    UInt32 count = LineCount (WallLines);
    for (UInt32 k = 0; k < count && HasEdge (p, j); ++k) {
        ObstacleLine l = (*WallLines.lines)[k];
        API_Coord3D P = VertexAt (p, j), Q = VertexAt (p, j + 1);
        double zP = P.z, zQ = Q.z;
        if (!((Above (zP, l.zLow) || Above (zQ, l.zLow)) && (Below (zP, l.zHigh) || Below (zQ, l.zHigh))))
            continue;
        if (!LiesOnLine (LineRelation (l, P0, Q0)))
            continue;
        bool recode = false;
        double heights[2];      // from vertex j onwards
        UInt32 n = 0;
        if (At (zP, l.zLow)) {
            recode = true;
            if (Above (zQ, l.zHigh))
                heights[n++] = l.zHigh;
        } else if (At (zP, l.zHigh)) {
            recode = true;
            if (Below (zQ, l.zLow))
                heights[n++] = l.zLow;
        } else if (Below (zP, l.zLow)) {
            heights[n++] = l.zLow;
            if (Above (zQ, l.zHigh))
                heights[n++] = l.zHigh;
        } else if (Above (zP, l.zHigh)) {
            heights[n++] = l.zHigh;
            if (Below (zQ, l.zLow))
                heights[n++] = l.zLow;
        } else {
            recode = true;
            if (Above (zQ, l.zHigh))
                heights[n++] = l.zHigh;
            else if (Below (zQ, l.zLow))
                heights[n++] = l.zLow;
        }
        // Both crossings lie on the edge as it is now; the farther goes in first.
        bool inserted = true;
        for (UInt32 i = n; i-- > 0 && inserted;) {
            // A wall whose top lies below its bottom can put a crossing off the edge.
            double f = (P.z - heights[i]) / (Q.z - P.z);
            inserted = f < 0.0 && f > -1.0 &&
                       InsertPoint (p, j, P.x - f * (Q.x - P.x), P.y - f * (Q.y - P.y), heights[i]);
        }
        if (recode && inserted)
            RecodeEdge (p, j, l);
    }
}

void RecodeEdgeByFills (UInt32 p, UInt32 j)
{
    if (!HasEdge (p, j))
        return;
    API_Coord P0 = PlanOf (VertexAt (p, j)), Q0 = PlanOf (VertexAt (p, j + 1));
    UInt32 count = LineCount (FillLines);
    for (UInt32 k = 0; k < count && TakesPart (CodeAt (p, j)); ++k) {
        ObstacleLine l = (*FillLines.lines)[k];
        if (LiesOnLine (LineRelation (l, P0, Q0)))
            RecodeEdge (p, j, l);
    }
}

bool EdgeFallsTowardsLine (UInt32 p, UInt32 j, const API_Coord& lineStart, const API_Coord& lineEnd)
{
    if (!HasEdge (p, j))
        return false;
    const RoofPlane& plane = PlaneAt (p);
    UInt32 n = plane.vertexCount;
    const EdgeCode* codes = *plane.edgeCodes;
    const API_Coord3D* v = *plane.vertices;
    API_Coord3D A = v[j], B = v[j + 1];
    API_Coord a = PlanOf (A), b = PlanOf (B);
    double d0 = PlanDirection (a, b);

    // The edge's own contour: from the record after the previous contour end
    // to its closing record, which repeats the contour's first point.
    UInt32 first = j;
    while (first > 0 && codes[first - 1] != edgecode_contour_end)
        --first;
    UInt32 closing = j + 1;
    while (closing < n - 1 && codes[closing] != edgecode_contour_end)
        ++closing;
    UInt32 points = closing - first;

    // The surface is taken to lie left of the edge. C, the first vertex after
    // B, round the contour once, whose direction from B differs from the
    // edge's own (points on B itself give no direction), gives the plane's
    // fall and, where it lies left of the edge and off the line, the point
    // to fall from.
    UInt32 at = j + 1 == closing ? first : j + 1;
    bool found = false;
    API_Coord3D C {};
    for (UInt32 s = 1; s < points && !found; ++s) {
        const API_Coord3D& c = v[first + (at - first + s) % points];
        if (PlanEqual (PlanOf (c), b))
            continue;
        if (AngleGap (PlanDirection (b, PlanOf (c)), d0) >= CornerAngle) {
            C = c;
            found = true;
        }
    }
    if (!found)
        return false;

    // The fall: the plan part of the upward normal, at the normal's unit length.
    API_Coord3D U = VecCross (VecSub (B, A), VecSub (C, A));
    if (U.z < 0.0)
        U = VecScale (U, -1.0);
    double len = VecLength (U);
    if (len < Degenerate)
        return false;
    double fx = U.x / len, fy = U.y / len;
    if (std::fabs (fx) < PlanTolerance && std::fabs (fy) < PlanTolerance)
        return false;

    double lx = lineEnd.x - lineStart.x, ly = lineEnd.y - lineStart.y, ll = PlanLength (lx, ly);
    double ex = B.x - A.x, ey = B.y - A.y, el = PlanLength (ex, ey);
    if (ll < Degenerate || el < Degenerate)
        return false;
    // Along the line the fall never meets it.
    double across = Cross (lx / ll, ly / ll, fx, fy);
    if (std::fabs (across) < ParallelSine * PlanLength (fx, fy))
        return false;

    // The point w to fall from: C when the outline turns left at B (K, the
    // angle inside the corner at B, is at most a half turn); otherwise, or
    // when C lies on the line, a point a unit left of the edge's start, on
    // the surface's side.
    double K = Pi - PlanDirection (b, PlanOf (C)) + d0;
    while (K < 0.0)
        K += TwoPi;
    while (K > TwoPi)
        K -= TwoPi;
    API_Coord w = PlanOf (C);
    double offLine = std::fabs (Cross (lx, ly, w.x - lineStart.x, w.y - lineStart.y)) / ll;
    if (K > Pi || offLine < OnLineDistance)
        w = API_Coord { a.x - ey / el, a.y + ex / el };

    // h, where the fall line through w meets the obstacle line: the plane
    // falls towards the line when h lies downhill of w.
    double t = Cross (lineStart.x - w.x, lineStart.y - w.y, lx, ly) / Cross (fx, fy, lx, ly);
    API_Coord h { w.x + t * fx, w.y + t * fy };
    return AngleGap (PlanDirection (API_Coord { 0.0, 0.0 }, API_Coord { fx, fy }), PlanDirection (w, h)) < DownhillAngle;
}

namespace {

void Sweep (EdgeStep step)
{
    for (UInt32 p = 0; RoofPlanes.planes != nullptr && p < RoofPlanes.planeCount; ++p)
        for (UInt32 j = 0; j < PlaneAt (p).vertexCount; ++j)
            if (TakesPart (CodeAt (p, j)))
                step (p, j);
}

}   // namespace

bool ApplyWalls (void)
{
    InsertionFailed = false;
    Sweep (SplitEdgeByWalls);
    Sweep (CutEdgeByWallHeight);
    return !InsertionFailed;
}

bool ApplyFills (void)
{
    InsertionFailed = false;
    Sweep (SplitEdgeByFills);
    Sweep (RecodeEdgeByFills);
    return !InsertionFailed;
}
