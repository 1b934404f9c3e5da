// The roof-tiling command on selected tile-surface and ridge objects: their
// values read into the tile dialog, and the changes written back as the
// change flags say.
#include "SurfaceFixture.hpp"

#include "DGTest.hpp"
#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "Settings.hpp"
#include "tools/Accessories.hpp"
#include "tools/TileDialog.hpp"
#include "tools/TileObjects.hpp"
#include "tools/TileSettings.hpp"

#include <map>
#include <set>
#include <string>

namespace {

using namespace SurfaceTest;

// Runs the command on one surface and one ridge whose pens, tile sizes and other shared values
// mostly differ, so a test can tell which of the two a value was read from, and whether a write
// reached the right one.
class Modify : public AddOnTest::AddOn {
protected:
    void SetUp () override
    {
        AddOnTest::AddOn::SetUp ();
        // The settings are global and would otherwise carry values and change flags from one test
        // into the next.
        TileSettings = TileSettingsRecord ();
        // Position, angle and layer; the tests check later that a modification moves only the
        // layer.
        surface = PlaceSurface ({ 2.0, 3.0 }, 0.5, 7);
        SetText (surface, "fam", "hodfark");
        SetText (surface, "color", "antik");
        SetText (surface, "mat_pan", "vbarna");
        SetText (surface, "typ", "kettos");
        SetText (surface, "foliatip", "regi");
        SetText (surface, "hofogastip", "regi");
        SetNum (surface, "pan", 2.0);
        // The fraction is deliberate: reading the pen gives 3, so a surface that still holds 3.9
        // afterwards was not written to.
        SetNum (surface, "pen1", 3.9);
        SetNum (surface, "tile_x", 0.18);
        SetNum (surface, "tile_y", 0.41);
        SetNum (surface, "ratart", 0.5);
        ridge = PlaceRidge (7);
        SetText (ridge, "fam", "hodfark");
        SetText (ridge, "gcstyp", "gerinc_hod");
        SetText (ridge, "gcolor", "ggrafit");
        SetText (ridge, "typ", "kettos");
        SetText (ridge, "folia", "nskald");
        SetText (ridge, "hofogas", "racs");
        SetNum (ridge, "pen1", 3.0);
        SetNum (ridge, "ratart", 0.75);
        SetNum (ridge, "tile_x", 0.25);
        SetNum (ridge, "tile_y", 0.35);
    }

    // Looks in the message log for the tile dialog's first init message and returns the user data
    // sent with it: 1 when the dialog opened on values of selected tile objects, 0 when it opened
    // for a new tiling, and -1 when no such message was logged.
    DGUserData UserData ()
    {
        for (const DGTest::MessageRecord& m : DGTest::Messages ())
            if (m.dialId == TileDlg && m.message == DG_MSG_INIT)
                return m.userData;
        return -1;
    }

    // The actions are queued before the command because the dialog runs inside it and takes them
    // from the queue. Each script ends with a click on item 1 to accept or item 2 to cancel.
    void RunTiling (std::vector<DGTest::Action> actions)
    {
        DGTest::QueueDialog (TileDlg, std::move (actions));
        EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    }

    API_Guid surface = NullGuid;
    API_Guid ridge = NullGuid;
};

TEST_F (Modify, TheDialogOpensOnTheSelectedObjectsValues)
{
    API_Guid roof = Host::AddRoof ({ Host::RoofTopPlane () });
    // The ridge comes last on purpose: objects are read in this order, and for values that both
    // kinds have, the later one replaces the earlier, so ratart goes from 0.5 to 0.75. The roof
    // contributes no tile values.
    Host::Select ({ roof, surface, ridge });
    RunTiling ({ DGTest::Click (2) });
    EXPECT_EQ (UserData (), 1);
    const DGTest::DialogState& d = *DGTest::LastDialog (TileDlg);
    EXPECT_EQ (d.Item (3)->text, GS::UniString (GetResString (7), CC_Default));
    EXPECT_EQ (d.Item (6)->selected, 1);            // hodfark
    EXPECT_EQ (d.Item (8)->selected, 2);            // antik
    EXPECT_EQ (d.Item (13)->value, 3.0);            // the ridge's pen, read last
    EXPECT_EQ (d.Item (17)->selected, 3);           // the ridge's "nskald"
    EXPECT_EQ (d.Item (19)->selected, 3);           // "racs"
    EXPECT_EQ (d.Item (11)->value, 7.0);
    const TileSettingsRecord& s = TileSettings;
    EXPECT_STREQ (s.color, "antik");
    EXPECT_STREQ (s.mat_pan, "vbarna");
    EXPECT_STREQ (s.gcolor, "ggrafit");
    EXPECT_STREQ (s.typ, "kettos");
    EXPECT_EQ (s.pan, 2);
    EXPECT_DOUBLE_EQ (s.ratart, 0.75);        // the last object's
    // Tile sizes come from tile surfaces only, though the ridge is read last.
    EXPECT_DOUBLE_EQ (s.tile_x, 0.18);
    EXPECT_DOUBLE_EQ (s.tile_y, 0.41);
    // Cancelled: nothing changed, nothing tiled.
    EXPECT_EQ (Host::St ().openBrackets, 0);
    EXPECT_EQ (Host::CallCount ("HostChangeElements"), 0);
}

TEST_F (Modify, ATileSurfaceOfAnotherTypeOpensTheDialogOnIt)
{
    SetText (surface, "fam", "sikpala");
    SetText (surface, "color", "gesztenye");
    Host::Select ({ surface });
    RunTiling ({ DGTest::Click (2) });
    // The rows of popup 6 follow the tile types: "hodfark" is 1, "hullam" 2 and "sikpala" 3. The
    // colour row in item 8 depends on the type chosen there.
    EXPECT_EQ (DGTest::LastDialog (TileDlg)->Item (6)->selected, 3);
    EXPECT_EQ (DGTest::LastDialog (TileDlg)->Item (8)->selected, 3);
    // A surface's own foil and snow-guard codes are never read back.
    EXPECT_STREQ (TileSettings.foliatip, "nsknorm");
}

TEST_F (Modify, PensAreReadFromTheirLowSixteenBitsAndTextsAreCutToTheirFields)
{
    struct Case { double pen; Int32 read; };
    // The fraction is dropped towards zero, then the low sixteen bits are taken as a signed
    // number: 65539 is 65536 + 3 and gives 3, while 65535 has all sixteen bits set and gives -1.
    const Case cases[] = { { 3.9, 3 }, { -2.5, -2 }, { 65539.0, 3 }, { 65535.0, -1 } };
    Host::Select ({ surface });
    for (const Case& c : cases) {
        SetNum (surface, "pen1", c.pen);
        EXPECT_EQ (getCserep (&TileSettings), 1);
        EXPECT_EQ (TileSettings.pen1, c.read) << c.pen;
    }
    // The 100 letters come back as 63 and the 40 as 15, so an overlong text is shortened to its
    // field and still ends with a terminator.
    SetText (surface, "fam", std::string (100, 'f'));
    SetText (surface, "typ", std::string (40, 't'));
    EXPECT_EQ (getCserep (&TileSettings), 1);
    EXPECT_EQ (std::string (TileSettings.fam), std::string (63, 'f'));
    EXPECT_EQ (std::string (TileSettings.typ), std::string (15, 't'));
}

TEST_F (Modify, AnObjectOfAnotherPartGivesOnlyItsLayer)
{
    API_Guid other = Host::AddElement (ElemType_Object, 1, 0);
    // An index that belongs to neither the tile surface nor the ridge part. Such an object does
    // not count as a tile object, so the dialog opens for a new tiling, yet its layer is still
    // taken over.
    Object (other).record.object.libInd = 999;
    Host::Select ({ Host::AddRoof ({ Host::RoofTopPlane () }), other });
    RunTiling ({ DGTest::Click (2) });
    EXPECT_EQ (UserData (), 0);
    EXPECT_EQ (TileSettings.layer, 1);
    EXPECT_STREQ (TileSettings.color, "tegla");
}

TEST_F (Modify, OkAfterChangingOnlyThePenFoilAndLayerKeepsTheTileChoice)
{
    Host::Select ({ surface, ridge });
    // Item 13 is the pen, 11 the layer, 17 the foil and 19 the snow guard. None of them belongs to
    // the tile choice in items 6 and 8, so fam, color, typ and the ridge's own fields must survive
    // the OK.
    RunTiling ({ DGTest::SetValue (13, 9), DGTest::SetValue (11, 1), DGTest::SelectPopup (17, 2), DGTest::SelectPopup (19, 2),
                 DGTest::Click (1) });
    EXPECT_EQ (Host::CallCount ("HostChangeElements"), 2);
    EXPECT_EQ (Num (surface, "pen1"), 9.0);
    EXPECT_EQ (Num (ridge, "pen1"), 9.0);
    // The foil code goes to the surface only; the ridge's "folia" is checked below to be still
    // "nskald".
    EXPECT_EQ (Text (surface, "foliatip"), "nsk330");
    EXPECT_EQ (Text (surface, "hofogastip"), "sorban");
    EXPECT_EQ (Object (surface).record.header.layer, 1);
    EXPECT_EQ (Object (ridge).record.header.layer, 1);
    // The tile choice stays as the objects had it.
    EXPECT_EQ (Text (surface, "fam"), "hodfark");
    EXPECT_EQ (Text (surface, "color"), "antik");
    EXPECT_EQ (Text (surface, "typ"), "kettos");
    EXPECT_EQ (Num (surface, "pan"), 2.0);
    EXPECT_EQ (Text (ridge, "gcolor"), "ggrafit");
    EXPECT_EQ (Text (ridge, "gcstyp"), "gerinc_hod");
    EXPECT_EQ (Text (ridge, "folia"), "nskald");
    // Position and the rest of the record are as they were.
    EXPECT_EQ (Object (surface).record.object.pos.x, 2.0);
    EXPECT_EQ (Object (surface).record.object.angle, 0.5);
    EXPECT_EQ (Host::St ().openBrackets, 1);
}

TEST_F (Modify, NoTileChoiceKeepsEachObjectsOwnValuesWhateverEarlierCommandsLeft)
{
    // Two of each kind, with values of their own; the last one read of each
    // kind is what the settings hold when the dialog opens.
    API_Guid surface2 = PlaceSurface ({ 0.0, 0.0 }, 0.0, 7);
    SetText (surface2, "fam", "sikpala");
    SetText (surface2, "color", "gesztenye");
    SetNum (surface2, "pan", 3.0);
    API_Guid ridge2 = PlaceRidge (7);
    SetText (ridge2, "fam", "sikpala");
    SetText (ridge2, "gcolor", "gtegla");
    const std::vector<std::vector<DGTest::Action>> scripts = {
        { DGTest::SetValue (13, 9), DGTest::SelectPopup (19, 2), DGTest::Click (1) },
        // The colour list touched and left without a row is no choice either.
        { DGTest::SelectListRow (8, 1), DGTest::SelectListRow (8, 0), DGTest::SelectPopup (19, 2), DGTest::Click (1) },
    };
    // The call count runs on over both scripts, so the expected number grows by four, one change
    // for each selected object.
    int changes = 0;
    for (const std::vector<DGTest::Action>& script : scripts) {
        // The ridge colour and valley flags outlive earlier commands.
        TileSettings.gcolorChanged = 1;
        TileSettings.panChanged = 1;
        Host::Select ({ surface, ridge, surface2, ridge2 });
        // When the dialog opens, the settings hold pan 3 and "gtegla" from the objects read last.
        // If a stale flag were still set, the first surface's pan would turn from 2 to 3 and the
        // first ridge's colour from "ggrafit" to "gtegla".
        RunTiling (script);
        changes += 4;
        EXPECT_EQ (Host::CallCount ("HostChangeElements"), changes);
        EXPECT_EQ (Num (surface, "pan"), 2.0);
        EXPECT_EQ (Num (surface2, "pan"), 3.0);
        EXPECT_EQ (Text (surface, "fam"), "hodfark");
        EXPECT_EQ (Text (surface, "color"), "antik");
        EXPECT_EQ (Text (surface2, "fam"), "sikpala");
        EXPECT_EQ (Text (ridge, "gcolor"), "ggrafit");
        EXPECT_EQ (Text (ridge2, "gcolor"), "gtegla");
        EXPECT_EQ (Text (ridge, "fam"), "hodfark");
        EXPECT_EQ (Text (surface, "hofogastip"), "sorban");
    }
}

// One change flag with the names of the parameters it may write, separately for a surface and a
// ridge. An empty set means that the flag leaves that kind of object alone.
struct FlagCase {
    const char*           what;
    // A pointer to member, so that one loop can set whichever flag the row names.
    Int32 TileSettingsRecord::*flag;      // null: no flag set
    std::set<std::string> surface, ridge; // the parameters it writes
};

// Each flag alone, after the objects were read and the settings changed: the
// parameters it names take the settings' values, every other keeps the
// object's own; a surface always gets the two codes, every object the layer.
TEST_F (Modify, EachChangeFlagWritesItsOwnParametersAndASurfaceAlwaysItsCodes)
{
    typedef TileSettingsRecord S;
    // The tile type brings the tile sizes with it, so famChanged covers three parameters on both
    // kinds. The first row sets no flag and shows what is written regardless.
    const FlagCase cases[] = {
        { "none", nullptr, {}, {} },
        { "fam", &S::famChanged, { "fam", "tile_x", "tile_y" }, { "fam", "tile_x", "tile_y" } },
        { "color", &S::colorChanged, { "color" }, {} },
        { "mat_pan", &S::mat_panChanged, { "mat_pan" }, {} },
        { "pan", &S::panChanged, { "pan" }, {} },
        { "pen1", &S::pen1Changed, { "pen1" }, { "pen1" } },
        { "ratart", &S::ratartChanged, { "ratart" }, { "ratart" } },
        { "typ", &S::typChanged, { "typ" }, { "typ" } },
        { "gcstyp", &S::gcstypChanged, {}, { "gcstyp" } },
        { "gcolor", &S::gcolorChanged, {}, { "gcolor" } },
    };
    // Before and after, every value its own.
    const std::map<std::string, std::pair<std::string, std::string>> surfaceTexts = {
        { "fam", { "hodfark", "fam-a" } }, { "color", { "antik", "color-b" } }, { "mat_pan", { "vbarna", "matpan-c" } },
        { "typ", { "kettos", "typ-f" } },
    };
    const std::map<std::string, std::pair<double, double>> surfaceNumbers = {
        { "pan", { 2.0, 4.0 } }, { "pen1", { 3.9, 7.0 } }, { "tile_x", { 0.18, 0.211 } }, { "tile_y", { 0.41, 0.377 } },
        { "ratart", { 0.5, 0.053 } },
    };
    // Equal values in a pair, as for "folia" and "hofogas", mean that no flag may change the
    // parameter.
    const std::map<std::string, std::pair<std::string, std::string>> ridgeTexts = {
        { "fam", { "hodfark", "fam-a" } }, { "gcstyp", { "gerinc_hod", "gcstyp-g" } }, { "gcolor", { "ggrafit", "gcolor-h" } },
        { "typ", { "kettos", "typ-f" } }, { "folia", { "nskald", "nskald" } }, { "hofogas", { "racs", "racs" } },
    };
    const std::map<std::string, std::pair<double, double>> ridgeNumbers = {
        { "pen1", { 3.0, 7.0 } }, { "ratart", { 0.75, 0.053 } }, { "tile_x", { 0.25, 0.211 } }, { "tile_y", { 0.35, 0.377 } },
    };
    // Each case writes to the objects, so their parameters are kept here and put back at the start
    // of every round. The layer is in the element header, outside these lists, and is reset
    // separately.
    const Gdl::ParamList surfaceBefore = Object (surface).params, ridgeBefore = Object (ridge).params;
    for (const FlagCase& c : cases) {
        SCOPED_TRACE (c.what);
        Object (surface).params = surfaceBefore;
        Object (ridge).params = ridgeBefore;
        Object (surface).record.header.layer = 7;
        Object (ridge).record.header.layer = 7;
        Host::Select ({ surface, ridge });
        // Reading has to come before the settings are changed, as it would overwrite the distinct
        // values. It also brings in the ridge's "racs", which the snow-guard check below relies
        // on.
        EXPECT_EQ (getCserep (&TileSettings), 1);
        TileSettingsRecord& s = TileSettings;
        // The flag from the previous round is cleared by hand, so that exactly one flag, or none,
        // is set when DoModify runs.
        s.famChanged = s.colorChanged = s.pen1Changed = s.typChanged = s.gcstypChanged = 0;
        s.gcolorChanged = s.mat_panChanged = s.panChanged = s.ratartChanged = 0;
        if (c.flag != nullptr)
            s.*c.flag = 1;
        // The snow-guard type is left as it is.
        AddOnTest::SetDistinctTileValues (&s);
        // Differs from the 7 on both objects; it has no flag and must arrive in every round.
        s.layer = 1;
        DoModify (&s);
        // A parameter named in the case's set must hold the second value of its pair, any other
        // the first: under "fam" the surface's tile_x becomes 0.211 while its pen1 stays 3.9.
        for (const auto& t : surfaceTexts)
            EXPECT_EQ (Text (surface, t.first.c_str ()), c.surface.count (t.first) ? t.second.second : t.second.first) << t.first;
        for (const auto& n : surfaceNumbers)
            EXPECT_EQ (Num (surface, n.first.c_str ()), c.surface.count (n.first) ? n.second.second : n.second.first) << n.first;
        for (const auto& t : ridgeTexts)
            EXPECT_EQ (Text (ridge, t.first.c_str ()), c.ridge.count (t.first) ? t.second.second : t.second.first) << t.first;
        for (const auto& n : ridgeNumbers)
            EXPECT_EQ (Num (ridge, n.first.c_str ()), c.ridge.count (n.first) ? n.second.second : n.second.first) << n.first;
        EXPECT_EQ (Text (surface, "foliatip"), "folia-d");
        // The snow-guard code as read from the ridge's "hofogas".
        EXPECT_EQ (Text (surface, "hofogastip"), "racs");
        EXPECT_EQ (Object (surface).record.header.layer, 1);
        EXPECT_EQ (Object (ridge).record.header.layer, 1);
    }
}

TEST_F (Modify, AnotherTileTypeRewritesSurfacesAndRidgesAndTakesOffTheOldAccessories)
{
    // One accessory on a surface of the old type "hodfark". The row, code and material arrays all
    // have to be cleared when the type changes.
    SetAccessories (surface, 1, { { 1, 2, 0, 0, 0, 0 } }, { "szell" }, { "kvoros" });
    // A selected surface of the new type keeps its accessories, and so does
    // one that is not selected.
    API_Guid same = PlaceSurface ();
    SetText (same, "fam", "hullam");
    // The same material and pan as on the first surface, so that one loop can check for both that
    // a new tile type leaves these two alone.
    SetText (same, "mat_pan", "vbarna");
    SetNum (same, "pan", 2.0);
    SetAccessories (same, 1, { { 1, 5, 0, 0, 0, 0 } }, { "hofogo" }, { "kfekete" });
    API_Guid unselected = PlaceSurface ();
    SetText (unselected, "fam", "hodfark");
    SetAccessories (unselected, 1, { { 1, 7, 0, 0, 0, 0 } }, { "szell" }, { "kbarna" });
    Host::Select ({ surface, same, ridge });
    // Picks "hullam", its first colour "natur" and the second snow guard, then accepts.
    RunTiling ({ DGTest::SelectPopup (6, 2), DGTest::SelectListRow (8, 1), DGTest::SelectPopup (19, 2), DGTest::Click (1) });

    for (const API_Guid& g : { surface, same }) {
        EXPECT_EQ (Text (g, "fam"), "hullam");
        EXPECT_EQ (Text (g, "color"), "natur");
        // The sizes pass through a float: 0.3f widened to double is about 0.300000012, so an exact
        // comparison with 0.3 would fail.
        EXPECT_EQ (Num (g, "tile_x"), double (0.3f));
        EXPECT_EQ (Num (g, "tile_y"), double (0.42f));
        EXPECT_EQ (Text (g, "typ"), "egyszeru");
        EXPECT_EQ (Text (g, "mat_pan"), "vbarna");
        EXPECT_EQ (Num (g, "pan"), 2.0);
    }
    EXPECT_EQ (Text (ridge, "fam"), "hullam");
    // The ridge follows the new type with values of its own: the ridge tile changes from
    // "gerinc_hod" to "gerinc_hul", and the colour is "gnatur" where the surfaces have "natur".
    EXPECT_EQ (Text (ridge, "gcstyp"), "gerinc_hul");
    EXPECT_EQ (Text (ridge, "gcolor"), "gnatur");
    EXPECT_EQ (Num (ridge, "tile_x"), double (0.3f));
    EXPECT_EQ (Text (ridge, "typ"), "egyszeru");

    // Taking off the accessories sets the count to 0 but leaves one blank entry in each array
    // checked here, not an array without entries.
    EXPECT_EQ (Num (surface, "num_acc"), 0.0);
    EXPECT_EQ (Texts (surface, "cod_acc"), std::vector<std::string> ({ "" }));
    EXPECT_EQ (Rows (surface), std::vector<Row> ({ Row {} }));
    // This surface was already "hullam", so its type did not change and its accessory stays,
    // although its colour and sizes were rewritten.
    EXPECT_EQ (Num (same, "num_acc"), 1.0);
    EXPECT_EQ (Texts (same, "cod_acc"), std::vector<std::string> ({ "hofogo" }));
    EXPECT_EQ (Num (unselected, "num_acc"), 1.0);
    EXPECT_EQ (Texts (unselected, "mat_acc"), std::vector<std::string> ({ "kbarna" }));
    EXPECT_EQ (Text (unselected, "fam"), "hodfark");
}

TEST_F (Modify, AnObjectThatCannotBeReadStopsTheRestAndAnUnreadableMemoSkipsOne)
{
    API_Guid second = PlaceSurface ();
    Host::Select ({ surface, second });
    EXPECT_EQ (getCserep (&TileSettings), 1);
    TileSettings.pen1 = 11;
    TileSettings.pen1Changed = 1;

    // The count starts here, so the second read from now on fails, which is that of the second
    // surface. The first has been written by then and keeps pen 11; the second still has its
    // original 2.
    Host::FailOn ("ACAPI_Element_Get", 2, APIERR_BADID);
    DoModify (&TileSettings);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text.rfind ("\nDoModify: error in ACAPI_Element_Get: ", 0), 0u);
    EXPECT_EQ (Num (surface, "pen1"), 11.0);
    EXPECT_EQ (Num (second, "pen1"), 2.0);

    TileSettings.pen1 = 12;
    // A memo that cannot be read skips just that object: the first surface stays at 11, and the
    // loop goes on to give the second one 12. The pen flag is still set from above.
    Host::FailOn ("ACAPI_Element_GetMemo", 1, APIERR_MEMFULL);
    DoModify (&TileSettings);
    EXPECT_EQ (Num (surface, "pen1"), 11.0);
    EXPECT_EQ (Num (second, "pen1"), 12.0);
}

TEST_F (Modify, SelectionFailuresAreReported)
{
    Host::FailOn ("HostSelectionGet", 1, APIERR_GENERAL);
    DoModify (&TileSettings);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text.rfind ("\nDoModify: error in ACAPI_Selection_Init: ", 0), 0u);

    // The fault applied to one call only, so the selection is read this time and found empty. That
    // leads to a report to the user, not to another alert.
    DoModify (&TileSettings);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Host::St ().reports[0].text, "No selection!");
    EXPECT_TRUE (Host::St ().reports[0].forUser);

    // Reading the selected objects fails: message 24 and a new tiling.
    Host::Select ({ surface });
    Host::FailOn ("ACAPI_Element_Get", 1, APIERR_BADID);
    EXPECT_EQ (getCserep (&TileSettings), 0);
    ASSERT_EQ (DGTest::Alerts ().size (), 2u);
    EXPECT_EQ (DGTest::Alerts ()[1].text.rfind ("\ngetCserep: error in ACAPI_Element_Get: ", 0), 0u);
    // Unlike DoModify, getCserep stays silent when the selection itself cannot be read: it returns
    // 0 and the number of alerts remains 2.
    Host::FailOn ("HostSelectionGet", 1, APIERR_GENERAL);
    EXPECT_EQ (getCserep (&TileSettings), 0);
    EXPECT_EQ (DGTest::Alerts ().size (), 2u);
}

}   // namespace
