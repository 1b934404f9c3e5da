// The roof-tiling command from the menu to the grouped tile objects: the
// tiling driver, the edge-setter objects, the edge palette and what the user
// does in between, against the stand-in host.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "ProjectFile.hpp"
#include "geometry/EdgeCodes.hpp"
#include "geometry/Obstacles.hpp"
#include "geometry/RoofPlanes.hpp"
#include "tools/CuttingLoss.hpp"
#include "tools/Dummies.hpp"
#include "tools/TileDialog.hpp"
#include "tools/TilePlacement.hpp"
#include "tools/TilingDriver.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// These are the user reports in UTF-8. They are compared whole, after Utf8 has converted the
// host's text, so line breaks and spelling count.
const char* const Message55 = "Az élbeállító elemek száma vagy pozíciója megváltozott,\r\nezért nem lehet cserepezni!";
const char* const Message67 = "Az élek véglegesítése közben nem lehet újabb cserepezést indítani.";
const char* const Message17 = "Nincs elég memória!";
const char* const Message18 = "ACAPI_Element_Tool: Error in APITool_SuspendGroups";
const char* const Message19 = "A müvelethez tetöt kell kiválasztani!";

// The host keeps its reports in the default character set, while the literals in this source are
// UTF-8.
std::string Utf8 (const std::string& text)
{
    return GS::UniString (text.c_str (), CC_Default).ToUtf8 ();
}

API_Coord3D P (double x, double y, double z)
{
    return API_Coord3D { x, y, z };
}

// A test loads a sample project and calls RunTiling, which reads the selected roofs and, if all
// goes well, places the edge-setters and leaves the palette open. The test then changes something
// in the project and presses Finalise or closes the palette. The add-on keeps its planes, lines
// and edge-setter list in globals between these two stages.
class Tiling : public AddOnTest::WithParts {
public:
    // The roof-tiling command with the catalogue's defaults and a snow-guard
    // mode that lets OK through; button 1 ("Nem") queued for a foil warning,
    // which the roofs here, all pitched at 26.6 degrees, never give.
    void RunTiling ()
    {
        // Row 2 of pop-up 19 is needed because the first snow-guard mode leaves OK disabled.
        DGTest::QueueDialog (TileDlg, { DGTest::SelectPopup (19, 2), DGTest::Click (1) });
        DGTest::QueueAlertAnswer (1);
        // The command returns NoError also when the run is refused or fails, so tests must look at
        // the reports, the alerts and the palette instead.
        EXPECT_EQ (Host::RunCommand (PlaceTilesCmd), NoError);
    }

    // DoTiles with group suspension on and inside a change bracket, as the
    // menu handler calls it, but without the defaults, the story query, the
    // reading of selected tile objects and the dialog.
    void RunDriver ()
    {
        bool wasOn = false;
        ACAPI_Environment (Sel_IsSuspendGroup, &wasOn, nullptr, nullptr);
        // The same call switches suspension on and off, so it is made only if suspension was off,
        // and a second time at the end to restore that. With suspension already on, both calls are
        // left out.
        if (!wasOn)
            ACAPI_Element_Tool (nullptr, 0, Sel_SuspendGroups, nullptr);
        HostOpenChangeBracket (nullptr);
        DoTiles ();
        HostCloseChangeBracket ();
        if (!wasOn)
            ACAPI_Element_Tool (nullptr, 0, Sel_SuspendGroups, nullptr);
    }

    std::vector<std::string> UserReports ()
    {
        // Trace lines are left out, as they are not meant for the user.
        std::vector<std::string> out;
        for (const Host::ReportLine& r : Host::St ().reports)
            if (r.forUser)
                out.push_back (Utf8 (r.text));
        return out;
    }

    // The text must equal a whole report; a part of one does not match.
    bool Reported (const char* text)
    {
        std::vector<std::string> r = UserReports ();
        return std::find (r.begin (), r.end (), std::string (text)) != r.end ();
    }

    std::string ReportedMessage (Int16 n)
    {
        // The text comes from the add-on's own string list 130, so tests can name a message by its
        // number without repeating its wording.
        char text[256];
        ReadOwnString (text, Int32 (sizeof text), 130, n);
        return Utf8 (text);
    }

    // The code a tile surface received for edge k of its plane.
    static double SurfaceCode (const Host::Element* surface, Int32 k)
    {
        const Gdl::Parameter* stat = Gdl::FindParam (surface->params, "stat");
        // The edges are counted from 0 here but the array from 1. A surface without the parameter
        // gives -999, which is no edge code expected in these tests.
        return stat != nullptr ? stat->value.NumAt (k + 1) : -999.0;
    }

    static API_Guid TheSetter ()
    {
        std::vector<API_Guid> s = Host::EdgeSetterObjects ();
        // A wrong number is recorded without stopping the test, as ASSERT cannot be used in a
        // function that returns a value. With no edge-setter the caller gets NullGuid.
        EXPECT_EQ (s.size (), 1u);
        return s.empty () ? NullGuid : s[0];
    }

    // The edge (from 1) of the edge-setter that runs between a and b in the model.
    static Int32 EdgeBetween (const API_Guid& setter, API_Coord3D a, API_Coord3D b)
    {
        const Host::Element* e = Host::FindElement (setter);
        const Gdl::Parameter* c = Gdl::FindParam (e->params, "edgeCoords");
        // The object's height counts from its own story, so the level of that story is added to
        // reach model height.
        double level = 0.0;
        for (const Host::Story& s : Host::St ().project.stories)
            if (s.index == e->record.header.floorInd)
                level = s.level;
        const ObjectPart& o = e->record.object;
        auto near = [] (API_Coord3D p, API_Coord3D q) {
            return std::fabs (p.x - q.x) < 1e-6 && std::fabs (p.y - q.y) < 1e-6 && std::fabs (p.z - q.z) < 1e-6;
        };
        for (Int32 i = 1; i <= Host::EdgeCount (setter); ++i) {
            // The rows hold both end points relative to the object. For the ridge of the gable
            // roof, 0 for the story, 3 for the object and 2 from the row make the model height of
            // 5.
            API_Coord3D s = { o.pos.x + c->value.NumAt (i, 1), o.pos.y + c->value.NumAt (i, 2), o.level + level + c->value.NumAt (i, 3) };
            API_Coord3D t = { o.pos.x + c->value.NumAt (i, 4), o.pos.y + c->value.NumAt (i, 5), o.level + level + c->value.NumAt (i, 6) };
            // An edge shared by two planes runs in opposite directions in them, so either order of
            // the end points matches.
            if ((near (s, a) && near (t, b)) || (near (s, b) && near (t, a)))
                return i;
        }
        // Edges count from 1, so 0 means that no edge runs between the two points.
        return 0;
    }

    // The calls of the host log among the given ones ("operation" or
    // "operation:selector"), in their order; the log is emptied.
    static std::vector<std::string> CallsAmong (std::initializer_list<const char*> watched)
    {
        std::vector<std::string> seen;
        for (const Host::CallRecord& c : Host::St ().calls) {
            // A plain name in the list matches the operation with any selector, a name with a
            // colon only that selector. The record always shows the selector if there was one.
            std::string withSelector = c.operation + ":" + c.selector;
            for (const char* w : watched)
                if (c.operation == w || withSelector == w)
                    seen.push_back (c.selector.empty () ? c.operation : withSelector);
        }
        // Emptying the log lets the next call see just what has happened since, so the first stage
        // and the finalising can be checked separately.
        Host::St ().calls.clear ();
        return seen;
    }

    // The roof-plane store and the line lists are empty.
    void ExpectStoreAndLinesEmpty ()
    {
        // Both the counts and the handles are checked: a count of 0 with a handle still set would
        // mean memory left behind.
        EXPECT_EQ (RoofPlanes.planeCount, 0u);
        EXPECT_EQ (RoofPlanes.planes, nullptr);
        EXPECT_EQ (WallLines.lineCount, 0u);
        EXPECT_EQ (FillLines.lineCount, 0u);
        EXPECT_EQ (WallLines.lines, nullptr);
        EXPECT_EQ (FillLines.lines, nullptr);
    }

    // Nothing of a run is left in the add-on: no plane, no line, no edge-setter list.
    void ExpectReleased ()
    {
        ExpectStoreAndLinesEmpty ();
        EXPECT_EQ (DummyList.entryCount, 0u);
        EXPECT_EQ (DummyList.entries, nullptr);
    }

    // With several roofs this gives the first in the element list.
    static API_Guid TheRoof ()
    {
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Roof)
                return e.Guid ();
        return NullGuid;
    }

    // The gable roof selected alone and tiled without a fault: it is read
    // again, gets its edge-setter in place of any left over and its tiles.
    void ExpectTheGableTilesAgain ()
    {
        // The edge-setters left over are noted before the run, because afterwards the project
        // holds a new one that must not be mistaken for them.
        std::vector<API_Guid> left = Host::EdgeSetterObjects ();
        Host::Select ({ TheRoof () });
        // Earlier messages are cleared, so the checks for no reports and no alerts below concern
        // this run alone.
        Host::St ().reports.clear ();
        DGTest::ClearAlerts ();
        RunTiling ();
        EXPECT_FALSE (Reported (Message19));
        ASSERT_TRUE (Host::EdgePaletteOpen ());
        // Two planes in the store show that the roof has been read again, as the failed run before
        // had emptied it.
        EXPECT_EQ (RoofPlanes.planeCount, 2u);
        for (const API_Guid& g : left)
            EXPECT_EQ (Host::FindElement (g), nullptr);
        ExpectStatuses (TheSetter (), { 8, 7, 2, 7, 7, 8, 7 });
        ASSERT_TRUE (Host::PressFinalise ());
        EXPECT_EQ (Surfaces ().size (), 2u);
        EXPECT_EQ (Ridges ().size (), 1u);
        EXPECT_TRUE (UserReports ().empty ());
        EXPECT_TRUE (DGTest::Alerts ().empty ());
        ExpectReleased ();
    }

    void ExpectRefusedWith55 ()
    {
        // Refusing has to leave nothing half done: the message is shown, the edge-setters are
        // deleted, no tile is placed, the palette is closed and the run's memory is released.
        EXPECT_TRUE (Reported (Message55));
        EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
        EXPECT_TRUE (Surfaces ().empty ());
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        EXPECT_EQ (DummyList.entryCount, 0u);
        ExpectReleased ();
    }

    // A second roof like the first, shifted in plan, selected too.
    API_Guid AddShiftedRoof (double dx, double dy = 0.0)
    {
        const Host::Element* first = nullptr;
        // There is no break, so with several roofs the last one in the list is copied; the tests
        // here start with one.
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Roof)
                first = &e;
        // Planes and record are copied out before AddRoof changes the element list that the
        // pointer leads into.
        std::vector<Host::RoofTopPlane> planes = first->topPlanes;
        ElementRecord record = first->record;
        for (Host::RoofTopPlane& p : planes)
            for (auto& ring : p.contours)
                for (API_Coord3D& c : ring) {
                    c.x += dx;
                    c.y += dy;
                }
        API_Guid g = Host::AddRoof (planes, record.roof.thickness, record.header.layer, record.header.floorInd);
        Host::Element* copy = Host::FindElementToChange (g);
        // The new roof keeps the head it got from AddRoof and takes only the rest of the record,
        // or it would carry the identity of the first.
        ElementHead head = copy->record.header;
        copy->record = record;
        copy->record.header = head;
        Host::St ().project.selection.push_back (g);
        return g;
    }

    // This holds only before the user changes anything: it expects the current status and the
    // proposed one to be the same on each edge.
    static void ExpectStatuses (const API_Guid& setter, const std::vector<Int32>& statuses)
    {
        ASSERT_EQ (Host::EdgeCount (setter), Int32 (statuses.size ()));
        for (size_t i = 0; i < statuses.size (); ++i) {
            EXPECT_EQ (Host::EdgeStatus (setter, Int32 (i + 1)), statuses[i]) << "edge " << i + 1;
            EXPECT_EQ (Host::ProposedStatus (setter, Int32 (i + 1)), statuses[i]) << "edge " << i + 1;
        }
    }
};

// ---------------------------------------------------------------- statuses

TEST (DummyStatus, EveryEdgeCodeHasItsStatus)
{
    // Several codes share a status: 21 and 22 both give 7, and the sixteen codes made of 1 to 4
    // followed by 31, 32, 41 or 42 all give 10. Whatever is not listed gives 14, also codes near
    // the valid ones, such as 130 and 443, and the ends of the range.
    struct Case { EdgeCode code; DummyStatus status; };
    const Case cases[] = {
        { 31, 2 }, { 12, 4 }, { 41, 6 }, { 21, 7 }, { 22, 7 }, { 11, 8 }, { 42, 9 },
        { 131, 10 }, { 132, 10 }, { 141, 10 }, { 142, 10 }, { 231, 10 }, { 232, 10 }, { 241, 10 }, { 242, 10 },
        { 331, 10 }, { 332, 10 }, { 341, 10 }, { 342, 10 }, { 431, 10 }, { 432, 10 }, { 441, 10 }, { 442, 10 },
        { 32, 11 }, { 33, 11 }, { 43, 11 }, { 51, 13 }, { 52, 13 }, { 53, 13 }, { 54, 13 }, { 55, 13 }, { 56, 13 },
        { 111, 14 }, { 13, 14 }, { -1, 14 }, { 0, 14 }, { 57, 14 }, { 130, 14 }, { 443, 14 }, { 32767, 14 }, { -32768, 14 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (EdgeCodeToDummyStatus (c.code), c.status) << "code " << c.code;
}

// This is not the exact inverse of the table above. Code 132 gives status 10, and status 10 gives
// 131, so a code must not be sent through both when the user has changed nothing. For statuses 7,
// 11, 12 and 13 the edge kind decides, for instance 11 gives 55 for kind 1 and 32 for kind 10.
// Statuses outside 1 to 14 give 111.
TEST (DummyStatus, EveryStatusGivesItsCodeByTheEdgeKind)
{
    struct Case { DummyStatus status; EdgeKind kind; EdgeCode code; };
    const Case cases[] = {
        { 1, 0, 33 }, { 2, 0, 31 }, { 3, 0, 13 }, { 4, 0, 12 }, { 5, 0, 43 }, { 6, 0, 41 },
        { 7, 3, 21 }, { 7, 4, 22 }, { 7, 1, 22 }, { 7, 0, 22 }, { 8, 0, 11 }, { 9, 0, 42 }, { 10, 1, 131 },
        { 11, 1, 55 }, { 11, 20, 55 }, { 11, 2, 54 }, { 11, 21, 54 }, { 11, 22, 56 }, { 11, 10, 32 }, { 11, 11, 33 },
        { 11, 12, 43 }, { 11, 0, 43 }, { 11, 13, 43 },
        { 12, 1, 55 }, { 12, 2, 54 }, { 12, 22, 56 }, { 12, 10, 32 }, { 12, 11, 33 }, { 12, 12, 43 },
        { 13, 1, 52 }, { 13, 20, 52 }, { 13, 2, 51 }, { 13, 21, 51 }, { 13, 22, 53 }, { 13, 10, 53 }, { 13, 0, 53 },
        { 14, 0, 111 }, { 0, 0, 111 }, { -3, 10, 111 }, { 15, 0, 111 }, { 32767, 1, 111 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (DummyStatusToEdgeCode (c.status, c.kind), c.code) << "status " << c.status << " kind " << c.kind;
}

// ---------------------------------------------------------------- the first stage

TEST_F (Tiling, AGableRoofGetsOneEdgeSetterWithTheRidgeOnceAtItsMinimumCorner)
{
    Load ("gable-roof.json");
    RunTiling ();
    EXPECT_TRUE (PaletteOpenFlag);
    EXPECT_TRUE (Host::EdgePaletteOpen ());
    EXPECT_TRUE (UserReports ().empty ());
    // Two planes of four edges share the ridge, so 8 - 1 = 7 edges remain. The first plane gives
    // edges 1 to 4 with the ridge as the third; the second adds its other three as 5 to 7.
    API_Guid setter = TheSetter ();
    const Host::Element* e = Host::FindElement (setter);
    ASSERT_NE (e, nullptr);
    // Eaves, verges and the ridge, the shared ridge once.
    ExpectStatuses (setter, { 8, 7, 2, 7, 7, 8, 7 });
    EXPECT_EQ (EdgeBetween (setter, P (0, 4, 5), P (10, 4, 5)), 3);
    EXPECT_EQ (Gdl::FindParam (e->params, "dummyIndex")->value.scalar.num, 1.0);
    EXPECT_DOUBLE_EQ (e->record.object.pos.x, 0.0);
    EXPECT_DOUBLE_EQ (e->record.object.pos.y, 0.0);
    EXPECT_DOUBLE_EQ (e->record.object.level, 3.0);
    EXPECT_EQ (e->record.object.angle, 0.0);
    EXPECT_FALSE (e->record.object.reflected);
    EXPECT_EQ (e->record.header.layer, 1);
    const Gdl::Parameter* coords = Gdl::FindParam (e->params, "edgeCoords");
    EXPECT_EQ (coords->value.dim1, 7);
    EXPECT_EQ (coords->value.dim2, 6);
    // The ridge lies at height 5 and the object at 3, so its row holds 2. The rows are relative to
    // the roof's lowest corner.
    EXPECT_DOUBLE_EQ (coords->value.NumAt (3, 6), 2.0);
    // The hotspot offsets need one row for each edge and start at 0, which means that no sign is
    // dragged and no sign's palette is open.
    for (const char* name : { "edgeHotspotsX", "edgeHotspotsY", "edgeHotspotsY2" }) {
        const Gdl::Parameter* h = Gdl::FindParam (e->params, name);
        EXPECT_EQ (h->value.dim1, 7) << name;
        for (Int32 i = 1; i <= 7; ++i)
            EXPECT_EQ (h->value.NumAt (i), 0.0) << name;
    }
    // The list entry remembers the group, the edge count, the object and its place. Finalising
    // compares the project with it.
    ASSERT_EQ (DummyList.entryCount, 1u);
    const DummyEntry& d = (*DummyList.entries)[0];
    EXPECT_EQ (d.group, 1);
    EXPECT_EQ (d.edgeCount, 7);
    EXPECT_EQ (d.objectGuid, setter);
    EXPECT_DOUBLE_EQ (d.posZ, 3.0);
    // The edge-setter alone is selected, the roof ungrouped, its frame asked for.
    ASSERT_EQ (Host::St ().project.selection.size (), 1u);
    EXPECT_EQ (Host::St ().project.selection[0], setter);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "OFR0"), 1);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "UGRP"), 1);
    EXPECT_EQ (Host::CallCount ("HostAutomateCall", "RDRW"), 1);
    EXPECT_TRUE (Surfaces ().empty ());
    // The planes stay in the store while the palette is open, because finalising places the tiles
    // from them.
    EXPECT_EQ (RoofPlanes.planeCount, 2u);
}

// The palette is not modal: the command has returned and the palette is still among the open
// dialogs. The texts are compared in full, as they tell the user not to delete or move the
// edge-setter.
TEST_F (Tiling, ThePaletteShowsItsNoticeAndFinaliseButton)
{
    Load ("gable-roof.json");
    RunTiling ();
    const DGTest::DialogState* d = DGTest::OpenDialog (EdgePalette);
    ASSERT_NE (d, nullptr);
    EXPECT_FALSE (d->modal);
    EXPECT_EQ (d->title.ToUtf8 (), "Élek beállítása");
    EXPECT_EQ (d->width, 420);
    EXPECT_EQ (d->height, 150);
    EXPECT_EQ (d->Item (1)->kind, DGTest::ItemKind::Button);
    EXPECT_EQ (d->Item (1)->text.ToUtf8 (), "Cserepezés véglegesítése");
    EXPECT_EQ (d->Item (2)->text.ToUtf8 (),
               "Az Add-On lehelyezte az élbeállító-elemeket.\r\nKérjük, ellenörizze a tetö éleinek típusát, és ahol "
               "szükséges, változtassa meg.\r\nAz élbeállító elemet ne törölje és helyzetét se módosítsa!");
    EXPECT_EQ (d->Item (3)->kind, DGTest::ItemKind::Icon);
    EXPECT_EQ (d->Item (3)->resourceId, 32508);
    EXPECT_EQ (d->Item (4)->kind, DGTest::ItemKind::Separator);
    // A click elsewhere keeps it open.
    EXPECT_TRUE (DGTest::RunPaletteActions (EdgePalette, { DGTest::Click (2) }));
    EXPECT_TRUE (Host::EdgePaletteOpen ());
}

TEST_F (Tiling, FinalisingTheGableRoofPlacesAndGroupsItsTiles)
{
    Load ("gable-roof.json");
    API_Guid roof = Host::St ().project.selection[0];
    RunTiling ();
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_FALSE (PaletteOpenFlag);
    EXPECT_FALSE (Host::EdgePaletteOpen ());
    EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
    auto surfaces = Surfaces ();
    auto ridges = Ridges ();
    ASSERT_EQ (surfaces.size (), 2u);
    ASSERT_EQ (ridges.size (), 1u);
    // The ridge is the first plane's edge 2 and the second plane's edge 0, counted from 0, and
    // both surfaces get its code 31.
    EXPECT_EQ (SurfaceCode (surfaces[0], 2), 31.0);
    EXPECT_EQ (SurfaceCode (surfaces[1], 0), 31.0);
    // The roof was taken out of any group in the first stage. Now it shares one new group with its
    // two surfaces and the ridge object.
    Int32 group = Host::FindElement (roof)->record.header.groupId;
    EXPECT_NE (group, 0);
    for (const Host::Element* e : { surfaces[0], surfaces[1], ridges[0] })
        EXPECT_EQ (e->record.header.groupId, group);
    EXPECT_EQ (DummyList.entryCount, 0u);
    EXPECT_EQ (DummyList.entries, nullptr);
    ExpectReleased ();
    EXPECT_TRUE (UserReports ().empty ());
    // Each change bracket opened must be closed again, over both stages together.
    EXPECT_EQ (Host::St ().openBrackets, Host::St ().closedBrackets);
}

TEST_F (Tiling, AHipRoofGetsItsHipsRidgeAndEaves)
{
    Load ("hip-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // Two planes have four edges and two have three, 14 in all. The ridge and the four hips are
    // shared, which leaves 9: four eaves, four hips and one ridge.
    ExpectStatuses (setter, { 8, 6, 2, 6, 8, 6, 8, 6, 8 });
    const Host::Element* e = Host::FindElement (setter);
    EXPECT_DOUBLE_EQ (e->record.object.level, 3.0);
    EXPECT_GT (EdgeBetween (setter, P (5, 5, 5.5), P (15, 5, 5.5)), 0);
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_EQ (Surfaces ().size (), 4u);
    // Hips get ridge objects as well as the ridge does: 4 + 1 = 5.
    EXPECT_EQ (Ridges ().size (), 5u);
    EXPECT_TRUE (UserReports ().empty ());
}

TEST_F (Tiling, ARoofWindowBringsBothContoursButNeverTheStepBetweenThem)
{
    Load ("roof-window.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // These are the gable roof's seven edges with the four of the window put in after the first
    // plane's own four.
    ExpectStatuses (setter, { 8, 7, 2, 7, 13, 13, 13, 13, 7, 8, 7 });
    // The polygon goes from the outer contour to the window in one list, but the step between them
    // is no real edge and must not be offered to the user.
    EXPECT_EQ (EdgeBetween (setter, P (0, 0, 3), P (3, 1, 3.5)), 0);
    EXPECT_GT (EdgeBetween (setter, P (3, 2.5, 4.25), P (5, 2.5, 4.25)), 0);
}

TEST_F (Tiling, WallsAndFillsBecomeObstacleLines)
{
    Load ("lean-to.json");
    // A fill and a second wall, on the story above, whose first index is negative.
    API_Guid fill = Host::AddElement (ElemType_Fill);
    // Three outline points give two lines.
    Host::FindElementToChange (fill)->outline = { { 1, 1 }, { 2, 1 }, { 2, 2 } };
    Host::FindElementToChange (fill)->record.fill.polyCoordNum = 3;
    API_Guid upper = Host::AddElement (ElemType_Wall, 1, 1);
    Host::Element* w = Host::FindElementToChange (upper);
    w->outline = { { 20, 20 }, { 21, 20 } };
    w->record.wall.polyCoordNum = 2;
    w->record.wall.height = 2.5;
    w->record.wall.bottomOffset = 0.5;
    // A wall with a single outline point has no line to give, so it must not add to the count
    // below.
    API_Guid lone = Host::AddElement (ElemType_Wall);
    Host::FindElementToChange (lone)->outline = { { 30, 30 } };
    Host::FindElementToChange (lone)->record.wall.polyCoordNum = 1;
    API_Guid ignored = Host::AddElement (ElemType_Wall);
    Host::FindElementToChange (ignored)->outline = { { 40, 40 }, { 41, 40 } };
    Host::FindElementToChange (ignored)->record.wall.polyCoordNum = 2;
    // A wall with this field set gives no lines either. Of the four walls only the lean-to's own
    // and the upper one count.
    Host::FindElementToChange (ignored)->record.wall.mustBeZero = 1;
    for (const API_Guid& g : { fill, upper, lone, ignored })
        Host::St ().project.selection.push_back (g);
    RunTiling ();
    EXPECT_TRUE (PaletteOpenFlag);
    // The lean-to's wall: 5 outline points, 4 lines from 0 to 7; the upper wall one line.
    ASSERT_EQ (WallLines.lineCount, 5u);
    const ObstacleLine& first = (*WallLines.lines)[0];
    EXPECT_EQ (first.zLow, 0.0);
    EXPECT_EQ (first.zHigh, 7.0);
    const ObstacleLine& up = (*WallLines.lines)[4];
    EXPECT_EQ (up.startX, 20.0);
    EXPECT_EQ (up.endX, 21.0);
    // The story lies at 3, the wall starts 0.5 above it and is 2.5 high, so it reaches from 3.5 to
    // 6.
    EXPECT_DOUBLE_EQ (up.zLow, 3.5);
    EXPECT_DOUBLE_EQ (up.zHigh, 6.0);
    ASSERT_EQ (FillLines.lineCount, 2u);
    EXPECT_EQ ((*FillLines.lines)[1].startX, 2.0);
    EXPECT_EQ ((*FillLines.lines)[1].endY, 2.0);
    // A fill has no height, so its lines get a range that covers any roof.
    EXPECT_EQ ((*FillLines.lines)[0].zLow, -1e11);
    EXPECT_EQ ((*FillLines.lines)[0].zHigh, 1e11);
    EXPECT_TRUE (UserReports ().empty ());
}

// The record's coordinate count is the host's word; the memo bounds what is read.
TEST_F (Tiling, AnOutlineCountBeyondTheMemoReadsOnlyWhatTheMemoHolds)
{
    struct Case { Int32 count; UInt32 lines; };
    // The outline holds three points. A count of 50 is cut to them and gives two lines, a count of
    // 2 gives one, and 0 or less gives none.
    const Case cases[] = { { 50, 2 }, { 3, 2 }, { 2, 1 }, { 0, 0 }, { -4, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.count);
        // The framework has already run SetUp for this test, so each case first takes that down
        // and builds a fresh host. The framework's own TearDown at the end then matches the last
        // SetUp. The other loops in these tests do the same.
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        API_Guid wall = Host::AddElement (ElemType_Wall);
        Host::FindElementToChange (wall)->outline = { { 20, 20 }, { 21, 20 }, { 21, 21 } };
        Host::FindElementToChange (wall)->record.wall.polyCoordNum = c.count;
        API_Guid fill = Host::AddElement (ElemType_Fill);
        Host::FindElementToChange (fill)->outline = { { 30, 30 }, { 31, 30 }, { 31, 31 } };
        Host::FindElementToChange (fill)->record.fill.polyCoordNum = c.count;
        Host::St ().project.selection.push_back (wall);
        Host::St ().project.selection.push_back (fill);
        RunTiling ();
        EXPECT_TRUE (PaletteOpenFlag);
        EXPECT_EQ (WallLines.lineCount, c.lines);
        EXPECT_EQ (FillLines.lineCount, c.lines);
        if (c.lines == 2) {
            EXPECT_EQ ((*WallLines.lines)[1].endY, 21.0);
            EXPECT_EQ ((*FillLines.lines)[1].endY, 31.0);
        }
    }
}

TEST_F (Tiling, AWallOnAStoryOutsideTheListStopsTheRunWith68)
{
    Load ("lean-to.json");
    // Story 7 is not in the project's list, so the wall's height cannot be worked out. The run
    // stops instead of taking a level of 0.
    for (Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Wall)
            e.record.header.floorInd = 7;
    RunTiling ();
    EXPECT_TRUE (Reported ("Hibás elem van a kijelöltek között."));
    EXPECT_FALSE (PaletteOpenFlag);
    EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
    ExpectReleased ();
}

TEST_F (Tiling, ASelectionWithoutARoofShows19AndReleasesTheLinesItRead)
{
    // The walls are read before it turns out that there is no roof, so this checks that their
    // lines are released. Nothing has been ungrouped at that point.
    Load ("lean-to.json");
    std::vector<API_Guid> walls;
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Wall)
            walls.push_back (e.Guid ());
    Host::Select (walls);
    RunTiling ();
    EXPECT_TRUE (Reported ("A müvelethez tetöt kell kiválasztani!"));
    EXPECT_FALSE (PaletteOpenFlag);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "UGRP"), 0);
    ExpectReleased ();
}

TEST_F (Tiling, AnEmptySelectionShows16)
{
    Load ("gable-roof.json");
    // An empty selection has its own message, different from that for a selection without roofs.
    Host::Select ({});
    RunTiling ();
    EXPECT_TRUE (Reported ("No selection!"));
    EXPECT_FALSE (PaletteOpenFlag);
}

TEST_F (Tiling, AGroupedRoofIsUngroupedAndGroupedAnewWithItsTiles)
{
    Load ("gable-roof.json");
    API_Guid roof = Host::St ().project.selection[0];
    // The second member of group 9 is not selected. It shows that only the roof leaves the group
    // and that the others stay in it.
    API_Guid other = Host::AddElement (ElemType_Marker);
    Host::FindElementToChange (roof)->record.header.groupId = 9;
    Host::FindElementToChange (other)->record.header.groupId = 9;
    // The group tools and the element changes, suspension being off before.
    const auto watched = { "ACAPI_Element_Tool", "ACAPI_Element_Create", "ACAPI_Element_Delete",
                           "HostOpenChangeBracket", "HostCloseChangeBracket" };
    Host::St ().calls.clear ();
    // In the expected order the menu handler first switches suspension on. The driver switches it
    // off to ungroup and place the edge-setter, and on again before it returns. The handler
    // switches it off after closing its bracket, which makes four calls that end where they began.
    RunTiling ();
    // The ungrouping runs with suspension off, all of it inside the bracket.
    EXPECT_EQ (CallsAmong (watched), std::vector<std::string> ({
        "ACAPI_Element_Tool:SUSP", "HostOpenChangeBracket", "ACAPI_Element_Tool:SUSP", "ACAPI_Element_Tool:UGRP",
        "ACAPI_Element_Create", "ACAPI_Element_Tool:OFR0", "ACAPI_Element_Tool:SUSP", "HostCloseChangeBracket",
        "ACAPI_Element_Tool:SUSP" }));
    EXPECT_EQ (Host::FindElement (roof)->record.header.groupId, 0);
    EXPECT_EQ (Host::FindElement (other)->record.header.groupId, 9);
    ASSERT_TRUE (Host::PressFinalise ());
    // Finalising deletes the edge-setter, creates two surfaces and one ridge object and groups
    // them with the roof, all with suspension on and inside one bracket.
    EXPECT_EQ (CallsAmong (watched), std::vector<std::string> ({
        "HostOpenChangeBracket", "ACAPI_Element_Tool:SUSP", "ACAPI_Element_Delete", "ACAPI_Element_Create",
        "ACAPI_Element_Create", "ACAPI_Element_Create", "ACAPI_Element_Tool:GRUP", "ACAPI_Element_Tool:SUSP",
        "HostCloseChangeBracket" }));
    Int32 group = Host::FindElement (roof)->record.header.groupId;
    EXPECT_NE (group, 0);
    EXPECT_NE (group, 9);
}

TEST_F (Tiling, TwoRoofsGetOneEdgeSetterEach)
{
    Load ("gable-roof.json");
    AddShiftedRoof (20.0);
    RunTiling ();
    std::vector<API_Guid> setters = Host::EdgeSetterObjects ();
    ASSERT_EQ (setters.size (), 2u);
    // The copy is shifted by 20 in x, so its edge-setter stands at 20. The objects are listed in
    // the order of the roofs.
    EXPECT_DOUBLE_EQ (Host::FindElement (setters[1])->record.object.pos.x, 20.0);
    EXPECT_EQ (Host::St ().project.selection.size (), 2u);
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_EQ (Surfaces ().size (), 4u);
    EXPECT_EQ (Ridges ().size (), 2u);
}

TEST_F (Tiling, PlacingGoesByGroupAndTheFirstPlaneGivesASharedEdgesStatus)
{
    Load ("gable-roof.json");
    RunTiling ();
    // The first placing is undone so that the store can be changed by hand and placed again with
    // PlaceDummies alone.
    ASSERT_TRUE (DeleteDummies ());
    // Group 1 merged into group 3, group 2 left without planes; the second
    // plane calls the shared ridge a valley.
    RoofPlanes.groupCount = 3;
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
        (*RoofPlanes.planes)[i].groupId = 3;
    (*(*RoofPlanes.planes)[1].edgeCodes)[0] = edgecode_valley;
    // The first plane still has the ridge code on the shared edge and the second a valley. The
    // edge is listed once, with the status from the first plane that has it.
    ASSERT_TRUE (PlaceDummies ());
    ASSERT_EQ (DummyList.entryCount, 1u);
    EXPECT_EQ ((*DummyList.entries)[0].group, 3);
    API_Guid setter = TheSetter ();
    EXPECT_EQ (Gdl::FindParam (Host::FindElement (setter)->params, "dummyIndex")->value.scalar.num, 3.0);
    EXPECT_EQ (Host::EdgeStatus (setter, EdgeBetween (setter, P (0, 4, 5), P (10, 4, 5))), dummystatus_ridge_with_tiles);
    // Finalising finds the edge-setter by its group number 3, so the gap in the numbers does not
    // count as a change.
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_FALSE (Reported (Message55));
}

TEST_F (Tiling, ANewRunDeletesTheEdgeSettersLeftInTheProject)
{
    Load ("gable-roof.json");
    // The stray was not placed by any run. Edge-setters are recognised by their library part, so
    // it is deleted like the add-on's own.
    API_Guid stray = NullGuid;
    ASSERT_TRUE (Host::PlaceEdgeSetterByHand (50.0, 50.0, &stray));
    RunTiling ();
    EXPECT_EQ (Host::FindElement (stray), nullptr);
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 1u);
}

TEST_F (Tiling, EverySampleProjectTilesThroughTheDefaultSession)
{
    struct Case { const char* file; size_t surfaces; size_t ridges; std::vector<Int32> statuses; };
    // Each edge with status 2 or 6 gives one ridge object. The L-shaped roof has two ridges and
    // one hip, so 3; its valley with status 9 gives none, and neither does the wall edge of the
    // lean-to.
    const Case cases[] = {
        { "gable-roof.json", 2, 1, { 8, 7, 2, 7, 7, 8, 7 } },
        { "hip-roof.json", 4, 5, { 8, 6, 2, 6, 8, 6, 8, 6, 8 } },
        { "l-roof.json", 4, 3, { 8, 6, 2, 7, 8, 7, 2, 9, 8, 7, 7, 8 } },
        { "lean-to.json", 1, 0, { 8, 7, 10, 7 } },
        { "eaves-walls.json", 2, 1, { 10, 7, 2, 7, 7, 8, 7 } },
        { "chimney.json", 2, 1, { 8, 7, 2, 7, 10, 10, 10, 10, 7, 8, 7 } },
        { "roof-window.json", 2, 1, { 8, 7, 2, 7, 13, 13, 13, 13, 7, 8, 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.file);
        TearDown ();
        SetUp ();
        Load (c.file);
        API_Guid roof = NullGuid;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Roof)
                roof = e.Guid ();
        RunTiling ();
        ExpectStatuses (TheSetter (), c.statuses);
        ASSERT_TRUE (Host::PressFinalise ());
        EXPECT_EQ (Surfaces ().size (), c.surfaces);
        EXPECT_EQ (Ridges ().size (), c.ridges);
        EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
        EXPECT_TRUE (UserReports ().empty ());
        EXPECT_TRUE (DGTest::Alerts ().empty ());
        Int32 group = Host::FindElement (roof)->record.header.groupId;
        EXPECT_NE (group, 0);
        // Counting the members of the whole project shows that the group holds the roof and its
        // tiles and nothing else: 1 + 2 + 1 = 4 for the gable roof.
        size_t members = 0;
        for (const Host::Element& e : Host::St ().project.elements)
            members += e.record.header.groupId == group ? 1 : 0;
        EXPECT_EQ (members, 1 + c.surfaces + c.ridges);
        ExpectReleased ();
    }
}

// ---------------------------------------------------------------- the user's review

TEST_F (Tiling, AStatusChangedOnASharedEdgeIsWrittenIntoBothPlanes)
{
    // The edge-setter holds the ridge once but both planes have their own code for it. The new
    // status 1 gives code 33, and it must reach edge 2 of the first surface and edge 0 of the
    // second, or the two would disagree.
    Load ("gable-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    Int32 ridge = EdgeBetween (setter, P (0, 4, 5), P (10, 4, 5));
    ASSERT_TRUE (Host::DragStatusTo (setter, ridge, dummystatus_ridge_without_tiles));
    EXPECT_EQ (Host::EdgeStatus (setter, ridge), 1);
    // The proposed status stays as placed. The difference between the two values shows that the
    // user has changed this edge.
    EXPECT_EQ (Host::ProposedStatus (setter, ridge), 2);
    ASSERT_TRUE (Host::PressFinalise ());
    auto surfaces = Surfaces ();
    ASSERT_EQ (surfaces.size (), 2u);
    EXPECT_EQ (SurfaceCode (surfaces[0], 2), 33.0);
    EXPECT_EQ (SurfaceCode (surfaces[1], 0), 33.0);
    // A ridge without ridge tiles gets no ridge object.
    EXPECT_TRUE (Ridges ().empty ());
}

TEST_F (Tiling, AStatusSetInTheSettingsDialogCounts)
{
    // The second plane adds its edges 1 to 3 as 5 to 7, so edge 7 is its last. Status 10 becomes
    // 131 there, and the first plane's own last edge keeps 21.
    Load ("gable-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // Edge 7 lies beyond the first page of the edge table.
    ASSERT_TRUE (Host::SetStatusInSettings (setter, 7, dummystatus_wall));
    EXPECT_EQ (Host::EdgeStatus (setter, 7), 10);
    ASSERT_TRUE (Host::PressFinalise ());
    // Edge 7 is the second plane's last verge.
    EXPECT_EQ (SurfaceCode (Surfaces ()[1], 3), 131.0);
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 3), 21.0);
}

TEST_F (Tiling, AStatusChangedAndChangedBackKeepsTheClassifiedCode)
{
    Load ("lean-to.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // The end points are given in the direction opposite to another possible listing; EdgeBetween
    // accepts both.
    Int32 wall = EdgeBetween (setter, P (8, 4, 5), P (0, 4, 5));
    ASSERT_GT (wall, 0);
    ASSERT_EQ (Host::EdgeStatus (setter, wall), 10);
    // Only the status at the end counts, not the changes on the way. As it equals the proposed one
    // again, the plane's code is left alone and 132 is not replaced by the 131 that status 10
    // stands for.
    ASSERT_TRUE (Host::DragStatusTo (setter, wall, dummystatus_eaves));
    ASSERT_TRUE (Host::DragStatusTo (setter, wall, dummystatus_wall));
    ASSERT_TRUE (Host::SetStatusInSettings (setter, 2, dummystatus_free));
    ASSERT_TRUE (Host::SetStatusInSettings (setter, 2, dummystatus_gable));
    ASSERT_TRUE (Host::PressFinalise ());
    ASSERT_EQ (Surfaces ().size (), 1u);
    // Status 10 would give 131 and status 7 on this verge 21; unchanged they keep 132 and 21.
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 2), 132.0);
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 1), 21.0);
}

TEST_F (Tiling, DraggingASignByPartsOfItsSizeStepsTheStatus)
{
    Load ("gable-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // The first edge, an eaves of plan length 10, has a sign of 1.5.
    double s = Host::StatusSignSize (setter, 1);
    EXPECT_DOUBLE_EQ (s, 1.5);
    // A drag of 1.4 sign sizes is rounded to one step, from status 8 to 9. The drag by -40 goes
    // far below the first status and stops at 1.
    ASSERT_TRUE (Host::DragStatusHotspot (setter, 1, 1.4 * s));
    EXPECT_EQ (Host::EdgeStatus (setter, 1), 9);
    ASSERT_TRUE (Host::DragStatusHotspot (setter, 1, -40 * s));
    EXPECT_EQ (Host::EdgeStatus (setter, 1), 1);
    std::string error;
    // The gable roof has seven edges, so edge 8 is refused with a text and nothing changes.
    EXPECT_FALSE (Host::DragStatusHotspot (setter, 8, 1.0, &error));
    EXPECT_FALSE (error.empty ());
}

TEST_F (Tiling, DraggingASignUpwardsOpensItsPaletteAndAnyOtherChangeClosesIt)
{
    Load ("gable-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // However far the sign is dragged, the offset becomes exactly one sign size, and only in the
    // row of that edge.
    ASSERT_TRUE (Host::DragPaletteHotspot (setter, 2, 5.0));
    const Gdl::Parameter* y = Gdl::FindParam (Host::FindElement (setter)->params, "edgeHotspotsY");
    EXPECT_DOUBLE_EQ (y->value.NumAt (2), Host::StatusSignSize (setter, 2));
    EXPECT_EQ (y->value.NumAt (1), 0.0);
    // With the palette open, the drag starts from the current cell.
    ASSERT_TRUE (Host::DragStatusTo (setter, 2, dummystatus_valley));
    EXPECT_EQ (Host::EdgeStatus (setter, 2), 9);
    // Changing an unrelated parameter closes the sign's palette, so its offset goes back to 0,
    // while the status already chosen stays.
    ASSERT_TRUE (Host::SetObjectParameter (setter, "penEdge", Gdl::Scalar::Num (4)));
    y = Gdl::FindParam (Host::FindElement (setter)->params, "edgeHotspotsY");
    EXPECT_EQ (y->value.NumAt (2), 0.0);
    EXPECT_EQ (Host::EdgeStatus (setter, 2), 9);
    ASSERT_TRUE (Host::PressFinalise ());
    // The edge was a verge; the valley chosen by the user gives code 42 in the tiles.
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 1), 42.0);
}

// These helpers stand for the user. They return false with a reason if the user could not do it,
// so that a test does not go on from a state that cannot occur.
TEST_F (Tiling, ActionsTheUserCannotDoChangeNothingAndSayWhy)
{
    Load ("gable-roof.json");
    API_Guid roof = Host::St ().project.selection[0];
    std::string error;
    EXPECT_FALSE (Host::PressFinalise (&error));
    EXPECT_EQ (error, "the edge palette is not open");
    EXPECT_FALSE (Host::SetActiveStory (5, &error));
    EXPECT_EQ (Host::St ().project.activeStory, 0);
    EXPECT_FALSE (Host::DragStatusTo (roof, 1, 2, &error));
    EXPECT_EQ (error, "the element is not an edge-setter");
    EXPECT_FALSE (Host::MoveElement (NullGuid, 1.0, 0.0, 0.0, &error));
    API_Guid byHand = NullGuid;
    ASSERT_TRUE (Host::PlaceEdgeSetterByHand (1.0, 2.0, &byHand));
    // An edge-setter placed by hand has the nine edges of the part's defaults. Edge 10 is
    // therefore refused, and so is status 15, as the statuses end at 14.
    EXPECT_EQ (Host::EdgeCount (byHand), 9);
    EXPECT_FALSE (Host::SetStatusInSettings (byHand, 1, 3, &error));
    EXPECT_FALSE (Host::DragStatusTo (byHand, 1, 15, &error));
    EXPECT_FALSE (Host::DragStatusTo (byHand, 10, 3, &error));
    EXPECT_TRUE (Host::DragStatusTo (byHand, 1, 3));
    EXPECT_EQ (Host::EdgeStatus (byHand, 1), 3);
    EXPECT_FALSE (Host::SetObjectParameter (byHand, "noSuchParameter", Gdl::Scalar::Num (1), 0, 0, &error));
    EXPECT_FALSE (Host::CloseEdgePalette (true, &error));
}

TEST_F (Tiling, SwitchingTheStoryWhileThePaletteIsOpenKeepsTheUsersTypes)
{
    Load ("gable-roof.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    // The edge-setter's height counts from its own story and not from the active one, so switching
    // the story must neither look like a move nor lose the status chosen.
    Int32 ridge = EdgeBetween (setter, P (0, 4, 5), P (10, 4, 5));
    ASSERT_TRUE (Host::DragStatusTo (setter, ridge, dummystatus_ridge_without_tiles));
    ASSERT_TRUE (Host::SetActiveStory (1));
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_FALSE (Reported (Message55));
    ASSERT_EQ (Surfaces ().size (), 2u);
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 2), 33.0);
    EXPECT_EQ (SurfaceCode (Surfaces ()[1], 0), 33.0);
}

TEST_F (Tiling, EveryCommandIsRefusedWith67WhileThePaletteIsOpen)
{
    Load ("gable-roof.json");
    RunTiling ();
    ASSERT_TRUE (PaletteOpenFlag);
    // The planes and the edge-setter list of the open run are global, so no other command may
    // start before the palette closes. Each one is refused with a single message, and the palette
    // stays usable.
    for (Int16 cmd : { PlaceTilesCmd, PlaceAccessoriesCmd, DeleteAccessoriesCmd, CuttingLossCmd }) {
        Host::St ().reports.clear ();
        EXPECT_EQ (Host::RunCommand (cmd), NoError);
        EXPECT_EQ (UserReports (), std::vector<std::string> { Message67 });
        EXPECT_TRUE (Host::EdgePaletteOpen ());
    }
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 1u);
    // The palette still finalises afterwards.
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_EQ (Surfaces ().size (), 2u);
}

TEST_F (Tiling, ClosingThePaletteDeletesTheEdgeSettersAndReleasesTheRun)
{
    // The flag tells whether the user closes the palette by its close box or the host closes it.
    // Both have to end the run in the same way, and without a message.
    for (bool closeBox : { true, false }) {
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        ASSERT_TRUE (Host::CloseEdgePalette (closeBox));
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
        EXPECT_TRUE (Surfaces ().empty ());
        EXPECT_EQ (DummyList.entryCount, 0u);
        EXPECT_TRUE (UserReports ().empty ());
        ExpectReleased ();
        // The next command gets through.
        DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (2) });
        Host::RunCommand (CuttingLossCmd);
        EXPECT_TRUE (UserReports ().empty ());
    }
}

// ---------------------------------------------------------------- message 55

TEST_F (Tiling, AnEdgeSetterChangedInPlaceOrNumberMakesFinalisingFailWith55)
{
    struct Case {
        const char* what;
        std::function<void (const API_Guid&)> act;
        bool fails;
    };
    // Places may differ by less than 0.01: a move by 0.0099 passes, one by exactly 0.01 fails, and
    // height is treated like plan. A copy fails even in the same place, because there are then two
    // objects for one entry. An edge count of 6 no longer agrees with the 7 that were placed.
    const Case cases[] = {
        { "untouched", [] (const API_Guid&) {}, false },
        { "moved by 0.0099", [] (const API_Guid& g) { Host::MoveElement (g, 0.0099, 0.0); }, false },
        { "moved by 0.01", [] (const API_Guid& g) { Host::MoveElement (g, 0.01, 0.0); }, true },
        { "raised by 0.0101", [] (const API_Guid& g) { Host::MoveElement (g, 0.0, 0.0, 0.0101); }, true },
        { "turned", [] (const API_Guid& g) { Host::TurnElement (g, 0.01); }, true },
        // The turn is compared without wrap-around: a full turn counts as turned.
        { "turned round", [] (const API_Guid& g) { Host::TurnElement (g, 2 * 3.14159265358979323846); }, true },
        { "mirrored", [] (const API_Guid& g) { Host::MirrorElement (g); }, true },
        { "copied", [] (const API_Guid& g) { Host::CopyElement (g, 5.0, 0.0); }, true },
        { "copied in place", [] (const API_Guid& g) { Host::CopyElement (g, 0.0, 0.0); }, true },
        { "deleted", [] (const API_Guid& g) { Host::DeleteElement (g); }, true },
        { "placed by hand", [] (const API_Guid&) { Host::PlaceEdgeSetterByHand (3.0, 3.0); }, true },
        { "edge count changed", [] (const API_Guid& g) { Host::SetObjectParameter (g, "nEdge", Gdl::Scalar::Num (6)); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        // The change happens while the palette is open, and Finalise is then pressed as usual. The
        // palette closes either way; only the outcome differs.
        c.act (TheSetter ());
        ASSERT_TRUE (Host::PressFinalise ());
        if (c.fails) {
            ExpectRefusedWith55 ();
        } else {
            EXPECT_FALSE (Reported (Message55));
            EXPECT_EQ (Surfaces ().size (), 2u);
        }
    }
}

TEST_F (Tiling, FinalisingWithNoObjectAtAllFailsWith55)
{
    Load ("gable-roof.json");
    RunTiling ();
    // The project holds no object of any kind now. An empty list must be refused like a wrong
    // number, not taken as nothing to compare.
    ASSERT_TRUE (Host::DeleteElement (TheSetter ()));
    ASSERT_TRUE (Host::PressFinalise ());
    ExpectRefusedWith55 ();
}

TEST_F (Tiling, ACopyOnOneGroupsEdgeSetterDoesNotStandInForAnotherDeletedOne)
{
    Load ("gable-roof.json");
    AddShiftedRoof (20.0);
    RunTiling ();
    std::vector<API_Guid> setters = Host::EdgeSetterObjects ();
    ASSERT_EQ (setters.size (), 2u);
    // There are still two edge-setters for two entries, so the number alone looks right. But both
    // stand for the first group, and the second has none, so finalising must be refused.
    ASSERT_TRUE (Host::CopyElement (setters[0], 0.0, 0.0));
    ASSERT_TRUE (Host::DeleteElement (setters[1]));
    ASSERT_EQ (Host::EdgeSetterObjects ().size (), 2u);
    ASSERT_TRUE (Host::PressFinalise ());
    ExpectRefusedWith55 ();
}

TEST_F (Tiling, AnArrayShorterThanTheEdgeCountFailsWith55WithoutReadingPastIt)
{
    for (const char* name : { "iEdgeStatus", "iApiStatus", "edgeCoords" }) {
        SCOPED_TRACE (name);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        Gdl::Parameter* p = Gdl::FindParam (Host::FindElementToChange (TheSetter ())->params, name);
        ASSERT_NE (p, nullptr);
        // A one-dimensional array has 0 as its second dimension and is treated as one column. The
        // cells are shortened with the first dimension, so the last row is really gone while the
        // edge count still includes it.
        Int32 cols = p->value.dim2 > 0 ? p->value.dim2 : 1;
        p->value.dim1 -= 1;
        p->value.cells.resize (size_t (p->value.dim1 * cols));
        ASSERT_TRUE (Host::PressFinalise ());
        ExpectRefusedWith55 ();
    }
}

TEST_F (Tiling, TheReadBackNeverWritesIntoTheStepBetweenContours)
{
    Load ("roof-window.json");
    RunTiling ();
    API_Guid setter = TheSetter ();
    Int32 window = EdgeBetween (setter, P (3, 1, 3.5), P (3, 2.5, 4.25));
    ASSERT_GT (window, 0);
    // The user turns a window edge into the step from the outer contour's end
    // to the window's first vertex, with a new status.
    Host::Element* e = Host::FindElementToChange (setter);
    // Relative to the object at height 3, this row runs from (0, 0, 3) to (3, 1, 3.5). That is the
    // step from the outer contour to the window.
    const double row[6] = { 0, 0, 0, 3, 1, 0.5 };
    for (Int32 c = 0; c < 6; ++c)
        ASSERT_TRUE (Gdl::SetParamElement (&e->params, "edgeCoords", window, c + 1, Gdl::Scalar::Num (row[c])));
    // The status must differ from the proposed one, as an unchanged edge would not be written back
    // at all.
    ASSERT_TRUE (Host::DragStatusTo (setter, window, dummystatus_eaves));
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_FALSE (Reported (Message55));
    ASSERT_EQ (Surfaces ().size (), 2u);
    // Entries 0 to 3 belong to the outer contour and entry 4 is the step. It keeps -1 although a
    // row with the same end points carried a new status.
    EXPECT_EQ (SurfaceCode (Surfaces ()[0], 4), -1.0);
}

// ---------------------------------------------------------------- group suspension

TEST_F (Tiling, GroupSuspensionEndsAsItWasOnEveryPath)
{
    struct Case {
        const char* what;
        std::function<void (Tiling&)> run;
    };
    // Each case leaves the run by another way: normal ends, a palette still open, refusals and
    // failures in the driver. The switch is a toggle, so one call too many or too few on any of
    // them would leave the user's setting reversed.
    const Case cases[] = {
        { "finalised", [] (Tiling& t) { t.RunTiling (); Host::PressFinalise (); } },
        { "palette open", [] (Tiling& t) { t.RunTiling (); } },
        { "closed", [] (Tiling& t) { t.RunTiling (); Host::CloseEdgePalette (); } },
        { "refused with 55", [] (Tiling& t) { t.RunTiling (); Host::DeleteElement (TheSetter ()); Host::PressFinalise (); } },
        { "no roof", [] (Tiling& t) { Host::Select ({}); t.RunTiling (); } },
        { "classification failed", [] (Tiling& t) { t.AddShiftedRoof (0.0); t.RunTiling (); } },
        { "ungrouping failed", [] (Tiling& t) { Host::FailOn ("ACAPI_Element_Tool:UGRP", 1, APIERR_GENERAL); t.RunTiling (); } },
        { "placing failed", [] (Tiling& t) { Host::FailOn ("ACAPI_LibPart_Search", 1, APIERR_BADNAME); t.RunTiling (); } },
    };
    // Both starting states are needed: a path that always ended with suspension off would pass
    // with the first alone.
    for (bool suspended : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE (std::string (c.what) + (suspended ? ", suspended before" : ", not suspended before"));
            TearDown ();
            SetUp ();
            Load ("gable-roof.json");
            Host::St ().project.groupsSuspended = suspended;
            c.run (*this);
            EXPECT_EQ (Host::St ().project.groupsSuspended, suspended);
            // Some of the cases raise alerts, which are not what is checked here.
            DGTest::ClearAlerts ();
        }
    }
}

// ---------------------------------------------------------------- failures of the driver

TEST_F (Tiling, TheDriversFailuresShowTheirMessageAndLeaveNothingBehind)
{
    struct Case {
        const char* what;
        const char* operation;
        int nth;
        Int16 message;      // 0: none
    };
    // The number says which call of the operation fails. For suspension it is the second, because
    // RunDriver itself makes the first. Cases with message 0 stop the run without telling the
    // user.
    const Case cases[] = {
        { "selection", "HostSelectionGet", 1, 16 },
        { "element type", "HostUtilityCall:NTOE", 1, 68 },
        { "reading the roof", "ACAPI_Element_Get", 1, 68 },
        { "roof's 3D model", "HostElement3DInfo", 1, 66 },
        { "wall's stories", "ACAPI_Environment:GSTO", 2, 0 },
        { "wall's memo", "ACAPI_Element_GetMemo", 1, 0 },
        { "suspension off", "ACAPI_Element_Tool:SUSP", 2, 18 },
        { "ungrouping", "ACAPI_Element_Tool:UGRP", 1, 0 },
        { "redraw", "HostAutomateCall:RDRW", 1, 0 },
        { "clearing the selection", "HostSelectElements", 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        TearDown ();
        SetUp ();
        Load ("lean-to.json");
        Host::FailOn (c.operation, c.nth, APIERR_GENERAL);
        // The driver is called directly, so the host calls of the menu handler do not shift the
        // numbers in the table.
        RunDriver ();
        // The fault is used up when it strikes. One still waiting would mean that the case had
        // tested nothing.
        EXPECT_TRUE (Host::St ().faults.empty ()) << "the fault was not reached";
        if (c.message != 0)
            EXPECT_TRUE (Reported (ReportedMessage (c.message).c_str ())) << ReportedMessage (c.message);
        else
            EXPECT_TRUE (UserReports ().empty ());
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
        EXPECT_FALSE (Host::St ().project.groupsSuspended);
        ExpectReleased ();
        DGTest::ClearAlerts ();
    }
}

// A wall and a fill selected before the roof: their reads fail before any roof is read.
TEST_F (Tiling, AWallOrFillThatCannotBeReadStopsTheRun)
{
    struct Case { const char* what; const char* operation; int nth; Int16 message; };
    const Case cases[] = {
        { "reading the wall", "ACAPI_Element_Get", 1, 68 },
        { "reading the fill", "ACAPI_Element_Get", 2, 68 },
        { "the fill's memo", "ACAPI_Element_GetMemo", 2, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        TearDown ();
        SetUp ();
        Load ("lean-to.json");
        API_Guid wall = NullGuid, roof = NullGuid;
        for (const Host::Element& e : Host::St ().project.elements) {
            if (e.Type () == ElemType_Wall)
                wall = e.Guid ();
            if (e.Type () == ElemType_Roof)
                roof = e.Guid ();
        }
        API_Guid fill = Host::AddElement (ElemType_Fill);
        Host::FindElementToChange (fill)->outline = { { 1, 1 }, { 2, 1 }, { 2, 2 } };
        Host::FindElementToChange (fill)->record.fill.polyCoordNum = 3;
        // The order of the selection fixes the numbers: the wall is the first element read and the
        // fill the second, and the same holds for their memos.
        Host::Select ({ wall, fill, roof });
        Host::FailOn (c.operation, c.nth, APIERR_GENERAL);
        RunDriver ();
        EXPECT_TRUE (Host::St ().faults.empty ()) << "the fault was not reached";
        if (c.message != 0)
            EXPECT_EQ (UserReports (), std::vector<std::string> { ReportedMessage (c.message) });
        else
            EXPECT_TRUE (UserReports ().empty ());
        // The run has stopped while still reading, before anything was ungrouped.
        EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "UGRP"), 0);
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::St ().project.groupsSuspended);
        ExpectReleased ();
    }
}

TEST_F (Tiling, TheClassificationsFailureShows66AndEmptiesTheStore)
{
    Load ("gable-roof.json");
    // A shift of 0 puts the second roof exactly on the first, and the planes that coincide make
    // the classification fail.
    AddShiftedRoof (0.0);
    RunTiling ();
    EXPECT_TRUE (Reported ("A cserepezö modul hibát észlelt és kilépett."));
    EXPECT_FALSE (PaletteOpenFlag);
    ExpectReleased ();
}

TEST_F (Tiling, APaletteThatCannotOpenReleasesTheRunAndPutsSuspensionBack)
{
    Load ("gable-roof.json");
    // Another palette of the same id is open already.
    auto other = [] (Int16, Int16, Int16, DGUserData, DGMessageData) -> Int16 { return 0; };
#if SDV_HOST_VERSION >= 18
    ASSERT_NE (DGModelessInit (OwnResourceModule (), EdgePalette, OwnResourceModule (), other, 0, 1), 0);
#else
    GSResModule previous = RSSetActiveModule (OwnResourceModule ());
    ASSERT_NE (DGModelessInit (EdgePalette, other, 0, 1), 0);
    RSSetActiveModule (previous);
#endif
    // Opening the run's palette fails here after the edge-setter has been placed, so the late
    // steps of the driver have to be undone.
    RunTiling ();
    DGTest::ClearLogs ();
    EXPECT_FALSE (PaletteOpenFlag);
    EXPECT_FALSE (Host::St ().project.groupsSuspended);
    ExpectReleased ();
    // The edge-setter placed stays in the project for the next run to delete.
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 1u);
    // The other palette is closed first, so that the next run can open its own.
    DGTest::ClosePalette (EdgePalette);
    ExpectTheGableTilesAgain ();
}

TEST_F (Tiling, SuspensionThatCannotGoBackOnReleasesTheStoreButKeepsThePalette)
{
    Load ("gable-roof.json");
    Host::St ().project.groupsSuspended = true;
    // Suspension is on already and no helper toggles it. The first call is the driver switching it
    // off, the second its attempt to switch it back on, which fails.
    Host::FailOn ("ACAPI_Element_Tool:SUSP", 2, APIERR_GENERAL);
    HostOpenChangeBracket (nullptr);
    // DoTiles is called inside its own bracket without RunDriver, so that the driver's calls are
    // the only ones counted.
    DoTiles ();
    HostCloseChangeBracket ();
    EXPECT_TRUE (Reported ("ACAPI_Element_Tool: Error in APITool_SuspendGroups"));
    EXPECT_TRUE (PaletteOpenFlag);
    // The open palette keeps its edge-setter list.
    ExpectStoreAndLinesEmpty ();
    EXPECT_EQ (DummyList.entryCount, 1u);
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 1u);
    // Finalising then deletes the edge-setters and places nothing.
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
    EXPECT_TRUE (Surfaces ().empty ());
}

// ---------------------------------------------------------------- failures of the edge-setters

TEST_F (Tiling, PlacingFailuresAlertWithTheirStep)
{
    struct Case { const char* operation; int nth; Int16 message; };
    const Case cases[] = {
        { "ACAPI_LibPart_Search", 1, 61 },
        { "ACAPI_Element_GetDefaults", 1, 62 },
        // The part's parameters belong to its defaults: an object without them could not carry the edges.
        { "HostLibPartParams", 1, 62 },
        { "ACAPI_Element_Create", 1, 60 },
        // The reader asks for the stories before: the last call of a run is the one.
        { "ACAPI_Environment:GSTO", 0, 63 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.operation);
        int nth = c.nth;
        // For the story query the number is not fixed. A first run without a fault counts the
        // calls, and the fault is then set on the last of them.
        if (nth == 0) {
            TearDown ();
            SetUp ();
            Load ("gable-roof.json");
            RunDriver ();
            nth = Host::CallCount ("ACAPI_Environment", "GSTO");
            // The trial run has opened the palette, which must be closed before the real run
            // starts.
            DGTest::ClosePalette (EdgePalette);
        }
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        Host::FailOn (c.operation, nth, APIERR_MEMFULL);
        RunDriver ();
        ASSERT_EQ (DGTest::Alerts ().size (), 1u);
        // An alert is made of a line break, the message of the failed step, the error number and
        // its name.
        EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (c.message) + ": -2130313214 APIERR_MEMFULL");
        EXPECT_FALSE (PaletteOpenFlag);
        ExpectReleased ();
        DGTest::ClearAlerts ();
    }
}

TEST_F (Tiling, APlacingThatFailsHalfwayLeavesWhatItPlacedForTheNextRun)
{
    Load ("gable-roof.json");
    AddShiftedRoof (20.0);
    // With two roofs the first creation succeeds and the second fails, so one edge-setter is in
    // the project when the run stops.
    Host::FailOn ("ACAPI_Element_Create", 2, APIERR_GENERAL);
    RunTiling ();
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (60) + ": -2130313215 APIERR_GENERAL");
    EXPECT_FALSE (PaletteOpenFlag);
    // The first group's object stays in the project; the list goes with the run.
    ExpectReleased ();
    std::vector<API_Guid> left = Host::EdgeSetterObjects ();
    ASSERT_EQ (left.size (), 1u);
    DGTest::ClearAlerts ();
    // The next run deletes it and starts a new list.
    Host::St ().project.selection.clear ();
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Roof)
            Host::St ().project.selection.push_back (e.Guid ());
    RunTiling ();
    EXPECT_EQ (Host::FindElement (left[0]), nullptr);
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 2u);
    // Two entries and not three: the list is started anew and holds nothing of the failed run.
    EXPECT_EQ (DummyList.entryCount, 2u);
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_EQ (Surfaces ().size (), 4u);
    EXPECT_FALSE (Reported (Message55));
}

TEST_F (Tiling, OldEdgeSettersThatCannotBeDeletedStopTheRun)
{
    Load ("gable-roof.json");
    ASSERT_TRUE (Host::PlaceEdgeSetterByHand (50.0, 50.0));
    Host::FailOn ("ACAPI_Element_Delete", 1, APIERR_GENERAL);
    RunTiling ();
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (53) + ": -2130313215 APIERR_GENERAL");
    EXPECT_FALSE (PaletteOpenFlag);
    // Only the old edge-setter is there. Placing new ones beside it would leave objects that no
    // list knows.
    EXPECT_EQ (Host::EdgeSetterObjects ().size (), 1u);
    ExpectReleased ();
}

TEST_F (Tiling, FinalisingFailuresAlertWithTheirStepAndRefuseWith55)
{
    struct Case { const char* operation; int nth; Int16 message; };
    const Case cases[] = {
        { "ACAPI_Environment:GSTO", 1, 64 },
        { "ACAPI_Element_Get", 1, 56 },
        { "ACAPI_LibPart_Get", 1, 58 },
        { "ACAPI_Element_GetMemo", 1, 59 },
        { "ACAPI_Element_Delete", 1, 57 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.operation);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        // The fault is set after the first stage, so the first call made by finalising is the one
        // to fail.
        Host::FailOn (c.operation, c.nth, APIERR_GENERAL);
        ASSERT_TRUE (Host::PressFinalise ());
#if SDV_HOST_VERSION == 15
        // The host-15 build passes over an object whose part cannot be read.
        if (c.message == 58) {
            EXPECT_TRUE (DGTest::Alerts ().empty ());
            ExpectRefusedWith55 ();
            continue;
        }
#endif
        ASSERT_GE (DGTest::Alerts ().size (), 1u);
        EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (c.message) + ": -2130313215 APIERR_GENERAL");
        // This also holds for the failed deletion: the refusal deletes the edge-setters once more,
        // so none is left although the first attempt failed.
        ExpectRefusedWith55 ();
        DGTest::ClearAlerts ();
    }
}

TEST_F (Tiling, AnObjectWhosePartIsMissingIsPassedOver)
{
    // The lean-to needs no ridge object: the ridge part can go missing.
    Load ("lean-to.json");
    RunTiling ();
    API_Guid stray = NullGuid;
    ASSERT_TRUE (Host::PlaceEdgeSetterByHand (40.0, 40.0, &stray));
    // The stray object is made to point at the ridge part, which is then taken out of the library.
    // Whether it is an edge-setter can no longer be found out.
    Host::Element* e = Host::FindElementToChange (stray);
    Int32 index = 0;
    for (Int32 i = 1; i <= Host::LibPartCount (); ++i)
        if (Gdl::GuidText (Host::LibPartByIndex (i)->part.mainGuid) == RidgeGuidText)
            index = i;
    ASSERT_GT (index, 0);
    e->record.object.libInd = index;
    Host::SetLibPartAvailable (index, false);
    // Such an object is neither deleted nor counted as a surplus edge-setter, so the tiles are
    // still placed.
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_TRUE (DGTest::Alerts ().empty ());
    EXPECT_FALSE (Reported (Message55));
    EXPECT_NE (Host::FindElement (stray), nullptr);
    EXPECT_EQ (Surfaces ().size (), 1u);
}

TEST_F (Tiling, DeletingFailuresAlertWithTheirStep)
{
    struct Case { const char* operation; Int16 message; };
    const Case cases[] = {
        { "ACAPI_Element_Get", 52 },
        { "ACAPI_LibPart_Get", 54 },
        { "ACAPI_Element_Delete", 53 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.operation);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        // Closing the palette reads the objects, looks up their parts and deletes the
        // edge-setters. Each row makes one of these steps fail and names its message.
        Host::FailOn (c.operation, 1, APIERR_GENERAL);
        ASSERT_TRUE (Host::CloseEdgePalette ());
#if SDV_HOST_VERSION == 15
        if (c.message == 54) {
            EXPECT_TRUE (DGTest::Alerts ().empty ());
            continue;
        }
#endif
        ASSERT_EQ (DGTest::Alerts ().size (), 1u);
        EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (c.message) + ": -2130313215 APIERR_GENERAL");
        // Closing still releases the run.
        EXPECT_FALSE (PaletteOpenFlag);
        ExpectReleased ();
        DGTest::ClearAlerts ();
    }
}

TEST_F (Tiling, AMissingLibraryAtFinalisingDeletesTheEdgeSettersWithAlert9)
{
    Load ("gable-roof.json");
    RunTiling ();
    // The failure comes before the edge-setters are compared, so it gets its own alert and not
    // message 55. They are deleted all the same, and no tiles are placed.
    Host::FailOn ("ACAPI_Environment:GLIB", 1, APIERR_MEMFULL);
    ASSERT_TRUE (Host::PressFinalise ());
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text, "\nHiányzik a szükséges könyvtár: VorlanTmp.lib: -2130313214 APIERR_MEMFULL");
    EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
    EXPECT_TRUE (Surfaces ().empty ());
    EXPECT_FALSE (Reported (Message55));
    ExpectReleased ();
}

// The palette closes at either end also when group suspension cannot be
// switched on: the run is released, its edge-setter left in the project, and
// the roof is read and tiled again by the next run.
TEST_F (Tiling, ASuspensionSwitchFailingAtEitherEndReleasesTheRunAndTheRoofTilesAgain)
{
    struct Case { const char* what; std::function<bool ()> end; };
    // The palette has three ways to end. Each of them switches suspension on first, and this is
    // the call that fails.
    const Case cases[] = {
        { "finalise", [] { return Host::PressFinalise (); } },
        { "close box", [] { return Host::CloseEdgePalette (true); } },
        { "closed by the host", [] { return Host::CloseEdgePalette (false); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        API_Guid setter = TheSetter ();
        Host::FailOn ("ACAPI_Element_Tool:SUSP", 1, APIERR_GENERAL);
        ASSERT_TRUE (c.end ());
        EXPECT_TRUE (Host::St ().faults.empty ());
        EXPECT_EQ (UserReports (), std::vector<std::string> { Message18 });
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        // With suspension off nothing is deleted, so the same edge-setter remains;
        // ExpectTheGableTilesAgain then shows that the next run removes it.
        EXPECT_EQ (Host::EdgeSetterObjects (), std::vector<API_Guid> { setter });
        EXPECT_TRUE (Surfaces ().empty ());
        EXPECT_EQ (Host::St ().openBrackets, Host::St ().closedBrackets);
        EXPECT_FALSE (Host::St ().project.groupsSuspended);
        ExpectReleased ();
        // This would fail if the run had kept its planes or its palette flag: the roof would not
        // be read anew, or the command would be refused.
        ExpectTheGableTilesAgain ();
    }
}

// A listing of the project's objects that fails is told, never taken for an
// empty project: message 17 when the memory ran out, else the element-read
// alert with the host's code. Finalising then fails as ever: the edge-setters
// are deleted and 55 shown.
TEST_F (Tiling, AFailedObjectListingAtFinalisingIsToldAndRefusedWith55)
{
    struct Case { GSErrCode code; Int16 alert; };   // alert 0: message 17 instead
    // Running out of memory gives a plain message and no alert, any other error the alert with its
    // code. In both cases message 55 follows.
    const Case cases[] = { { APIERR_MEMFULL, 0 }, { APIERR_GENERAL, 56 } };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.code);
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        RunTiling ();
        Host::FailOn ("HostElementList", 1, c.code);
        ASSERT_TRUE (Host::PressFinalise ());
        EXPECT_TRUE (Host::St ().faults.empty ());
        if (c.alert == 0) {
            EXPECT_TRUE (DGTest::Alerts ().empty ());
            EXPECT_EQ (UserReports (), std::vector<std::string> ({ Message17, Message55 }));
        } else {
            ASSERT_EQ (DGTest::Alerts ().size (), 1u);
            EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (c.alert) + ": -2130313215 APIERR_GENERAL");
            EXPECT_EQ (UserReports (), std::vector<std::string> { Message55 });
        }
        ExpectRefusedWith55 ();
        DGTest::ClearAlerts ();
    }
}

// The same for deleting the edge-setters, which then deletes none: at the
// start of a tiling run, which stops before placing new ones, and when the
// palette is closed, which releases the run all the same; the next run
// deletes what was left.
TEST_F (Tiling, AFailedObjectListingAtDeletingIsToldAndDeletesNothing)
{
    struct Case { bool closing; GSErrCode code; Int16 alert; };   // alert 0: message 17 instead
    const Case cases[] = { { false, APIERR_MEMFULL, 0 }, { false, APIERR_GENERAL, 52 },
                           { true, APIERR_MEMFULL, 0 }, { true, APIERR_GENERAL, 52 } };
    for (const Case& c : cases) {
        SCOPED_TRACE (std::string (c.closing ? "closing, " : "tiling, ") + std::to_string (c.code));
        TearDown ();
        SetUp ();
        Load ("gable-roof.json");
        API_Guid left = NullGuid;
        // When closing, the edge-setter left over is the run's own; at the start of a run it is
        // one placed by hand beforehand.
        if (c.closing) {
            RunTiling ();
            left = TheSetter ();
        } else {
            ASSERT_TRUE (Host::PlaceEdgeSetterByHand (50.0, 50.0, &left));
        }
        Host::FailOn ("HostElementList", 1, c.code);
        if (c.closing)
            ASSERT_TRUE (Host::CloseEdgePalette (true));
        else
            RunTiling ();
        EXPECT_TRUE (Host::St ().faults.empty ());
        if (c.alert == 0) {
            EXPECT_TRUE (DGTest::Alerts ().empty ());
            EXPECT_EQ (UserReports (), std::vector<std::string> { Message17 });
        } else {
            ASSERT_EQ (DGTest::Alerts ().size (), 1u);
            EXPECT_EQ (DGTest::Alerts ()[0].text, "\n" + ReportedMessage (c.alert) + ": -2130313215 APIERR_GENERAL");
            EXPECT_TRUE (UserReports ().empty ());
        }
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        // Exactly the one from before is left: it was not deleted, and no new one was placed
        // beside it.
        EXPECT_EQ (Host::EdgeSetterObjects (), std::vector<API_Guid> { left });
        EXPECT_TRUE (Surfaces ().empty ());
        EXPECT_FALSE (Host::St ().project.groupsSuspended);
        ExpectReleased ();
        ExpectTheGableTilesAgain ();
    }
}

// The chimney roof has more edges than the part's defaults hold: its arrays
// must grow. Whichever allocation fails, an edge-setter the palette is opened
// for carries all its edges; a placing that cannot say 17 and stops.
TEST_F (Tiling, AFailedAllocationNeverLeavesAnEdgeSetterShortOfItsEdges)
{
    bool sawShortage = false;
    // Each round lets another allocation fail, the first, the second and so on, so the fault
    // passes through the reading, the classification and the placing in turn.
    for (Int32 n = 1; n <= 300; ++n) {
        SCOPED_TRACE (n);
        TearDown ();
        SetUp ();
        Load ("chimney.json");
        GSRootTest::FailAllocationOn (n);
        RunDriver ();
        // The fault is switched off before the checks and the finalising, as they allocate memory
        // too.
        GSRootTest::FailAllocationOn (0);
        if (Host::EdgePaletteOpen ()) {
            for (const API_Guid& g : Host::EdgeSetterObjects ()) {
                const Host::Element* e = Host::FindElement (g);
                Int32 edges = Host::EdgeCount (g);
                // The chimney adds four edges to the seven of a gable roof, which makes 11, two
                // more than the nine in the part's defaults. An array that had not grown would
                // still have 9 rows.
                EXPECT_EQ (edges, 11);
                for (const char* name : { "edgeCoords", "iEdgeStatus", "iApiStatus", "edgeHotspotsX", "edgeHotspotsY", "edgeHotspotsY2" })
                    EXPECT_EQ (Gdl::FindParam (e->params, name)->value.dim1, edges) << name;
            }
            Host::PressFinalise ();
            EXPECT_FALSE (Reported (Message55));
        } else if (Reported ("Nincs elég memória!")) {
            sawShortage = true;
        }
        DGTest::ClearAlerts ();
    }
    // Without this the test could pass with no allocation failing where it matters.
    EXPECT_TRUE (sawShortage);
}

// Every allocation of the run failing in turn: the run reports or goes on,
// and leaves no handle behind (the fixture checks).
TEST_F (Tiling, AnyFailedAllocationLeavesNoHandleBehind)
{
    for (Int32 n = 1; n <= 300; ++n) {
        SCOPED_TRACE (n);
        TearDown ();
        SetUp ();
        Load ("chimney.json");
        GSRootTest::FailAllocationOn (n);
        RunDriver ();
        // The fault stays set while finalising, so a number higher than the first stage uses up
        // strikes in the second.
        if (Host::EdgePaletteOpen ())
            Host::PressFinalise ();
        GSRootTest::FailAllocationOn (0);
        DGTest::ClearAlerts ();
    }
    // The same for the finalising alone.
    for (Int32 n = 1; n <= 200; ++n) {
        SCOPED_TRACE (n);
        TearDown ();
        SetUp ();
        Load ("chimney.json");
        RunDriver ();
        ASSERT_TRUE (Host::EdgePaletteOpen ());
        // Here the fault is set only after the palette has opened, so the counting starts with the
        // finalising and reaches its allocations with small numbers.
        GSRootTest::FailAllocationOn (n);
        Host::PressFinalise ();
        GSRootTest::FailAllocationOn (0);
        // Whatever allocation fails, the palette must close, or every further command would be
        // refused with message 67.
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        DGTest::ClearAlerts ();
    }
}

}   // namespace
