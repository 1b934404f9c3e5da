// Reading roofs from the host's 3D model into roof planes.
#include "AddOnFixture.hpp"

#include "AddOnEntry.hpp"

#include "DGTest.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "ProjectFile.hpp"
#include "TestPlanes.hpp"

#include <cmath>
#include <cstring>

namespace {

// Builds roofs in a simulated host, passes them to ReadRoofPlanes and checks the planes it leaves
// in the shared RoofPlanes store. A read that fails is recognised by its error code together with
// a report or the faulty roof dialog. When the top shares its material with another surface, the
// reader changes the roof's materials for the read, so those tests compare the roof record before
// and after it. Failures are armed and dialog clicks queued before the read, because both take
// effect inside that call. The last test takes the same path over sample projects and sets the
// host up by itself.
constexpr double Pi = 3.14159265358979323846;

// Materials 1, 2 and 3 serve as top, side and bottom of the test roofs, and building material 1
// has surface 3, the same as the bottom. A top of material 1 therefore differs from all of them
// unless a test makes another surface equal to it.
class Reader : public AddOnTest::AddOn {
protected:
    void SetUp () override
    {
        AddOnTest::AddOn::SetUp ();
        Host::AddMaterial (1, "Cserép felső");
        Host::AddMaterial (2, "Oldal");
        Host::AddMaterial (3, "Alsó");
        Host::AddBuildingMaterial (1, "Fa", 3);
    }

    void TearDown () override
    {
        // The plane store is global and outlives a test, so it is emptied here; planes left over
        // would upset the plane counts of the next test.
        FreeRoofPlanes ();
        AddOnTest::AddOn::TearDown ();
    }

    // A roof whose top surface can be told apart by its top material.
    API_Guid Roof (const std::vector<Host::RoofTopPlane>& planes, bool distinctTop = true)
    {
        API_Guid g = Host::AddRoof (planes);
        // The record is edited in place, not through the host's change call, so this set-up adds
        // nothing to the HostChangeElement counts that the tests check.
        RoofPart& r = Host::FindElementToChange (g)->record.roof;
        std::snprintf (r.idText, sizeof r.idText, "TETO-01");
        r.structure = 0;
        r.buildingMaterial = 1;
        r.topMat.material = 1;
        // With distinctTop false the side gets material 1 like the top, which is what forces the
        // reader to use temporary materials.
        r.sideMat.material = distinctTop ? 2 : 1;
        r.botMat.material = 3;
#if SDV_HOST_VERSION >= 17
        r.topMat.overridden = distinctTop ? 1 : 0;
#endif
        return g;
    }

    // Gives a reference into the store's own array, without a range check: i must be below
    // planeCount, and the reference must not be used after FreeRoofPlanes.
    const RoofPlane& Plane (UInt32 i) { return (*RoofPlanes.planes)[i]; }
};

// Makes a plane of one outer contour. The points are given without repeating the first one, since
// the closing vertex is something the tests expect to find in the result. A hole is added by
// pushing a further contour.
Host::RoofTopPlane Ring (std::vector<API_Coord3D> points)
{
    Host::RoofTopPlane p;
    p.contours.push_back (points);
    return p;
}

// z = 5 - x: falls towards +x at 45 degrees.
Host::RoofTopPlane FallingPlane ()
{
    return Ring ({ { 0, 0, 5 }, { 2, 0, 3 }, { 2, 3, 3 }, { 0, 3, 5 } });
}

// Traces one plane through all the values derived from it. It drops 2 over a run of 2, so the
// pitch is pi/4, and falling towards +x gives the direction pi/2. The four corners become five
// vertices, because the first is repeated at index 4.
TEST_F (Reader, APlaneFallingTowardsXGetsItsFrame)
{
    API_Guid roof = Roof ({ FallingPlane () });
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    ASSERT_EQ (RoofPlanes.planeCount, 1u);
    const RoofPlane& p = Plane (0);
    EXPECT_EQ (p.roofGuid, roof);
    EXPECT_EQ (p.tilesGuid, NullGuid);
    EXPECT_EQ (p.isNew, 1);
    EXPECT_EQ (p.groupId, 0u);
    ASSERT_EQ (p.vertexCount, 5u);
    EXPECT_DOUBLE_EQ ((*p.vertices)[4].x, 0.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[4].z, 5.0);
    EXPECT_NEAR (p.pitch, Pi / 4, 1e-12);
    EXPECT_NEAR (p.direction, Pi / 2, 1e-12);
    EXPECT_EQ (p.turned, 1);
    EXPECT_DOUBLE_EQ (p.originX, 0.0);
    // The reference line runs level from the first vertex to it plus
    // (n.y, -n.x), n the top polygon's normal as the model holds it, not
    // scaled to unit length: (12, 0, 12) here.
    API_Coord3D n = TestPlanes::UpwardNormal (FallingPlane ().contours[0]);
    ASSERT_GT (n.x, 1.0);
    EXPECT_DOUBLE_EQ (p.refLineStart.x, 0.0);
    EXPECT_DOUBLE_EQ (p.refLineStart.y, 0.0);
    EXPECT_DOUBLE_EQ (p.refLineEnd.x, n.y);
    EXPECT_DOUBLE_EQ (p.refLineEnd.y, -n.x);
    // The vertex at dx = 2, dy = 3 from the first one.
    EXPECT_NEAR ((*p.planeCoords)[2].u, -3.0, 1e-12);
    // The reference line points to -y here, so dy = 3 becomes u = -3. v is measured along the
    // slope: a run of 2 divided by cos 45 degrees gives 2.828.
    EXPECT_NEAR ((*p.planeCoords)[2].v, 2.0 * std::sqrt (2.0), 1e-12);
    // The area is that of the sloping surface, not of its plan: 2 x 3 = 6 in plan, divided by cos
    // 45 degrees, gives 8.485.
    EXPECT_NEAR (p.slopeArea, 6.0 * std::sqrt (2.0), 1e-9);
    for (UInt32 k = 0; k < p.vertexCount; ++k) {
        EXPECT_EQ ((*p.edgeKinds)[k], 0);
        EXPECT_EQ ((*p.edgeElementGuids)[k], NullGuid);
    }
}

// Three corners give four vertices. Checking index 0 as well as index 3 shows that the repeat is
// added at the end and does not replace the real first vertex.
TEST_F (Reader, ATriangleIsClosedByARepeatOfItsFirstVertex)
{
    ASSERT_EQ (ReadRoofPlanes (Roof ({ Ring ({ { 0, 0, 0 }, { 4, 0, 0 }, { 0, 4, 2 } }) }), NullGuid), NoError);
    const RoofPlane& p = Plane (0);
    ASSERT_EQ (p.vertexCount, 4u);
    // The first vertex lies at the origin and is kept.
    EXPECT_DOUBLE_EQ ((*p.vertices)[0].x, 0.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[0].y, 0.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[1].x, 4.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[2].y, 4.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[3].x, 0.0);
    EXPECT_DOUBLE_EQ ((*p.vertices)[3].y, 0.0);
}

// Each contour is closed by itself: the outer ring takes vertices 0 to 4 and the hole 5 to 9,
// which makes ten. Code that walks the vertices must therefore not join 4 to 5 as if they were an
// edge.
TEST_F (Reader, ALevelPlaneWithAHole)
{
    Host::RoofTopPlane plane = Ring ({ { 0, 0, 4 }, { 10, 0, 4 }, { 10, 6, 4 }, { 0, 6, 4 } });
    plane.contours.push_back ({ { 2, 2, 4 }, { 2, 3, 4 }, { 4, 3, 4 }, { 4, 2, 4 } });
    ASSERT_EQ (ReadRoofPlanes (Roof ({ plane }), NullGuid), NoError);
    const RoofPlane& p = Plane (0);
    ASSERT_EQ (p.vertexCount, 10u);
    EXPECT_DOUBLE_EQ ((*p.vertices)[4].x, (*p.vertices)[0].x);
    EXPECT_DOUBLE_EQ ((*p.vertices)[9].x, (*p.vertices)[5].x);
    EXPECT_DOUBLE_EQ ((*p.vertices)[9].y, (*p.vertices)[5].y);
    // A level plane has no falling direction: the normal has no x or y part, so the reference line
    // shrinks to a point and pitch, direction and turned are all zero. The plane coordinates then
    // equal the plain offsets, (10, 6) for the opposite corner.
    EXPECT_EQ (p.pitch, 0.0);
    EXPECT_EQ (p.turned, 0);
    EXPECT_EQ (p.direction, 0.0);
    EXPECT_EQ (p.refLineEnd.x, p.refLineStart.x);
    EXPECT_EQ (p.refLineEnd.y, p.refLineStart.y);
    EXPECT_DOUBLE_EQ ((*p.planeCoords)[2].u, 10.0);
    EXPECT_DOUBLE_EQ ((*p.planeCoords)[2].v, 6.0);
    // The hole is subtracted from the area: 10 x 6 less 2 x 1 gives 58.
    EXPECT_NEAR (p.slopeArea, 60.0 - 2.0, 1e-9);
}

TEST_F (Reader, LevelsComeFromTheActiveStory)
{
    Host::St ().project.activeStory = 1;      // level 3.0
    ASSERT_EQ (ReadRoofPlanes (Roof ({ Ring ({ { 0, 0, 5.5 }, { 4, 0, 5.5 }, { 4, 4, 7.5 }, { 0, 4, 7.5 } }) }), NullGuid), NoError);
    // The stored story level lies 0.001 below the story's own, 3.0 - 0.001 = 2.999, and heights
    // are taken from that: 5.5 - 2.999 = 2.501.
    EXPECT_NEAR (Plane (0).originZ, 2.501, 1e-12);
    EXPECT_NEAR (Plane (0).storyLevel, 2.999, 1e-12);
}

// The second plane rises towards +x and so falls towards -x. Its pitch is the same as the first
// one's, but its direction is pi/2 + pi, so the direction runs past pi instead of being folded
// back.
TEST_F (Reader, EveryTopPlaneOfEveryBodyIsRead)
{
    API_Guid roof = Roof ({ FallingPlane (), Ring ({ { 4, 0, 3 }, { 6, 0, 5 }, { 6, 3, 5 }, { 4, 3, 3 } }) });
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    ASSERT_EQ (RoofPlanes.planeCount, 2u);
    EXPECT_NEAR (Plane (1).direction, Pi / 2 + Pi, 1e-12);
    EXPECT_NEAR (Plane (1).pitch, Pi / 4, 1e-12);
}

TEST_F (Reader, AnIndistinctTopIsReadWithTemporaryMaterialsThatArePutBack)
{
    API_Guid roof = Roof ({ FallingPlane () }, false);
    ElementRecord before = Host::FindElement (roof)->record;
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    EXPECT_EQ (RoofPlanes.planeCount, 1u);
    // One change puts the temporary materials in and the other puts the old ones back. The
    // comparison of the whole roof part then shows that no other field was altered on the way.
    EXPECT_EQ (Host::CallCount ("HostChangeElement"), 2);
    EXPECT_EQ (std::memcmp (&Host::FindElement (roof)->record.roof, &before.roof, sizeof before.roof), 0);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "UGRP"), HostVersion <= 16 ? 1 : 0);
}

TEST_F (Reader, AFailingModelReadReportsAndPutsTheMaterialsBack)
{
    API_Guid roof = Roof ({ FallingPlane () }, false);
    ElementRecord before = Host::FindElement (roof)->record;
    // The third vertex read fails, when the materials are already changed and a plane is partly
    // read. The half-read plane must not be counted, and the materials must be restored on this
    // path too.
    Host::FailOn ("Host3DComponent:VERT", 3, APIERR_GENERAL);
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_GENERAL);
    EXPECT_EQ (RoofPlanes.planeCount, 0u);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "A cserepezö modul hibát észlelt és kilépett.");
    EXPECT_EQ (std::memcmp (&Host::FindElement (roof)->record.roof, &before.roof, sizeof before.roof), 0);
}

// A body reported as deleted is not an error by itself; it becomes one when no plane is left at
// the end. The same failure thus gives APIERR_DELETED for a roof of one body and NoError for a
// roof of two.
TEST_F (Reader, MissingBodiesAreSkippedAndNoPlaneGivesMessage68)
{
    Host::FailOn ("Host3DComponent:BODY", 1, APIERR_DELETED);
    EXPECT_EQ (ReadRoofPlanes (Roof ({ FallingPlane () }), NullGuid), APIERR_DELETED);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "Hibás elem van a kijelöltek között.");

    // A roof of two bodies whose first is missing: the second is still read.
    FreeRoofPlanes ();
    Host::St ().reports.clear ();
    API_Guid roof = Roof ({ FallingPlane (), Ring ({ { 4, 0, 3 }, { 6, 0, 5 }, { 6, 3, 5 }, { 4, 3, 3 } }) });
    Host::FailOn ("Host3DComponent:BODY", 1, APIERR_DELETED);
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    ASSERT_EQ (RoofPlanes.planeCount, 1u);
    // The x of 4.0 identifies the surviving plane as the second one, as the first starts at x = 0.
    EXPECT_DOUBLE_EQ ((*Plane (0).vertices)[0].x, 4.0);
    EXPECT_NEAR (Plane (0).direction, Pi / 2 + Pi, 1e-12);
    EXPECT_TRUE (Host::St ().reports.empty ());
}

TEST_F (Reader, AFailingStoryQueryReportsAndPutsTheMaterialsBack)
{
    API_Guid roof = Roof ({ FallingPlane () }, false);
    ElementRecord before = Host::FindElement (roof)->record;
    // The story query fails while the top is indistinct, so the record comparison below covers the
    // putting back of the materials on this path as well.
    Host::FailOn ("ACAPI_Environment:GSTO", 1, APIERR_GENERAL);
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_GENERAL);
    EXPECT_EQ (RoofPlanes.planeCount, 0u);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_TRUE (Host::St ().reports[0].forUser);
    EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "A cserepezö modul hibát észlelt és kilépett.");
    EXPECT_EQ (std::memcmp (&Host::FindElement (roof)->record.roof, &before.roof, sizeof before.roof), 0);
}

TEST_F (Reader, AFailedAllocationLeavesTheStoreAsItWas)
{
    API_Guid roof = Roof ({ FallingPlane (), FallingPlane () });
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    // Two planes from a good read give the failing one something to damage: the count has to stay
    // at 2, neither dropping to 0 nor growing by a plane that is half built.
    ASSERT_EQ (RoofPlanes.planeCount, 2u);
    // The next reading fails on a plane array of its first plane.
    GSRootTest::FailAllocationOn (4);
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_MEMFULL);
    // Zero switches the failure off again, before the checks and later tests allocate.
    GSRootTest::FailAllocationOn (0);
    EXPECT_EQ (RoofPlanes.planeCount, 2u);
    EXPECT_EQ (Host::St ().reports.size (), 1u);
}

struct FaultyCase {
    Int16 button;
    bool  roofSelectedAlone;
};

// The change needs three materials and the project has two left, so the reader gives up before
// touching the roof and no change call is logged. Both buttons end in APIERR_GENERAL; button 1
// also selects the faulty roof alone, while button 2 leaves the wall and the roof selected.
TEST_F (Reader, TooFewMaterialsOpenTheFaultyRoofDialog)
{
    const FaultyCase cases[] = { { 2, false }, { 1, true } };
    for (const FaultyCase& c : cases) {
        Host::St ().project.materials.resize (2);
        API_Guid other = Host::AddElement (ElemType_Wall);
        API_Guid roof = Roof ({ FallingPlane () }, false);
        Host::Select ({ other, roof });
        DGTest::QueueDialog (TopMaterialDlg, { DGTest::Click (c.button) });
        EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_GENERAL);
        const DGTest::DialogState* d = DGTest::LastDialog (TopMaterialDlg);
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->Item (3)->text.ToUtf8 (), "A kijelölt tetök közül a(z) \"TETO-01\" egyedi ID-val rendelkezö elem síkja nem megfelelö.");
        if (c.roofSelectedAlone)
            EXPECT_EQ (Host::St ().project.selection, std::vector<API_Guid> { roof });
        else
            EXPECT_EQ (Host::St ().project.selection.size (), 2u);
        EXPECT_EQ (Host::CallCount ("HostChangeElement"), 0);
    }
}

// Position of the first call of an operation in the host's log from 'from', or -1.
int FirstCall (const char* operation, size_t from = 0)
{
    const auto& calls = Host::St ().calls;
    // A start at or past the end of the log skips the loop and gives -1.
    for (size_t i = from; i < calls.size (); ++i)
        if (calls[i].operation == operation)
            return int (i);
    return -1;
}

int LastCall (const char* operation)
{
    const auto& calls = Host::St ().calls;
    // The index is tested before it is lowered, so with three calls the body sees 2, 1, 0 and the
    // unsigned counter never wraps inside it. An empty log falls through to -1.
    for (size_t i = calls.size (); i-- > 0;)
        if (calls[i].operation == operation)
            return int (i);
    return -1;
}

// The temporary materials are in place; the top material's own read fails:
// they are put back before the dialog opens (the roof selected afterwards).
TEST_F (Reader, AnUnreadableTopMaterialPutsTheMaterialsBackBeforeTheFaultyRoofDialog)
{
    API_Guid roof = Roof ({ FallingPlane () }, false);
    ElementRecord before = Host::FindElement (roof)->record;
    // The three materials of the change, then the top one (the material
    // count is a call of its own).
    Host::FailOn ("HostAttributeGet", 4, APIERR_BADINDEX);
    DGTest::QueueDialog (TopMaterialDlg, { DGTest::Click (1) });
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_GENERAL);
    ASSERT_NE (DGTest::LastDialog (TopMaterialDlg), nullptr);
    EXPECT_EQ (Host::CallCount ("HostChangeElement"), 2);
    EXPECT_EQ (std::memcmp (&Host::FindElement (roof)->record.roof, &before.roof, sizeof before.roof), 0);
    int select = FirstCall ("HostSelectElements");
    ASSERT_GE (select, 0);
    // The last material change must come before the selection in the log; the count of two alone
    // would not show that order.
    EXPECT_LT (LastCall ("HostChangeElement"), select);
    EXPECT_EQ (Host::St ().project.selection, std::vector<API_Guid> { roof });
    EXPECT_EQ (RoofPlanes.planeCount, 0u);
    EXPECT_TRUE (Host::St ().reports.empty ());
}

// The host's own error code is not passed on: the caller gets APIERR_GENERAL, and the dialog takes
// the place of a report. The model is not read at all, as the zero count of component calls shows.
TEST_F (Reader, ARefusedMaterialChangeOpensTheFaultyRoofDialog)
{
    API_Guid roof = Roof ({ FallingPlane () }, false);
    ElementRecord before = Host::FindElement (roof)->record;
    Host::FailOn ("HostChangeElement", 1, APIERR_REFUSEDCMD);
    DGTest::QueueDialog (TopMaterialDlg, { DGTest::Click (2) });
    EXPECT_EQ (ReadRoofPlanes (roof, NullGuid), APIERR_GENERAL);
    ASSERT_NE (DGTest::LastDialog (TopMaterialDlg), nullptr);
    // Nothing was changed, so nothing is put back.
    EXPECT_EQ (Host::CallCount ("HostChangeElement"), 1);
    EXPECT_EQ (std::memcmp (&Host::FindElement (roof)->record.roof, &before.roof, sizeof before.roof), 0);
    EXPECT_EQ (Host::CallCount ("Host3DComponent"), 0);
    EXPECT_TRUE (Host::St ().reports.empty ());
}

#if SDV_HOST_VERSION >= 17
TEST_F (Reader, TheSideIsComparedOnlyWhenItsOverrideIsOn)
{
    // Basic roof, top differs from the building material's surface and from
    // the bottom; the side equals the top but its override is off.
    API_Guid roof = Roof ({ FallingPlane () });
    RoofPart& r = Host::FindElementToChange (roof)->record.roof;
    r.sideMat.material = 1;
    r.sideMat.overridden = 0;
    r.botMat.overridden = 1;
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    // No change call means that the top was taken as distinct although the side holds the same
    // material number.
    EXPECT_EQ (Host::CallCount ("HostChangeElement"), 0);
}

// Building material 2 has surface 1, the roof's top material, so one skin of the composite is
// enough to make the top indistinct. Setting structure to 1 makes the reader look at the
// composite's skins.
TEST_F (Reader, ACompositeSkinWithTheTopMaterialMakesTheTopIndistinct)
{
    Host::AddBuildingMaterial (2, "Cserép", 1);
    Host::AddComposite (1, "Tető", { 1, 2 });
    API_Guid roof = Roof ({ FallingPlane () });
    RoofPart& r = Host::FindElementToChange (roof)->record.roof;
    r.structure = 1;
    r.composite = 1;
    ASSERT_EQ (ReadRoofPlanes (roof, NullGuid), NoError);
    EXPECT_EQ (Host::CallCount ("HostAttributeDefs"), 1);
    EXPECT_EQ (Host::CallCount ("HostChangeElement"), 2);
}
#endif

// The vertex totals include the closing repeats: two four-cornered planes count 2 x 5 = 10. A hole
// adds its own closed ring.
struct SampleCase {
    const char* file;
    UInt32      planes;
    UInt32      vertices;     // of all planes together
};

TEST (SampleProjects, EveryRoofOfTheSamplesIsRead)
{
    const SampleCase cases[] = {
        { "gable-roof.json", 2, 10 },
        { "hip-roof.json", 4, 18 },
        { "l-roof.json", 4, 20 },
        { "roof-window.json", 2, 15 },
        { "lean-to.json", 1, 5 },
        { "eaves-walls.json", 2, 10 },
        { "chimney.json", 2, 15 },
    };
    for (const SampleCase& c : cases) {
        // The fixture is not used here, so each file starts from a fresh host, and the add-on is
        // given the host's function table before its menus and initialisation are called.
        Host::Reset ();
        std::string error;
        ASSERT_TRUE (Host::LoadProject (std::string (SDV_EXAMPLES_DIR) + "/" + c.file, &error)) << error;
        ExportedFuncAddrs entries;
        GetExportedFuncAddrs (&entries);
        SetImportedFuncAddrs (&Host::Table ());
        ASSERT_EQ (entries.registerMenus (), NoError);
        ASSERT_EQ (entries.initialize (Host::Context ()), NoError);
        UInt32 vertices = 0;
        for (const Host::Element& e : Host::St ().project.elements) {
            if (e.Type () == ElemType_Roof) {
                EXPECT_EQ (ReadRoofPlanes (e.Guid (), NullGuid), NoError) << c.file;
            }
        }
        // Checked after the loop over the elements, so the count covers all roofs of the file, and
        // before release, because the figures are read from the store.
        EXPECT_EQ (RoofPlanes.planeCount, c.planes) << c.file;
        for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
            vertices += (*RoofPlanes.planes)[i].vertexCount;
        EXPECT_EQ (vertices, c.vertices) << c.file;
        EXPECT_EQ (entries.release (), NoError);
        EXPECT_TRUE (Host::St ().reports.empty ()) << c.file;
    }
}

}   // namespace
