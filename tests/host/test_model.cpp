// The stand-in's 3D model of the roofs and its element lookup, through the
// host operations as the add-on calls them.
#include "Host.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Ring = std::vector<API_Coord3D>;

Host::RoofTopPlane Plane (const Ring& ring)
{
    Host::RoofTopPlane p;
    p.contours.push_back (ring);
    return p;
}

// A plane falling to the south, shifted along x.
Ring Slope (double dx)
{
    // Four corners, counter-clockwise seen from above, starting at the low edge: 4 along x, 2
    // along y, rising from 3 to 4. The first corner's x is dx itself, so a test can tell whose
    // body is open by reading one vertex.
    return { { dx, 0, 3 }, { dx + 4, 0, 3 }, { dx + 4, 2, 4 }, { dx, 2, 4 } };
}

// The table's entries carry no type of their own, so the caller must name the function type that
// belongs to the slot; a wrong pair still compiles.
template <typename Fn>
Fn Slot (HostSlot slot)
{
    return reinterpret_cast<Fn> (Host::Table ().slots[static_cast<int> (slot)]);
}

class Model : public ::testing::Test {
protected:
    // The host's state is global, so each test starts from a reset one. Building material 1 gets
    // surface 4, which differs from the top's material 1, so a polygon's material shows which of
    // the two it came from.
    void SetUp () override
    {
        Host::Reset ();
        Host::AddStory (0, 0.0, "Földszint");
        Host::AddLayer (1, "Alap");
        Host::AddMaterial (1, "Cserép felület");
        Host::AddMaterial (2, "Fa oldal");
        Host::AddMaterial (3, "Vakolat");
        Host::AddMaterial (4, "Tégla");
        Host::AddMaterial (5, "Pala");
        Host::AddBuildingMaterial (1, "Tégla", 4);
    }

    API_Guid Roof (const std::vector<Host::RoofTopPlane>& planes)
    {
        API_Guid g = Host::AddRoof (planes);
        Host::GiveRoofDistinctTop (g);
        return g;
    }

    // From host 17 on the element is named by its GUID in a head, before that by type and index. A
    // roof that is no longer in the list gives index 0, and the deletion test expects an error for
    // it.
    GSErrCode Info (const API_Guid& roof, Elem3DInfo* info)
    {
        const Host::Element* e = Host::FindElement (roof);
#if SDV_HOST_VERSION >= 17
        ElementHead head = {};
        head.guid = roof;
        head.typeID = ElemType_Roof;
        (void) e;
        return Slot<HostFn::HostElement3DInfo> (HostSlot::HostElement3DInfo) (Host::Context (), &head, info);
#else
        return Slot<HostFn::HostElement3DInfo> (HostSlot::HostElement3DInfo) (Host::Context (), ElemType_Roof,
                                                                              e != nullptr ? e->index : 0, info);
#endif
    }

    GSErrCode Component (Int32 type, Int32 index, Component3D* c)
    {
        // Only type and index are input; the zeroing keeps leftovers of the caller's uninitialised
        // struct out of the call.
        std::memset (c, 0, sizeof *c);
        c->typeID = type;
        c->index = index;
        return Slot<HostFn::Host3DComponent> (HostSlot::Host3DComponent) (Host::Context (), c);
    }

    // The first body of the roof, opened; its index.
    Int32 OpenFirstBody (const API_Guid& roof)
    {
        // values[4] is the first body's index and values[5] the last one's. Asking for the body
        // component makes it the open one, which later polygon and vertex requests refer to, so
        // this must run before PolygonMaterial and FirstVertexX. The checks are EXPECT because
        // gtest's ASSERT macros cannot be used in a function that returns a value.
        Elem3DInfo info;
        EXPECT_EQ (Info (roof, &info), NoError);
        Component3D body;
        EXPECT_EQ (Component (Comp3D_Body, info.values[4], &body), NoError);
        return info.values[4];
    }

    // Material of a polygon of the open body: 1 the top, 2 the bottom, 3 a side.
    Int16 PolygonMaterial (Int32 polygon)
    {
        Component3D p;
        EXPECT_EQ (Component (Comp3D_Polygon, polygon, &p), NoError);
        return p.material;
    }

    // Vertex numbers start at 1, and vertex 1 is the first corner of the top ring, so for a plane
    // made by Slope this returns its dx.
    double FirstVertexX ()
    {
        Component3D v;
        EXPECT_EQ (Component (Comp3D_Vertex, 1, &v), NoError);
        return v.x;
    }

    GSErrCode ChangeTopMaterial (const API_Guid& roof, Int16 material)
    {
        // The record is a copy, so the project changes only through the host call. The mask is
        // zero except over topMat, which keeps the other fields from being written; the rest of
        // topMat is marked too, but carries the values just copied.
        ElementRecord rec = Host::FindElement (roof)->record;
        ElementRecord mask;
        std::memset (&mask, 0, sizeof mask);
        std::memset (&mask.roof.topMat, 0xFF, sizeof mask.roof.topMat);
        rec.roof.topMat.material = material;
        return Slot<HostFn::HostChangeElement> (HostSlot::HostChangeElement) (Host::Context (), &rec, &mask, nullptr, 0, false);
    }

    GSErrCode Delete (const API_Guid& g)
    {
        // The head is copied out before the call, since the element it lies in is deleted by it.
        ElementHead head = Host::FindElement (g)->record.header;
        return Slot<HostFn::ACAPI_Element_Delete> (HostSlot::ACAPI_Element_Delete) (Host::Context (), &head, 1);
    }
};

TEST_F (Model, EachRoofIsBuiltOnceWhileNothingChanges)
{
    std::vector<API_Guid> roofs;
    for (int i = 0; i < 30; ++i)
        roofs.push_back (Roof ({ Plane (Slope (10.0 * i)) }));
    // Each fetch is of a different roof from the one before, so 90 fetches must cost 30 builds.
    // Keeping just the latest model would give 90.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < 30; ++i) {
            OpenFirstBody (roofs[size_t (i)]);
            EXPECT_DOUBLE_EQ (FirstVertexX (), 10.0 * i);
        }
    }
    EXPECT_EQ (Host::St ().builtRoofModels, 30);
}

TEST_F (Model, ARoofsMaterialsShowAtTheNextFetch)
{
    API_Guid roof = Roof ({ Plane (Slope (0)) });
    API_Guid other = Roof ({ Plane (Slope (10)) });
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (1), 1);
    // The reader's way: change the top for the reading, then put it back.
    ASSERT_EQ (ChangeTopMaterial (roof, 5), NoError);
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (1), 5);
    ASSERT_EQ (ChangeTopMaterial (roof, 1), NoError);
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (1), 1);
    OpenFirstBody (other);
    EXPECT_EQ (PolygonMaterial (1), 1);
    // Changed directly in the project, as tests do.
    Host::FindElementToChange (roof)->record.roof.topMat.material = 3;
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (1), 3);
}

#if SDV_HOST_VERSION >= 17
TEST_F (Model, ABuildingMaterialsSurfaceShowsAtTheNextFetch)
{
    API_Guid roof = Roof ({ Plane (Slope (0)) });
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (3), 4);         // side: the building material's surface
    // Entry 0 is building material 1 from SetUp. The write goes straight into the project with no
    // host call, so the next fetch itself has to notice the new surface.
    Host::St ().project.buildingMaterials[0].surfaceMaterial = 2;
    OpenFirstBody (roof);
    EXPECT_EQ (PolygonMaterial (3), 2);
    EXPECT_EQ (PolygonMaterial (2), 2);
    EXPECT_EQ (PolygonMaterial (1), 1);         // the top keeps its override
}
#endif

TEST_F (Model, AChangedShapeIsBuiltAgain)
{
    API_Guid roof = Roof ({ Plane (Slope (0)) });
    API_Guid other = Roof ({ Plane (Slope (10)) });
    Int32 first = OpenFirstBody (roof);
    OpenFirstBody (other);
    int built = Host::St ().builtRoofModels;

    // The cases build on each other: the roof stays at x 50 after the first, and in the last the
    // plane at 60 comes second, so the first body still starts at 50. sameIndex says whether the
    // rebuilt roof keeps its body index: it does with one body, and gets new indices when it grows
    // to two.
    struct Case { const char* name; void (*change) (Host::Element* e); double x; bool sameIndex; };
    const Case cases[] = {
        { "moved", [] (Host::Element* e) { e->topPlanes[0] = Plane (Slope (50)); }, 50.0, true },
        { "thicker", [] (Host::Element* e) { e->record.roof.thickness = 0.5; }, 50.0, true },
        { "a second plane", [] (Host::Element* e) { e->topPlanes.push_back (Plane (Slope (60))); }, 50.0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        c.change (Host::FindElementToChange (roof));
        Int32 now = OpenFirstBody (roof);
        EXPECT_DOUBLE_EQ (FirstVertexX (), c.x);
        // Exactly one build for each change; the counter moves along so that the closing check can
        // show that reading both roofs again adds none.
        EXPECT_EQ (Host::St ().builtRoofModels, ++built);
        EXPECT_EQ (now == first, c.sameIndex);
        if (now != first) {
            // The bodies it had before are gone; the other roof's stay.
            Component3D body;
            EXPECT_EQ (Component (Comp3D_Body, first, &body), APIERR_DELETED);
            Elem3DInfo info;
            ASSERT_EQ (Info (roof, &info), NoError);
            EXPECT_EQ (info.values[5] - info.values[4], 1);
        }
        first = now;
    }
    Component3D thick;
    OpenFirstBody (roof);
    ASSERT_EQ (Component (Comp3D_Vertex, 5, &thick), NoError);   // the first bottom vertex
    // Thickness is measured square to the slope. The plane rises 1 over 2, so the vertical part of
    // its unit normal is 2 / sqrt (5), the same as 4 / sqrt (20), about 0.894; the corner at
    // height 3 goes down by 0.5 times that, to about 2.553.
    EXPECT_NEAR (thick.z, 3.0 - 0.5 * 4.0 / std::sqrt (20.0), 1e-9);
    OpenFirstBody (other);
    EXPECT_DOUBLE_EQ (FirstVertexX (), 10.0);
    EXPECT_EQ (Host::St ().builtRoofModels, built);
}

// A ring handed over clockwise is built counter-clockwise: its list read
// backwards, every corner once.
TEST_F (Model, AClockwiseRingIsBuiltReadBackwards)
{
    // In x and y the reversed list is (0,2), (4,2), (4,0), (0,0). Read from its end it gives Slope
    // (0) again; a builder that kept the first corner and turned only the rest would start at
    // (0,2) and fail.
    Ring clockwise = Slope (0);
    std::reverse (clockwise.begin (), clockwise.end ());
    OpenFirstBody (Roof ({ Plane (clockwise) }));
    const Ring want = Slope (0);
    for (Int32 k = 0; k < 4; ++k) {
        Component3D v;
        ASSERT_EQ (Component (Comp3D_Vertex, k + 1, &v), NoError);
        EXPECT_EQ (v.x, want[size_t (k)].x) << "vertex " << k + 1;
        EXPECT_EQ (v.y, want[size_t (k)].y) << "vertex " << k + 1;
        EXPECT_EQ (v.z, want[size_t (k)].z) << "vertex " << k + 1;
    }
}

TEST_F (Model, IndicesOutsideTheOpenBodyAreBadIndices)
{
    OpenFirstBody (Roof ({ Plane (Slope (0)) }));
    for (Int32 type : { Comp3D_Polygon, Comp3D_PolyEdge, Comp3D_Edge, Comp3D_Vertex, Comp3D_Vector }) {
        // Numbers start at 1, so 0 lies just below the range, and 100000 is far above what one
        // body with a four-cornered top has.
        for (Int32 index : { 0, -1, 100000 }) {
            Component3D c;
            EXPECT_EQ (Component (type, index, &c), APIERR_BADINDEX) << type << " " << index;
        }
    }
}

TEST_F (Model, ADeletedRoofsBodiesReadAsDeleted)
{
    API_Guid roof = Roof ({ Plane (Slope (0)) });
    API_Guid other = Roof ({ Plane (Slope (10)) });
    Int32 first = OpenFirstBody (roof);
    ASSERT_EQ (Delete (roof), NoError);
    Elem3DInfo info;
    EXPECT_NE (Info (roof, &info), NoError);
    Component3D body;
    // The old index must not pass to the roof that is left, whose own body can still be opened
    // below.
    EXPECT_EQ (Component (Comp3D_Body, first, &body), APIERR_DELETED);
    OpenFirstBody (other);
    EXPECT_DOUBLE_EQ (FirstVertexX (), 10.0);
}

TEST_F (Model, AFreshHostForgetsTheModel)
{
    Int32 first = OpenFirstBody (Roof ({ Plane (Slope (0)) }));
    Host::Reset ();
    Component3D body;
    EXPECT_EQ (Component (Comp3D_Body, first, &body), APIERR_DELETED);
}

// Both change calls take the fields the mask marks and keep what is the
// host's: the element's GUID, type, group and (hosts 15 to 17) index, in
// the project and in the record HostChangeElement hands back.
TEST_F (Model, BothChangeCallsKeepTheHostsPartOfTheHead)
{
    using Change = GSErrCode (*) (const ElementHead& head, ElementRecord* rec, const ElementRecord* mask);
    struct Case { const char* call; Change change; bool handsBack; };
    const Case cases[] = {
        { "HostChangeElement", [] (const ElementHead&, ElementRecord* rec, const ElementRecord* mask) {
              return Slot<HostFn::HostChangeElement> (HostSlot::HostChangeElement) (Host::Context (), rec, mask, nullptr, 0, false);
          }, true },
        { "HostChangeElements", [] (const ElementHead& head, ElementRecord* rec, const ElementRecord* mask) {
              ElementHead heads[1] = { head };
              return Slot<HostFn::HostChangeElements> (HostSlot::HostChangeElements) (Host::Context (), heads, 1, rec, nullptr, mask);
          }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.call);
        // This roof goes in first so that head.index - 1 below names a real roof; a call that took
        // the index from the record would show.
        Roof ({ Plane (Slope (0)) });
        API_Guid roof = Roof ({ Plane (Slope (10)) });
        Host::FindElementToChange (roof)->record.header.groupId = 7;
        const ElementHead head = Host::FindElement (roof)->record.header;
        ElementRecord rec = Host::FindElement (roof)->record;
        ElementRecord mask;
        // All bits set marks every field, the host's own included, so what is kept below is kept
        // in spite of the mask. Of the fields altered here, the layer is the one that must get
        // through.
        std::memset (&mask, 0xFF, sizeof mask);
        rec.header.typeID = ElemType_Object;
        rec.header.groupId = 9;
        rec.header.layer = 3;
#if SDV_HOST_VERSION <= 17
        rec.header.index = head.index - 1;      // the roof before it
#endif
        ASSERT_EQ (c.change (head, &rec, &mask), NoError);
        auto expectHostsHead = [&] (const ElementHead& h) {
            EXPECT_EQ (h.guid, roof);
            EXPECT_EQ (h.typeID, ElemType_Roof);
            EXPECT_EQ (h.groupId, 7);
            EXPECT_EQ (h.layer, 3);
#if SDV_HOST_VERSION <= 17
            EXPECT_EQ (h.index, head.index);
#endif
        };
        expectHostsHead (Host::FindElement (roof)->record.header);
        if (c.handsBack)
            expectHostsHead (rec.header);
        EXPECT_TRUE (Host::St ().errors.empty ());
    }
}

TEST (ElementLookup, FindsEveryElementByGuidWhateverChangedTheList)
{
    Host::Reset ();
    std::vector<API_Guid> objects;
    for (int i = 0; i < 12; ++i)
        objects.push_back (Host::AddElement (i % 3 == 0 ? ElemType_Wall : ElemType_Object));
    // ASSERT_NE returns from the lambda alone, ending this round of lookups before a null element
    // is used.
    auto expectFound = [] (const std::vector<API_Guid>& present, const std::vector<API_Guid>& absent) {
        for (const API_Guid& g : present) {
            const Host::Element* e = Host::FindElement (g);
            ASSERT_NE (e, nullptr);
            EXPECT_EQ (e->Guid (), g);
        }
        for (const API_Guid& g : absent)
            EXPECT_EQ (Host::FindElement (g), nullptr);
    };
    expectFound (objects, {});

    // The host's own deletion, of several at once.
    ElementHead heads[2] = { Host::FindElement (objects[1])->record.header, Host::FindElement (objects[4])->record.header };
    auto del = reinterpret_cast<HostFn::ACAPI_Element_Delete> (Host::Table ().slots[static_cast<int> (HostSlot::ACAPI_Element_Delete)]);
    ASSERT_EQ (del (Host::Context (), heads, 2), NoError);
    std::vector<API_Guid> gone = { objects[1], objects[4] };
    objects.erase (objects.begin () + 4);
    objects.erase (objects.begin () + 1);
    expectFound (objects, gone);

    // The list changed behind the host's back.
    Host::St ().project.elements.erase (Host::St ().project.elements.begin ());
    gone.push_back (objects.front ());
    objects.erase (objects.begin ());
    expectFound (objects, gone);

    // Indices go on from the highest of their type.
    Int32 highest = 0;
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Object && e.index > highest)
            highest = e.index;
    API_Guid added = Host::AddElement (ElemType_Object);
    // Gaps are not filled: of 8 objects numbered 1 to 8, numbers 1 and 3 were deleted, and the new
    // one gets 9.
    EXPECT_EQ (Host::FindElement (added)->index, highest + 1);
    objects.push_back (added);
    expectFound (objects, gone);

    Host::St ().project.elements.clear ();
    expectFound ({}, objects);
    EXPECT_EQ (Host::FindElement (Host::AddElement (ElemType_Object))->index, 1);
}

}   // namespace
