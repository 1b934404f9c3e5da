// When memory or a host call fails: what the user is told and what is left
// in the project, through the menu handler and the palette against the
// stand-in. No object with the part's own defaults, no half-changed
// object, no silent stop for want of memory (message 17), group suspension
// and change brackets as they were.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "HostSession.hpp"
#include "LibraryParts.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "ProjectFile.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "tools/Accessories.hpp"
#include "tools/AccessoryDialogs.hpp"
#include "tools/Dummies.hpp"
#include "tools/TileDialog.hpp"
#include "tools/TilePlacement.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8 (const std::string& text)
{
    return GS::UniString (text.c_str (), CC_Default).ToUtf8 ();
}

class Failures : public AddOnTest::WithParts {
public:
    void TearDown () override
    {
        GSRootTest::FailAllocationOn (0);
        AddOnTest::WithParts::TearDown ();
    }

    // A fresh host and add-on, for tests that run the same steps many times.
    void Restart ()
    {
        TearDown ();
        SetUp ();
    }

    // On a fresh host each time: prepare, then act with its n-th allocation
    // failing, then check what that left, for n = 1, 2, ... until the
    // failure no longer fires in act (or check returns false, or most runs).
    template <typename Prepare, typename Act, typename Check>
    void EachAllocationFailing (Int32 most, Prepare prepare, Act act, Check check)
    {
        for (Int32 n = 1; n <= most; ++n) {
            SCOPED_TRACE (n);
            Restart ();
            prepare ();
            if (HasFatalFailure ())
                return;
            GSRootTest::FailAllocationOn (n);
            act ();
            bool fired = !GSRootTest::AllocationFailurePending ();
            GSRootTest::FailAllocationOn (0);
            if (!fired)
                return;
            bool more = check ();
            ExpectHostAsFound ();
            if (!more)
                return;
        }
    }

    // The roof-tiling command with the catalogue's defaults and a snow-guard
    // mode that lets OK through, "Igen" to a foil warning.
    static void Command ()
    {
        DGTest::QueueDialog (TileDlg, { DGTest::SelectPopup (19, 2), DGTest::Click (1) });
        DGTest::QueueAlertAnswer (2);
        ExpectHandled (Host::RunCommand (PlaceTilesCmd));
    }

    // A project tiled up to the edge palette, its reports cleared.
    void ReviewOpen (const char* file)
    {
        Load (file);
        Command ();
        ASSERT_TRUE (Host::EdgePaletteOpen ());
        Host::St ().reports.clear ();
    }

    // The menu handler answers 0, or the error of a temporary library it
    // could not make sure of (alert 9).
    static void ExpectHandled (GSErrCode err)
    {
        if (err != NoError) {
            EXPECT_EQ (Alerted (9), 1) << err;
        }
    }

    static std::string Message (Int16 n)
    {
        char text[256];
        ReadOwnString (text, Int32 (sizeof text), MessageStrings, n);
        return Utf8 (text);
    }

    static std::vector<std::string> UserReports ()
    {
        std::vector<std::string> out;
        for (const Host::ReportLine& r : Host::St ().reports)
            if (r.forUser)
                out.push_back (Utf8 (r.text));
        return out;
    }

    static int Reported (Int16 n)
    {
        std::vector<std::string> r = UserReports ();
        return int (std::count (r.begin (), r.end (), Message (n)));
    }

    // Alerts that start with message n (after the line break of an error alert).
    static int Alerted (Int16 n)
    {
        int count = 0;
        for (const DGTest::AlertRecord& a : DGTest::Alerts ())
            count += a.text.rfind ("\n" + Message (n) + ":", 0) == 0 ? 1 : 0;
        return count;
    }

    // Message 17 once; or, instead of it, an error alert with the host's
    // out-of-memory code.
    static bool SaidOutOfMemory ()
    {
        for (const DGTest::AlertRecord& a : DGTest::Alerts ())
            if (a.text.find ("APIERR_MEMFULL") != std::string::npos)
                return Reported (17) == 0;
        return Reported (17) == 1;
    }

    static bool Told ()
    {
        return !UserReports ().empty () || !DGTest::Alerts ().empty ();
    }

    static const Gdl::Value& Param (const Host::Element* e, const char* name)
    {
        static const Gdl::Value none;
        const Gdl::Parameter* p = Gdl::FindParam (e->params, name);
        return p != nullptr ? p->value : none;
    }

    static std::string Text (const Host::Element* e, const char* name) { return Param (e, name).scalar.text; }

    // A tile surface carries the plane's outline and edges and the tile
    // choice, never the part's own defaults.
    static void ExpectWholeSurface (const Host::Element* e)
    {
        Int32 n = Int32 (Param (e, "num").scalar.num);
        EXPECT_GE (n, 4);
        EXPECT_EQ (Param (e, "nodes").dim1, n);
        EXPECT_EQ (Param (e, "nodes").dim2, 2);
        EXPECT_EQ (Param (e, "stat").dim1, n);
        EXPECT_EQ (Text (e, "fam"), "hodfark");
        EXPECT_EQ (Text (e, "hofogastip"), "sorban");
        EXPECT_GT (Param (e, "alpha").scalar.num, 0.0);
    }

    static void ExpectWholeRidge (const Host::Element* e)
    {
        EXPECT_EQ (Text (e, "fam"), "hodfark");
        EXPECT_EQ (Text (e, "gcstyp"), "gerinc_hod");
        EXPECT_EQ (Param (e, "stat1").scalar.num, 1.0);
        EXPECT_EQ (Param (e, "stat2").scalar.num, 1.0);
    }

    // The groups of the project, each with its elements in project order.
    static std::vector<std::vector<const Host::Element*>> Groups ()
    {
        std::vector<Int32> ids;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.record.header.groupId != 0 && std::find (ids.begin (), ids.end (), e.record.header.groupId) == ids.end ())
                ids.push_back (e.record.header.groupId);
        std::vector<std::vector<const Host::Element*>> groups;
        for (Int32 id : ids) {
            groups.emplace_back ();
            for (const Host::Element& e : Host::St ().project.elements)
                if (e.record.header.groupId == id)
                    groups.back ().push_back (&e);
        }
        return groups;
    }

    static int RoofsIn (const std::vector<const Host::Element*>& group)
    {
        return int (std::count_if (group.begin (), group.end (), [] (const Host::Element* e) { return e->Type () == ElemType_Roof; }));
    }

    // What every command leaves, whatever failed in it.
    static void ExpectHostAsFound ()
    {
        EXPECT_FALSE (Host::St ().project.groupsSuspended);
        EXPECT_EQ (Host::St ().openBrackets, Host::St ().closedBrackets);
        for (const auto& g : Groups ())
            EXPECT_EQ (RoofsIn (g), 1);
    }

    static Int32 MessagesTo (Int16 dialId, Int16 message)
    {
        Int32 n = 0;
        for (const DGTest::MessageRecord& m : DGTest::Messages ())
            n += m.dialId == dialId && m.message == message ? 1 : 0;
        return n;
    }

    static std::vector<std::string> RoofRecords ()
    {
        std::vector<std::string> out;
        for (const Host::Element& e : Host::St ().project.elements) {
            if (e.Type () != ElemType_Roof)
                continue;
            ElementRecord r = e.record;
            r.header.groupId = 0;
            out.emplace_back (reinterpret_cast<const char*> (&r), sizeof r);
        }
        return out;
    }
};

// ---------------------------------------------------------------- the stand-in's memory

TEST_F (Failures, BlocksNotAskedToBeClearedHoldTheFillPatternAndGrownTailsToo)
{
    auto all = [] (const char* p, Int32 from, Int32 to, unsigned char v) {
        for (Int32 i = from; i < to; ++i)
            if (static_cast<unsigned char> (p[i]) != v)
                return false;
        return true;
    };
    GSHandle h = BMAllocateHandle (24, 0, 0);
    GSHandle c = BMAllocateHandle (24, ALLCLEAR, 0);
    GSPtr p = BMAllocatePtr (24, 0, 0);
    GSPtr q = BMAllocatePtr (24, ALLCLEAR, 0);
    ASSERT_TRUE (h != nullptr && c != nullptr && p != nullptr && q != nullptr);
    EXPECT_TRUE (all (*h, 0, 24, MemoryFillByte));
    EXPECT_TRUE (all (*c, 0, 24, 0));
    EXPECT_TRUE (all (p, 0, 24, MemoryFillByte));
    EXPECT_TRUE (all (q, 0, 24, 0));
    std::memset (*h, 7, 24);
    std::memset (*c, 7, 24);
    ASSERT_NE (BMReallocHandle (h, 40, 0, 0), nullptr);
    ASSERT_NE (BMReallocHandle (c, 40, REALLOC_FULLCLEAR, 0), nullptr);
    EXPECT_TRUE (all (*h, 0, 24, 7));
    EXPECT_TRUE (all (*h, 24, 40, MemoryFillByte));
    EXPECT_TRUE (all (*c, 0, 24, 7));
    EXPECT_TRUE (all (*c, 24, 40, 0));
    // The clearing flag of a new block does not clear a grown tail.
    ASSERT_NE (BMReallocHandle (c, 48, ALLCLEAR, 0), nullptr);
    EXPECT_TRUE (all (*c, 40, 48, MemoryFillByte));
    BMKillHandle (&h);
    BMKillHandle (&c);
    BMKillPtr (&p);
    BMKillPtr (&q);
}

TEST_F (Failures, AHeadWhosePartReservedByTheHostIsSetIsAMisuse)
{
    API_Guid roof = Host::AddElement (ElemType_Roof);
    ElementHead head;
    std::memset (&head, 0, sizeof head);
    head.guid = roof;
    EXPECT_EQ (ACAPI_Element_Tool (&head, 1, Sel_Ungroup, nullptr), NoError);
    EXPECT_TRUE (Host::St ().errors.empty ());
    head.reserved[2] = Int32 (0xA5A5A5A5u);
    ACAPI_Element_Tool (&head, 1, Sel_Ungroup, nullptr);
    ASSERT_EQ (Host::St ().errors.size (), 1u);
    EXPECT_NE (Host::St ().errors[0].find ("reserved"), std::string::npos);
    Host::St ().errors.clear ();
}

// ---------------------------------------------------------------- placement

// The n-th parameter-list read of the finalising on the gable: the front
// plane's surface, the ridge from the front plane, the back plane's surface.
struct ListCase {
    int  nth;
    int  alert;         // the step's defaults message
    int  surfaces;
    bool frontSurface;  // the surface at the gable's front (y = 0) is there
};

TEST_F (Failures, APartWhoseParameterListCannotBeReadPlacesNothingWithItsDefaults)
{
    const ListCase cases[] = { { 1, 32, 1, false }, { 2, 28, 2, true }, { 3, 32, 1, true } };
    for (const ListCase& c : cases) {
        SCOPED_TRACE (c.nth);
        Restart ();
        Load ("gable-roof.json");
        Command ();
        ASSERT_TRUE (Host::EdgePaletteOpen ());
        Host::FailOn ("HostLibPartParams", c.nth, APIERR_GENERAL);
        ASSERT_TRUE (Host::PressFinalise ());
        ASSERT_EQ (DGTest::Alerts ().size (), 1u);
        EXPECT_EQ (Alerted (Int16 (c.alert)), 1);
        EXPECT_NE (DGTest::Alerts ()[0].text.find ("APIERR_GENERAL"), std::string::npos);
        auto surfaces = Surfaces ();
        ASSERT_EQ (int (surfaces.size ()), c.surfaces);
        for (const Host::Element* s : surfaces)
            ExpectWholeSurface (s);
        bool front = std::any_of (surfaces.begin (), surfaces.end (), [] (const Host::Element* s) { return s->record.object.pos.y < 1.0; });
        EXPECT_EQ (front, c.frontSurface);
        // The ridge comes from whichever plane could place it.
        ASSERT_EQ (Ridges ().size (), 1u);
        ExpectWholeRidge (Ridges ()[0]);
        auto groups = Groups ();
        ASSERT_EQ (groups.size (), 1u);
        EXPECT_EQ (groups[0].size (), size_t (c.surfaces) + 2);
        ExpectHostAsFound ();
    }
}

// The chimney's planes hold more vertices than the part's default outline:
// the outline arrays must grow. When one cannot, nothing more is placed or
// grouped, and the user is told 17.
TEST_F (Failures, AnOutlineArrayThatCannotGrowStopsThePlacingWith17)
{
    bool sawStop = false;
    EachAllocationFailing (
        400, [this] { ReviewOpen ("chimney.json"); }, [] { Host::PressFinalise (); },
        [&sawStop] {
            for (const Host::Element* s : Surfaces ())
                ExpectWholeSurface (s);
            EXPECT_TRUE (Told ());
            // (A temporary library that cannot be made sure of for lack of
            // memory also says 17, but ends only that one placement.)
            if (Reported (17) == 1 && Reported (55) == 0 && DGTest::Alerts ().empty () && Surfaces ().size () < 2 && Groups ().empty ())
                sawStop = true;
            return true;
        });
    EXPECT_TRUE (sawStop);
}

// Edge records, the match list or a head that cannot be had while the
// edge-setters are read back: 17 first, then 55 as for any finalising that fails.
TEST_F (Failures, FinalisingThatRunsOutOfMemorySays17Before55)
{
    int stopped = 0;
    EachAllocationFailing (
        60, [this] { ReviewOpen ("gable-roof.json"); }, [] { Host::PressFinalise (); },
        [&stopped] {
            EXPECT_TRUE (Told ());
            if (Reported (55) == 1 && DGTest::Alerts ().empty ()) {
                ++stopped;
                std::vector<std::string> r = UserReports ();
                EXPECT_EQ (r.size (), 2u);
                EXPECT_EQ (r.empty () ? std::string () : r[0], Message (17));
                EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
                EXPECT_TRUE (Surfaces ().empty ());
            }
            return true;
        });
    EXPECT_GE (stopped, 2);
}

// ---------------------------------------------------------------- the tiling run

// A host call that answers "out of memory": the command says 17 and stops
// with nothing placed, the suspension off again and no bracket left open.
struct MemoryCase {
    const char* project;
    const char* call;
    int         nth;
    bool        dialogOpened;   // the tile dialog came before the failure
};

TEST_F (Failures, HostCallsOutOfMemoryStopTheTilingWith17)
{
    const MemoryCase cases[] = {
        { "gable-roof.json", "ACAPI_Environment:GSTO", 1, false },     // the current story, before the dialog
        { "gable-roof.json", "HostSelectionGet", 1, false },           // the selection read for modifying
        { "gable-roof.json", "HostSelectionGet", 3, true },            // the tiling run's selection
        { "gable-roof.json", "Host3DComponent", 1, true },             // the roof's 3D model
        { "gable-roof.json", "ACAPI_Environment:GSTO", 2, true },      // a plane's story level
        { "chimney-walls.json", "ACAPI_Element_GetMemo", 1, true },    // the wall's outline
    };
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE (std::string (c.call) + " " + std::to_string (c.nth));
        Restart ();
        Load (c.project);
        std::vector<std::string> roofs = RoofRecords ();
        Host::FailOn (c.call, c.nth, APIERR_MEMFULL);
        Command ();
        EXPECT_TRUE (Host::St ().faults.empty ());
        EXPECT_EQ (UserReports (), std::vector<std::string> { Message (17) });
        EXPECT_TRUE (DGTest::Alerts ().empty ());
        EXPECT_EQ (MessagesTo (TileDlg, DG_MSG_INIT), c.dialogOpened ? 1 : 0);
        EXPECT_FALSE (Host::EdgePaletteOpen ());
        EXPECT_FALSE (PaletteOpenFlag);
        EXPECT_EQ (RoofPlanes.planeCount, 0u);
        EXPECT_TRUE (Host::EdgeSetterObjects ().empty ());
        EXPECT_EQ (RoofRecords (), roofs);
        ExpectHostAsFound ();
    }
}

// The gable's back plane shorter than the front one along the ridge: the
// matching puts two junction points into the front plane's ridge.
void ShortBackPlane ()
{
    for (Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Roof)
            e.topPlanes[1].contours[0] = { { 2, 4, 5 }, { 8, 4, 5 }, { 8, 8, 3 }, { 2, 8, 3 } };
}

// The wall along the front eaves from x = 2 to x = 8 only: the wall pass
// splits the eaves there.
void ShortEavesWall ()
{
    for (Host::Element& e : Host::St ().project.elements) {
        if (e.Type () == ElemType_Wall) {
            e.outline = { { 2, 0 }, { 8, 0 }, { 8, -0.3 }, { 2, -0.3 }, { 2, 0 } };
            e.record.wall.polyCoordNum = 5;
            break;
        }
    }
}

void AsItIs () {}

struct RunCase {
    const char* project;
    void (*prepare) ();
};

// Every allocation of the tiling run failing in turn, on roofs whose edges
// get junction points from a neighbour, are split by a wall or are recoded
// by a chimney's walls: the reading of walls, the matching, the
// classification and the wall passes included.
// The run either opens the palette with whole edge-setters or stops with the
// user told: never silently, never with the generic 66 for what was a want
// of memory.
TEST_F (Failures, EveryAllocationOfTheTilingRunThatFailsIsTold)
{
    const RunCase cases[] = { { "gable-roof.json", ShortBackPlane }, { "eaves-walls.json", ShortEavesWall },
                              { "chimney-walls.json", AsItIs } };
    for (const RunCase& c : cases) {
        SCOPED_TRACE (c.project);
        Restart ();
        Load (c.project);
        c.prepare ();
        Command ();
        ASSERT_TRUE (Host::EdgePaletteOpen ());
        std::vector<Int32> edges;
        for (const API_Guid& g : Host::EdgeSetterObjects ())
            edges.push_back (Host::EdgeCount (g));
        int stops = 0;
        std::vector<std::string> roofs;
        EachAllocationFailing (
            400,
            [this, &c, &roofs] {
                Load (c.project);
                c.prepare ();
                roofs = RoofRecords ();
            },
            [] { Command (); },
            [&stops, &edges, &roofs] {
                EXPECT_EQ (Reported (66), 0);
                if (Host::EdgePaletteOpen ()) {
                    std::vector<Int32> now;
                    for (const API_Guid& g : Host::EdgeSetterObjects ())
                        now.push_back (Host::EdgeCount (g));
                    EXPECT_EQ (now, edges);
                    DGTest::ClosePalette (EdgePalette);
                } else {
                    ++stops;
                    EXPECT_TRUE (SaidOutOfMemory ());
                    EXPECT_EQ (RoofPlanes.planeCount, 0u);
                }
                EXPECT_EQ (RoofRecords (), roofs);
                return true;
            });
        EXPECT_GT (stops, 0);
    }
}

TEST_F (Failures, AChangeBracketThatDoesNotOpenIsNotClosedAndTheWorkGoesOn)
{
    Load ("gable-roof.json");
    Host::FailOn ("HostOpenChangeBracket", 1, APIERR_GENERAL);
    Command ();
    ASSERT_TRUE (Host::EdgePaletteOpen ());
    EXPECT_EQ (Host::St ().openBrackets, 0);
    EXPECT_EQ (Host::St ().closedBrackets, 0);
    Host::FailOn ("HostOpenChangeBracket", 1, APIERR_GENERAL);
    ASSERT_TRUE (Host::PressFinalise ());
    EXPECT_EQ (Surfaces ().size (), 2u);
    EXPECT_EQ (Host::CallCount ("HostCloseChangeBracket"), 0);
    EXPECT_TRUE (Host::St ().errors.empty ());
    ExpectHostAsFound ();
}

// The faulty-roof dialog's first button selects the roof alone; without the
// selection item the selection stays as it was and the user is told 17.
TEST_F (Failures, TheFaultyRoofDialogWithoutMemoryKeepsTheSelectionAndSays17)
{
    bool saw = false;
    API_Guid wall = NullGuid, roof = NullGuid;
    EachAllocationFailing (
        20,
        [&wall, &roof] {
            Host::AddMaterial (1, "Cserép");
            wall = Host::AddElement (ElemType_Wall);
            roof = Host::AddRoof ({ Host::RoofTopPlane { { { { 0, 0, 5 }, { 2, 0, 3 }, { 2, 3, 3 }, { 0, 3, 5 } } } } });
            Host::Select ({ wall, roof });
            DGTest::QueueDialog (TopMaterialDlg, { DGTest::Click (1) });
        },
        [] { Command (); },
        [&saw, &wall, &roof] {
            if (MessagesTo (TopMaterialDlg, DG_MSG_INIT) == 1 && Reported (17) == 1) {
                saw = true;
                EXPECT_EQ (Host::St ().project.selection, (std::vector<API_Guid> { wall, roof }));
                EXPECT_EQ (UserReports ().size (), 1u);
            }
            return !saw;
        });
    EXPECT_TRUE (saw);
}

// ---------------------------------------------------------------- modifying

class Modifying : public Failures {
public:
    // The tiled gable, an accessory on its front surface, every tile object selected.
    void TiledGable ()
    {
        Load ("gable-roof.json");
        Command ();
        ASSERT_TRUE (Host::PressFinalise ());
        ASSERT_EQ (Surfaces ().size (), 2u);
        front = Surfaces ()[0]->Guid ();
        std::string error;
        ASSERT_TRUE (Host::SetObjectParameter (front, "num_acc", Gdl::Scalar::Num (1.0), 0, 0, &error)) << error;
        ASSERT_TRUE (Host::SetObjectParameter (front, "cod_acc", Gdl::Scalar::Text ("kibuvo"), 1, 0, &error)) << error;
        ASSERT_TRUE (Host::SetObjectParameter (front, "acces", Gdl::Scalar::Num (1.0), 1, 1, &error)) << error;
        ASSERT_TRUE (Host::SetObjectParameter (front, "acces", Gdl::Scalar::Num (4.0), 1, 2, &error)) << error;
        std::vector<API_Guid> objects;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Object)
                objects.push_back (e.Guid ());
        Host::Select (objects);
        Host::St ().reports.clear ();
        DGTest::ClearLogs ();
    }

    // A new tile type and colour for the selection.
    static void Modify ()
    {
        DGTest::QueueDialog (TileDlg, { DGTest::SelectPopup (6, 2), DGTest::SelectListRow (8, 2), DGTest::SelectPopup (19, 2),
                                        DGTest::Click (1) });
        DGTest::QueueAlertAnswer (2);
        ExpectHandled (Host::RunCommand (PlaceTilesCmd));
    }

    static const Host::Element* Object (const API_Guid& g) { return Host::FindElement (g); }

    API_Guid front = {};
};

TEST_F (Modifying, ObjectsWhoseParametersCannotBeReadForWantOfMemoryAreLeftAsTheyWereWith17Once)
{
    TiledGable ();
    // The three reads before the dialog, then the modification's first.
    Host::FailOn ("ACAPI_Element_GetMemo", 4, APIERR_MEMFULL);
    Modify ();
    EXPECT_EQ (UserReports (), std::vector<std::string> { Message (17) });
    EXPECT_EQ (Text (Object (front), "fam"), "hodfark");
    EXPECT_EQ (Param (Object (front), "num_acc").scalar.num, 1.0);
    int changed = 0;
    for (const Host::Element* e : Surfaces ())
        changed += Text (e, "fam") == "hullam" ? 1 : 0;
    for (const Host::Element* e : Ridges ())
        changed += Text (e, "fam") == "hullam" ? 1 : 0;
    EXPECT_EQ (changed, 2);
    ExpectHostAsFound ();
}

TEST_F (Modifying, SelectedObjectsThatCannotBeReadBeforeTheDialogStopTheCommandWith17)
{
    for (int nth : { 1, 2 }) {
        SCOPED_TRACE (nth);
        Restart ();
        TiledGable ();
        const char* call = nth == 1 ? "HostSelectionGet" : "ACAPI_Element_GetMemo";
        int changes = Host::CallCount ("HostChangeElements"), selections = Host::CallCount ("HostSelectionGet");
        Host::FailOn (call, 1, APIERR_MEMFULL);
        Modify ();
        EXPECT_EQ (UserReports (), std::vector<std::string> { Message (17) });
        EXPECT_EQ (MessagesTo (TileDlg, DG_MSG_INIT), 0);
        EXPECT_EQ (Host::CallCount ("HostChangeElements"), changes);
        EXPECT_EQ (Host::CallCount ("HostSelectionGet"), selections + 1);
        ExpectHostAsFound ();
    }
}

// A surface that takes the new tile type loses its accessories in the same
// change: whatever allocation fails, it has both or neither.
TEST_F (Modifying, ASurfaceGetsItsNewTypeAndLosesItsAccessoriesTogetherOrNotAtAll)
{
    bool sawUnchanged = false;
    EachAllocationFailing (
        100, [this] { TiledGable (); }, [this] { Modify (); },
        [this, &sawUnchanged] {
            bool newType = Text (Object (front), "fam") == "hullam";
            const Host::Element* e = Object (front);
            EXPECT_EQ (Param (e, "num_acc").scalar.num, newType ? 0.0 : 1.0);
            EXPECT_EQ (Param (e, "cod_acc").cells.size (), 1u);
            EXPECT_EQ (Param (e, "cod_acc").cells.empty () ? std::string () : Param (e, "cod_acc").cells[0].text, newType ? "" : "kibuvo");
            EXPECT_EQ (Param (e, "acces").NumAt (1, 2), newType ? 0.0 : 4.0);
            if (!newType) {
                sawUnchanged = true;
                EXPECT_TRUE (SaidOutOfMemory ());
            }
            return true;
        });
    EXPECT_TRUE (sawUnchanged);
}

// ---------------------------------------------------------------- accessories

TEST_F (Modifying, AnAccessoryCommandOutOfMemoryLeavesTheSurfaceAndSays17)
{
    for (const char* call : { "ACAPI_Element_GetMemo", "HostLibPartParams" }) {
        SCOPED_TRACE (call);
        Restart ();
        TiledGable ();
        Host::Select ({ front });
        int changes = Host::CallCount ("HostChangeElements");
        Host::FailOn (call, 1, APIERR_MEMFULL);
        DGTest::QueueDialog (DeleteAccessoriesDlg, { DGTest::Click (1) });
        EXPECT_EQ (Host::RunCommand (DeleteAccessoriesCmd), NoError);
        EXPECT_EQ (UserReports (), std::vector<std::string> { Message (17) });
        EXPECT_EQ (MessagesTo (DeleteAccessoriesDlg, DG_MSG_INIT), 0);
        EXPECT_EQ (Host::CallCount ("HostChangeElements"), changes);
        EXPECT_EQ (Param (Object (front), "num_acc").scalar.num, 1.0);
        EXPECT_EQ (Host::St ().openBrackets, Host::St ().closedBrackets);
    }
}

}   // namespace
