#include "RoofReader.hpp"

#include "RoofPlanes.hpp"
#include "DialogText.hpp"
#include "Messages.hpp"
#include "TextCopy.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double PointTolerance = 0.01;
constexpr double LevelNormalTolerance = 0.001;
constexpr double OriginLift = 0.001;
constexpr double Pi = 3.14159265358979323846;

struct Point3 { double x, y, z; };

// A growable list in a memory-manager handle.
template <typename T>
struct WorkList {
    T**    items = nullptr;
    UInt32 count = 0;
    UInt32 capacity = 0;

    bool Reserve (UInt32 n)
    {
        items = reinterpret_cast<T**> (BMAllocateHandle (Int32 (n * sizeof (T)), 0, 0));
        capacity = items != nullptr ? n : 0;
        return items != nullptr;
    }
    bool Push (const T& value)
    {
        if (count == capacity) {
            UInt32 grown = capacity * 2 + 4;
            if (BMReallocHandle (reinterpret_cast<GSHandle> (items), Int32 (grown * sizeof (T)), REALLOC_FULLCLEAR, 0) == nullptr)
                return false;
            capacity = grown;
        }
        (*items)[count++] = value;
        return true;
    }
    void Free ()
    {
        BMKillHandle (reinterpret_cast<GSHandle*> (&items));
        count = capacity = 0;
    }
};

struct Reading {
    API_Guid             roofGuid;
    API_Guid             tilesGuid;
    ElementRecord        roof;
    Int16                topMaterial = 0;          // the top surface's material, 0 when none tells it apart
    char                 topName[256] = {};
    RoofMaterial         saved[3] = {};
    bool                 modified = false;
    WorkList<Point3>     points;
    WorkList<UInt32>     contourEnds;
    Int16                planesRead = 0;
};

bool Near (const Point3& a, const Point3& b)
{
    return std::fabs (a.x - b.x) < PointTolerance && std::fabs (a.y - b.y) < PointTolerance && std::fabs (a.z - b.z) < PointTolerance;
}

// The mask of the roof's surface materials (and, where the host has them,
// their override flags).
ElementRecord MaterialMask ()
{
    ElementRecord mask;
    std::memset (&mask, 0, sizeof mask);
    std::memset (&mask.roof.topMat, 0xFF, sizeof mask.roof.topMat);
    std::memset (&mask.roof.sideMat, 0xFF, sizeof mask.roof.sideMat);
    std::memset (&mask.roof.botMat, 0xFF, sizeof mask.roof.botMat);
    return mask;
}

void ClearPadding (RoofMaterial* m)
{
#if SDV_HOST_VERSION >= 17
    m->pad = 0;
#else
    (void) m;
#endif
}

// Puts back the materials the reading changed and releases the work lists;
// reports the failure err when asked (17 when the memory ran out, else 66).
void RestoreRoofMaterials (Reading& r, bool report, GSErrCode err = NoError)
{
    if (r.modified) {
        ElementRecord roof;
        std::memset (&roof, 0, sizeof roof);
        roof.header.guid = r.roofGuid;
        ACAPI_Element_Get (&roof, 0);
        roof.roof.topMat = r.saved[0];
        roof.roof.sideMat = r.saved[1];
        roof.roof.botMat = r.saved[2];
        ElementRecord mask = MaterialMask ();
        HostChangeElement (&roof, &mask, nullptr, 0, true);
        r.modified = false;
    }
    r.points.Free ();
    r.contourEnds.Free ();
    if (report)
        HostReportText (FailureText (err, 66), true);
}

// The roof's top surface cannot be told from its sides and bottom, or its
// material cannot be read: the user is told so and may have the roof
// selected to mend it.
GSErrCode FaultyRoof (Reading& r)
{
    if (OpenModalDialog (TopMaterialDlg, TopMaterialDlg_Handler, DGUserData (r.roof.roof.idText)) == 1) {
        // The item first: without it the selection is left as it was.
        SelectionItem* item = reinterpret_cast<SelectionItem*> (BMAllocatePtr (Int32 (sizeof (SelectionItem)), ALLCLEAR, 0));
        if (item == nullptr) {
            ReportOutOfMemory ();
            return APIERR_MEMFULL;
        }
        HostSelectElements (nullptr, 0, false);
        item->typeID = SelItem_Roof;
        item->guid = r.roofGuid;
        HostSelectElements (item, 1, true);
        BMKillPtr (reinterpret_cast<GSPtr*> (&item));
    }
    return APIERR_GENERAL;
}

// Sets topMaterial to the material that tells the top surface apart from
// the sides and bottom, else 0; passes on a failed attribute read. Hosts 17
// and 18 give 0 without looking when the top is not overridden, for a
// composite whose top is the side's or bottom's material, and for any
// structure but 0 (basic) and 1 (composite); hosts 15 and 16 take the top's
// material where it is not 0 and differs from the side's and bottom's.
GSErrCode FindTopMaterial (Reading& r)
{
    const RoofPart& roof = r.roof.roof;
    Int16 top = roof.topMat.material;
    r.topMaterial = 0;
#if SDV_HOST_VERSION >= 17
    if (!roof.topMat.overridden)
        return NoError;
    if (roof.structure == 0) {
        AttributeRecord bmat;
        std::memset (&bmat, 0, sizeof bmat);
        bmat.typeID = AttrType_BuildingMaterial;
        bmat.index = roof.buildingMaterial;
        GSErrCode err = HostAttributeGet (&bmat);
        if (err != NoError)
            return err;
        if (top != bmat.surfaceMaterial)
            r.topMaterial = top;
        if (roof.sideMat.overridden && top == roof.sideMat.material)
            r.topMaterial = 0;
        if (roof.botMat.overridden && top == roof.botMat.material)
            r.topMaterial = 0;
    } else if (roof.structure == 1 && top != roof.sideMat.material && top != roof.botMat.material) {
        AttributeRecord comp;
        std::memset (&comp, 0, sizeof comp);
        comp.typeID = AttrType_Composite;
        comp.index = roof.composite;
        GSErrCode err = HostAttributeGet (&comp);
        if (err != NoError)
            return err;
        AttributeDefs defs;
        std::memset (&defs, 0, sizeof defs);
        err = HostAttributeDefs (AttrType_Composite, roof.composite, &defs);
        if (err != NoError)
            return err;
        r.topMaterial = top;
        // Only the skins the definitions really hold are read.
        Int32 skins = comp.skinCount < defs.skinCount ? comp.skinCount : defs.skinCount;
        for (Int32 s = 0; s < skins && err == NoError; ++s) {
            AttributeRecord bmat;
            std::memset (&bmat, 0, sizeof bmat);
            bmat.typeID = AttrType_BuildingMaterial;
            bmat.index = (*defs.skinBuildingMaterials)[s];
            err = HostAttributeGet (&bmat);
            if (err == NoError && bmat.surfaceMaterial == top)
                r.topMaterial = 0;
        }
        DisposeAttributeDefs (&defs);
        if (err != NoError)
            return err;
    }
#else
    if (top != roof.botMat.material && top != roof.sideMat.material && top != 0)
        r.topMaterial = top;
#endif
    return NoError;
}

// Gives the top, side and bottom surfaces three different materials for the
// time of the reading, so that the 3D model tells the top polygons apart.
// Returns 0, a host error to pass on, or 1 for the faulty-roof dialog (fewer
// than three materials to be had, or a failed change, whatever its error).
// Hosts 15 and 16 first take the roof out of its group; it stays ungrouped.
GSErrCode MakeTopDistinct (Reading& r)
{
    Int32 count = 0;
    GSErrCode err = HostAttributeCount (AttrType_Material, &count);
    if (err != NoError)
        return err;
    if (count < 1)
        return 1;
    Int16 found[3] = {};
    int n = 0;
    for (Int32 i = 1; i <= count && n < 3; ++i) {
        AttributeRecord mat;
        std::memset (&mat, 0, sizeof mat);
        mat.typeID = AttrType_Material;
        mat.index = i;
        if (HostAttributeGet (&mat) == NoError)
            found[n++] = Int16 (i);
    }
    if (n < 3)
        return 1;
    r.saved[0] = r.roof.roof.topMat;
    r.saved[1] = r.roof.roof.sideMat;
    r.saved[2] = r.roof.roof.botMat;
#if SDV_HOST_VERSION <= 16
    ElementHead* head = reinterpret_cast<ElementHead*> (BMAllocatePtr (Int32 (sizeof (ElementHead)), ALLCLEAR, 0));
    if (head == nullptr)
        return APIERR_MEMFULL;
    head->guid = r.roofGuid;
    ACAPI_Element_Tool (head, 1, Sel_Ungroup, nullptr);
    BMKillPtr (reinterpret_cast<GSPtr*> (&head));
#endif
    ElementRecord changed = r.roof;
    RoofMaterial* mats[3] = { &changed.roof.topMat, &changed.roof.sideMat, &changed.roof.botMat };
    for (int k = 0; k < 3; ++k) {
        mats[k]->material = found[k];
#if SDV_HOST_VERSION >= 17
        mats[k]->overridden = 1;
#endif
        ClearPadding (mats[k]);
    }
    ElementRecord mask = MaterialMask ();
    if (HostChangeElement (&changed, &mask, nullptr, 0, true) != NoError)
        return 1;
    r.topMaterial = found[0];
    r.modified = true;
    return NoError;
}

GSErrCode FetchPoint (Int32 type, Int32 index, Point3* p)
{
    Component3D c;
    std::memset (&c, 0, sizeof c);
    c.typeID = type;
    c.index = index;
    GSErrCode err = Host3DComponent (&c);
    *p = Point3 { c.x, c.y, c.z };
    return err;
}

// The outline of one top polygon into the work lists: each edge's end points
// in order, a point shared with the previous edge once (so each contour
// closes on its first point again), and where each contour ends.
GSErrCode CollectOutline (Reading& r, Int32 firstEdge, Int32 lastEdge)
{
    UInt32 m = UInt32 (lastEdge - firstEdge + 1);
    if (!r.points.Reserve (m + 1) || !r.contourEnds.Reserve (m / 3 + 1))
        return APIERR_MEMFULL;
    bool havePrev = false;
    Point3 prev[2] = {};
    for (Int32 e = firstEdge; e <= lastEdge; ++e) {
        Component3D pe;
        std::memset (&pe, 0, sizeof pe);
        pe.typeID = Comp3D_PolyEdge;
        pe.index = e;
        GSErrCode err = Host3DComponent (&pe);
        if (err != NoError)
            return err;
        Int32 ref = pe.edgeRef;
        if (ref == 0) {
            if (!r.contourEnds.Push (r.points.count))
                return APIERR_MEMFULL;
            continue;
        }
        Component3D edge;
        std::memset (&edge, 0, sizeof edge);
        edge.typeID = Comp3D_Edge;
        edge.index = ref < 0 ? -ref : ref;
        err = Host3DComponent (&edge);
        if (err != NoError)
            return err;
        Int32 from = ref < 0 ? edge.vert2 : edge.vert1;
        Int32 to = ref < 0 ? edge.vert1 : edge.vert2;
        Point3 p1, p2;
        if ((err = FetchPoint (Comp3D_Vertex, from, &p1)) != NoError || (err = FetchPoint (Comp3D_Vertex, to, &p2)) != NoError)
            return err;
        if (!(havePrev && (Near (p1, prev[0]) || Near (p1, prev[1]))) && !r.points.Push (p1))
            return APIERR_MEMFULL;
        if (!(havePrev && (Near (p2, prev[0]) || Near (p2, prev[1]))) && !r.points.Push (p2))
            return APIERR_MEMFULL;
        prev[0] = p1;
        prev[1] = p2;
        havePrev = true;
    }
    return r.contourEnds.Push (r.points.count) ? NoError : APIERR_MEMFULL;
}

// Cleared: the codes wait for the classification.
template <typename T>
T** NewArray (UInt32 n)
{
    return reinterpret_cast<T**> (BMAllocateHandle (Int32 (n * sizeof (T)), ALLCLEAR, 0));
}

void FreeArrays (RoofPlane& plane)
{
    BMKillHandle (reinterpret_cast<GSHandle*> (&plane.vertices));
    BMKillHandle (reinterpret_cast<GSHandle*> (&plane.edgeCodes));
    BMKillHandle (reinterpret_cast<GSHandle*> (&plane.planeCoords));
    BMKillHandle (reinterpret_cast<GSHandle*> (&plane.edgeElementGuids));
    BMKillHandle (reinterpret_cast<GSHandle*> (&plane.edgeKinds));
}

// The plane's frame (origin, reference line, direction), its levels
// relative to the current story, and its pitch from the normal.
GSErrCode SetFrame (RoofPlane& plane, const Point3& p0, const Point3& n, double* refAngle)
{
    plane.originX = p0.x;
    plane.originY = p0.y;
    plane.refLineStart = PlanCoord { p0.x, p0.y };
    plane.refLineEnd = PlanCoord { p0.x + n.y, p0.y - n.x };
    double a = 0.0;
    if (!(std::fabs (n.y) <= LevelNormalTolerance && std::fabs (n.x) <= LevelNormalTolerance)) {
        double h = std::sqrt (n.x * n.x + n.y * n.y);
        double sn = -n.x / h;
        double cs = n.y / h;
        a = cs >= 0 ? std::asin (sn) : Pi - std::asin (sn);
    }
    plane.direction = a;
    *refAngle = a;

    StoryInfo stories;
    std::memset (&stories, 0, sizeof stories);
    GSErrCode err = ACAPI_Environment (Sel_GetStoryInfo, &stories, nullptr, nullptr);
    if (err != NoError) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
        return err;
    }
    Int32 item = Int32 (stories.actStory) - Int32 (stories.firstStory);
    Int32 items = stories.data != nullptr ? BMGetHandleSize (reinterpret_cast<GSHandle> (stories.data)) / Int32 (sizeof (StoryItem)) : 0;
    double level = item >= 0 && item < items ? (*stories.data)[item].level : 0.0;
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
    if (item < 0 || item >= items)
        return APIERR_BADINDEX;

    plane.originZ = p0.z + OriginLift - level;
    plane.storyLevel = level - OriginLift;
    double horizontal = n.x * n.x + n.y * n.y;
    plane.pitch = std::asin (std::sqrt (horizontal) / std::sqrt (horizontal + n.z * n.z));
    plane.turned = 0;
    if (horizontal > 0) {
        plane.turned = 1;
        plane.direction = a + Pi;
    }
    return NoError;
}

// One more plane from the collected outline: its arrays, its frame, its
// vertices and their coordinates in the plane, and its slope area.
GSErrCode AppendPlane (Reading& r, const Point3& normal)
{
    UInt32 i = RoofPlanes.planeCount;
    Int32 size = Int32 ((i + 1) * sizeof (RoofPlane));
    GSHandle grown = RoofPlanes.planes == nullptr ? BMAllocateHandle (size, 0, 0)
                                                  : BMReallocHandle (reinterpret_cast<GSHandle> (RoofPlanes.planes), size, REALLOC_FULLCLEAR, 0);
    if (grown == nullptr)
        return APIERR_MEMFULL;
    RoofPlanes.planes = reinterpret_cast<RoofPlane**> (grown);
    RoofPlane plane;
    std::memset (&plane, 0, sizeof plane);
    UInt32 n = r.points.count;
    plane.roofGuid = r.roofGuid;
    plane.tilesGuid = r.tilesGuid;
    plane.isNew = 1;
    plane.vertexCount = n;
    plane.vertices = NewArray<API_Coord3D> (n);
    plane.edgeCodes = NewArray<Int16> (n);
    plane.planeCoords = NewArray<PlanePoint> (n);
    plane.edgeElementGuids = NewArray<API_Guid> (n);
    plane.edgeKinds = NewArray<Int16> (n);
    if (plane.vertices == nullptr || plane.edgeCodes == nullptr || plane.planeCoords == nullptr ||
        plane.edgeElementGuids == nullptr || plane.edgeKinds == nullptr) {
        FreeArrays (plane);
        return APIERR_MEMFULL;
    }
    double a = 0.0;
    Point3 p0 = n > 0 ? (*r.points.items)[0] : Point3 { 0, 0, 0 };
    GSErrCode err = SetFrame (plane, p0, normal, &a);
    if (err != NoError) {
        FreeArrays (plane);
        return err;
    }
    double ca = std::cos (a), sa = std::sin (a), cp = std::cos (plane.pitch);
    UInt32 start = 0;
    for (UInt32 c = 0; c < r.contourEnds.count; ++c) {
        UInt32 end = (*r.contourEnds.items)[c];
        if (end > n)
            end = n;
        double s = 0.0;
        for (UInt32 l = start; l < end; ++l) {
            const Point3& p = (*r.points.items)[l];
            (*plane.vertices)[l] = API_Coord3D { p.x, p.y, p.z };
            (*plane.edgeElementGuids)[l] = NullGuid;
            (*plane.edgeKinds)[l] = 0;
            double dx = p.x - plane.originX, dy = p.y - plane.originY;
            PlanePoint uv { ca * dx + sa * dy, (ca * dy - sa * dx) / cp };
            (*plane.planeCoords)[l] = uv;
            if (l > start) {
                const PlanePoint& q = (*plane.planeCoords)[l - 1];
                s += q.u * uv.v - uv.u * q.v;
            }
        }
        double area = std::fabs (s) / 2.0;
        if (end > start)
            plane.slopeArea += c == 0 ? area : -area;
        if (end > start)
            start = end;
    }
    (*RoofPlanes.planes)[i] = plane;
    RoofPlanes.planeCount = i + 1;
    r.points.Free ();
    r.contourEnds.Free ();
    return NoError;
}

GSErrCode ReadBodies (Reading& r)
{
    Elem3DInfo info;
    std::memset (&info, 0, sizeof info);
#if SDV_HOST_VERSION >= 17
    GSErrCode err = HostElement3DInfo (&r.roof.header, &info);
#else
    GSErrCode err = HostElement3DInfo (ElemType_Roof, r.roof.header.index, &info);
#endif
    if (err != NoError)
        return err;
    for (Int32 b = info.values[4]; b <= info.values[5]; ++b) {
        Component3D body;
        std::memset (&body, 0, sizeof body);
        body.typeID = Comp3D_Body;
        body.index = b;
        err = Host3DComponent (&body);
        if (err == APIERR_DELETED)
            continue;
        if (err != NoError)
            return err;
        for (Int32 p = 1; p <= body.nPgon; ++p) {
            Component3D pgon;
            std::memset (&pgon, 0, sizeof pgon);
            pgon.typeID = Comp3D_Polygon;
            pgon.index = p;
            if ((err = Host3DComponent (&pgon)) != NoError)
                return err;
            if (pgon.firstPolyEdge >= pgon.lastPolyEdge)
                continue;
            Component3D mat;
            std::memset (&mat, 0, sizeof mat);
            mat.typeID = Comp3D_Material;
            mat.index = pgon.material;
            if ((err = Host3DComponent (&mat)) != NoError)
                return err;
            if (std::strcmp (mat.name, r.topName) != 0)
                continue;
            Point3 normal;
            Int32 ni = pgon.normalIndex < 0 ? -pgon.normalIndex : pgon.normalIndex;
            if ((err = FetchPoint (Comp3D_Vector, ni, &normal)) != NoError)
                return err;
            if (pgon.normalIndex < 0)
                normal = Point3 { -normal.x, -normal.y, -normal.z };
            if ((err = CollectOutline (r, pgon.firstPolyEdge, pgon.lastPolyEdge)) != NoError)
                return err;
            if ((err = AppendPlane (r, normal)) != NoError)
                return err;
            ++r.planesRead;
        }
    }
    return NoError;
}

}   // namespace

GSErrCode ReadRoofPlanes (const API_Guid& roofGuid, const API_Guid& tilesGuid)
{
    Reading r;
    r.roofGuid = roofGuid;
    r.tilesGuid = tilesGuid;
    std::memset (&r.roof, 0, sizeof r.roof);
    r.roof.header.guid = roofGuid;
    // A failed read of the roof, of the building material or composite
    // behind its top, or of the material count ends the reading without a
    // word, unless the memory ran out. Fewer than three readable materials,
    // a failed change of the roof's materials, or a top material that can't
    // be read opens the faulty-roof dialog instead.
    GSErrCode err = ACAPI_Element_Get (&r.roof, 0);
    if (err != NoError) {
        ReportIfOutOfMemory (err);
        return err;
    }
    // The ID text comes from the host: make sure it ends inside its field.
    r.roof.roof.idText[sizeof r.roof.roof.idText - 1] = 0;
    if ((err = FindTopMaterial (r)) != NoError) {
        ReportIfOutOfMemory (err);
        return err;
    }
    if (r.topMaterial == 0) {
        err = MakeTopDistinct (r);
        if (err == 1)
            return FaultyRoof (r);
        if (err != NoError) {
            ReportIfOutOfMemory (err);
            return err;
        }
    }
    AttributeRecord top;
    std::memset (&top, 0, sizeof top);
    top.typeID = AttrType_Material;
    top.index = r.topMaterial;
    if (HostAttributeGet (&top) != NoError) {
        RestoreRoofMaterials (r, false);
        return FaultyRoof (r);
    }
    top.name[sizeof top.name - 1] = 0;
    CopyText (r.topName, sizeof r.topName, top.name);

    err = ReadBodies (r);
    if (err != NoError) {
        RestoreRoofMaterials (r, true, err);
        return err;
    }
    RestoreRoofMaterials (r, false);
    if (r.planesRead == 0) {
        HostReportText (GetResString (68), true);
        return APIERR_DELETED;
    }
    return NoError;
}

Int16 TopMaterialDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData /*msgData*/)
{
    switch (message) {
        case DG_MSG_INIT: {
            char text[512];
            const char* idText = reinterpret_cast<const char*> (userData);
            std::snprintf (text, sizeof text, GetResString (51), idText != nullptr ? idText : "");
            SetItemText8 (dialId, 3, text);
            return 0;
        }
        case DG_MSG_CLICK:
            return item == 1 || item == 2 ? item : 0;
        default:
            return 0;
    }
}
