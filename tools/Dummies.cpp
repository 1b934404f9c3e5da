/*
 * Lets the user settle the types of roof edges through temporary edge-setter objects. PlaceDummies
 * creates one object per roof group that has edges, notes it in DummyList and selects the objects.
 * When the palette's finalise item is clicked, FinalizeDummies compares the project's edge-setters
 * with that list, copies changed types into RoofPlanes and deletes the objects; then
 * GroupRoofTiles takes over. If something does not match, or the palette is closed instead,
 * DeleteDummies removes the edge-setters. RoofPlanes and DummyList must survive from placing to
 * the end of the run, where FreeTilingRun releases them.
 */
#include "Dummies.hpp"

#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "ObjectParams.hpp"
#include "PartParams.hpp"
#include "TempLibrary.hpp"
#include "TilePlacement.hpp"
#include "../geometry/Obstacles.hpp"
#include "../geometry/RoofPlanes.hpp"
#include "../geometry/Vectors.hpp"

#include <cmath>
#include <cstring>

DummyEntryList DummyList = {};

const char EdgeSetterGuidText[] = "{87E846A9-898D-47D3-80C6-82561FFA3251}";

namespace {

// Edge ends are the same point within this (3D distance).
constexpr double EdgeEndTolerance = 0.001;
// An edge-setter still stands where it was placed within this (3D distance).
constexpr double PlaceTolerance = 0.01;
constexpr UInt32 EdgeArrayStep = 20;

// ---------------------------------------------------------------- helpers

double Distance (const API_Coord3D& a, const API_Coord3D& b)
{
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt (dx * dx + dy * dy + dz * dz);
}

// Direction does not matter: two planes that share an edge may run through it in opposite
// directions, and it must still count as one.
bool SameEdge (const API_Coord3D& s, const API_Coord3D& e, const DummyEdge& d)
{
    return (Distance (s, d.start) <= EdgeEndTolerance && Distance (e, d.end) <= EdgeEndTolerance) ||
           (Distance (s, d.end) <= EdgeEndTolerance && Distance (e, d.start) <= EdgeEndTolerance);
}

RoofPlane& PlaneAt (UInt32 i)
{
    return (*RoofPlanes.planes)[i];
}

void KillStories (StoryInfo* stories)
{
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories->data));
}

// Calls f (k) for every edge k of the plane: the steps from one contour's
// closing repeat to the next contour's first vertex are no edges.
template <typename F>
void ForEachEdge (const RoofPlane& plane, F f)
{
    if (plane.vertexCount < 2)
        return;
    // Vertices A B C A D E F D hold two contours. Step 2 (C to A) returns to contourStart and sets
    // skip, so step 3 (A to D) is passed over and contourStart moves to 4; f gets 0, 1, 2, 4, 5
    // and 6.
    UInt32 contourStart = 0;
    bool skip = false;
    for (UInt32 k = 0; k + 1 < plane.vertexCount; ++k) {
        if (skip) {
            contourStart = k + 1;
            skip = false;
            continue;
        }
        const API_Coord3D* v = *plane.vertices;
        if (Distance (v[k + 1], v[contourStart]) <= EdgeEndTolerance)
            skip = true;
        f (k);
    }
}

// The values of an array parameter with at least rows × cols cells, and its
// row length; null when it has fewer: nothing is read past what the object holds.
const double* ArrayOf (const ElementMemo& memo, const char* name, Int32 rows, Int32 cols, Int32* stride)
{
    // The parameter's rows may be wider than cols, so callers must step from row to row by
    // *stride; a dim2 of 0 or less counts as one column.
    const AddParRecord* p = FindParam (memo, name);
    if (p == nullptr || p->typeMod != 2 || p->value.array == nullptr || p->dim1 < rows)
        return nullptr;
    *stride = p->dim2 > 0 ? p->dim2 : 1;
    if (*stride < cols)
        return nullptr;
    // The size of the block is checked as well as the dimensions, since the dimensions alone do
    // not prove that the memory is there. For 8 rows with a stride of 6, 48 values are needed; the
    // product is taken in 64 bits so that large dimensions cannot overflow it.
    Int32 have = BMGetHandleSize (p->value.array) / Int32 (sizeof (double));
    if (rows > 0 && Int64 (rows) * *stride > Int64 (have))
        return nullptr;
    return reinterpret_cast<const double*> (*p->value.array);
}

// Makes a parameter value fit for a cast to Int32, which is undefined for NaN and for values out
// of range. NaN becomes 0, 1e12 becomes 2147483647 and -3.7 becomes -3.
double Truncated (double v)
{
    if (!(v == v))
        return 0.0;
    if (v > 2147483647.0)
        return 2147483647.0;
    if (v < -2147483648.0)
        return -2147483648.0;
    return std::trunc (v);
}

// A parameter that is absent or an array gives 0. FinalizeObject can reject 0 because groups are
// numbered from 1 and an object is placed only with at least one edge.
Int32 IntParam (const ElementMemo& memo, const char* name)
{
    const AddParRecord* p = FindParam (memo, name);
    return p != nullptr && p->typeMod != 2 ? Int32 (Truncated (p->value.real)) : 0;
}

// Whether the object's part is the edge-setter; *err is the host's error,
// except for the ones that only pass the object over.
bool ObjectIsEdgeSetter (const ElementRecord& element, GSErrCode* err)
{
    LibPartRecord part;
    std::memset (&part, 0, sizeof part);
    part.index = element.object.libInd;
    *err = ACAPI_LibPart_Get (&part);
    // An object whose part is missing is passed over as not an edge-setter, so that it does not
    // stop the walk through the project. Built for host version 15, any error from the lookup is
    // treated this way.
    if (*err != NoError) {
#if SDV_HOST_VERSION == 15
        *err = NoError;
#else
        if (*err == APIERR_LIBPART_MISSING)
            *err = NoError;
#endif
        return false;
    }
    return IsPartOf (part, EdgeSetterGuidText);
}

GSErrCode ListObjects (GS::Array<API_Guid>* guids)
{
#if SDV_HOST_VERSION >= 17
    return HostElementList (ElemType_Object, guids, 0, 0, &NullGuid);
#else
    return HostElementList (ElemType_Object, guids);
#endif
}

// noMemory tells a failed allocation here from an error of the host's delete, which could carry
// the same code; the caller reports the two differently.
GSErrCode DeleteOne (const API_Guid& guid, bool* noMemory)
{
    *noMemory = false;
    GSHandle head = BMAllocateHandle (Int32 (sizeof (ElementHead)), ALLCLEAR, 0);
    if (head == nullptr) {
        *noMemory = true;
        return APIERR_MEMFULL;
    }
    reinterpret_cast<ElementHead*> (*head)->guid = guid;
    GSErrCode err = ACAPI_Element_Delete (reinterpret_cast<ElementHead*> (*head), 1);
    BMKillHandle (&head);
    return err;
}

// ---------------------------------------------------------------- placing

struct EdgeArray {
    // PlaceGroup allocates this handle and frees it; Append may replace it when it grows, so a
    // pointer to an edge does not stay valid across Append.
    DummyEdge** edges;
    UInt32      count;
    UInt32      room;
    // Lowest x, y and z taken separately, so it need not be a vertex; it becomes the object's
    // origin.
    API_Coord3D min;
};

bool Append (EdgeArray& a, const DummyEdge& edge)
{
    // A full array of 20 grows to 40. On failure a.edges keeps the old handle, so PlaceGroup can
    // still free it.
    if (a.count == a.room) {
        GSHandle h = BMReallocHandle (reinterpret_cast<GSHandle> (a.edges), Int32 ((a.room + EdgeArrayStep) * sizeof (DummyEdge)), 0, 0);
        if (h == nullptr)
            return false;
        a.edges = reinterpret_cast<DummyEdge**> (h);
        a.room += EdgeArrayStep;
    }
    (*a.edges)[a.count++] = edge;
    return true;
}

// The edges of group g, each once; the first plane that brings an edge
// gives its status.
bool CollectEdges (UInt32 g, EdgeArray& a)
{
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
        const RoofPlane& plane = PlaneAt (i);
        if (plane.groupId != g || plane.vertexCount < 2)
            continue;
        bool ok = true;
        // A return inside the lambda ends just this edge, not the walk, so after a failed Append
        // the remaining edges are skipped through ok.
        ForEachEdge (plane, [&] (UInt32 k) {
            if (!ok)
                return;
            const API_Coord3D& s = (*plane.vertices)[k];
            const API_Coord3D& e = (*plane.vertices)[k + 1];
            DummyEdge edge = { s, e, EdgeCodeToDummyStatus ((*plane.edgeCodes)[k]) };
            // The first edge sets the minimum, because the zeros from PlaceGroup would otherwise
            // win for a roof lying at positive coordinates.
            if (a.count == 0) {
                a.min = s;
            } else {
                for (UInt32 r = 0; r < a.count; ++r)
                    if (SameEdge (s, e, (*a.edges)[r]))
                        return;
                // The start points are enough here: in a closed contour the end of one edge is the
                // start of another.
                a.min.x = std::fmin (a.min.x, s.x);
                a.min.y = std::fmin (a.min.y, s.y);
                a.min.z = std::fmin (a.min.z, s.z);
            }
            ok = Append (a, edge);
        });
        if (!ok)
            return false;
    }
    return true;
}

// False when an array could not be resized: an object short of its edges
// must not be placed.
bool WriteParams (ElementMemo& memo, const EdgeArray& a, UInt32 g)
{
    UInt32 n = a.count;
    Int32 count = ParamCount (memo);
    // Parameters are found by name in whatever order the part lists them; one with a name not
    // tested here keeps its default.
    for (Int32 q = 0; q < count; ++q) {
        AddParRecord& p = (*memo.params)[q];
        if (ParamNamed (p, "nEdge")) {
            p.value.real = double (n);
        } else if (ParamNamed (p, "dummyIndex")) {
            p.value.real = double (g);
        } else if (ParamNamed (p, "edgeCoords")) {
            double* v = SetParamArray (p, n, 6);
            if (v == nullptr)
                return false;
            for (UInt32 i = 0; i < n; ++i) {
                const DummyEdge& d = (*a.edges)[i];
                // Coordinates are stored relative to the minimum corner. With a.min at (10, 5, 2),
                // a start at (12, 5, 3) is written as 2, 0, 1; FinalizeObject adds the object's
                // position again.
                double row[6] = { d.start.x - a.min.x, d.start.y - a.min.y, d.start.z - a.min.z,
                                  d.end.x - a.min.x, d.end.y - a.min.y, d.end.z - a.min.z };
                std::memcpy (v + 6 * i, row, sizeof row);
            }
        } else if (ParamNamed (p, "iEdgeStatus") || ParamNamed (p, "iApiStatus")) {
            // Both arrays start with the same status, so FinalizeObject can later tell an edited
            // edge by a difference between them.
            double* v = SetParamArray (p, n, 1);
            if (v == nullptr)
                return false;
            for (UInt32 i = 0; i < n; ++i)
                v[i] = (*a.edges)[i].status;
        } else if (ParamNamed (p, "edgeHotspotsX") || ParamNamed (p, "edgeHotspotsY") || ParamNamed (p, "edgeHotspotsY2")) {
            if (SetParamArray (p, n, 1) == nullptr)
                return false;
        }
    }
    return true;
}

// The list has room for one entry per group.
void AppendEntry (const DummyEntry& entry)
{
    // The room is worked out from the handle's size, and an entry that would not fit is dropped
    // rather than written past the end.
    UInt32 room = UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (DummyList.entries))) / UInt32 (sizeof (DummyEntry));
    if (DummyList.entries != nullptr && DummyList.entryCount < room)
        (*DummyList.entries)[DummyList.entryCount++] = entry;
}

// Places the object of group g's collected edges; false after its failure was shown.
bool PlaceCollected (UInt32 g, const EdgeArray& a, double storyLevel)
{
    LibPartRecord part;
    std::memset (&part, 0, sizeof part);
    SetPartSearchText (&part, EdgeSetterGuidText);
    GSErrCode err = ACAPI_LibPart_Search (&part, false, false);
    if (err != NoError) {
        ErrorAlert (GetResString (61), err);
        return false;
    }
    ElementRecord element;
    ElementMemo memo;
    std::memset (&element, 0, sizeof element);
    std::memset (&memo, 0, sizeof memo);
    element.header.typeID = ElemType_Object;
    err = ACAPI_Element_GetDefaults (&element, &memo);
    if (err != NoError) {
        DisposeElementMemo (&memo);
        ErrorAlert (GetResString (62), err);
        return false;
    }
    // Without its parameter list the object could not carry the edges.
    double pa = 0.0, pb = 0.0;
    err = HostLibPartParams (part.index, &pa, &pb, &memo.paramCount, &memo.params);
    if (err != NoError) {
        DisposeElementMemo (&memo);
        ErrorAlert (GetResString (62), err);
        return false;
    }

    // Position, angle 0 and no mirroring must agree with what MatchingEntry tests, or the object
    // would not be recognised when the run is finalised.
    element.object.pos = API_Coord { a.min.x, a.min.y };
    element.object.angle = 0.0;
    element.object.reflected = false;
    element.object.libInd = part.index;
    element.header.layer = 1;
    // The level is relative to the story: a lowest point at 5.8 on a story at 2.7 gives 3.1.
    element.object.level = a.min.z - storyLevel;
    if (!WriteParams (memo, a, g)) {
        DisposeElementMemo (&memo);
        ReportOutOfMemory ();
        return false;
    }

    err = ACAPI_Element_Create (&element, &memo);
    DisposeElementMemo (&memo);
    if (err != NoError) {
        ErrorAlert (GetResString (60), err);
        return false;
    }
    GSHandle head = BMAllocateHandle (Int32 (sizeof (ElementHead)), ALLCLEAR, 0);
    if (head == nullptr) {
        ReportOutOfMemory ();
        return false;
    }
    reinterpret_cast<ElementHead*> (*head)->typeID = ElemType_Object;
    reinterpret_cast<ElementHead*> (*head)->guid = element.header.guid;
    ACAPI_Element_Tool (reinterpret_cast<ElementHead*> (*head), 1, Sel_ObjectFrame, nullptr);
    BMKillHandle (&head);

    // The entry repeats the very values the object was placed with; its height is the
    // story-relative level, not the absolute one.
    AppendEntry (DummyEntry { Int32 (g), a.min.x, a.min.y, a.min.z - storyLevel, Int32 (a.count), element.header.guid });
    return true;
}

// Places group g's object, when the group has edges; false after its
// failure was shown.
bool PlaceGroup (UInt32 g, double storyLevel)
{
    EdgeArray a = { nullptr, 0, EdgeArrayStep, API_Coord3D { 0.0, 0.0, 0.0 } };
    a.edges = reinterpret_cast<DummyEdge**> (BMAllocateHandle (Int32 (EdgeArrayStep * sizeof (DummyEdge)), 0, 0));
    if (a.edges == nullptr) {
        ReportOutOfMemory ();
        return false;
    }
    // A group without edges counts as success and leaves no entry in DummyList.
    bool ok = CollectEdges (g, a);
    if (!ok)
        ReportOutOfMemory ();
    else if (a.count > 0)
        ok = PlaceCollected (g, a, storyLevel);
    BMKillHandle (reinterpret_cast<GSHandle*> (&a.edges));
    return ok;
}

// ---------------------------------------------------------------- finalising

// The entry an object answers to; each entry answers to one object at most.
DummyEntry* MatchingEntry (const ElementRecord& element, Int32 dummyIndex, Int32 nEdge, bool* matched)
{
    // An entry answers when group and edge count agree, the object is unrotated and unmirrored,
    // and it lies less than 0.01 away. An object the user moved further or turned gets null, which
    // makes FinalizeObject fail and with it the whole finalising.
    API_Coord3D at = { element.object.pos.x, element.object.pos.y, element.object.level };
    for (UInt32 i = 0; i < DummyList.entryCount && DummyList.entries != nullptr; ++i) {
        DummyEntry& d = (*DummyList.entries)[i];
        if (d.group != dummyIndex || d.edgeCount != nEdge || !AnglesEqual (element.object.angle, 0.0) ||
            element.object.reflected || Distance (at, API_Coord3D { d.posX, d.posY, d.posZ }) >= PlaceTolerance)
            continue;
        // A second object on the same entry (a copy) matches nothing.
        if (matched[i])
            return nullptr;
        matched[i] = true;
        return &d;
    }
    return nullptr;
}

// The user's types from the edge records into the planes of the group.
void ReadBack (const DummyEdge* edges, Int32 n, Int32 group)
{
    // A status of 0 marks an edge the user left alone, so its plane keeps the finer edge code it
    // had. A changed edge is written to each plane of the group that has it, so both neighbours
    // take up the new type.
    for (Int32 r = 0; r < n; ++r) {
        if (edges[r].status <= 0)
            continue;
        for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i) {
            RoofPlane& plane = PlaneAt (i);
            if (plane.groupId != UInt32 (group))
                continue;
            ForEachEdge (plane, [&] (UInt32 k) {
                if (SameEdge ((*plane.vertices)[k], (*plane.vertices)[k + 1], edges[r]))
                    (*plane.edgeCodes)[k] = DummyStatusToEdgeCode (edges[r].status, (*plane.edgeKinds)[k]);
            });
        }
    }
}

// NotMine lets the walk go on without counting the object; Failed ends it.
enum class ObjectResult { NotMine, Done, Failed };

// One object of the project: an edge-setter is checked, read back into the
// planes and deleted.
ObjectResult FinalizeObject (const API_Guid& guid, const StoryInfo& stories, bool* matched)
{
    ElementRecord element;
    std::memset (&element, 0, sizeof element);
    element.header.guid = guid;
    GSErrCode err = ACAPI_Element_Get (&element, 0);
    if (err != NoError) {
        ErrorAlert (GetResString (56), err);
        return ObjectResult::Failed;
    }
    bool edgeSetter = ObjectIsEdgeSetter (element, &err);
    if (err != NoError) {
        ErrorAlert (GetResString (58), err);
        return ObjectResult::Failed;
    }
    if (!edgeSetter)
        return ObjectResult::NotMine;

    ElementMemo memo;
    std::memset (&memo, 0, sizeof memo);
    err = ACAPI_Element_GetMemo (&guid, &memo, MemoMask_All);
    if (err != NoError) {
        DisposeElementMemo (&memo);
        ErrorAlert (GetResString (59), err);
        return ObjectResult::Failed;
    }
    Int32 nEdge = IntParam (memo, "nEdge");
    Int32 dummyIndex = IntParam (memo, "dummyIndex");
    Int32 statusStride = 1, proposedStride = 1, coordStride = 1;
    // These pointers lead into memo and are valid until it is disposed of, so the records are
    // built before DisposeElementMemo.
    const double* status = ArrayOf (memo, "iEdgeStatus", nEdge, 1, &statusStride);
    const double* proposed = ArrayOf (memo, "iApiStatus", nEdge, 1, &proposedStride);
    const double* coords = ArrayOf (memo, "edgeCoords", nEdge, 6, &coordStride);
    // The heights are rebuilt on the object's own story, whichever is active.
    double level = 0.0;
    if (ParamCount (memo) == 0 || dummyIndex == 0 || nEdge < 1 || status == nullptr || proposed == nullptr ||
        coords == nullptr || !StoryLevel (stories, element.header.floorInd, &level) ||
        MatchingEntry (element, dummyIndex, nEdge, matched) == nullptr) {
        DisposeElementMemo (&memo);
        return ObjectResult::Failed;
    }
    GSHandle records = BMAllocateHandle (Int32 (nEdge * sizeof (DummyEdge)), 0, 0);
    if (records == nullptr) {
        DisposeElementMemo (&memo);
        ReportOutOfMemory ();
        return ObjectResult::Failed;
    }
    DummyEdge* edges = reinterpret_cast<DummyEdge*> (*records);
    // Turns the story-relative level back into an absolute height: 3.1 on a story at 2.7 gives
    // 5.8, to be compared with the planes' vertices.
    const double x = element.object.pos.x, y = element.object.pos.y, z = element.object.level + level;
    for (Int32 i = 0; i < nEdge; ++i) {
        Int32 s = Int32 (Truncated (status[i * statusStride]));
        Int32 p = Int32 (Truncated (proposed[i * proposedStride]));
        // Equal values mean no change and give 0, which ReadBack skips; if the proposal was 3 and
        // the object now holds 5, 5 is passed on. Other values are limited to -32768 to 32767
        // before the cast.
        edges[i].status = s == p ? DummyStatus (0) : s > 32767 ? DummyStatus (32767) : s < -32768 ? DummyStatus (-32768) : DummyStatus (s);
        const double* row = coords + i * coordStride;
        edges[i].start = API_Coord3D { x + row[0], y + row[1], z + row[2] };
        edges[i].end = API_Coord3D { x + row[3], y + row[4], z + row[5] };
    }
    DisposeElementMemo (&memo);
    ReadBack (edges, nEdge, dummyIndex);
    BMKillHandle (&records);

    // The object goes last, once its types are in the planes.
    bool noMemory = false;
    err = DeleteOne (guid, &noMemory);
    if (noMemory) {
        ReportOutOfMemory ();
        return ObjectResult::Failed;
    }
    if (err != NoError) {
        ErrorAlert (GetResString (57), err);
        return ObjectResult::Failed;
    }
    return ObjectResult::Done;
}

// ---------------------------------------------------------------- the palette

void Finalise ()
{
    GSErrCode err = LoadAddOnLibrary ();
    if (err != NoError) {
        DeleteDummies ();
        ErrorAlert (GetResString (9), err);
        return;
    }
    // FinalizeDummies may have deleted some objects before it failed; DeleteDummies searches the
    // project afresh and so finds just what is left.
    if (FinalizeDummies ()) {
        GroupRoofTiles ();
    } else {
        DeleteDummies ();
        HostReportText (GetResString (55), true);
    }
}

// Either end of the palette: the action in one change bracket with group
// suspension on, then the release of the run. When suspension cannot be
// switched on the action is left out, but the run is released all the same:
// the palette closes, and kept planes would keep their roofs from the next
// tiling. The edge-setters then stay in the project for the next run to delete.
void EndRun (void (*action) ())
{
    bool bracket = OpenChangeBracket ();
    bool wasOn = false;
    bool switched = SuspendGroups (&wasOn);
    if (switched)
        action ();
    // The action works on the roof planes and DummyList, so they are released after it; groups and
    // bracket are then closed off in the reverse order of opening.
    FreeTilingRun ();
    if (switched)
        RestoreGroups (wasOn);
    CloseChangeBracket (bracket);
}

}   // namespace

// ---------------------------------------------------------------- statuses

DummyStatus EdgeCodeToDummyStatus (EdgeCode code)
{
    // Several codes share one status, so the way back is not exact: wall code 231 becomes
    // dummystatus_wall, which DummyStatusToEdgeCode turns into edgecode_wall_eaves. An untouched
    // edge keeps its 231, because FinalizeObject does not pass its status on.
    switch (code) {
        case edgecode_ridge:         return dummystatus_ridge_with_tiles;
        case edgecode_shed_ridge:    return dummystatus_shed_with_tiles;
        case edgecode_hip:           return dummystatus_hip_with_tiles;
        case edgecode_gable:
        case edgecode_gable_oblique: return dummystatus_gable;
        case edgecode_eaves:         return dummystatus_eaves;
        case edgecode_valley:        return dummystatus_valley;
        case edgecode_break:
        case edgecode_ridge_without_tiles:
        case edgecode_hip_without_tiles:
            return dummystatus_dome;
        case 51: case 52: case 53: case 54: case 55: case 56:
            return dummystatus_skylight;
        case 131: case 132: case 141: case 142: case 231: case 232: case 241: case 242:
        case 331: case 332: case 341: case 342: case 431: case 432: case 441: case 442:
            return dummystatus_wall;
        default:
            return dummystatus_free;
    }
}

EdgeCode DummyStatusToEdgeCode (DummyStatus status, EdgeKind kind)
{
    // Where one status covers several codes, the plane's own edge kind decides: a gable on a fall
    // line gives edgecode_gable and otherwise edgecode_gable_oblique. Dome and hollow are read
    // alike. A status without a case makes the edge free.
    switch (status) {
        case dummystatus_ridge_without_tiles: return edgecode_ridge_without_tiles;
        case dummystatus_ridge_with_tiles:    return edgecode_ridge;
        case dummystatus_shed_without_tiles:  return edgecode_shed_ridge_without_tiles;
        case dummystatus_shed_with_tiles:     return edgecode_shed_ridge;
        case dummystatus_hip_without_tiles:   return edgecode_hip_without_tiles;
        case dummystatus_hip_with_tiles:      return edgecode_hip;
        case dummystatus_gable:               return kind == edgekind_fall_line ? edgecode_gable : edgecode_gable_oblique;
        case dummystatus_eaves:               return edgecode_eaves;
        case dummystatus_valley:              return edgecode_valley;
        case dummystatus_wall:                return edgecode_wall_eaves;
        case dummystatus_dome:
        case dummystatus_hollow:
            switch (kind) {
                case edgekind_level_upper:
                case edgekind_skylight_upper: return edgecode_skylight_upper_shared;
                case edgekind_level_lower:
                case edgekind_skylight_lower: return edgecode_skylight_lower_shared;
                case edgekind_skylight_side:  return edgecode_skylight_side_shared;
                case edgekind_ridge:          return edgecode_break;
                case edgekind_break:          return edgecode_ridge_without_tiles;
                default:                      return edgecode_hip_without_tiles;
            }
        case dummystatus_skylight:
            switch (kind) {
                case edgekind_level_upper:
                case edgekind_skylight_upper: return edgecode_skylight_upper;
                case edgekind_level_lower:
                case edgekind_skylight_lower: return edgecode_skylight_lower;
                default:                      return edgecode_skylight_side;
            }
        default:
            return edgecode_free;
    }
}

// ---------------------------------------------------------------- operations

bool StoryLevel (const StoryInfo& stories, Int32 storyIndex, double* level)
{
    // The array starts at firstStory, which need not be 0: with firstStory -1, story 1 is found at
    // position 2. An index outside the array or absent data gives false and leaves *level
    // unchanged.
    if (stories.data == nullptr)
        return false;
    Int32 count = BMGetHandleSize (reinterpret_cast<GSHandle> (stories.data)) / Int32 (sizeof (StoryItem));
    Int32 pos = storyIndex - Int32 (stories.firstStory);
    if (pos < 0 || pos >= count)
        return false;
    *level = (*stories.data)[pos].level;
    return true;
}

void FreeDummyList (void)
{
    BMKillHandle (reinterpret_cast<GSHandle*> (&DummyList.entries));
    DummyList.entries = nullptr;
    DummyList.entryCount = 0;
}

// Ends the run's hold on its data: the edge-setter list, the planes and both line lists. Objects
// in the project are not touched.
void FreeTilingRun (void)
{
    FreeDummyList ();
    FreeRoofPlanes ();
    ClearSegments (&WallLines);
    ClearSegments (&FillLines);
}

bool PlaceDummies (void)
{
    StoryInfo stories;
    std::memset (&stories, 0, sizeof stories);
    GSErrCode err = ACAPI_Environment (Sel_GetStoryInfo, &stories, nullptr, nullptr);
    double level = 0.0;
    // A story missing from the list is treated as a host error, because heights could not be made
    // relative without its level.
    if (err == NoError && !StoryLevel (stories, stories.actStory, &level))
        err = APIERR_BADINDEX;
    if (err != NoError) {
        KillStories (&stories);
        ErrorAlert (GetResString (63), err);
        return false;
    }
    // A list left from an earlier run is dropped first. The new one has room for one entry per
    // group, the upper limit of what the loop can add.
    FreeDummyList ();
    DummyList.entries = reinterpret_cast<DummyEntry**> (BMAllocateHandle (Int32 (RoofPlanes.groupCount * sizeof (DummyEntry)), 0, 0));
    if (DummyList.entries == nullptr) {
        ReportOutOfMemory ();
        KillStories (&stories);
        return false;
    }
    // Group numbers start at 1. A failure ends the loop; objects of earlier groups stay placed and
    // listed.
    for (UInt32 g = 1; g <= RoofPlanes.groupCount; ++g) {
        if (!PlaceGroup (g, level)) {
            KillStories (&stories);
            return false;
        }
    }
    KillStories (&stories);
    GSHandle items = BMAllocateHandle (Int32 (DummyList.entryCount * sizeof (SelectionItem)), ALLCLEAR, 0);
    if (items == nullptr) {
        ReportOutOfMemory ();
        return false;
    }
    SelectionItem* item = reinterpret_cast<SelectionItem*> (*items);
    for (UInt32 i = 0; i < DummyList.entryCount; ++i) {
        item[i].typeID = decltype (item[i].typeID) (SelItem_Object);
        item[i].guid = (*DummyList.entries)[i].objectGuid;
    }
    HostSelectElements (item, Int32 (DummyList.entryCount), true);
    BMKillHandle (&items);
    return true;
}

bool FinalizeDummies (void)
{
    StoryInfo stories;
    std::memset (&stories, 0, sizeof stories);
    GSErrCode err = ACAPI_Environment (Sel_GetStoryInfo, &stories, nullptr, nullptr);
    if (err != NoError) {
        KillStories (&stories);
        ErrorAlert (GetResString (64), err);
        return false;
    }
    // A listing that failed is no empty project.
    GS::Array<API_Guid> objects;
    err = ListObjects (&objects);
    if (err != NoError) {
        KillStories (&stories);
        if (!ReportIfOutOfMemory (err))
            ErrorAlert (GetResString (56), err);
        return false;
    }
    if (objects.IsEmpty ()) {
        KillStories (&stories);
        return false;
    }
    // One flag per DummyList entry, cleared at the start and shared by the calls of
    // FinalizeObject, so that an entry is claimed once.
    GSPtr matched = BMAllocatePtr (Int32 (DummyList.entryCount), ALLCLEAR, 0);
    if (matched == nullptr) {
        KillStories (&stories);
        ReportOutOfMemory ();
        return false;
    }
    UInt32 matchedCount = 0;
    bool ok = true;
    for (UInt32 i = 0; ok && i < objects.GetSize (); ++i) {
        switch (FinalizeObject (objects[i], stories, reinterpret_cast<bool*> (matched))) {
            case ObjectResult::Done:    ++matchedCount; break;
            case ObjectResult::NotMine: break;
            case ObjectResult::Failed:  ok = false; break;
        }
    }
    BMKillPtr (&matched);
    KillStories (&stories);
    // Each listed object must have been found again: with three entries and two matches one is
    // missing, and the result is false.
    return ok && matchedCount == DummyList.entryCount;
}

bool DeleteDummies (void)
{
    // A listing that failed is no empty project: nothing is deleted.
    GS::Array<API_Guid> objects;
    GSErrCode err = ListObjects (&objects);
    if (err != NoError) {
        if (!ReportIfOutOfMemory (err))
            ErrorAlert (GetResString (52), err);
        return false;
    }
    if (objects.IsEmpty ())
        return true;
    // Room for the whole project's objects, as the number of edge-setters is not known until the
    // walk ends.
    GSHandle heads = BMAllocateHandle (Int32 (objects.GetSize () * sizeof (ElementHead)), ALLCLEAR, 0);
    if (heads == nullptr) {
        ReportOutOfMemory ();
        return false;
    }
    Int32 found = 0;
    for (UInt32 i = 0; i < objects.GetSize (); ++i) {
        ElementRecord element;
        std::memset (&element, 0, sizeof element);
        element.header.guid = objects[i];
        err = ACAPI_Element_Get (&element, 0);
        if (err != NoError) {
            BMKillHandle (&heads);
            ErrorAlert (GetResString (52), err);
            return false;
        }
        bool edgeSetter = ObjectIsEdgeSetter (element, &err);
        if (err != NoError) {
            BMKillHandle (&heads);
            ErrorAlert (GetResString (54), err);
            return false;
        }
        // Edge-setters are just collected here and deleted in one call after the walk, so an error
        // on the way leaves the project as it was.
        if (edgeSetter)
            reinterpret_cast<ElementHead*> (*heads)[found++].guid = objects[i];
    }
    if (found == 0) {
        BMKillHandle (&heads);
        return true;
    }
    BMReallocHandle (heads, Int32 (found * sizeof (ElementHead)), 0, 0);
    err = ACAPI_Element_Delete (reinterpret_cast<ElementHead*> (*heads), found);
    BMKillHandle (&heads);
    if (err != NoError) {
        ErrorAlert (GetResString (53), err);
        return false;
    }
    return true;
}

Int16 EdgePalette_Handler (Int16 message, Int16 /*dialId*/, Int16 item, DGUserData /*userData*/, DGMessageData /*msgData*/)
{
    if (message == DG_MSG_CLICK) {
        if (item == DG_CLOSEBOX)
            return DG_CLOSEBOX;
        if (item != EdgePaletteFinaliseItem)
            return 0;
        EndRun (Finalise);
        return EdgePaletteFinaliseItem;
    }
    if (message == DG_MSG_CLOSE) {
        PaletteOpenFlag = false;
        // The click on the finalise item has already ended the run. Closing in another way
        // discards the edits: the edge-setters are deleted without being read back.
        if (item == EdgePaletteFinaliseItem)
            return 0;
        EndRun ([] { DeleteDummies (); });
    }
    return 0;
}
