// Edge flagging of the polygon topology: connection, slope class and side of
// every edge, then the dihedral angle of every shared edge.
#include "PolyTopology.hpp"

#include "Markers.hpp"
#include "Vectors.hpp"

#include <cmath>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double HalfTurn = 3.141592653589793;

// The flat bands are tested first and lie around 0 as well as pi, because DihedralAngle gives a
// slight concave fold an angle near 0. The nearly flat band reaches the sum of both tolerances.
// What remains is split at pi alone.
UInt32 ClassOfAngle (double l)
{
    if (std::fabs (l - HalfTurn) < TopoFlatAngle || std::fabs (l) < TopoFlatAngle)
        return AngleClass_Flat;
    if (std::fabs (l - HalfTurn) - TopoNearlyFlatAngle < TopoFlatAngle || std::fabs (l) - TopoNearlyFlatAngle < TopoFlatAngle)
        return AngleClass_NearlyFlat;
    if (l < HalfTurn - TopoFlatAngle)
        return AngleClass_Concave;
    return AngleClass_Convex;
}

}   // namespace

// Needs two passes, since the dihedral angle uses the neighbour index that FlagEdge stores. A
// failure in the first pass returns at once: earlier edges stay flagged and no angle is computed
// in that call.
bool PolyTopology::FlagEdges ()
{
    if (polygons == nullptr)
        return false;
    for (UInt32 p = 0; p < polygonCount; ++p) {
        for (UInt32 e = 0; Poly (p).vertices != nullptr && e + 1 < Poly (p).vertexCount; ++e) {
            if (Vert (p, e).contourEnd == 1)
                continue;
            InsPoint out = {};
            API_Coord3D start = Vert (p, e).position;
            API_Coord3D end = Vert (p, e + 1).position;
            FlagEdge (p, e, start, end, &out);
            // FlagEdge also returns false for points to insert and for crossings between polygons,
            // which do not stop this pass, so the relation in out decides instead.
            if (out.relType == SegRel_FoundTwice) {
                LogError ("Multiple (morer than 2) connecting polygon edges found at polygon %i, edge %i", int (p), int (e));
                return false;
            }
            if (out.relType == SegRel_Crossing && out.srcPoly == out.actPoly) {
                LogError ("Intersecting polygon edges found at polygon %i, edge %i", int (p), int (e));
                return false;
            }
        }
    }
    for (UInt32 p = 0; p < polygonCount; ++p) {
        for (UInt32 e = 0; Poly (p).vertices != nullptr && e + 1 < Poly (p).vertexCount; ++e) {
            if (Vert (p, e).connState != EdgeState_Shared)
                continue;
            // An index of -1 becomes 4294967295 here, so the single range test catches it too; the
            // edge is logged and skipped without failing the pass.
            UInt32 q = UInt32 (Vert (p, e).neigPolyIndex);
            if (q >= polygonCount) {
                LogError ("FlagEdges: ivalid neigPolyIndex for poly:%i, edge:%i", int (p), int (e));
                continue;
            }
            // If the neighbour runs the edge the opposite way, the normals' cross product and the
            // edge direction both change sign, so both sides get the same angle.
            double l = DihedralAngle (Poly (p).upNormal, Poly (q).upNormal, Vert (p, e).position, Vert (p, e + 1).position);
            Vert (p, e).dihedral = l;
            Vert (p, e).angleClass = ClassOfAngle (l);
        }
    }
    return true;
}

// Writes only to this edge's record; a neighbour is flagged in its own turn. On entry connState
// must not still be Shared from an earlier run, or the first match found would be counted as a
// second one.
bool PolyTopology::FlagEdge (UInt32 a, UInt32 b, const API_Coord3D& start, const API_Coord3D& end, InsPoint* out)
{
    if (out == nullptr || !ValidPoly (a) || b + 1 >= Poly (a).vertexCount)
        return false;
    Vert (a, b).slopeClass = SlopeClass_Other;
    double dz = std::fabs (start.z - end.z);
    if (dz < TopoLevelHeight) {
        Vert (a, b).slopeClass = SlopeClass_Level;
        SetEdgeSide (a, b);
    } else {
        API_Coord3D d = VecSub (end, start);
        double length = VecLength (d);
        // The permitted height difference is TopoLevelHeight plus half of TopoNearlyLevelSlope
        // times the 3D length, so longer edges may rise more. Steeper edges keep the edgeSide they
        // had.
        if (dz - 0.5 * TopoNearlyLevelSlope * length < TopoLevelHeight) {
            Vert (a, b).slopeClass = SlopeClass_NearlyLevel;
            SetEdgeSide (a, b);
        }
    }
    // Must follow the slope tests, because it overwrites their class when the edge runs along the
    // fall.
    CheckFallLine (a, b);

    Segment3D edge = { start, end };
    bool matched = false;
    for (UInt32 t = 0; t < polygonCount; ++t) {
        if (Poly (t).vertices == nullptr)
            continue;
        for (UInt32 m = 0; m + 1 < Poly (t).vertexCount; ++m) {
            if (Vert (t, m).contourEnd == 1)
                continue;
            // Within its own polygon an edge meets only the earlier edges, and
            // never the one just before it.
            if (t == a && (m >= b || m + 1 == b))
                continue;
            *out = InsPoint {};
            out->srcPoly = Int32 (a);
            out->actPoly = Int32 (t);
            Segment3D target = { Vert (t, m).position, Vert (t, m + 1).position };
            API_Coord3D crossing = {};
            if (IntersectSegments (edge, target, &crossing)) {
                out->relType = SegRel_Crossing;
                PlaceMarker (crossing, MarkerCrossing);
            } else {
                CompareSegments (edge, target, out);
            }
            TopoVertex& v = Vert (a, b);
            if (v.connState == EdgeState_FoundTwice) {
                out->relType = SegRel_FoundTwice;
                return false;
            }
            // Stops at once so that out keeps this target's relation and points, which the next
            // comparison would clear. The reset to Free below is skipped too.
            if (out->relType == SegRel_Inside || out->relType == SegRel_EndInside || out->relType == SegRel_Crossing)
                return false;
            if (out->relType == SegRel_EqualReversed || out->relType == SegRel_Equal) {
                if (v.connState == EdgeState_Shared) {
                    v.connState = EdgeState_FoundTwice;
                    v.neigPolyKind = 0;
                    v.neigPolyIndex = -1;
                    v.neigEdgeIndex = -1;
                } else {
                    v.connState = EdgeState_Shared;
                    v.neigPolyKind = Poly (t).polyKind;
                    v.neigPolyIndex = Int32 (t);
                    v.neigEdgeIndex = Int32 (m);
                    // The edge of a pair that is flagged first finds its partner's bit 1 clear and
                    // takes 1; the partner then finds that bit set and takes 2.
                    v.pairFlags |= (Vert (t, m).pairFlags & 1u) != 0 ? 2u : 1u;
                    matched = true;
                }
            }
        }
    }
    if (!matched) {
        TopoVertex& v = Vert (a, b);
        v.connState = EdgeState_Free;
        v.neigPolyKind = 0;
        v.neigPolyIndex = -1;
        v.neigEdgeIndex = -1;
    }
    return true;
}

bool PolyTopology::SetEdgeSide (UInt32 poly, UInt32 edge)
{
    if (polygons == nullptr || polygonCount == 0)
        return false;
    if (!ValidPoly (poly) || edge + 1 >= Poly (poly).vertexCount)
        return true;
    TopoVertex& v = Vert (poly, edge);
    v.edgeSide = EdgeSide_NotSet;
    API_Coord3D d = UnitVector (VecSub (v.position, Vert (poly, edge + 1).position));
    API_Coord3D u = UnitVector (Poly (poly).upNormal);
    // d points from the edge's end to its start, so with an upward normal w points to the right of
    // the edge. For normal (0, -0.71, 0.71) and an edge towards +x, w is (0, -0.71, -0.71): the
    // surface drops to the right.
    API_Coord3D w = UnitVector (VecCross (u, d));
    bool up = w.z > TopoSideZ;
    if (v.isHole == 0)
        v.edgeSide = up ? EdgeSide_Upper : EdgeSide_Lower;
    else
        v.edgeSide = up ? EdgeSide_Lower : EdgeSide_Upper;
    return true;
}

bool PolyTopology::CheckFallLine (UInt32 poly, UInt32 edge)
{
    if (polygons == nullptr || polygonCount == 0)
        return false;
    if (!ValidPoly (poly) || edge + 1 >= Poly (poly).vertexCount)
        return true;
    TopoVertex& v = Vert (poly, edge);
    API_Coord3D d = UnitVector (VecSub (v.position, Vert (poly, edge + 1).position));
    const API_Coord3D& up = Poly (poly).upNormal;
    // The plan part of an upward normal points down the slope, so 0 or 180 degrees means the edge
    // runs straight down or up it. AngleBetween snaps within about 0.26 degree, so a smaller
    // TopoFallLineDegrees would not narrow the test.
    double h = AngleBetween (API_Coord3D { d.x, d.y, 0 }, API_Coord3D { up.x, up.y, 0 }) * DegreesPerRadian;
    if (std::fabs (h) < TopoFallLineDegrees || std::fabs (h - 180.0) < TopoFallLineDegrees)
        v.slopeClass = SlopeClass_FallLine;
    return true;
}
