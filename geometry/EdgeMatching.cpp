#include "EdgeMatching.hpp"

#include "RoofPlanes.hpp"
#include "Vectors.hpp"

#include <cmath>

namespace {

enum class Verdict { None, Shared, Insert };

struct EdgeTest {
    Verdict     verdict;
    API_Coord3D from, to;       // the other edge, turned to run the way of the own edge
    API_Coord3D point;          // with Insert: the point to insert
};

// Where the walk along a plane's vertices is: a step that starts back at its
// contour's first vertex closes the contour and is no edge.
struct ContourWalk {
    bool        pending;        // the next step opens a contour
    API_Coord3D start;
};

// Planes are fetched by index every time: insertions move plane a's arrays.
RoofPlane& PlaneAt (UInt32 p)
{
    return (*RoofPlanes.planes)[p];
}

UInt32 VertexCountOf (UInt32 p)
{
    const RoofPlane& plane = PlaneAt (p);
    return plane.vertices != nullptr ? plane.vertexCount : 0;
}

API_Coord3D VertexAt (UInt32 p, UInt32 k)
{
    return (*PlaneAt (p).vertices)[k];
}

bool SamePoint (const API_Coord3D& a, const API_Coord3D& b)
{
    return PointsNear (a, b, MatchTolerance);
}

API_Coord3D Direction (const API_Coord3D& from, const API_Coord3D& to)
{
    API_Coord3D d = VecSub (to, from);
    double l = VecLength (d);
    return l <= MatchZeroLength ? API_Coord3D { 0.0, 0.0, 0.0 } : VecScale (d, 1.0 / l);
}

bool SameDirection (const API_Coord3D& a, const API_Coord3D& b)
{
    return PointsNear (a, b, MatchTolerance);
}

bool OppositeDirection (const API_Coord3D& a, const API_Coord3D& b)
{
    return std::fabs (a.x + b.x) < MatchTolerance && std::fabs (a.y + b.y) < MatchTolerance && std::fabs (a.z + b.z) < MatchTolerance;
}

bool AlongLine (const API_Coord3D& w, const API_Coord3D& d)
{
    return SameDirection (w, d) || OppositeDirection (w, d);
}

bool StepIsEdge (ContourWalk* walk, const API_Coord3D& from)
{
    if (walk->pending) {
        walk->start = from;
        walk->pending = false;
        return true;
    }
    if (SamePoint (from, walk->start)) {
        walk->pending = true;
        return false;
    }
    return true;
}

bool PlanOverlap (const API_Coord3D& s, const API_Coord3D& e, const API_Coord3D& p, const API_Coord3D& q)
{
    return PlanSegmentRelation (PlanOf (s), PlanOf (e), PlanOf (p), PlanOf (q)) != 0;
}

// The own edge s-e (direction dA) against the other plane's edge p-q.
EdgeTest TestEdge (const API_Coord3D& s, const API_Coord3D& e, const API_Coord3D& dA, const API_Coord3D& p, const API_Coord3D& q)
{
    EdgeTest test = { Verdict::None, p, q, API_Coord3D {} };
    if ((SamePoint (s, p) && SamePoint (e, q)) || (SamePoint (s, q) && SamePoint (e, p))) {
        test.verdict = Verdict::Shared;
        return test;
    }
    API_Coord3D dB = Direction (p, q);
    if (SameDirection (dB, dA)) {
        test.from = p;
        test.to = q;
    } else if (OppositeDirection (dB, dA)) {
        test.from = q;
        test.to = p;
    } else {
        return test;
    }
    API_Coord3D w1 = Direction (s, test.from), w2 = Direction (e, test.from);
    API_Coord3D w3 = Direction (s, test.to), w4 = Direction (e, test.to);
    if (!AlongLine (w3, dA) && !AlongLine (w2, dA))
        return test;
    if (OppositeDirection (w3, w4) && !SameDirection (w3, w4)) {
        test.verdict = Verdict::Insert;
        test.point = test.to;
    } else if (OppositeDirection (w1, w2) && !SameDirection (w1, w2)) {
        test.verdict = Verdict::Insert;
        test.point = test.from;
    } else if (PlanOverlap (s, e, test.from, test.to)) {
        test.verdict = Verdict::Shared;
    }
    return test;
}

// Puts x after vertex i of plane a, inside the edge s-e; the new vertex
// starts the edge's second part and takes its code and kind.
bool InsertAfter (UInt32 a, UInt32 i, const API_Coord3D& s, const API_Coord3D& e, const API_Coord3D& x)
{
    const RoofPlane& before = PlaneAt (a);
    if (before.planeCoords == nullptr || before.edgeCodes == nullptr || before.edgeKinds == nullptr)
        return false;
    double span = VecLength (VecSub (e, s));
    double t = span > 0.0 ? VecLength (VecSub (x, s)) / span : 0.0;
    PlanePoint from = (*before.planeCoords)[i], to = (*before.planeCoords)[i + 1];
    if (!InsertPlanePoint (a, i + 1))
        return false;
    RoofPlane& plane = PlaneAt (a);
    (*plane.vertices)[i + 1] = x;
    (*plane.planeCoords)[i + 1] = PlanePoint { from.u + t * (to.u - from.u), from.v + t * (to.v - from.v) };
    (*plane.edgeCodes)[i + 1] = (*plane.edgeCodes)[i];
    (*plane.edgeKinds)[i + 1] = (*plane.edgeKinds)[i];
    return true;
}

void MergeGroups (UInt32 a, UInt32 j)
{
    UInt32 own = PlaneAt (a).groupId, other = PlaneAt (j).groupId;
    if (other == 0) {
        PlaneAt (j).groupId = own;
    } else if (other != own) {
        for (UInt32 p = 0; p < RoofPlanes.planeCount; ++p)
            if (PlaneAt (p).groupId == own)
                PlaneAt (p).groupId = other;
    }
}

enum class Scan { Done, Inserted, Failed };

// Edge i (s to e) of plane a against every edge of every other plane.
// Inserted when a point went into the edge: the scan stops there, so that
// the shortened edge is examined again from the first plane.
Scan ScanEdge (UInt32 a, UInt32 i, const API_Coord3D& s, const API_Coord3D& e)
{
    API_Coord3D dA = Direction (s, e);
    for (UInt32 j = 0; j < RoofPlanes.planeCount; ++j) {
        if (j == a)
            continue;
        bool shared = false;
        ContourWalk walk = { true, API_Coord3D {} };
        UInt32 n = VertexCountOf (j);
        for (UInt32 k = 0; k + 1 < n; ++k) {
            API_Coord3D p = VertexAt (j, k), q = VertexAt (j, k + 1);
            if (!StepIsEdge (&walk, p))
                continue;
            EdgeTest test = TestEdge (s, e, dA, p, q);
            if (test.verdict == Verdict::Insert) {
                if (InsertAfter (a, i, s, e, test.point))
                    return Scan::Inserted;
                // Out of memory: an edge left whole would be matched wrongly.
                return Scan::Failed;
            }
            if (test.verdict == Verdict::Shared)
                shared = true;
        }
        if (shared)
            MergeGroups (a, j);
    }
    return Scan::Done;
}

}   // namespace

bool MatchPlaneEdges (UInt32 a)
{
    if (RoofPlanes.planes == nullptr || a >= RoofPlanes.planeCount)
        return true;
    if (PlaneAt (a).groupId == 0) {
        RoofPlanes.groupCount += 1;
        PlaneAt (a).groupId = RoofPlanes.groupCount;
    }
    ContourWalk walk = { true, API_Coord3D {} };
    bool rescan = false;
    // The count is read every round: insertions raise it.
    for (UInt32 i = 0; i + 1 < VertexCountOf (a);) {
        API_Coord3D s = VertexAt (a, i), e = VertexAt (a, i + 1);
        // A rescan looks at an edge already known to be one.
        if (!rescan && !StepIsEdge (&walk, s)) {
            ++i;
            continue;
        }
        Scan scan = ScanEdge (a, i, s, e);
        if (scan == Scan::Failed)
            return false;
        rescan = scan == Scan::Inserted;
        if (!rescan)
            ++i;
    }
    return true;
}

bool EdgesCoincide (UInt32 p, UInt32 e, UInt32 q, UInt32 f)
{
    if (RoofPlanes.planes == nullptr || p >= RoofPlanes.planeCount || q >= RoofPlanes.planeCount)
        return false;
    UInt32 np = VertexCountOf (p), nq = VertexCountOf (q);
    if (np == 0 || nq == 0)
        return false;
    API_Coord3D a0 = VertexAt (p, e % np), a1 = VertexAt (p, (e % np + 1) % np);
    API_Coord3D b0 = VertexAt (q, f % nq), b1 = VertexAt (q, (f % nq + 1) % nq);
    return (SamePoint (a0, b0) && SamePoint (a1, b1)) || (SamePoint (a0, b1) && SamePoint (a1, b0));
}
