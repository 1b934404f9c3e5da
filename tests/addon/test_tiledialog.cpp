// The tile dialog: its items, the mirrored pen controls, the snow-guard rule
// for OK, the low-pitch foil warning and the copy of the choice.
#include "AddOnFixture.hpp"

#include "DGTest.hpp"
#include "MenuDispatch.hpp"
#include "Settings.hpp"
#include "tools/CuttingLoss.hpp"
#include "tools/TileDialog.hpp"
#include "tools/TileSettings.hpp"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using DGTest::Action;

// This is 180 divided by pi.
constexpr double DegreesPerRadian = 57.29577951308232;

class TileDialog : public AddOnTest::AddOn {
protected:
    void SetUp () override
    {
        // The base fixture comes first, then the global settings are reset so that no choice of an
        // earlier test stays. The foil is the catalogue's second and the snow-guard mode its
        // first, which leaves OK disabled when the dialog opens.
        AddOnTest::AddOn::SetUp ();
        TileSettings = TileSettingsRecord ();
        std::snprintf (TileSettings.foliatip, sizeof TileSettings.foliatip, "nsk330");
        std::snprintf (TileSettings.hofogastip, sizeof TileSettings.hofogastip, "nincs");
        TileSettings.pen1 = 2;
        TileSettings.layer = 7;
    }

    Int16 Open (std::vector<Action> actions, DGUserData modify = 0)
    {
        // The actions must be queued before the dialog is started, because the modal call returns
        // only once one of them has closed it. The result is the number of the closing item, 1 for
        // OK and 2 for Cancel.
        DGTest::QueueDialog (TileDlg, std::move (actions));
#if SDV_HOST_VERSION >= 18
        return DGModalDialog (OwnResourceModule (), TileDlg, OwnResourceModule (), TileDlg_Handler, modify);
#else
        // These hosts take the dialog from the active resource module instead of a parameter, so
        // the add-on's module is made active for the call and the previous one put back.
        GSResModule previous = RSSetActiveModule (OwnResourceModule ());
        Int16 result = DGModalDialog (TileDlg, TileDlg_Handler, modify);
        RSSetActiveModule (previous);
        return result;
#endif
    }

    // The result is dereferenced unchecked, so a dialog must have run in the test before this is
    // called.
    const DGTest::DialogState& Last () { return *DGTest::LastDialog (TileDlg); }

    // A selected single-plane roof whose pitch is exactly 'degrees' for the check.
    void SelectRoofAt (double degrees)
    {
        double a = degrees / DegreesPerRadian;
        // Converting to radians and back can miss a limit by one rounding step, and 12.0 would
        // then fall below the limit of 12. The first loop steps up until the product reaches the
        // wanted degrees, the second steps down until it no longer exceeds them. For 0 neither
        // loop runs.
        while (a * DegreesPerRadian < degrees)
            a = std::nextafter (a, 1.0);
        while (a * DegreesPerRadian > degrees)
            a = std::nextafter (a, 0.0);
        API_Guid g = Host::AddRoof ({ Host::RoofTopPlane () });
        RoofPart& r = Host::FindElementToChange (g)->record.roof;
        r.roofKind = 0;
        r.angle = a;
        Host::St ().project.selection.push_back (g);
    }
};

// Items 6, 8, 17 and 19 hold the tile types, colours, foils and snow-guard modes, with rows
// counted from 1. No tile type is set yet, so the first one and its first colour are selected,
// while the foil is found by its code "nsk330" in row 2.
TEST_F (TileDialog, OpensOnTheCatalogueAndTheCurrentSettings)
{
    EXPECT_EQ (Open ({ Action (DGTest::Click (2)) }), 2);
    const DGTest::DialogState& d = Last ();
    const DGTest::ItemState* types = d.Item (6);
    ASSERT_EQ (types->entries.size (), 4u);
    EXPECT_EQ (types->entries[1].text.ToUtf8 (), "Vorlán Hullám");
    EXPECT_EQ (types->entries[1].icon.GetResourceId (), 32611);
    EXPECT_TRUE (types->entries[1].icon.IsKnown ());
    EXPECT_EQ (types->selected, 1);
    const DGTest::ItemState* colours = d.Item (8);
    ASSERT_EQ (colours->entries.size (), 3u);
    EXPECT_EQ (colours->entries[2].text.ToUtf8 (), "Vorlán Hódfarkú Grafit");
    EXPECT_EQ (colours->entries[2].image.GetResourceId (), 32702);
    EXPECT_EQ (colours->entries[2].imageArg, 4);
    EXPECT_EQ (colours->selected, 1);
    EXPECT_EQ (d.Item (13)->value, 2.0);
    EXPECT_EQ (d.Item (14)->value, 2.0);
    EXPECT_EQ (d.Item (14)->binding, UserControl_Pen);
    EXPECT_EQ (d.Item (11)->binding, UserControl_Layer);
    EXPECT_EQ (d.Item (11)->value, 7.0);
    EXPECT_EQ (d.Item (17)->selected, 2);          // "nsk330"
    EXPECT_EQ (d.Item (19)->selected, 1);
    EXPECT_FALSE (d.Item (1)->enabled);
    EXPECT_EQ (d.Item (3)->text.ToUtf8 (), "Alapbeállítás/Kiválasztás");
}

TEST_F (TileDialog, ModifyingShowsItsCaptionAndAnUnknownLayerBecomesOne)
{
    // The project has no layer 42. The dialog replaces it by 1 in the control and in the settings
    // themselves, and Cancel does not undo this.
    TileSettings.layer = 42;
    Open ({ DGTest::Click (2) }, 1);
    EXPECT_EQ (Last ().Item (3)->text.ToUtf8 (), "Kijelölt elem módosítása");
    EXPECT_EQ (Last ().Item (11)->value, 1.0);
    EXPECT_EQ (TileSettings.layer, 1);
}

TEST_F (TileDialog, PensMirrorEachOtherAndTrackingStoresNothing)
{
    // A finished change of either pen control updates the other and is stored at once, so pen1
    // becomes 7 although the dialog is cancelled. Tracking updates the other control only, so pen1
    // stays 9 at the end.
    Open ({ DGTest::SetValue (13, 7), DGTest::Click (2) });
    EXPECT_EQ (Last ().Item (14)->value, 7.0);
    EXPECT_EQ (TileSettings.pen1, 7);
    Open ({ DGTest::SetValue (14, 9), DGTest::Click (2) });
    EXPECT_EQ (Last ().Item (13)->value, 9.0);
    EXPECT_EQ (TileSettings.pen1, 9);
    Open ({ DGTest::Track (14, 12), DGTest::Click (2) });
    EXPECT_EQ (Last ().Item (13)->value, 12.0);
    EXPECT_EQ (TileSettings.pen1, 9);
}

TEST_F (TileDialog, OkIsUsableOnlyWithASnowGuardModeOtherThanTheFirst)
{
    // Going from row 3 back to row 1 must disable OK again, so the rule is applied on each change
    // and not just on the first.
    Open ({ DGTest::SelectPopup (19, 3), DGTest::SelectPopup (19, 1), DGTest::Click (2) });
    EXPECT_FALSE (Last ().Item (1)->enabled);
    EXPECT_EQ (Open ({ DGTest::SelectPopup (19, 2), DGTest::Click (1) }), 1);
}

TEST_F (TileDialog, AnotherTileTypeRefillsTheColoursWithoutASelection)
{
    TileSettings.pen1Changed = 0;
    // Choosing a tile type refills the colour list and leaves no row selected. OK still closes the
    // dialog, but without a colour there is no pair to copy.
    EXPECT_EQ (Open ({ DGTest::SelectPopup (6, 3), DGTest::SelectPopup (19, 2), DGTest::Click (1) }), 1);
    const DGTest::ItemState* colours = Last ().Item (8);
    ASSERT_EQ (colours->entries.size (), 3u);
    EXPECT_EQ (colours->entries[0].text.ToUtf8 (), "Vorlán Síkpala Antracit");
    EXPECT_EQ (colours->selected, 0);
    // Nothing was copied, not even the snow-guard mode.
    EXPECT_STREQ (TileSettings.hofogastip, "nincs");
    EXPECT_STREQ (TileSettings.fam, "");
}

TEST_F (TileDialog, OkCopiesTheChosenPairAndSetsTheFlags)
{
    EXPECT_EQ (Open ({ DGTest::SelectPopup (6, 2), DGTest::SelectListRow (8, 2), DGTest::SetValue (13, 5),
                       DGTest::SelectPopup (17, 3), DGTest::SelectPopup (19, 3), DGTest::Click (1) }), 1);
    const TileSettingsRecord& s = TileSettings;
    EXPECT_STREQ (s.fam, "hullam");
    EXPECT_STREQ (s.color, "sotetbarna");
    EXPECT_STREQ (s.gcstyp, "gerinc_hul");
    EXPECT_STREQ (s.typ, "egyszeru");
    // The size was read in single precision, so the expected value is 0.3f widened to double and
    // not 0.3.
    EXPECT_EQ (s.tile_x, double (0.3f));
    // The ridge type in the tile type's place, colour in the colour's place:
    // the second ridge type has one colour only, so its second is empty.
    EXPECT_STREQ (s.gcolor, "");
    EXPECT_EQ (s.pen1, 5);
    EXPECT_STREQ (s.foliatip, "nskald");
    EXPECT_STREQ (s.hofogastip, "racs");
    for (Int32 flag : { s.famChanged, s.colorChanged, s.typChanged, s.gcstypChanged, s.gcolorChanged, s.mat_panChanged,
                        s.panChanged, s.ratartChanged, s.pen1Changed })
        EXPECT_EQ (flag, 1);
}

TEST_F (TileDialog, TheFirstPairInTableOrderIsCopiedWhenRowTextsCoincide)
{
    // Two tile types of the same name and colour names.
    const char text[] =
        "[Csereptipusok]\nIker,egy,32610,0.2,0.3,sik\nIker,ketto,32610,0.4,0.5,sik\n\n"
        "[Szinek]\negy\nPiros,p1,32700\n\n[Szinek]\nketto\nPiros,p2,32700\n\n"
        "[Hofogas]\nNincs,h0\nVan,h1\n\n";
    ClearSettings ();
    ParseSettings (text, sizeof text - 1);
    // The second type and its colour are chosen, but the codes are found again by the texts shown.
    // Both types read "Iker" and "Piros", so the first match in the table gives "egy" and "p1".
    Open ({ DGTest::SelectPopup (6, 2), DGTest::SelectListRow (8, 1), DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    EXPECT_STREQ (TileSettings.fam, "egy");
    EXPECT_STREQ (TileSettings.color, "p1");
}

// Message 69 accepts two foils, nsk330 and nskald; message 70, for flatter roofs, accepts nskald
// alone.
const std::string Message69 =
    "A tetö hajlásszöge alacsony, az alkalmazástechnikai elöírások alapján csak a Nastrel KOR330 és Nastrel KALDERO "
    "fóliák használatát ajánljuk.\r\n\r\nÖn ezektöl eltéröt választott, biztos benne?";
const std::string Message70 =
    "A tetö hajlásszöge alacsony, az alkalmazástechnikai elöírások alapján csak a Nastrel KALDERO fólia használatát "
    "ajánljuk.\r\n\r\nÖn ettöl eltéröt választott, biztos benne?";

struct FoilCase {
    int         tileType;     // entry of popup 6
    double      degrees;
    int         foil;         // entry of popup 17: 1 nsknorm, 2 nsk330, 3 nskald
    Int16       message;      // 0: no warning
};

TEST_F (TileDialog, LowPitchFoilWarning)
{
    // Each profile has two limits, 12 and 16 degrees for the wavy one, 20 and 24 for the others.
    // Below the lower limit any foil but nskald gives 70; from there to below the upper one only
    // nsknorm gives 69; from the upper limit on there is no warning. So 15.99 with nsknorm warns
    // and 16.0 does not.
    const FoilCase cases[] = {
        // wavy profile
        { 2, 11.99, 2, 70 }, { 2, 11.99, 1, 70 }, { 2, 11.99, 3, 0 },
        { 2, 12.0, 2, 0 },   { 2, 12.0, 1, 69 },  { 2, 12.0, 3, 0 },
        { 2, 15.99, 1, 69 }, { 2, 15.99, 2, 0 },
        { 2, 16.0, 1, 0 },   { 2, 16.0, 2, 0 },   { 2, 16.0, 3, 0 },
        // any other profile
        { 1, 19.99, 2, 70 }, { 1, 19.99, 1, 70 }, { 1, 19.99, 3, 0 },
        { 1, 20.0, 2, 0 },   { 1, 20.0, 1, 69 },  { 1, 20.0, 3, 0 },
        { 1, 23.99, 1, 69 }, { 1, 23.99, 2, 0 },
        { 1, 24.0, 1, 0 },   { 1, 24.0, 2, 0 },   { 1, 24.0, 3, 0 },
        { 1, 0.0, 3, 0 },
    };
    for (const FoilCase& c : cases) {
        // The dialog takes the flattest selected roof, so the roof of the previous case must leave
        // the selection first.
        Host::St ().project.selection.clear ();
        SelectRoofAt (c.degrees);
        DGTest::ClearLogs ();
        Host::St ().reports.clear ();
        DGTest::QueueAlertAnswer (2);        // "Igen"
        Int16 result = Open ({ DGTest::SelectPopup (6, Int16 (c.tileType)), DGTest::SelectListRow (8, 1),
                               DGTest::SelectPopup (17, Int16 (c.foil)), DGTest::SelectPopup (19, 2), DGTest::Click (1) });
        EXPECT_EQ (result, 1);
        std::string label = std::to_string (c.tileType) + "/" + std::to_string (c.degrees) + "/" + std::to_string (c.foil);
        if (c.message == 0) {
            EXPECT_TRUE (DGTest::Alerts ().empty ()) << label;
            DGTest::ClearLogs ();
        } else {
            ASSERT_EQ (DGTest::Alerts ().size (), 1u) << label;
            const DGTest::AlertRecord& a = DGTest::Alerts ()[0];
            EXPECT_EQ (a.alertType, -2);
            EXPECT_EQ (a.title, "Vorlán hiba");
            EXPECT_EQ (a.text, c.message == 69 ? Message69 : Message70) << label;
            EXPECT_EQ (a.text2, "");
            EXPECT_EQ (a.eightBit, SDV_HOST_VERSION == 15);
            EXPECT_EQ (a.button1, "Nem");
            EXPECT_EQ (a.button2, "Igen");
            EXPECT_EQ (a.button3, "");
        }
        // The trace line depends on the foil alone: it is written for nskald at any pitch, and it
        // is not meant for the user.
        bool traced = !Host::St ().reports.empty () && Host::St ().reports[0].text == "kaldero foliat valasztott" &&
                      !Host::St ().reports[0].forUser;
        EXPECT_EQ (traced, c.foil == 3) << label;
    }
}

TEST_F (TileDialog, NemKeepsTheDialogOpenAndTheNextOkAsksAgain)
{
    // At 5 degrees with the preset nsk330 the check gives a warning. The first answer refuses and
    // keeps the dialog open, the second lets the next OK through. The settings are copied only
    // then, which famChanged shows.
    SelectRoofAt (5.0);
    DGTest::QueueAlertAnswer (1);            // "Nem"
    DGTest::QueueAlertAnswer (2);            // "Igen"
    TileSettings.famChanged = 0;
    EXPECT_EQ (Open ({ DGTest::SelectPopup (19, 2), DGTest::Click (1), DGTest::Click (1) }), 1);
    EXPECT_EQ (DGTest::Alerts ().size (), 2u);
    EXPECT_EQ (TileSettings.famChanged, 1);
}

TEST_F (TileDialog, TheFlattestLevelOfTheSelectedRoofsCountsAndEachRoofIsReadOnce)
{
    // The pitches are 30, 40 and 10 degrees. The smallest, 10, lies below the lower limit of 20
    // and gives message 70 for nsk330; 30 alone would give none.
    SelectRoofAt (30.0);
    API_Guid levels = Host::AddRoof ({ Host::RoofTopPlane (), Host::RoofTopPlane () });
    RoofPart& r = Host::FindElementToChange (levels)->record.roof;
    r.roofKind = 1;
    r.levelNum = 2;
    r.levelAngle[0] = 40.0 / DegreesPerRadian;
    r.levelAngle[1] = 10.0 / DegreesPerRadian;
    Host::St ().project.selection.push_back (levels);
    Host::St ().project.selection.push_back (levels);
    Host::St ().project.selection.push_back (Host::AddElement (ElemType_Wall));
    DGTest::QueueAlertAnswer (2);
    Open ({ DGTest::SelectPopup (17, 2), DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_NE (DGTest::Alerts ()[0].text.find ("csak a Nastrel KALDERO fólia"), std::string::npos);
    // Two reads for four selected elements: the roof listed twice is read once, and the wall is
    // passed over without being read.
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Get"), 2);
}

TEST_F (TileDialog, ASelectionWithoutRoofsNeverWarns)
{
    // Without a roof there is no pitch to compare, so even nsknorm, the foil that warns over the
    // widest range, gives no warning.
    Host::St ().project.selection.push_back (Host::AddElement (ElemType_Object));
    Open ({ DGTest::SelectPopup (17, 1), DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    EXPECT_TRUE (DGTest::Alerts ().empty ());
}

TEST_F (TileDialog, TheFoilLabelHasAPlainOOnTheSingleByteHosts)
{
    Open ({ DGTest::Click (2) });
#if SDV_HOST_VERSION <= 16
    EXPECT_EQ (Last ().Item (16)->text.ToUtf8 (), "Tetofólia típusa:");
#else
    EXPECT_EQ (Last ().Item (16)->text.ToUtf8 (), "Tetőfólia típusa:");
#endif
    EXPECT_EQ (Last ().Item (18)->text.ToUtf8 (), "Hófogás módja:");
}

// Without tile types, foils or snow-guard modes no pop-up has a selection:
// OK is usable, the check runs on an unnamed profile and foil, and nothing
// is copied.
TEST_F (TileDialog, AnEmptyCatalogueClosesWithOkAndCopiesNothing)
{
    // The fixture has loaded the sample catalogue already, so it is emptied here.
    ClearSettings ();
    SelectRoofAt (5.0);
    DGTest::QueueAlertAnswer (2);
    EXPECT_EQ (Open ({ DGTest::Click (1) }), 1);
    EXPECT_TRUE (Last ().Item (1)->enabled);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_NE (DGTest::Alerts ()[0].text.find ("csak a Nastrel KALDERO fólia"), std::string::npos);
    EXPECT_STREQ (TileSettings.foliatip, "nsk330");
    EXPECT_STREQ (TileSettings.fam, "");
}

// The cutting-loss edit keeps its value within 1.1 to 2.3 pieces per metre.
TEST_F (TileDialog, TheCuttingLossStaysWithinItsRange)
{
    const struct { double typed, stored; } cases[] = { { 3.0, 2.3 }, { 0.5, 1.1 }, { 1.1, 1.1 }, { 2.3, 2.3 }, { 1.75, 1.75 } };
    for (const auto& c : cases) {
        // The dialog's actions are queued first, as the menu command returns only after the dialog
        // has closed. Values outside the range are moved to its nearer end, and typing one leaves
        // the automatic switch off.
        DGTest::QueueDialog (CuttingLossDlg, { DGTest::SetValue (4, c.typed), DGTest::Click (1) });
        EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), NoError);
        EXPECT_DOUBLE_EQ (CuttingLoss, c.stored) << c.typed;
        EXPECT_EQ (CuttingLossAuto, 0);
    }
}

// The automatic switch decides the edit's state from the start: only Cancel
// is clicked, so what shows is what the dialog opened with.
TEST_F (TileDialog, TheCuttingLossEditOpensDisabledWhileTheLossIsAutomatic)
{
    // The value is set before item 7 switches the loss to automatic, so OK stores both. The second
    // dialog must still show 1.6 in the disabled edit.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::SetValue (4, 1.6), DGTest::Click (7), DGTest::Click (1) });
    EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), NoError);
    ASSERT_EQ (CuttingLossAuto, 1);
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), NoError);
    const DGTest::DialogState* d = DGTest::LastDialog (CuttingLossDlg);
    ASSERT_NE (d, nullptr);
    EXPECT_FALSE (d->Item (4)->enabled);
    EXPECT_DOUBLE_EQ (d->Item (4)->value, 1.6);
    EXPECT_EQ (d->Item (7)->value, 1.0);
}

// The first run through the menu puts its own defaults in place of the fixture's settings, so the
// foil shows row 1 and not row 2 for "nsk330".
TEST_F (TileDialog, TheFirstCommandOpensOnTheFirstFoilAndSnowGuardModeWithOkDisabled)
{
    DGTest::QueueDialog (TileDlg, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    EXPECT_EQ (Last ().Item (17)->selected, 1);
    EXPECT_EQ (Last ().Item (19)->selected, 1);
    EXPECT_FALSE (Last ().Item (1)->enabled);
    EXPECT_EQ (Last ().Item (6)->selected, 1);
    EXPECT_EQ (Last ().Item (8)->selected, 1);
}

// Of two foils with the current code the later is shown; without snow-guard
// modes OK starts usable and any foil change disables it.
TEST_F (TileDialog, TheLaterOfTwoEqualFoilsIsShownAndNoSnowGuardModesLeaveOkToTheFoil)
{
    const char text[] = "[Folia]\nElso,nsk330\nMasik,f2\nHarmadik,nsk330\nNegyedik,f4\n\n";
    ClearSettings ();
    ParseSettings (text, sizeof text - 1);
    Open ({ DGTest::Click (2) });
    // "nsk330" stands in rows 1 and 3, and the later match wins. The snow-guard pop-up is empty,
    // so its selection is 0.
    EXPECT_EQ (Last ().Item (17)->selected, 3);
    EXPECT_EQ (Last ().Item (19)->selected, 0);
    EXPECT_TRUE (Last ().Item (1)->enabled);
    Open ({ DGTest::SelectPopup (17, 2), DGTest::Click (2) });
    EXPECT_FALSE (Last ().Item (1)->enabled);
}

// A level count beyond the record's levels reads only the levels it holds.
TEST_F (TileDialog, ALevelCountBeyondTheRecordReadsOnlyItsLevels)
{
    API_Guid g = Host::AddRoof ({ Host::RoofTopPlane () });
    RoofPart& r = Host::FindElementToChange (g)->record.roof;
    r.roofKind = 1;
    // The count is one more than the array holds, while its real levels all have 40 degrees, above
    // both limits.
    r.levelNum = Int16 (RoofLevelMax + 1);
    for (double& a : r.levelAngle)
        a = 40.0 / DegreesPerRadian;
    // Taken as a level, 0.01 radians would be about 0.57 degrees and give a warning, so a read
    // beyond the array would show as an alert.
    r.thickness = 0.01;       // right behind the last level
    std::memset (r.idText, 0, sizeof r.idText);
    Host::St ().project.selection.push_back (g);
    Open ({ DGTest::SelectPopup (17, 1), DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    EXPECT_TRUE (DGTest::Alerts ().empty ());
}

}   // namespace
