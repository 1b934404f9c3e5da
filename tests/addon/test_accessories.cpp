// The two accessory commands on one selected tile surface: the dialogs, the
// point input with its rubber bands, the rows placed and removed, and what
// the surface object holds afterwards.
#include "SurfaceFixture.hpp"

#include "DGTest.hpp"
#include "HostInput.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "Settings.hpp"
#include "tools/AccessoryDialogs.hpp"
#include "tools/Accessories.hpp"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace SurfaceTest;
using DGTest::Action;
using Strings = std::vector<std::string>;

constexpr double Pi = 3.14159265358979323846;
// Float literals widened to double keep the float's rounding: double (0.18f) is about 7e-9 more
// than 0.18, which the tolerances of 1e-9 and 1e-12 below would not forgive.
const double TileX = double (0.18f);      // the first tile type, "hodfark"
const double TileY = double (0.38f);

// Each test starts with one selected surface whose origin is at (10, 5), so with no turn and no
// pitch a pick at (12, 5) is stored as (2, 0). The tests run the menu commands with scripted
// dialogs and picks, then read the object's parameters back.
class Accessories : public AddOnTest::AddOn {
protected:
    void SetUp () override
    {
        // The base class makes the fresh host, so it has to run before anything is placed in the
        // project.
        AddOnTest::AddOn::SetUp ();
        surface = PlaceSurface ({ 10.0, 5.0 }, 0.0);
        SetText (surface, "fam", "hodfark");
        Host::Select ({ surface });
    }

    // The dialog runs and ends inside the menu command, so its script is queued first. Scripts end
    // with a click on item 1 to accept or item 2 to cancel, and the command returns NoError either
    // way.
    void Place (std::vector<Action> dialog)
    {
        DGTest::QueueDialog (AccessoryDlg, std::move (dialog));
        EXPECT_EQ (Host::RunMenuCommand (PlaceAccessoriesCmd), NoError);
    }

    void Delete (std::vector<Action> dialog)
    {
        DGTest::QueueDialog (DeleteAccessoriesDlg, std::move (dialog));
        EXPECT_EQ (Host::RunMenuCommand (DeleteAccessoriesCmd), NoError);
    }

    // Gives the state a dialog had when it closed. It must have been shown before, as the pointer
    // is not checked.
    const DGTest::DialogState& Last (Int16 dialId) { return *DGTest::LastDialog (dialId); }

    // The surface's parameters, to tell that nothing changed.
    Gdl::ParamList Snapshot () { return Object (surface).params; }
    // Compares values by position. The sizes are compared first so that before[i] stays in range.
    bool Unchanged (const Gdl::ParamList& before)
    {
        const Gdl::ParamList& now = Object (surface).params;
        if (now.size () != before.size ())
            return false;
        for (size_t i = 0; i < now.size (); ++i)
            if (!Gdl::SameValue (now[i].value, before[i].value))
                return false;
        return true;
    }

    // Two single accessories around a series. Each row has its own number as x and y, so the rows
    // left after a removal show which ones were kept.
    void ThreeAccessories ()
    {
        SetAccessories (surface, 3, { { 1, 1, 1, 0, 0, 0 }, { 2, 2, 2, 4, 2, 1 }, { 1, 3, 3, 0, 0, 0 } },
                        { "szell", "hofogo", "kibuvo" }, { "kvoros", "kfekete", "kantracit" });
    }

    API_Guid surface = NullGuid;
};

void ExpectRow (const Row& row, const Row& expected, const std::string& label = std::string ())
{
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (row[i], expected[i], 1e-9) << label << " value " << i;
}

// What the dialog should show after the actions. Item 7 is the opposite of item 6 and is checked
// as 1 - radio6, and enabled[0] stands for item 6, hence the index item - 6.
struct EnableCase {
    std::vector<Action> actions;
    double radio6, check8, count9;
    bool   enabled[7];          // items 6 to 12
};

TEST_F (Accessories, ThePlaceDialogShowsTheTileTypesAccessoriesAndFollowsTheirRules)
{
    // In these cases items 9 and 10 are enabled only for a series with check box 8 off, while 11
    // and 12 are enabled for a series with it on or off. Laying one by one disables 8 to 12.
    const EnableCase cases[] = {
        // The first row is chosen when the dialog opens: series, two points.
        { {}, 0, 1, 1, { true, true, true, false, false, true, true } },
        { { DGTest::SelectListRow (5, 2) }, 0, 0, 5, { true, true, true, true, true, true, true } },
        // No series: one by one, with items 6 to 12 all disabled, whatever
        // the count mode.
        { { DGTest::SelectListRow (5, 3) }, 1, 1, 1, { false, false, false, false, false, false, false } },
        { { DGTest::SelectListRow (5, 4) }, 1, 0, 1, { false, false, false, false, false, false, false } },
        // The user's choices of laying.
        { { DGTest::SelectListRow (5, 2), DGTest::Click (6) }, 1, 0, 5, { true, true, false, false, false, false, false } },
        { { DGTest::SelectListRow (5, 2), DGTest::Click (6), DGTest::Click (7) }, 0, 0, 5, { true, true, true, true, true, true, true } },
        { { DGTest::SelectListRow (5, 2), DGTest::Click (8) }, 0, 1, 5, { true, true, true, false, false, true, true } },
        // Another row overwrites the count the user typed.
        { { DGTest::SelectListRow (5, 2), DGTest::SetValue (9, 9), DGTest::SelectListRow (5, 1), DGTest::SelectListRow (5, 2) },
          0, 0, 5, { true, true, true, true, true, true, true } },
    };
    int n = 0;
    for (const EnableCase& c : cases) {
        std::vector<Action> actions = c.actions;
        // Cancelling ends every case before any point is asked for, which the empty request list
        // at the end confirms.
        actions.push_back (DGTest::Click (2));
        Place (actions);
        const DGTest::DialogState& d = Last (AccessoryDlg);
        EXPECT_EQ (d.Item (6)->value, c.radio6) << "case " << n;
        EXPECT_EQ (d.Item (7)->value, 1.0 - c.radio6) << "case " << n;
        EXPECT_EQ (d.Item (8)->value, c.check8) << "case " << n;
        EXPECT_EQ (d.Item (9)->value, c.count9) << "case " << n;
        for (Int16 item = 6; item <= 12; ++item)
            EXPECT_EQ (d.Item (item)->enabled, c.enabled[item - 6]) << "case " << n << " item " << item;
        ++n;
    }
    const DGTest::DialogState& d = Last (AccessoryDlg);
    // List rows count from 1 in the scripts and entries from 0 here, so entries[1] is the
    // accessory that SelectListRow (5, 2) chooses.
    ASSERT_EQ (d.Item (5)->entries.size (), 4u);
    EXPECT_EQ (d.Item (5)->entries[1].text.ToUtf8 (), "Hófogó rács");
    EXPECT_EQ (d.Item (5)->entries[1].image.GetResourceId (), 32621);
    EXPECT_TRUE (d.Item (5)->entries[1].image.IsKnown ());
    EXPECT_EQ (d.Item (8)->resourceId, 32503);
    // The item only carries a number, so loading the icon shows that the add-on's module really
    // has it.
    EXPECT_NE (RSLoadResource (ResType ('I', 'C', 'O', 'N'), 32503, OwnResourceModule (), nullptr), nullptr);
    EXPECT_TRUE (Unchanged (Snapshot ()));
    EXPECT_EQ (HostInput::Requests ().size (), 0u);
}

// A surface's turn and pitch, the point picked in the project, and the x and y expected in the
// surface's own frame.
struct SingleCase {
    double    angle, alpha;
    API_Coord pick;
    double    x, y;
};

TEST_F (Accessories, ASingleAccessoryGoesWhereThePointWasPicked)
{
    // The offset from the origin is turned back by the surface's angle: a pick 2 to the right of a
    // surface turned by 90 degrees gives (0, -2). The pitch stretches y to the length on the
    // slope, so 2 in plan at pitch 0.5 becomes 2 / cos (0.5), about 2.279.
    const SingleCase cases[] = {
        { 0.0, 0.0, { 12.0, 5.0 }, 2.0, 0.0 },
        { Pi / 2.0, 0.0, { 12.0, 5.0 }, 0.0, -2.0 },
        { -Pi / 2.0, 0.0, { 12.0, 5.0 }, 0.0, 2.0 },
        { 0.0, 0.5, { 10.0, 7.0 }, 0.0, 2.0 / std::cos (0.5) },
        // Within 0.001 of the origin the direction is 0, not the true one
        // (which would give 0.0005 (cos 0.3 + sin 0.3), 0.0005 (cos 0.3 - sin 0.3)).
        { 0.3, 0.0, { 10.0005, 5.0005 }, -0.0005 * std::sqrt (2.0) * std::cos (0.3), 0.0005 * std::sqrt (2.0) * std::sin (0.3) },
    };
    for (const SingleCase& c : cases) {
        // A count of 0 with one zero row is how a surface without accessories is stored. Resetting
        // to it makes each case fill the first row instead of adding another.
        SetAccessories (surface, 0, { Row {} }, { "" }, { "" });
        Object (surface).record.object.angle = c.angle;
        SetNum (surface, "alpha", c.alpha);
        // The rubber band passes (11, 6) before it reaches the pick, so a position kept from its
        // first call would show in the row.
        HostInput::QueuePick ({ { 11.0, 6.0 }, c.pick }, c.pick);
        Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
        ASSERT_EQ (Rows (surface).size (), 1u);
        std::string label = std::to_string (c.angle) + "/" + std::to_string (c.alpha);
        ExpectRow (Rows (surface)[0], { 1, c.x, c.y, 0, 0, 0 }, label);
        EXPECT_EQ (Num (surface, "num_acc"), 1.0);
        EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "kibuvo" }));
        EXPECT_EQ (Texts (surface, "mat_acc"), Strings ({ "kantracit" }));
    }
    const HostInput::PointRequest& r = HostInput::Requests ().back ();
    EXPECT_EQ (r.prompt, GetResString (49));
    EXPECT_TRUE (r.option);
    const Int32 forms[8] = { 12, 13, 15, 14, 16, 17, 18, 19 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (r.cursorForms[i], forms[i]);
    EXPECT_EQ (r.rubberBandCalls, 2);
    // Five cases give one rebuild and one bracket each, and no queued point script may be left
    // over.
    EXPECT_EQ (Host::St ().rebuiltObjects, 5);
    EXPECT_EQ (Host::St ().openBrackets, 5);
    EXPECT_EQ (HostInput::PendingPointScripts (), 0);
}

TEST_F (Accessories, TheRubberBandDrawsTheFootprintTurnedByTheSurface)
{
    Object (surface).record.object.angle = Pi / 2.0;
    HostInput::QueuePick ({ { 12.0, 5.0 } }, { 12.0, 5.0 });
    Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
    const std::vector<RubberLine>& lines = HostInput::RubberLines ();
    ASSERT_EQ (lines.size (), 4u);
    // With a turn of 90 degrees the tile's width runs along +y and its length along -x, so the
    // corner after (12, 5) is about (12, 5.18) and the next about (11.62, 5.18). The first corner
    // is repeated so that i + 1 also works for the closing side.
    const API_Coord corners[5] = { { 12.0, 5.0 }, { 12.0, 5.0 + TileX }, { 12.0 - TileY, 5.0 + TileX }, { 12.0 - TileY, 5.0 }, { 12.0, 5.0 } };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR (lines[i].c1.x, corners[i].x, 1e-12) << i;
        EXPECT_NEAR (lines[i].c1.y, corners[i].y, 1e-12) << i;
        EXPECT_NEAR (lines[i].c2.x, corners[i + 1].x, 1e-12) << i;
        EXPECT_NEAR (lines[i].c2.y, corners[i + 1].y, 1e-12) << i;
        EXPECT_EQ (lines[i].c1.z, 0.0);
    }
    // A series from one point shows its whole length.
    HostInput::QueuePick ({ { 11.0, 5.0 } }, { 11.0, 5.0 });
    Object (surface).record.object.angle = 0.0;
    Place ({ DGTest::SelectListRow (5, 2), DGTest::SetValue (9, 3), DGTest::SetValue (11, 2), DGTest::Click (1) });
    ASSERT_EQ (lines.size (), 8u);
    // Count 3 times tile width 0.18 times the 2 set in item 11 is about 1.08, so the first side
    // ends near x = 12.08.
    EXPECT_NEAR (lines[4].c2.x, 11.0 + 3 * TileX * 2, 1e-12);
    EXPECT_NEAR (lines[5].c2.y, 5.0 + TileY, 1e-12);
}

TEST_F (Accessories, ASeriesFromOnePointRunsForItsCount)
{
    // An empty first list means that no rubber band is drawn before the point is picked.
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    Place ({ DGTest::SelectListRow (5, 2), DGTest::SetValue (9, 3), DGTest::SetValue (11, 2), DGTest::Click (1) });
    ASSERT_EQ (Rows (surface).size (), 1u);
    // The start is 11 - 10 = 1 along the axis, and the end is that start plus the length of 3 *
    // TileX * 2, about 2.08. The value of item 11 is stored last.
    ExpectRow (Rows (surface)[0], { 2, 1.0, 0.0, 3 * TileX * 2 + 1.0, 0.0, 2 });
    EXPECT_EQ (AccessoryChoice.lineMode, 0);
    EXPECT_EQ (AccessoryChoice.count, 3);
    EXPECT_STREQ (AccessoryChoice.colourCode, "kfekete");
    // Placing switches group suspension back as it found it.
    EXPECT_FALSE (Host::St ().project.groupsSuspended);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "SUSP"), 2);
}

TEST_F (Accessories, TheColourComesFromTheLastAccessoryTypeOfTheCode)
{
    // Gives a later accessory type the code "szell" too, so that two types match and the colour
    // shows which one was taken.
    std::snprintf (AccessoryTypes[2].code, sizeof AccessoryTypes[2].code, "szell");
    std::snprintf (AccessoryTypes[2].colours[0].code, sizeof AccessoryTypes[2].colours[0].code, "masik");
    // Both picks are queued now and used up in order, one by each of the two placements below.
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    HostInput::QueuePick ({}, { 12.0, 5.0 });
    // One by one chosen by the user: no line, whatever the check box shows.
    Place ({ DGTest::SelectListRow (5, 1), DGTest::Click (6), DGTest::Click (1) });
    EXPECT_STREQ (AccessoryChoice.colourCode, "masik");
    EXPECT_EQ (AccessoryChoice.oneByOne, 1);
    EXPECT_EQ (AccessoryChoice.lineMode, 0);
    // A code that no accessory type has takes the first type's colour.
    std::snprintf (TileTypes[0].accessories[3].code, sizeof TileTypes[0].accessories[3].code, "ismeretlen");
    Place ({ DGTest::SelectListRow (5, 4), DGTest::Click (1) });
    EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "szell", "ismeretlen" }));
    EXPECT_EQ (Texts (surface, "mat_acc"), Strings ({ "masik", "kvoros" }));
    // The first list row starts as a two-point series, so kind 1 here shows that the user's choice
    // of one by one also reaches the stored row.
    EXPECT_EQ (Rows (surface)[0][0], 1.0);
}

// The second point picked, the expected sign in SeriesFactor, and the end's x in the surface's
// frame. The start is (11, 5) in every case, stored as (1, 0).
struct LineCase {
    API_Coord end;
    double    factor;
    double    endX;
};

TEST_F (Accessories, ASeriesBetweenTwoPointsRunsAlongTheSurfacesAxis)
{
    // Only the part along the axis counts and the end's y is dropped: (14, 6) gives 14 - 10 = 4.
    // The end (8, 6) lies before the start and gives -2 with factor -1. For (11, 7) nothing is
    // left along the axis, so the end equals the start and the factor is -1 as well.
    const LineCase cases[] = {
        { { 14.0, 6.0 }, 1.0, 4.0 },
        { { 8.0, 6.0 }, -1.0, -2.0 },       // against the axis
        { { 11.0, 7.0 }, -1.0, 1.0 },       // at right angles: no length
    };
    for (const LineCase& c : cases) {
        // One accessory is there beforehand, so the series has to be added as the second row and
        // must leave the first row and its texts as they were.
        SetAccessories (surface, 1, { { 1, 9, 9, 0, 0, 0 } }, { "szell" }, { "kvoros" });
        HostInput::QueuePick ({ { 11.0, 5.0 } }, { 11.0, 5.0 });
        // The rubber band last saw another point than the one picked.
        HostInput::QueuePick ({ c.end, { 20.0, 20.0 } }, c.end);
        Place ({ DGTest::SelectListRow (5, 1), DGTest::SetValue (11, 3), DGTest::Click (1) });
        ASSERT_EQ (Rows (surface).size (), 2u);
        ExpectRow (Rows (surface)[0], { 1, 9, 9, 0, 0, 0 });
        ExpectRow (Rows (surface)[1], { 2, 1.0, 0.0, c.endX, 0.0, 3 }, std::to_string (c.end.x));
        EXPECT_EQ (SeriesFactor, c.factor);
        EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "szell", "szell" }));
        EXPECT_EQ (Texts (surface, "mat_acc"), Strings ({ "kvoros", "kvoros" }));
    }
    // The end is the picked point, also when the host showed no rubber band.
    SetAccessories (surface, 0, { Row {} }, { "" }, { "" });
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    HostInput::QueuePick ({}, { 14.0, 6.0 });
    Place ({ DGTest::SelectListRow (5, 1), DGTest::SetValue (11, 3), DGTest::Click (1) });
    ExpectRow (Rows (surface)[0], { 2, 1.0, 0.0, 4.0, 0.0, 3 }, "no rubber band");
    EXPECT_EQ (SeriesFactor, 1.0);
    EXPECT_EQ (HostInput::Requests ().back ().rubberBandCalls, 0);
    // This last series is drawn with rubber bands again, so that the newest line checked below
    // comes from an input of the second point.
    HostInput::QueuePick ({ { 11.0, 5.0 } }, { 11.0, 5.0 });
    HostInput::QueuePick ({ { 14.0, 6.0 } }, { 14.0, 6.0 });
    Place ({ DGTest::SelectListRow (5, 1), DGTest::SetValue (11, 3), DGTest::Click (1) });

    size_t n = HostInput::Requests ().size ();
    // Five placements with a start and an end each make ten requests.
    ASSERT_EQ (n, 10u);
    EXPECT_EQ (HostInput::Requests ()[n - 1].prompt, GetResString (50));
    EXPECT_EQ (HostInput::Requests ()[n - 2].prompt, GetResString (49));
    // The end's rubber band is the footprint from the start: its last side
    // comes back to the start.
    const RubberLine& last = HostInput::RubberLines ().back ();
    EXPECT_NEAR (last.c1.x, 11.0, 1e-12);
    EXPECT_NEAR (last.c2.x, 11.0, 1e-12);
}

TEST_F (Accessories, TheHundredthIsPlacedTheNextIsRefusedAndRemovalStillWorks)
{
    // 99 accessories leave room for exactly one more. Their x values differ, so no two rows are
    // alike.
    std::vector<Row> rows;
    Strings codes, colours;
    for (int i = 0; i < 99; ++i) {
        rows.push_back (Row { 1, double (i), 0, 0, 0, 0 });
        codes.push_back ("szell");
        colours.push_back ("kvoros");
    }
    SetAccessories (surface, 99, rows, codes, colours);
    HostInput::QueuePick ({}, { 10.0, 5.0 });
    Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
    EXPECT_EQ (Num (surface, "num_acc"), 100.0);
    EXPECT_EQ (Texts (surface, "cod_acc").back (), "kibuvo");

    Host::St ().reports.clear ();
    Gdl::ParamList before = Snapshot ();
    // No dialog is queued here: with 100 accessories the command reports and returns before it
    // opens one.
    EXPECT_EQ (Host::RunMenuCommand (PlaceAccessoriesCmd), NoError);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Host::St ().reports[0].text, GetResString (43));
    EXPECT_TRUE (Host::St ().reports[0].forUser);
    EXPECT_TRUE (Unchanged (before));

    // The hundredth row is the "kibuvo" just placed, so removing it must leave the 99 original
    // codes in order.
    Delete ({ DGTest::ListClick (5, 100, 10, 7), DGTest::Click (1) });
    EXPECT_EQ (Last (DeleteAccessoriesDlg).Item (5)->entries.size (), 100u);
    EXPECT_EQ (Num (surface, "num_acc"), 99.0);
    EXPECT_EQ (Texts (surface, "cod_acc"), codes);
}

TEST_F (Accessories, RemovingChosenAccessoriesCompactsTheRowsAndTexts)
{
    ThreeAccessories ();
    // Suspension is switched off first, so that finding it on at the end can only come from the
    // command.
    Host::St ().project.groupsSuspended = false;
    GSRootTest::ClearDebugLog ();
    // Only the first click hits an icon, in row 2. The others miss by one unit at x 4 and 18 and
    // at y 0 and 14, while the test that removes every accessory hits at (5, 1) and (17, 13).
    Delete ({ DGTest::ListClick (5, 2, 10, 7), DGTest::ListClick (5, 1, 4, 7), DGTest::ListClick (5, 3, 18, 7),
              DGTest::ListClick (5, 3, 10, 0), DGTest::ListClick (5, 3, 10, 14), DGTest::Click (1) });
    const DGTest::DialogState& d = Last (DeleteAccessoriesDlg);
    const DGTest::ItemState* list = d.Item (5);
    ASSERT_EQ (list->entries.size (), 3u);
    ASSERT_EQ (list->tabs.size (), 2u);
    EXPECT_EQ (list->tabs[0].begPos, 0);
    EXPECT_EQ (list->tabs[0].endPos, 23);
    EXPECT_EQ (list->tabs[0].justFlag, 0x0100);
    EXPECT_EQ (list->tabs[1].begPos, 24);
    EXPECT_EQ (list->tabs[1].endPos, 250 - 16);
    EXPECT_EQ (list->rowHeight, 15);
    EXPECT_EQ (list->entries[0].cells[1].text.ToUtf8 (), "Szellőzőcserép");
    EXPECT_EQ (list->entries[2].cells[1].text.ToUtf8 (), "Tetőkibúvó");
    EXPECT_EQ (list->entries[0].cells[0].icon.GetResourceId (), KeepIconId);
    EXPECT_EQ (list->entries[1].cells[0].icon.GetResourceId (), RemoveIconId);
    EXPECT_EQ (list->entries[2].cells[0].icon.GetResourceId (), KeepIconId);

    EXPECT_EQ (Num (surface, "num_acc"), 2.0);
    EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "szell", "kibuvo" }));
    EXPECT_EQ (Texts (surface, "mat_acc"), Strings ({ "kvoros", "kantracit" }));
    ASSERT_EQ (Rows (surface).size (), 2u);
    // The third accessory has moved up into the place of the removed second one, together with its
    // code and colour.
    ExpectRow (Rows (surface)[1], { 1, 3, 3, 0, 0, 0 });
    // 1 keeps an accessory and 0 removes it. The fourth flag lies past the three accessories and
    // is 0.
    const Int32 flags[4] = { 1, 0, 1, 0 };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (AccessoryKeepFlags[k], flags[k]);

    // Every click prints where it was; a click on the tick also its icon.
    std::vector<std::string> log;
    for (Int32 i = 0; i < GSRootTest::DebugLogCount (); ++i)
        log.push_back (GSRootTest::DebugLogLine (i));
    EXPECT_EQ (log, Strings ({ "DialKieg_Handler: x=10, y=7 \n", "DialKieg_Handler: listitem=2, iconid=-3 \n",
                               "DialKieg_Handler: x=4, y=7 \n", "DialKieg_Handler: x=18, y=7 \n",
                               "DialKieg_Handler: x=10, y=0 \n", "DialKieg_Handler: x=10, y=14 \n" }));
    // Removal leaves group suspension on.
    EXPECT_TRUE (Host::St ().project.groupsSuspended);
    EXPECT_EQ (Host::St ().rebuiltObjects, 1);
}

// Clicks the list at rows it does not have, right after the dialog opened.
Int16 ClickOutsideTheRows (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData)
{
    // The real handler goes first, so the list is already filled from the three accessories when
    // the clicks arrive.
    Int16 result = DialKieg_Handler (message, dialId, item, userData, msgData);
    if (message == DG_MSG_INIT) {
        // Rows count from 1, so with three accessories 0 is just before the list and 4 just after
        // it. The position (10, 7) would hit the icon, which leaves the row number as the only
        // reason to ignore the click.
        for (Int16 row : { Int16 (0), Int16 (4), Int16 (-1), Int16 (32000) }) {
            DGListClickData click = { row, 10, 7 };
            DialKieg_Handler (DG_MSG_CLICK, dialId, 5, userData, DGMessageData (&click));
        }
    }
    return result;
}

TEST_F (Accessories, AClickOnARowTheListDoesNotHaveDoesNothing)
{
    // The dialog is opened here without the menu command that would read a surface, so the count
    // it lists is set by hand.
    SurfaceAccessoryParams.num_acc = 3;
    GSRootTest::ClearDebugLog ();
    DGTest::QueueDialog (DeleteAccessoriesDlg, { DGTest::Click (1) });
#if SDV_HOST_VERSION >= 18
    Int16 result = DGModalDialog (OwnResourceModule (), DeleteAccessoriesDlg, OwnResourceModule (), ClickOutsideTheRows, -100);
#else
    // Here DGModalDialog takes no module argument, so the add-on's module is made the active one
    // for the call and the previous one is put back afterwards.
    GSResModule previous = RSSetActiveModule (OwnResourceModule ());
    Int16 result = DGModalDialog (DeleteAccessoriesDlg, ClickOutsideTheRows, -100);
    RSSetActiveModule (previous);
#endif
    EXPECT_EQ (result, 1);
    // Each of the four clicks prints its position and none prints an icon line, so none got as far
    // as a row.
    EXPECT_EQ (GSRootTest::DebugLogCount (), 4);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (AccessoryKeepFlags[k], 1);
    EXPECT_EQ (AccessoryChosen, AccessoryChosen_Keep);
}

TEST_F (Accessories, RemovingEveryAccessoryLeavesOneEmptyRow)
{
    ThreeAccessories ();
    // The first two clicks hit opposite corners of the icon. Row 3 is clicked three times and goes
    // to remove, keep and remove again, so an odd number of clicks removes it.
    Delete ({ DGTest::ListClick (5, 1, 5, 1), DGTest::ListClick (5, 2, 17, 13), DGTest::ListClick (5, 3, 11, 6),
              DGTest::ListClick (5, 3, 11, 6), DGTest::ListClick (5, 3, 11, 6), DGTest::Click (1) });
    EXPECT_EQ (Num (surface, "num_acc"), 0.0);
    EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "" }));
    EXPECT_EQ (Texts (surface, "mat_acc"), Strings ({ "" }));
    // The arrays are not left without rows: one zero row and one empty text stay, and num_acc
    // alone says that there are no accessories.
    EXPECT_EQ (Rows (surface), std::vector<Row> ({ Row {} }));

    // And without a dialog, through RemoveAllAccessories.
    ThreeAccessories ();
    EXPECT_EQ (RemoveAllAccessories (surface), NoError);
    EXPECT_EQ (Num (surface, "num_acc"), 0.0);
    EXPECT_EQ (Rows (surface), std::vector<Row> ({ Row {} }));
}

TEST_F (Accessories, CancellingOrChoosingNothingLeavesTheSurfaceAsItWas)
{
    ThreeAccessories ();
    Gdl::ParamList before = Snapshot ();
    // Starting with suspension off shows whether a cancelled placement leaves it on.
    Host::St ().project.groupsSuspended = false;
    Place ({ DGTest::Click (2) });
    EXPECT_FALSE (Host::St ().project.groupsSuspended);
    Delete ({ DGTest::ListClick (5, 1, 10, 7), DGTest::Click (2) });
    // The point input is cancelled: a single accessory's point, and the
    // second point of a line.
    HostInput::QueueCancel ({ { 11.0, 5.0 } });
    Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    HostInput::QueueCancel ();
    Place ({ DGTest::SelectListRow (5, 1), DGTest::Click (1) });
    // One request for the single accessory and two for the line. The start picked for the line
    // must be dropped when its end is cancelled.
    EXPECT_EQ (HostInput::Requests ().size (), 3u);
    EXPECT_EQ (HostInput::Requests ()[2].result, APIERR_CANCEL);
    // OK without a row chosen: no point input, no change, also after a
    // choice was made before.
    Place ({ DGTest::SelectListRow (5, 0), DGTest::Click (1) });
    // List row 0 stands for no choice. The count stays at three, so the accessory chosen in the
    // placement before is not used again.
    EXPECT_EQ (HostInput::Requests ().size (), 3u);
    EXPECT_TRUE (Unchanged (before));
    EXPECT_EQ (Host::CallCount ("HostChangeElements"), 0);
    EXPECT_EQ (Host::St ().rebuiltObjects, 0);
}

TEST_F (Accessories, ASurfaceThatCannotBeReadWholeIsLeftAloneWithoutAMessage)
{
    ThreeAccessories ();
    Gdl::ParamList before = Snapshot ();
    // EditAccessories is called directly and takes only a mode, so the selection check has to run
    // first to set SelectedSurfaceGuid.
    ASSERT_TRUE (ProperSelection ());
    for (const char* op : { "ACAPI_Element_Get", "ACAPI_Element_GetMemo", "ACAPI_LibPart_Search", "HostLibPartParams" }) {
        // Each pass breaks one of the calls that read the object. Any of them must end the edit
        // before it writes, since going on with a partial copy would overwrite good parameters.
        Host::FailOn (op, 1, APIERR_BADID);
        EXPECT_EQ (EditAccessories (AccessoryEditMode::DeleteAll), APIERR_GENERAL) << op;
    }
    EXPECT_TRUE (Unchanged (before));
    EXPECT_TRUE (DGTest::Alerts ().empty ());
    EXPECT_TRUE (Host::St ().reports.empty ());
    EXPECT_EQ (Host::CallCount ("HostChangeElements"), 0);
}

TEST_F (Accessories, AFailedWriteBackLeavesTheSurfaceAsItWas)
{
    Gdl::ParamList before = Snapshot ();
    // The accessory is chosen and its point picked before the write fails. The object must then
    // keep its old parameters and not be rebuilt.
    Host::FailOn ("HostChangeElements", 1, APIERR_GENERAL);
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
    EXPECT_TRUE (Unchanged (before));
    EXPECT_EQ (Host::St ().rebuiltObjects, 0);
    EXPECT_TRUE (DGTest::Alerts ().empty ());
}

TEST_F (Accessories, OnlyOneSelectedTileSurfaceIsAccepted)
{
    API_Guid second = PlaceSurface ();
    // The second tile surface alone makes this selection wrong, as the later one with a roof, a
    // wall and a ridge object is accepted.
    Host::Select ({ Host::AddRoof ({ Host::RoofTopPlane () }), surface, Host::AddElement (ElemType_Wall), second });
    Host::St ().reports.clear ();
    EXPECT_EQ (Host::RunMenuCommand (PlaceAccessoriesCmd), NoError);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Host::St ().reports[0].text, GetResString (10));
    // The GUID is set although the selection is refused, and holds the last tile surface found. It
    // is therefore only meaningful after ProperSelection has returned true.
    EXPECT_EQ (SelectedSurfaceGuid, second);
    EXPECT_EQ (Host::St ().openBrackets, 0);

    // One tile surface with roofs, walls and a ridge object is fine.
    Host::Select ({ Host::AddRoof ({ Host::RoofTopPlane () }), Host::AddElement (ElemType_Wall), PlaceRidge (), surface });
    EXPECT_TRUE (ProperSelection ());
    EXPECT_EQ (SelectedSurfaceGuid, surface);
    Host::FailOn ("HostSelectionGet", 1, APIERR_GENERAL);
    EXPECT_FALSE (ProperSelection ());
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    // rfind with position 0 matches only at the start, so the error text that follows the colon is
    // not compared.
    EXPECT_EQ (DGTest::Alerts ()[0].text.rfind ("\nProperSelection: error in ACAPI_Selection_Init: ", 0), 0u);
}

TEST_F (Accessories, ASurfaceChangedOutsideTheAddOnStaysWithinTheWorkingCopy)
{
    // More accessories than rows, and a count far past the limit.
    SetAccessories (surface, 250, { { 1, 1, 0, 0, 0, 0 }, { 1, 2, 0, 0, 0, 0 } }, { "szell" }, {});
    // No tile type has this name, and the index then falls back to 0, the first type.
    SetText (surface, "fam", "nincs_ilyen");
    Delete ({ DGTest::Click (1) });
    // The count of 250 is cut to the two rows that exist. Accepting without a removal writes the
    // corrected count back and fills the missing second code with an empty text.
    EXPECT_EQ (Last (DeleteAccessoriesDlg).Item (5)->entries.size (), 2u);
    EXPECT_EQ (CurrentTileIndex, 0);
    EXPECT_EQ (Num (surface, "num_acc"), 2.0);
    EXPECT_EQ (Texts (surface, "cod_acc"), Strings ({ "szell", "" }));
    // A negative count is taken as no accessories, so the list is empty.
    SetNum (surface, "num_acc", -5.0);
    Delete ({ DGTest::Click (1) });
    EXPECT_EQ (Last (DeleteAccessoriesDlg).Item (5)->entries.size (), 0u);
}

TEST_F (Accessories, TextsOfAnotherSurfaceNeverReachOneWithoutTextArrays)
{
    // Opening the dialog on this surface reads its codes and colours into the add-on. They must
    // not turn up when the other surface is read next.
    ThreeAccessories ();
    Delete ({ DGTest::Click (2) });
    // Its codes and colours are no text arrays: its one accessory has none.
    API_Guid other = PlaceSurface ({ 10.0, 5.0 });
    SetText (other, "fam", "hodfark");
    SetAccessories (other, 1, { { 1, 4, 4, 0, 0, 0 } }, {}, {});
    // This has to follow SetAccessories, which would write text arrays over it. A plain text has
    // no cells to read codes from.
    SetText (other, "cod_acc", "x");
    SetText (other, "mat_acc", "y");
    Host::Select ({ other });
    Delete ({ DGTest::Click (2) });
    EXPECT_EQ (Last (DeleteAccessoriesDlg).Item (5)->entries[0].cells[1].text.ToUtf8 (), "");
    HostInput::QueuePick ({}, { 11.0, 5.0 });
    Place ({ DGTest::SelectListRow (5, 3), DGTest::Click (1) });
    // The accessory that was there gets an empty code and colour, which keeps the new one's texts
    // at the second place, in step with its row.
    EXPECT_EQ (Texts (other, "cod_acc"), Strings ({ "", "kibuvo" }));
    EXPECT_EQ (Texts (other, "mat_acc"), Strings ({ "", "kantracit" }));
}

TEST_F (Accessories, TextArraysConvertEachTextByItsOwnUnits)
{
    // The texts lie one after another, each with its closing zero, and an empty text is a single
    // zero.
    char texts[AccessoryTextArea] = {};
    const char* parts[3] = { "ab", "\xC3\xA9", "" };        // UTF-8 e-acute
    // The texts are held in the default character code, in which e-acute may take one byte or
    // more, so it is converted instead of written out.
    std::string eAcute = GS::UniString ("\xC3\xA9", CC_UTF8).ToCStr (CC_Default);
    size_t at = 0;
    for (const char* p : { parts[0], eAcute.c_str (), parts[2] }) {
        std::memcpy (texts + at, p, std::strlen (p) + 1);
        at += std::strlen (p) + 1;
    }
    GSHandle h = MakeStringArrayHandle (texts, sizeof texts, 3);
    ASSERT_NE (h, nullptr);
    // "ab" takes 3 units with its zero, e-acute 2 and the empty text 1, which makes 6 however many
    // bytes e-acute had. The second text therefore starts at unit 3.
    ASSERT_EQ (BMGetHandleSize (h), Int32 (6 * sizeof (UniChar)));
    const UniChar* u = reinterpret_cast<const UniChar*> (*h);
    EXPECT_EQ (u[3], 0xE9);
    EXPECT_EQ (u[4], 0);
    char back[AccessoryTextArea] = {};
    ReadStringArray (back, sizeof back, h, 3);
    EXPECT_STREQ (NthText (back, sizeof back, 0), "ab");
    EXPECT_EQ (std::string (NthText (back, sizeof back, 1)), eAcute);
    EXPECT_STREQ (NthText (back, sizeof back, 2), "");
    // Only three texts are there, and an index past them gives an empty text.
    EXPECT_STREQ (NthText (back, sizeof back, 7), "");
    // A text that does not fit is cut and nothing is read past the value.
    char small[5];
    // The filling shows whether the last byte is really set to zero.
    std::memset (small, 'x', sizeof small);
    // Ten texts are asked for but the handle holds three, so its size has to end the reading. "ab"
    // uses 3 of the 5 bytes, and the 2 left hold e-acute only if it takes one byte; otherwise the
    // second text is empty.
    ReadStringArray (small, sizeof small, h, 10);
    EXPECT_STREQ (small, "ab");
    std::string second (small + 3);
    EXPECT_TRUE (second == eAcute || second.empty ()) << second;
    EXPECT_EQ (small[4], 0);
    // The handle belongs to the test, and the fixture checks at the end that none was left behind.
    BMKillHandle (&h);
}

}   // namespace
