// The 3D model of the project's roofs. Each top plane of a roof becomes one
// body: the top polygon (outer contour and holes), the bottom polygon one
// thickness below along the plane's normal, and a side polygon per contour
// edge (a plane without an outer contour of at least 3 points gets a body
// without polygons, which reads as deleted). Vertices are shared and every
// edge is used by two polygons, once in each direction. A roof's bodies are
// built when its 3D information is first asked for and again only when its
// planes or thickness have changed since; their polygons take the roof's
// effective surface materials every time it is asked for, so a change of
// the roof's materials or of the attributes behind them shows in the next
// reading.
#include "HostTable.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace Host {

namespace {

struct Vec { double x, y, z; };

Vec Sub (Vec a, Vec b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }

enum class Face { Top, Bottom, Side };

struct Polygon3D {
    Face  face;
    Int16 material;
    Int32 normal;              // 1-based into the body's vectors, negative: reversed
    std::vector<Int32> edges;  // edge references, 0 between contours
};

struct Body {
    API_Guid               element;
    std::vector<Vec>       vertices;
    std::vector<std::pair<Int32, Int32>> edges;
    std::vector<Vec>       vectors;
    std::vector<Polygon3D> polygons;
};

// Where a roof's bodies stand in the model and what they were built from.
struct RoofBodies {
    Int32 first = 0;           // from 1
    Int32 count = 0;
    double thickness = 0.0;
    std::vector<RoofTopPlane> planes;
};

// Body indices stay as given while the roof keeps its number of planes; a
// body that no roof owns any more reads as deleted.
struct Model {
    std::vector<Body> bodies;
    std::unordered_map<API_Guid, RoofBodies, GuidHash> roofs;
    Int32 openBody = 0;        // the body the component indices refer to
};

Model& TheModel ()
{
    static Model m;
    return m;
}

Vec ToVec (const API_Coord3D& c) { return { c.x, c.y, c.z }; }

double Dot (Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct SurfaceMaterials { Int16 top, side, bottom; };

SurfaceMaterials EffectiveMaterials (const ElementRecord& rec)
{
    const RoofPart& r = rec.roof;
#if SDV_HOST_VERSION >= 17
    const Project& p = St ().project;
    Int16 topBase = 0, bottomBase = 0;
    auto surfaceOf = [&p] (Int16 bmat) -> Int16 {
        for (const BuildingMaterial& b : p.buildingMaterials)
            if (b.index == bmat)
                return b.surfaceMaterial;
        return 0;
    };
    if (r.structure == 0) {
        topBase = bottomBase = surfaceOf (r.buildingMaterial);
    } else if (r.structure == 1) {
        for (const Composite& c : p.composites) {
            if (c.index == r.composite && !c.skins.empty ()) {
                topBase = surfaceOf (c.skins.front ());
                bottomBase = surfaceOf (c.skins.back ());
            }
        }
    }
    SurfaceMaterials m;
    m.top = r.topMat.overridden ? r.topMat.material : topBase;
    m.side = r.sideMat.overridden ? r.sideMat.material : topBase;
    m.bottom = r.botMat.overridden ? r.botMat.material : bottomBase;
    return m;
#else
    return SurfaceMaterials { r.topMat.material, r.sideMat.material, r.botMat.material };
#endif
}

Body BuildBody (const Element& roof, const RoofTopPlane& plane)
{
    Body body;
    body.element = roof.Guid ();
    if (plane.contours.empty () || plane.contours[0].size () < 3)
        return body;
    Vec up = ToVec (RingNormal (plane.contours[0]));
    if (up.z < 0)
        up = { -up.x, -up.y, -up.z };
    double len = std::sqrt (Dot (up, up));
    double t = roof.record.roof.thickness;
    Vec down = len > 0 ? Vec { -up.x / len * t, -up.y / len * t, -up.z / len * t } : Vec { 0, 0, -t };

    // Rings oriented so that the outer one turns counter-clockwise seen from
    // above the top face and the holes the other way.
    std::vector<std::vector<API_Coord3D>> rings = plane.contours;
    for (size_t c = 0; c < rings.size (); ++c) {
        bool ccw = Dot (ToVec (RingNormal (rings[c])), up) > 0;
        if (ccw != (c == 0))
            std::reverse (rings[c].begin (), rings[c].end ());
    }

    body.vectors.push_back (up);                           // 1: top
    Polygon3D top { Face::Top, 0, 1, {} };
    Polygon3D bottom { Face::Bottom, 0, -1, {} };           // reversed top normal
    std::vector<Polygon3D> sides;
    for (size_t c = 0; c < rings.size (); ++c) {
        const auto& ring = rings[c];
        Int32 n = Int32 (ring.size ());
        Int32 firstTop = Int32 (body.vertices.size ()) + 1;
        for (const API_Coord3D& p : ring)
            body.vertices.push_back (ToVec (p));
        Int32 firstBottom = Int32 (body.vertices.size ()) + 1;
        for (const API_Coord3D& p : ring) {
            Vec v = ToVec (p);
            body.vertices.push_back ({ v.x + down.x, v.y + down.y, v.z + down.z });
        }
        Int32 firstTopEdge = Int32 (body.edges.size ()) + 1;
        for (Int32 i = 0; i < n; ++i)
            body.edges.push_back ({ firstTop + i, firstTop + (i + 1) % n });
        Int32 firstBottomEdge = Int32 (body.edges.size ()) + 1;
        for (Int32 i = 0; i < n; ++i)
            body.edges.push_back ({ firstBottom + i, firstBottom + (i + 1) % n });
        Int32 firstRiser = Int32 (body.edges.size ()) + 1;
        for (Int32 i = 0; i < n; ++i)
            body.edges.push_back ({ firstTop + i, firstBottom + i });

        if (c > 0) {
            top.edges.push_back (0);
            bottom.edges.push_back (0);
        }
        for (Int32 i = 0; i < n; ++i)
            top.edges.push_back (firstTopEdge + i);
        for (Int32 i = n - 1; i >= 0; --i)
            bottom.edges.push_back (-(firstBottomEdge + i));
        for (Int32 i = 0; i < n; ++i) {
            // top i -> bottom i -> bottom i+1 -> top i+1 faces away from the body's inside.
            Vec a = body.vertices[size_t (firstTop + i - 1)];
            Vec b = body.vertices[size_t (firstTop + (i + 1) % n - 1)];
            Vec edge = Sub (b, a);
            Vec outward = { edge.y * up.z - edge.z * up.y, edge.z * up.x - edge.x * up.z, edge.x * up.y - edge.y * up.x };
            body.vectors.push_back (outward);
            Polygon3D side { Face::Side, 0, Int32 (body.vectors.size ()), {} };
            side.edges = { firstRiser + i, firstBottomEdge + i, -(firstRiser + (i + 1) % n), -(firstTopEdge + i) };
            sides.push_back (side);
        }
    }
    body.polygons.push_back (top);
    body.polygons.push_back (bottom);
    for (const Polygon3D& s : sides)
        body.polygons.push_back (s);
    return body;
}

bool SameRings (const std::vector<API_Coord3D>& a, const std::vector<API_Coord3D>& b)
{
    return a.size () == b.size () && (a.empty () || std::memcmp (a.data (), b.data (), a.size () * sizeof a[0]) == 0);
}

// Bit for bit: what was built from these inputs comes out the same again.
bool SameShape (const RoofBodies& built, const Element& roof)
{
    double t = roof.record.roof.thickness;
    if (std::memcmp (&built.thickness, &t, sizeof t) != 0 || built.planes.size () != roof.topPlanes.size ())
        return false;
    for (size_t i = 0; i < built.planes.size (); ++i) {
        const auto& a = built.planes[i].contours;
        const auto& b = roof.topPlanes[i].contours;
        if (a.size () != b.size ())
            return false;
        for (size_t c = 0; c < a.size (); ++c)
            if (!SameRings (a[c], b[c]))
                return false;
    }
    return true;
}

// The bodies of a roof with top planes, current as of now.
const RoofBodies& CurrentBodies (const Element& roof)
{
    Model& m = TheModel ();
    RoofBodies& r = m.roofs[roof.Guid ()];
    bool placed = r.count > 0;
    if (!placed || !SameShape (r, roof)) {
        Int32 n = Int32 (roof.topPlanes.size ());
        if (n != r.count) {
            for (Int32 i = r.first; i < r.first + r.count; ++i)
                m.bodies[size_t (i - 1)] = Body ();
            r.first = Int32 (m.bodies.size ()) + 1;
            r.count = n;
            m.bodies.resize (m.bodies.size () + size_t (n));
        }
        for (Int32 i = 0; i < n; ++i)
            m.bodies[size_t (r.first - 1 + i)] = BuildBody (roof, roof.topPlanes[size_t (i)]);
        r.thickness = roof.record.roof.thickness;
        r.planes = roof.topPlanes;
        ++St ().builtRoofModels;
    }
    SurfaceMaterials mats = EffectiveMaterials (roof.record);
    for (Int32 i = r.first; i < r.first + r.count; ++i) {
        for (Polygon3D& p : m.bodies[size_t (i - 1)].polygons)
            p.material = p.face == Face::Top ? mats.top : p.face == Face::Bottom ? mats.bottom : mats.side;
    }
    return r;
}

GSErrCode InfoOf (const Element* e, Elem3DInfo* info)
{
    if (e == nullptr || info == nullptr)
        return APIERR_BADID;
    if (e->Type () != ElemType_Roof)
        return APIERR_NO3D;
    std::memset (info, 0, sizeof *info);
    TheModel ().openBody = 0;
    if (e->topPlanes.empty ())
        return APIERR_NO3D;
    const RoofBodies& r = CurrentBodies (*e);
    info->values[4] = r.first;
    info->values[5] = r.first + r.count - 1;
    return NoError;
}

#if SDV_HOST_VERSION >= 17
GSErrCode Element3DInfo (HostContextPtr ctx, const ElementHead* head, Elem3DInfo* info)
{
    SDV_ENTER ("HostElement3DInfo", ctx, 0);
    if (head == nullptr)
        return APIERR_BADPARS;
    return InfoOf (FindElement (head->guid), info);
}
#else
GSErrCode Element3DInfo (HostContextPtr ctx, Int32 typeID, Int32 index, Elem3DInfo* info)
{
    SDV_ENTER ("HostElement3DInfo", ctx, 0);
    for (const Element& e : St ().project.elements)
        if (e.Type () == typeID && e.index == index)
            return InfoOf (&e, info);
    return APIERR_BADID;
}
#endif

Int32 ComponentSelector (Int32 type)
{
    switch (type) {
        case Comp3D_Body:     return SelectorCode ("BODY");
        case Comp3D_Polygon:  return SelectorCode ("PGON");
        case Comp3D_PolyEdge: return SelectorCode ("PEDG");
        case Comp3D_Edge:     return SelectorCode ("EDGE");
        case Comp3D_Vertex:   return SelectorCode ("VERT");
        case Comp3D_Vector:   return SelectorCode ("VECT");
        case Comp3D_Material: return SelectorCode ("MATE");
        default:              return SelectorCode ("????");
    }
}

// Polygon-edge indices run over the open body's polygons one after another.
bool PolyEdgeRef (const Body& body, Int32 index, Int32* ref)
{
    if (index < 1)
        return false;
    Int32 at = 1;
    for (const Polygon3D& p : body.polygons) {
        Int32 n = Int32 (p.edges.size ());
        if (index < at + n) {
            *ref = p.edges[size_t (index - at)];
            return true;
        }
        at += n;
    }
    return false;
}

GSErrCode Component (HostContextPtr ctx, Component3D* c)
{
    SDV_ENTER ("Host3DComponent", ctx, c != nullptr ? ComponentSelector (c->typeID) : 0);
    if (c == nullptr)
        return APIERR_BADPARS;
    Model& m = TheModel ();
    Int32 i = c->index;
    if (c->typeID == Comp3D_Body) {
        if (i < 1 || size_t (i) > m.bodies.size () || m.bodies[size_t (i - 1)].polygons.empty () ||
            FindElement (m.bodies[size_t (i - 1)].element) == nullptr)
            return APIERR_DELETED;
        m.openBody = i;
        c->nPgon = Int32 (m.bodies[size_t (i - 1)].polygons.size ());
        return NoError;
    }
    if (c->typeID == Comp3D_Material) {
        for (const Material& mat : St ().project.materials) {
            if (mat.index == i) {
                std::snprintf (c->name, sizeof c->name, "%s", mat.name.c_str ());
                return NoError;
            }
        }
        return APIERR_BADINDEX;
    }
    if (m.openBody < 1 || size_t (m.openBody) > m.bodies.size ())
        return APIERR_BADINDEX;
    const Body& body = m.bodies[size_t (m.openBody - 1)];
    switch (c->typeID) {
        case Comp3D_Polygon: {
            if (i < 1 || size_t (i) > body.polygons.size ())
                return APIERR_BADINDEX;
            Int32 first = 1;
            for (Int32 k = 1; k < i; ++k)
                first += Int32 (body.polygons[size_t (k - 1)].edges.size ());
            const Polygon3D& p = body.polygons[size_t (i - 1)];
            c->material = p.material;
            c->normalIndex = p.normal;
            c->firstPolyEdge = first;
            c->lastPolyEdge = first + Int32 (p.edges.size ()) - 1;
            return NoError;
        }
        case Comp3D_PolyEdge:
            return PolyEdgeRef (body, i, &c->edgeRef) ? NoError : APIERR_BADINDEX;
        case Comp3D_Edge:
            if (i < 1 || size_t (i) > body.edges.size ())
                return APIERR_BADINDEX;
            c->vert1 = body.edges[size_t (i - 1)].first;
            c->vert2 = body.edges[size_t (i - 1)].second;
            return NoError;
        case Comp3D_Vertex:
        case Comp3D_Vector: {
            const std::vector<Vec>& list = c->typeID == Comp3D_Vertex ? body.vertices : body.vectors;
            if (i < 1 || size_t (i) > list.size ())
                return APIERR_BADINDEX;
            c->x = list[size_t (i - 1)].x;
            c->y = list[size_t (i - 1)].y;
            c->z = list[size_t (i - 1)].z;
            return NoError;
        }
        default:
            return APIERR_BADPARS;
    }
}

}   // namespace

void Clear3DModel ()
{
    TheModel () = Model ();
}

void Put3DOps (HostFuncTable* table)
{
    SDV_PUT (table, HostElement3DInfo, &Element3DInfo);
    SDV_PUT (table, Host3DComponent, &Component);
}

}   // namespace Host
