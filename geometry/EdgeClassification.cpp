// The edge classification: matching, the engine's run over the new planes,
// the write-back of their vertices and the codes of every edge.
#include "EdgeClassification.hpp"

#include "EdgeMatching.hpp"
#include "RoofPlanes.hpp"
#include "Vectors.hpp"

#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;
// Keeps the division of the fall-side test finite for a vertical neighbour,
// whose upward normal has z 0 (a level one's has z 1).
constexpr double FallSideBias = 0.001;
constexpr Int32 GrowFlags = REALLOC_FULLCLEAR;
constexpr Int32 ShrinkFlags = 16;

bool Level (UInt32 s) { return s == SlopeClass_Level || s == SlopeClass_NearlyLevel; }
// The engine never gives 4; it would count as along the fall line.
bool Sloped (UInt32 s) { return s == SlopeClass_FallLine || s == 4 || s == SlopeClass_Other; }

// Zero has a sign of its own, so in the fall-side test a zero product matches only another zero.
Int32 Sign (double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

RoofPlane& PlaneAt (UInt32 i) { return (*RoofPlanes.planes)[i]; }

// Grows a plane array to hold n entries; never shrinks it here, so that a
// later failure leaves every plane as it was.
template <typename T>
bool Reserve (T** array, UInt32 n)
{
    // The size is worked out in size_t so that it cannot wrap in 32 bits, then held to the Int32
    // range that the reallocation call takes.
    if (array == nullptr)
        return false;
    size_t need = size_t (n) * sizeof (T);
    if (need > size_t (std::numeric_limits<Int32>::max ()))
        return false;
    if (size_t (BMGetHandleSize (reinterpret_cast<GSHandle> (array))) >= need)
        return true;
    return BMReallocHandle (reinterpret_cast<GSHandle> (array), Int32 (need), GrowFlags, 0) != nullptr;
}

// The result of the reallocation is not looked at: vertexCount says how many entries count, so a
// block that stays too large still serves. The array must exist, which Reserve () has established
// by the time WriteBack () calls this.
template <typename T>
void Trim (T** array, UInt32 n)
{
    if (size_t (BMGetHandleSize (reinterpret_cast<GSHandle> (array))) > size_t (n) * sizeof (T))
        BMReallocHandle (reinterpret_cast<GSHandle> (array), Int32 (size_t (n) * sizeof (T)), ShrinkFlags, 0);
}

// The topology was built by placement new in a block from BMAllocatePtr, so it is taken down in
// two steps instead of by delete: Release () first, while the object is still there, then the
// block itself. The caller's pointer ends up null, and a null one is accepted.
void DestroyTopology (PolyTopology** topo)
{
    if (*topo == nullptr)
        return;
    (*topo)->Release ();
    GSPtr raw = reinterpret_cast<GSPtr> (*topo);
    BMKillPtr (&raw);
    *topo = nullptr;
}

// One polygon per new plane, in store order.
bool BuildInput (PolyTopology* topo, const UInt32* planeOf, bool* memoryFull)
{
    for (UInt32 p = 0; p < topo->polygonCount; ++p) {
        const RoofPlane& plane = PlaneAt (planeOf[p]);
        UInt32 n = plane.vertexCount;
        // This failure leaves *memoryFull alone, so the caller can tell unusable input from a lack
        // of memory.
        if (plane.vertices == nullptr || plane.planeCoords == nullptr ||
            size_t (n) * sizeof (TopoVertex) > size_t (std::numeric_limits<Int32>::max ()))
            return false;
        TopoVertex** verts = reinterpret_cast<TopoVertex**> (BMAllocateHandle (Int32 (n * sizeof (TopoVertex)), 0, 0));
        if (verts == nullptr) {
            *memoryFull = true;
            return false;
        }
        TopoPolygon& poly = topo->Poly (p);
        // From here the topology holds the vertex array; when a later plane fails, Classify ()
        // frees it through DestroyTopology ().
        poly.polyKind = 1;
        poly.vertexCount = n;
        poly.vertices = verts;
        // Index of the vertex that opened the current contour. With two closed contours of five
        // vertices each, vertex 4 matches vertex 0 and is marked, first moves to 5, and vertex 9
        // is marked in turn. The test l != first keeps an opening vertex from matching itself.
        UInt32 first = 0;
        for (UInt32 l = 0; l < n; ++l) {
            TopoVertex& v = (*verts)[l];
            v = TopoVertex {};
            const RoofPlane& pl = PlaneAt (planeOf[p]);
            v.position = (*pl.vertices)[l];
            // These are the in-plane u and v, stretched to the slope, not the world x and y.
            v.planPosition = API_Coord3D { (*pl.planeCoords)[l].u, (*pl.planeCoords)[l].v, 0.0 };
            v.neigPolyIndex = -1;
            v.neigEdgeIndex = -1;
            if (l != first && PointsNear (v.position, (*pl.vertices)[first], ContourCloseTolerance)) {
                v.contourEnd = 1;
                first = l + 1;
            }
        }
    }
    return true;
}

// Copies polygon p back to its store plane and classifies its edges on the way. Classify () must
// have reserved room for the polygon's vertex count in all five arrays, because nothing is checked
// here.
void WriteBack (const PolyTopology& topo, UInt32 p, UInt32 planeIndex)
{
    const TopoPolygon& poly = (*topo.polygons)[p];
    RoofPlane& plane = PlaneAt (planeIndex);
    UInt32 old = plane.vertexCount;
    UInt32 n = poly.vertexCount;
    for (UInt32 k = 0; k < n; ++k) {
        const TopoVertex& v = (*poly.vertices)[k];
        (*plane.vertices)[k] = v.position;
        (*plane.planeCoords)[k] = PlaneFrameCoords (plane, v.position.x, v.position.y);
        if (k >= old)
            (*plane.edgeElementGuids)[k] = NullGuid;
        const API_Coord3D* neighbour = nullptr;
        // neigPolyIndex counts polygons of this run, not planes of the store, so it indexes
        // topo.polygons directly. The -1 set by BuildInput () leaves the neighbour null.
        if (v.neigPolyIndex >= 0 && UInt32 (v.neigPolyIndex) < topo.polygonCount)
            neighbour = &(*topo.polygons)[v.neigPolyIndex].upNormal;
        EdgeClass c = ClassifyEdge (v, poly.upNormal, neighbour);
        (*plane.edgeCodes)[k] = c.code;
        (*plane.edgeKinds)[k] = c.kind;
    }
    plane.vertexCount = n;
    Trim (plane.vertices, n);
    Trim (plane.edgeCodes, n);
    Trim (plane.planeCoords, n);
    Trim (plane.edgeElementGuids, n);
    Trim (plane.edgeKinds, n);
}

// The work of ClassifyRoofEdges; *memoryFull tells a failure for want of memory.
bool Classify (bool* memoryFull)
{
    // An edge left without the junction points of its neighbours would be
    // classified as if they were not there.
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
        // Matching is finished for all new planes before any input is built, because it inserts
        // vertices that BuildInput () then copies. Points already inserted stay in the planes when
        // a later one fails.
        if (RoofPlanes.planes != nullptr && PlaneAt (i).isNew == 1 && !MatchPlaneEdges (i)) {
            *memoryFull = true;
            return false;
        }
    }

    UInt32 newCount = 0;
    for (UInt32 i = 0; RoofPlanes.planes != nullptr && i < RoofPlanes.planeCount; ++i)
        if (PlaneAt (i).isNew == 1)
            ++newCount;
    if (size_t (newCount) * sizeof (TopoPolygon) > size_t (std::numeric_limits<Int32>::max ()))
        return false;

    GSPtr raw = BMAllocatePtr (Int32 (sizeof (PolyTopology)), 0, 0);
    if (raw == nullptr) {
        *memoryFull = true;
        return false;
    }
    PolyTopology* topo = new (raw) PolyTopology ();
    // Which store plane each polygon came from.
    GSPtr pairing = BMAllocatePtr (Int32 (size_t (newCount) * sizeof (UInt32)), 0, 0);
    topo->polygons = reinterpret_cast<TopoPolygon**> (BMAllocateHandle (Int32 (newCount * sizeof (TopoPolygon)), 0, 0));
    if (pairing == nullptr || topo->polygons == nullptr) {
        BMKillPtr (&pairing);
        DestroyTopology (&topo);
        *memoryFull = true;
        return false;
    }
    // Set only once the array exists, so the count never promises polygons that were not
    // allocated.
    topo->polygonCount = newCount;
    // Cleared whole before any is filled: a failure part way releases only real arrays.
    for (UInt32 p = 0; p < newCount; ++p)
        topo->Poly (p) = TopoPolygon {};
    UInt32* planeOf = reinterpret_cast<UInt32*> (pairing);
    // With planes 1 and 3 of five new, planeOf becomes { 1, 3 }: polygon 0 is plane 1 and polygon
    // 1 is plane 3.
    for (UInt32 i = 0, p = 0; p < newCount && i < RoofPlanes.planeCount; ++i)
        if (PlaneAt (i).isNew == 1)
            planeOf[p++] = i;

    // Each stage runs only if the one before it succeeded.
    bool ok = BuildInput (topo, planeOf, memoryFull) && topo->ProcessInputPolygons () && topo->FlagEdges ();
    // The engine goes on past a node it could not insert; the edge codes it
    // gives then would be those of a roof without that node.
    *memoryFull = *memoryFull || topo->memoryFull;
    ok = ok && !topo->memoryFull;
    // Room for the engine's vertex counts in every plane first, so that a
    // failure leaves each plane as the matching left it.
    for (UInt32 p = 0; ok && p < topo->polygonCount; ++p) {
        RoofPlane& plane = PlaneAt (planeOf[p]);
        UInt32 n = topo->Poly (p).vertexCount;
        ok = Reserve (plane.vertices, n) && Reserve (plane.edgeCodes, n) && Reserve (plane.planeCoords, n) &&
             Reserve (plane.edgeElementGuids, n) && Reserve (plane.edgeKinds, n);
        *memoryFull = *memoryFull || !ok;
    }
    for (UInt32 p = 0; ok && p < topo->polygonCount; ++p) {
        WriteBack (*topo, p, planeOf[p]);
        // The vertices can go as soon as their plane is written: later planes read only the
        // upNormal of a neighbour, which lies in the polygon itself.
        BMKillHandle (reinterpret_cast<GSHandle*> (&topo->Poly (p).vertices));
    }
    BMKillPtr (&pairing);
    DestroyTopology (&topo);
    return ok;
}

}   // namespace

// With a reference line from (0, 0) to (10, 0) and a pitch whose cosine is 0.8, the point (3, 4)
// gives u 3 and v 4 / 0.8 = 5. The pitch is in radians and must stay below a quarter turn, where
// the cosine would reach zero.
PlanePoint PlaneFrameCoords (const RoofPlane& plane, double x, double y)
{
    double dx = plane.refLineEnd.x - plane.refLineStart.x;
    double dy = plane.refLineEnd.y - plane.refLineStart.y;
    double ux = 1.0, uy = 0.0;
    if (std::fabs (dx) > RefLineTolerance || std::fabs (dy) > RefLineTolerance) {
        double len = std::sqrt (dx * dx + dy * dy);
        ux = dx / len;
        uy = dy / len;
    }
    double px = x - plane.refLineStart.x;
    double py = y - plane.refLineStart.y;
    return PlanePoint { px * ux + py * uy, (py * ux - px * uy) / std::cos (plane.pitch) };
}

// The tests run from general to special and a later match overwrites an earlier one, so their
// order is part of the result. An edge that no test matches keeps edgecode_free and edgekind_none.
EdgeClass ClassifyEdge (const TopoVertex& v, const API_Coord3D& o, const API_Coord3D* q)
{
    EdgeClass r = { edgecode_free, edgekind_none };
    const UInt32 c = v.connState;
    const UInt32 s = v.slopeClass;
    const UInt32 d = v.edgeSide;
    const UInt32 a = v.angleClass;
    const double deg = v.dihedral * DegreesPerRadian;
    if (c == EdgeState_NotExamined)
        r.code = v.contourEnd == 1 ? edgecode_contour_end : edgecode_free;
    if (c == EdgeState_Free) {
        if (Level (s) && d == EdgeSide_Lower)
            r = { edgecode_eaves, edgekind_level_lower };
        else if (Level (s) && d == EdgeSide_Upper)
            r = { edgecode_shed_ridge, edgekind_level_upper };
        else if (s == SlopeClass_FallLine || s == 4)
            r = { edgecode_gable, edgekind_fall_line };
        else if (s == SlopeClass_Other)
            r = { edgecode_gable_oblique, edgekind_oblique };
    }
    if (c == EdgeState_Shared) {
        if (Level (s) && a == AngleClass_Convex)
            r = { edgecode_ridge, edgekind_ridge };
        // Tells a break, where both planes fall to the same side, from a ridge. For normals (0,
        // -0.447, 0.894) and (0, 0.447, 0.894), t is about -1 and py about -0.89; the products
        // have opposite signs and the ridge stays. With (0, -0.707, 0.707) as the neighbour, py is
        // about 0.45, both products are negative and the edge becomes a break.
        if (Level (s) && q != nullptr) {
            double t = -o.z / (q->z + FallSideBias);
            double px = o.x + t * q->x;
            double py = o.y + t * q->y;
            if (Sign (px * q->x + py * q->y) == Sign (px * o.x + py * o.y))
                r = { edgecode_break, edgekind_break };
        }
        // Only for planes whose normals lean the same way in plan. Convex pitches of 26 and 30
        // degrees give 184, below 190, so the code changes to the one without tiles; 26 and 45
        // give 199 and remain a break. The kind is edgekind_break either way.
        if (Level (s) && q != nullptr && o.x * q->x + o.y * q->y > 0.0 &&
            ((a == AngleClass_Concave && deg > FlatFoldLow) || (a == AngleClass_Convex && deg < FlatFoldHigh)))
            r = { edgecode_ridge_without_tiles, edgekind_break };
        if (Sloped (s)) {
            if (a == AngleClass_Convex)
                r = { edgecode_hip, edgekind_hip };
            else if (a == AngleClass_Concave)
                r = { edgecode_valley, edgekind_valley };
            // Overrides hip and valley alike: normals 8 degrees apart on a convex fold give 188
            // and land here, while 20 degrees apart give 200 and stay a hip.
            if (deg > FlatFoldLow && deg < FlatFoldHigh)
                r = { edgecode_hip_without_tiles, edgekind_sloped_break };
        }
    }
    // Comes last so that an opening's edge gets a skylight code whatever was found above. Edges
    // not examined are excluded, which preserves the contour-end code on a hole's closing vertex.
    if (v.isHole == 1 && (c == EdgeState_Free || c == EdgeState_Shared)) {
        bool shared = c == EdgeState_Shared;
        if (Level (s) && d == EdgeSide_Lower)
            r = { shared ? edgecode_skylight_lower_shared : edgecode_skylight_lower, edgekind_skylight_lower };
        else if (Level (s) && d == EdgeSide_Upper)
            r = { shared ? edgecode_skylight_upper_shared : edgecode_skylight_upper, edgekind_skylight_upper };
        else if (Sloped (s))
            r = { shared ? edgecode_skylight_side_shared : edgecode_skylight_side, edgekind_skylight_side };
    }
    return r;
}

bool ClassifyRoofEdges (bool* outOfMemory)
{
    bool memoryFull = false;
    bool ok = Classify (&memoryFull);
    // Stays false when the run failed for another reason, such as a plane without vertices.
    if (outOfMemory != nullptr)
        *outOfMemory = !ok && memoryFull;
    return ok;
}
