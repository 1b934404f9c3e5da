/*
 * Places library objects on the planes in RoofPlanes and groups them with their roofs.
 * GroupRoofTiles drives it: RoofPlaceOne creates the surface object of a plane and then calls
 * Ridge for its edges, and the resulting guids are stored in the plane, where the grouping pass
 * collects them. Those stored guids also keep a plane or a shared edge from getting a second
 * object. PrepareObject supplies both kinds of object with defaults and parameters, which are then
 * filled in by name from TileSettings and the plane's geometry.
 */
#include "TilePlacement.hpp"

#include "CuttingLoss.hpp"
#include "MenuDispatch.hpp"
#include "PartParams.hpp"
#include "Messages.hpp"
#include "TempLibrary.hpp"
#include "TextCopy.hpp"
#include "TileSettings.hpp"
#include "../geometry/EdgeCodes.hpp"
#include "../geometry/EdgeMatching.hpp"
#include "../geometry/RoofPlanes.hpp"
#include "../geometry/Vectors.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Number for the next surface name, padded to three digits: 7 gives Vorlan_007, 1000 gives
// Vorlan_1000. It advances before the object is created, so a failed creation leaves a gap.
Int32 SurfaceNameCounter = 0;

const char TileSurfaceGuidText[] = "{4C02F4BF-AB94-4D00-B869-3D64F44EEE15}";
const char RidgeGuidText[] = "{A1816764-A796-4FAC-8BF1-3D8799665D9C}";

namespace {

constexpr double Pi = 3.14159265358979323846;
// A vector whose two components are both within this limit has no direction for AngleOf.
constexpr double DirectionTolerance = 0.001;
// Applied to each coordinate separately, not to the distance: points 0.009 apart in x, y and z
// still count as one, although they are about 0.0156 apart.
constexpr double EndTolerance = 0.01;
constexpr double DegreesPerRadian = 57.29577951308232;
constexpr Int32 RebuildFlag = 0x10000000;

// Looks the plane up through the handle on every call and checks no range, so i must be below
// planeCount. The reference is good only while the handle's block stays in place.
RoofPlane& PlaneAt (Int32 i)
{
    return (*RoofPlanes.planes)[i];
}

bool NearPoint (const API_Coord3D& a, const API_Coord3D& b)
{
    return std::fabs (a.x - b.x) < EndTolerance && std::fabs (a.y - b.y) < EndTolerance && std::fabs (a.z - b.z) < EndTolerance;
}

// The object's part: search, defaults and parameter list into the record
// and memo. Returns false on a failure: a failed library load reports
// message 9 (17 when the memory ran out); a failed search alerts
// searchMessage, failed defaults or parameter list defaultsMessage. The
// parameter list belongs to the defaults, since an object without it would
// carry the part's own values.
bool PrepareObject (const char* guidText, Int16 searchMessage, Int16 defaultsMessage, ElementRecord* element,
                    ElementMemo* memo)
{
    // Both records must arrive zeroed. On false the memo is either untouched or already disposed
    // of, so the caller just returns; on true the caller owns the memo and has to dispose of it.
    LibPartRecord part;
    std::memset (&part, 0, sizeof part);
    SetPartSearchText (&part, guidText);
    GSErrCode err = LoadAddOnLibrary ();
    if (err != NoError) {
        ReportText (FailureText (err, 9));
        return false;
    }
    err = ACAPI_LibPart_Search (&part, false, false);
    if (err != NoError) {
        ErrorAlert (GetResString (searchMessage), err);
        return false;
    }
    // The type must be set before the defaults are asked for, since it tells the host which kind
    // of element's defaults to deliver.
    element->header.typeID = ElemType_Object;
    err = ACAPI_Element_GetDefaults (element, memo);
    if (err != NoError) {
        ErrorAlert (GetResString (defaultsMessage), err);
        DisposeElementMemo (memo);
        return false;
    }
    double a = 0.0, b = 0.0;
    err = HostLibPartParams (part.index, &a, &b, &memo->paramCount, &memo->params);
    if (err != NoError) {
        ErrorAlert (GetResString (defaultsMessage), err);
        DisposeElementMemo (memo);
        return false;
    }
    // Ties the element to the part that was found, the same one whose parameter list is now in the
    // memo.
    element->object.libInd = part.index;
    return true;
}

// The angle of (run, rise) in [-pi/2, 3pi/2); 0 for a vanishing one.
double AngleOf (double run, double rise)
{
    if (std::fabs (rise) <= DirectionTolerance && std::fabs (run) <= DirectionTolerance)
        return 0.0;
    // asin covers only the right half-plane, so a negative run is mirrored through pi. For (-1, 1)
    // asin gives 45 degrees and the result is 135; for (-1, -1) it gives -45 and the result is
    // 225; straight down, (0, -1), stays at -90.
    double l = std::sqrt (run * run + rise * rise);
    double s = rise / l, c = run / l;
    return c >= 0 ? std::asin (s) : Pi - std::asin (s);
}

// True when either end of edge j lies at q. Edge j runs from vertex j to j + 1, so j + 1 must be
// below vertexCount, as the callers' loops ensure.
bool Meets (const RoofPlane& m, UInt32 j, const API_Coord3D& q)
{
    return NearPoint ((*m.vertices)[j], q) || NearPoint ((*m.vertices)[j + 1], q);
}

// Tells whether edge k of plane a ends at q between two other edges that leave q level or falling,
// about square to each other in plan and symmetrical to edge k. (ex, ey) must point from q along
// edge k.
bool HipJunction (Int32 a, UInt32 k, const API_Coord3D& q, double ex, double ey)
{
    // The two slots collect the two distinct edges found at q, each as a pair of end points.
    API_Coord3D slot[2][2] = {};
    Int32 n = 0;
    for (UInt32 m = 0; m < RoofPlanes.planeCount; ++m) {
        const RoofPlane& pm = PlaneAt (Int32 (m));
        // Starts again at 0 for each plane and becomes 1 once an edge equals the one last stored,
        // which shifts the slot choice for the rest of that plane.
        Int32 d = 0;
        for (UInt32 j = 0; j + 1 < pm.vertexCount; ++j) {
            EdgeCode code = (*pm.edgeCodes)[j];
            if ((code != edgecode_ridge && code != edgecode_hip) || EdgesCoincide (UInt32 (a), k, m, j) || !Meets (pm, j, q))
                continue;
            API_Coord3D s = (*pm.vertices)[j];
            API_Coord3D e = (*pm.vertices)[j + 1];
            ++n;
            // Compares with the slot written last and overwrites the other one. With planes seeing
            // A, then B, then A and B: A goes to slot 1, B to slot 0, A again to slot 1 and B
            // again to slot 0, so both edges survive with n at 4.
            const API_Coord3D* cmp = slot[(d + n - 1) % 2];
            bool equal = (NearPoint (s, cmp[0]) && NearPoint (e, cmp[1])) || (NearPoint (s, cmp[1]) && NearPoint (e, cmp[0]));
            if (equal) {
                d = 1;
            } else {
                slot[(d + n) % 2][0] = s;
                slot[(d + n) % 2][1] = e;
            }
        }
    }
    // Two edges, each seen from the two planes it separates, make four sightings. Any other count
    // is a different kind of junction.
    if (n != 4)
        return false;
    API_Coord3D dir[2];
    for (int s = 0; s < 2; ++s) {
        // An edge that climbs away from q rules the junction out.
        for (int p = 0; p < 2; ++p)
            if (!NearPoint (slot[s][p], q) && slot[s][p].z > q.z)
                return false;
        // Turns both edges so that they point away from q. The height is dropped because the
        // angles are compared in plan.
        bool startAtQ = NearPoint (slot[s][0], q);
        const API_Coord3D& from = startAtQ ? slot[s][0] : slot[s][1];
        const API_Coord3D& to = startAtQ ? slot[s][1] : slot[s][0];
        dir[s] = API_Coord3D { to.x - from.x, to.y - from.y, 0.0 };
    }
    API_Coord3D e = { ex, ey, 0.0 };
    // The three angles around q add up to 360. Edges along (1, 1) and (1, -1) with edge k along
    // (-1, 0) give 90, 135 and 135; each may be off by less than 10 degrees.
    double a01 = AngleBetween (dir[0], dir[1]) * DegreesPerRadian;
    double a0e = AngleBetween (dir[0], e) * DegreesPerRadian;
    double ae1 = AngleBetween (e, dir[1]) * DegreesPerRadian;
    return std::fabs (a01 - 90.0) < 10.0 && std::fabs (a0e - 135.0) < 10.0 && std::fabs (ae1 - 135.0) < 10.0;
}

// Chooses the end form for the end of edge k at q by counting the coded edges of all planes that
// touch q, leaving out those that coincide with edge k itself. An edge between two planes is
// counted once per plane, so the counts serve only as zero or not zero.
Int32 EndTreatment (Int32 a, UInt32 k, EdgeCode code, const API_Coord3D& q, bool lowerEnd, double ex, double ey)
{
    Int32 meeting = 0, ridges = 0, hips = 0;
    for (UInt32 m = 0; m < RoofPlanes.planeCount; ++m) {
        const RoofPlane& pm = PlaneAt (Int32 (m));
        for (UInt32 j = 0; j + 1 < pm.vertexCount; ++j) {
            EdgeCode c = (*pm.edgeCodes)[j];
            if (EdgesCoincide (UInt32 (a), k, m, j) || !Meets (pm, j, q))
                continue;
            if (c == edgecode_shed_ridge || c == edgecode_ridge || c == edgecode_hip)
                ++meeting;
            if (c == edgecode_ridge)
                ++ridges;
            if (c == edgecode_hip)
                ++hips;
        }
    }
    // Hips and shed ridges get a free foot only at the lower end, and only when nothing meets them
    // there.
    if (code == edgecode_hip || code == edgecode_shed_ridge)
        return meeting > 0 || !lowerEnd ? RidgeEnd_None : RidgeEnd_FreeFoot;
    // A shed ridge at q does not count here: a ridge that meets nothing else still ends free.
    if (ridges == 0 && hips == 0)
        return RidgeEnd_FreeRidge;
    return HipJunction (a, k, q, ex, ey) ? RidgeEnd_HipJunction : RidgeEnd_None;
}

void SetObjectPlace (ElementRecord* element, double angle, double x, double y, double level)
{
    element->object.angle = angle;
    element->object.reflected = false;
    element->object.hostFlag = true;
    element->object.pos = API_Coord { x, y };
    element->object.level = level;
}

}   // namespace

// Fills only the type and the ID, so the caller has to zero the rest of the record first. The main
// guid alone is not the full ID: the text takes a second guid after a hyphen.
void SetPartSearchText (LibPartRecord* part, const char* mainGuidText)
{
    part->typeID = LibPartType_Object;
    std::snprintf (part->ownUnID, sizeof part->ownUnID, "%s-{00000000-0000-0000-0000-000000000000}", mainGuidText);
}

// Works in two passes: first the objects for new planes that have none yet, then one group per
// roof. All placing must be finished before grouping, because the group list is built from the
// guids stored in the planes.
void GroupRoofTiles (void)
{
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
        // Out of memory: no further object and no group (message 17 shown).
        if (PlaneAt (Int32 (i)).isNew == 1 && PlaneAt (Int32 (i)).tilesGuid == NullGuid && !RoofPlaceOne (Int32 (i)))
            return;
        PlaneAt (Int32 (i)).isNew = 0;
    }
    // From here on isNew marks the planes already grouped.
    for (UInt32 j = 0; j < RoofPlanes.planeCount; ++j) {
        if (PlaneAt (Int32 (j)).isNew != 0)
            continue;
        GSHandle heads = BMAllocateHandle (Int32 (sizeof (ElementHead)), ALLCLEAR, 0);
        if (heads == nullptr) {
            ReportOutOfMemory ();
            return;
        }
        // Entry 0 is the roof itself. roofHead points into the handle's block, so it is filled
        // before append can move that block.
        Int32 count = 1;
        ElementHead& roofHead = reinterpret_cast<ElementHead*> (*heads)[0];
        std::memset (&roofHead, 0, sizeof roofHead);
        roofHead.guid = PlaneAt (Int32 (j)).roofGuid;
        // A head list that cannot grow ends the grouping, as a failed first
        // allocation does: a roof grouped with only part of its objects
        // would be worse than no group.
        auto append = [&heads, &count] (const API_Guid& g) {
            if (BMReallocHandle (heads, Int32 ((count + 1) * sizeof (ElementHead)), REALLOC_FULLCLEAR, 0) == nullptr)
                return false;
            ElementHead& h = reinterpret_cast<ElementHead*> (*heads)[count++];
            std::memset (&h, 0, sizeof h);
            h.guid = g;
            return true;
        };
        bool complete = true;
        // Starting at j is enough: planes of this roof before j would have taken plane j into
        // their group and marked it.
        for (UInt32 m = j; complete && m < RoofPlanes.planeCount; ++m) {
            RoofPlane& pm = PlaneAt (Int32 (m));
            if (pm.isNew != 0 || (m != j && pm.roofGuid != PlaneAt (Int32 (j)).roofGuid))
                continue;
            // A plane without a surface object adds nothing, not even its edge objects, but is
            // still marked as done.
            if (GuidIsSet (pm.tilesGuid)) {
                complete = append (pm.tilesGuid);
                for (UInt32 k = 0; complete && k + 1 < pm.vertexCount; ++k)
                    if (GuidIsSet ((*pm.edgeElementGuids)[k]))
                        complete = append ((*pm.edgeElementGuids)[k]);
            }
            pm.isNew = 1;
        }
        if (!complete) {
            BMKillHandle (&heads);
            ReportOutOfMemory ();
            return;
        }
        ACAPI_Element_Tool (reinterpret_cast<ElementHead*> (*heads), count, Sel_Group, nullptr);
        BMKillHandle (&heads);
    }
}

// Returns false only when memory ran out while filling the outline arrays, which makes
// GroupRoofTiles stop. Other failures have shown their own message and return true, so the
// remaining planes are still tried.
bool RoofPlaceOne (Int32 i)
{
    ElementRecord element;
    ElementMemo memo;
    std::memset (&element, 0, sizeof element);
    std::memset (&memo, 0, sizeof memo);
    if (!PrepareObject (TileSurfaceGuidText, 31, 32, &element, &memo))
        return true;
    bool complete = true;
    {
        const RoofPlane& p = PlaneAt (i);
        SetObjectPlace (&element, p.direction, p.originX, p.originY, p.originZ);
        std::snprintf (element.object.name, sizeof element.object.name, "Vorlan_%03d", int (SurfaceNameCounter));
        ++SurfaceNameCounter;
        const TileSettingsRecord& s = TileSettings;
        // Parameters not named below keep the values PrepareObject loaded.
        Int32 n = ParamCount (memo);
        for (Int32 q = 0; complete && q < n; ++q) {
            AddParRecord& par = (*memo.params)[q];
            if (ParamNamed (par, "alpha")) par.value.real = p.pitch;
            else if (ParamNamed (par, "fam")) SetParamText (par, s.fam);
            else if (ParamNamed (par, "color")) SetParamText (par, s.color);
            else if (ParamNamed (par, "mat_pan")) SetParamText (par, s.mat_pan);
            else if (ParamNamed (par, "foliatip")) SetParamText (par, s.foliatip);
            else if (ParamNamed (par, "hofogastip")) SetParamText (par, s.hofogastip);
            else if (ParamNamed (par, "typ")) SetParamText (par, s.typ);
            else if (ParamNamed (par, "pan")) par.value.real = s.pan;
            else if (ParamNamed (par, "num")) par.value.real = double (p.vertexCount);
            else if (ParamNamed (par, "tile_x")) par.value.real = s.tile_x;
            else if (ParamNamed (par, "tile_y")) par.value.real = s.tile_y;
            else if (ParamNamed (par, "ratart")) par.value.real = s.ratart;
            else if (ParamNamed (par, "surf")) par.value.real = p.slopeArea;
            else if (ParamNamed (par, "vveszt")) par.value.real = CuttingLoss;
            else if (ParamNamed (par, "vveszt_auto")) par.value.real = CuttingLossAuto;
            else if (ParamNamed (par, "pen1")) par.value.real = s.pen1;
            else if (ParamNamed (par, "nodes")) {
                // Changing the sign of both coordinates turns the outline half a circle about its
                // origin: (3, 2) becomes (-3, -2).
                double sign = p.turned == 1 ? -1.0 : 1.0;
                if (double* v = SetParamArray (par, p.vertexCount, 2)) {
                    for (UInt32 j = 0; j < p.vertexCount; ++j) {
                        v[2 * j] = sign * (*p.planeCoords)[j].u;
                        v[2 * j + 1] = sign * (*p.planeCoords)[j].v;
                    }
                } else {
                    complete = false;
                }
            } else if (ParamNamed (par, "stat")) {
                if (double* v = SetParamArray (par, p.vertexCount, 1)) {
                    for (UInt32 j = 0; j < p.vertexCount; ++j) {
                        EdgeCode c = (*p.edgeCodes)[j];
                        // The object is told of a plain shed ridge where the plane has one without
                        // tiles; the plane's own code is not changed.
                        v[j] = c == edgecode_shed_ridge_without_tiles ? double (edgecode_shed_ridge) : double (c);
                    }
                } else {
                    complete = false;
                }
            }
        }
        element.header.layer = s.layer;
        element.header.floorInd = CurrentStory;
    }
    // A surface without its outline would be the part's default one.
    if (!complete) {
        DisposeElementMemo (&memo);
        ReportOutOfMemory ();
        return false;
    }
    GSErrCode err = ACAPI_Element_Create (&element, &memo);
    if (err != NoError)
        ErrorAlert (GetResString (30), err);
    // With the guid stored, a later GroupRoofTiles no longer sees the plane as lacking tiles, and
    // the grouping pass can find the object.
    PlaneAt (i).tilesGuid = element.header.guid;
    DisposeElementMemo (&memo);
    for (UInt32 k = 0; k + 1 < PlaneAt (i).vertexCount; ++k)
        Ridge (i, k, PlaneAt (i).storyLevel);
    return true;
}

// Places one object along edge k of plane a, or nothing when the indexes are out of range, the
// edge already has an object or its code calls for none. baseZ is subtracted from the height of
// the lower end.
void Ridge (Int32 a, UInt32 k, double baseZ)
{
    if (a < 0 || UInt32 (a) >= RoofPlanes.planeCount || k + 1 >= PlaneAt (a).vertexCount)
        return;
    if (GuidIsSet ((*PlaneAt (a).edgeElementGuids)[k]))
        return;
    EdgeCode code = (*PlaneAt (a).edgeCodes)[k];
    if (!(code == edgecode_ridge || code == edgecode_hip || (code == edgecode_shed_ridge && TileSettings.shedRidgeObjects != 0)))
        return;
    API_Coord3D p1 = (*PlaneAt (a).vertices)[k];
    API_Coord3D p2 = (*PlaneAt (a).vertices)[k + 1];
    // From here p1 is the lower end, so dz is never negative and the object starts at its foot.
    // Ends of equal height keep their order.
    if (p1.z > p2.z) {
        API_Coord3D t = p1;
        p1 = p2;
        p2 = t;
    }
    double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
    double direction = AngleOf (dx, dy);
    // The rise angle comes from the x difference alone.
    double alpha = AngleOf (dx, dz);

    ElementRecord element;
    ElementMemo memo;
    std::memset (&element, 0, sizeof element);
    std::memset (&memo, 0, sizeof memo);
    if (!PrepareObject (RidgeGuidText, 27, 28, &element, &memo))
        return;
    SetObjectPlace (&element, direction, p1.x, p1.y, p1.z - baseZ);
    // Length in plan, with the rise passed separately as dz: from (0, 0, 3) to (3, 4, 5) it is 5
    // and dz is 2.
    element.object.xRatio = std::sqrt (dy * dy + dx * dx);
    CopyText (element.object.name, sizeof element.object.name, GetResString (48));
    // Each call gets the plan direction that leads from its end into the edge, hence the changed
    // signs for p2; HipJunction measures its angles from that.
    Int32 stat1 = EndTreatment (a, k, code, p1, true, dx, dy);
    Int32 stat2 = EndTreatment (a, k, code, p2, false, -dx, -dy);

    const TileSettingsRecord& s = TileSettings;
    Int32 n = ParamCount (memo);
    for (Int32 q = 0; q < n; ++q) {
        AddParRecord& par = (*memo.params)[q];
        // One byte longer than the field, so that a name filling it completely still gets a
        // terminator for CHCompareTexts, which is given no lengths.
        char name[sizeof par.name + 1];
        std::memcpy (name, par.name, sizeof par.name);
        name[sizeof par.name] = 0;
        if (ParamNamed (par, "alpha")) par.value.real = alpha;
        else if (ParamNamed (par, "gcstyp")) SetParamText (par, s.gcstyp);
        else if (ParamNamed (par, "fam")) SetParamText (par, s.fam);
        else if (ParamNamed (par, "gcolor")) SetParamText (par, s.gcolor);
        else if (ParamNamed (par, "ratart")) par.value.real = s.ratart;
        else if (ParamNamed (par, "stat1")) par.value.real = stat1;
        else if (ParamNamed (par, "stat2")) par.value.real = stat2;
        else if (ParamNamed (par, "pen1")) par.value.real = s.pen1;
        else if (CHCompareTexts (name, "ZZYZX", -1, -1, 0, CC_Default) == 0) par.value.real = dz;
        else if (ParamNamed (par, "typ")) SetParamText (par, s.typ);
    }
    element.header.layer = s.layer;
    element.header.floorInd = CurrentStory;
    GSErrCode err = ACAPI_Element_Create (&element, &memo);
    if (err != NoError)
        ErrorAlert (GetResString (29), err);
    API_Guid guid = element.header.guid;
    (*PlaneAt (a).edgeElementGuids)[k] = guid;
    // The neighbouring plane holds the same edge, often running the other way, so both orders of
    // the ends are compared. Storing the guid there makes Ridge return early when that plane's
    // turn comes.
    if (code > 30) {
        for (UInt32 m = 0; m < RoofPlanes.planeCount; ++m) {
            if (Int32 (m) == a)
                continue;
            RoofPlane& pm = PlaneAt (Int32 (m));
            for (UInt32 j = 0; j + 1 < pm.vertexCount; ++j) {
                const API_Coord3D& s1 = (*pm.vertices)[j];
                const API_Coord3D& s2 = (*pm.vertices)[j + 1];
                if ((NearPoint (s1, p1) && NearPoint (s2, p2)) || (NearPoint (s1, p2) && NearPoint (s2, p1)))
                    (*pm.edgeElementGuids)[j] = guid;
            }
        }
    }
    DisposeElementMemo (&memo);
    ElementHead head;
    std::memset (&head, 0, sizeof head);
    head.guid = guid;
    // The last argument is a flag passed by value in a pointer parameter, not an address. The head
    // needs only the guid of the new object.
    HostUtilityCall (Sel_RebuildParams, &head, reinterpret_cast<void*> (intptr_t (RebuildFlag)));
}
