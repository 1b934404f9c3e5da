// The menu handler: refusals, the library check, the first-command
// defaults, group suspension, the story and the routing of the commands.
#include "AddOnFixture.hpp"
#include "TestPlanes.hpp"

#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "AddOnEntry.hpp"
#include "Settings.hpp"
#include "TempLibrary.hpp"
#include "DGTest.hpp"
#include "geometry/Obstacles.hpp"
#include "tools/CuttingLoss.hpp"
#include "tools/Dummies.hpp"
#include "tools/TilePlacement.hpp"
#include "tools/TileSettings.hpp"

#include <cstring>
#include <string>

namespace {

using Menu = AddOnTest::AddOn;

// Report texts arrive in the default character code, while the accented literals here are compared
// as UTF-8, so a report is converted before the comparison. Alert texts are compared as they come.
std::string Utf8 (const std::string& text)
{
    return GS::UniString (text.c_str (), CC_Default).ToUtf8 ();
}

// Messages sent to a dialog's handler with the given message number.
int MessagesTo (Int16 dialId, Int16 message)
{
    // Counts over the whole message record, so a test that opens the same dialog twice gets the
    // sum of both runs.
    int n = 0;
    for (const DGTest::MessageRecord& m : DGTest::Messages ())
        if (m.dialId == dialId && m.message == message)
            ++n;
    return n;
}

// The host calls the handler only for the ids it registered; an unknown id
// reaches it only this way.
GSErrCode RunUnknownCommand ()
{
    // The zeroed block carries nothing but the id. Calling the handler directly also hands back
    // its own return code.
    MenuParams params = {};
    params.menuResID = 32000;
    return HandleMenuCommand (&params);
}

// Takes the user data from the first init message of the dialog. The result 0 can also mean that
// the dialog never opened, so a check for 0 needs a MessagesTo check beside it.
DGUserData UserDataOf (Int16 dialId)
{
    for (const DGTest::MessageRecord& m : DGTest::Messages ())
        if (m.dialId == dialId && m.message == DG_MSG_INIT)
            return m.userData;
    return 0;
}

TEST_F (Menu, TheOpenPaletteRefusesEveryCommandAndChangesNothing)
{
    PaletteOpenFlag = true;
    for (Int16 cmd : { PlaceTilesCmd, PlaceAccessoriesCmd, DeleteAccessoriesCmd, CuttingLossCmd }) {
        Host::St ().reports.clear ();
        // The call log keeps growing over the loop, so its size is noted before each command,
        // while the reports are cleared to make the count of 1 belong to this command alone.
        size_t calls = Host::St ().calls.size ();
        EXPECT_EQ (Host::RunMenuCommand (cmd), NoError);
        ASSERT_EQ (Host::St ().reports.size (), 1u);
        EXPECT_TRUE (Host::St ().reports[0].forUser);
        EXPECT_EQ (Utf8 (Host::St ().reports[0].text), "Az élek véglegesítése közben nem lehet újabb cserepezést indítani.");
        // Only the report reached the host.
        EXPECT_EQ (Host::St ().calls.size (), calls + 1);
    }
    EXPECT_TRUE (FirstRunFlag);
    EXPECT_EQ (Host::St ().keepLoadedCalls, 0);
    EXPECT_TRUE (DGTest::Messages ().empty ());
    PaletteOpenFlag = false;
}

TEST_F (Menu, AFailingLibraryCheckReturnsItsCodeAndDelaysTheDefaults)
{
    // Makes the library lookup itself fail, which is a different case from a lookup that succeeds
    // and does not find the library.
    Host::FailOn ("ACAPI_Environment:GLIB", 1, APIERR_MEMFULL);
    EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), APIERR_MEMFULL);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text, "\nHiányzik a szükséges könyvtár: VorlanTmp.lib: -2130313214 APIERR_MEMFULL");
    // A failed lookup must not be taken for "not found": no attempt to add the library follows it.
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 0);
    EXPECT_TRUE (FirstRunFlag);
    EXPECT_EQ (Host::St ().keepLoadedCalls, 0);
    EXPECT_EQ (MessagesTo (CuttingLossDlg, DG_MSG_INIT), 0);

    // The next command gets through and runs the defaults.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), NoError);
    EXPECT_FALSE (FirstRunFlag);
    EXPECT_DOUBLE_EQ (CuttingLoss, 2.0);
    EXPECT_EQ (Host::St ().keepLoadedCalls, 1);
}

TEST_F (Menu, TheLibraryIsAddedOnceAndThenFound)
{
    // An unknown id still goes through the library check but opens no dialog, which makes it the
    // shortest way to exercise the check.
    EXPECT_EQ (RunUnknownCommand (), NoError);
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 1);
    ASSERT_EQ (Host::St ().project.libraries.size (), 1u);
    EXPECT_EQ (Host::St ().project.libraries[0], TempLibraryLocation);

    EXPECT_EQ (RunUnknownCommand (), NoError);
    // The lookup runs on each command, not just the first: two commands give two GLIB calls, while
    // ALIB stays at 1 because the second lookup finds the library.
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "GLIB"), 2);
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 1);
}

TEST_F (Menu, ALibraryOfTheSameNameElsewhereDoesNotCount)
{
    // Builds the same file name one folder above the add-on's folder, so that only the path
    // differs.
    IO::Location elsewhere = AddOnFolder;
    elsewhere.DeleteLastLocalName ();
    elsewhere.AppendToLocal (IO::Name ("VorlanTmp.lib"));
    ASSERT_NE (elsewhere, TempLibraryLocation);
    Host::St ().project.libraries.push_back (elsewhere);
    EXPECT_EQ (RunUnknownCommand (), NoError);
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "ALIB"), 1);
    // The match is on the full location, not on the file name: the entry placed here stays and the
    // add-on's own library is added as the second.
    EXPECT_EQ (Host::St ().project.libraries.size (), 2u);
}

TEST_F (Menu, AMissingLibraryFileReachesTheHostAsTheAddError)
{
    // The location is a global that other tests compare with, so it is saved and put back. The
    // checks in between are EXPECTs, which do not leave the function, so the last line is reached
    // even when one fails.
    IO::Location saved = TempLibraryLocation;
    TempLibraryLocation = AddOnFolder;
    TempLibraryLocation.AppendToLocal (IO::Name ("NoSuchLibrary.lib"));
    // The lookup succeeds without a match here, so the code returned is the one from adding the
    // library. As with a failed lookup, the first-run work stays due.
    EXPECT_EQ (Host::RunMenuCommand (CuttingLossCmd), APIERR_NOLIB);
    EXPECT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_TRUE (FirstRunFlag);
    TempLibraryLocation = saved;
}

TEST_F (Menu, AnUnknownMenuIdStillChecksTheLibrarySetsDefaultsAndStaysLoaded)
{
    EXPECT_EQ (RunUnknownCommand (), NoError);
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "GLIB"), 1);
    EXPECT_FALSE (FirstRunFlag);
    EXPECT_DOUBLE_EQ (CuttingLoss, 2.0);
    EXPECT_EQ (CuttingLossAuto, 0);
    EXPECT_STREQ (TileSettings.foliatip, "nsknorm");
    EXPECT_STREQ (TileSettings.hofogastip, "nincs");
    EXPECT_EQ (Host::St ().keepLoadedCalls, 1);
    // Group suspension belongs to the individual commands, so an id that matches none of them
    // leaves it untouched.
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "SUSP"), 0);
}

// The group suspension state set before a command and the state expected once it has returned.
struct SuspensionCase {
    Int16 command;
    bool  before;
    bool  after;
};

TEST_F (Menu, GroupSuspensionAfterEachCommand)
{
    // Placing tiles or accessories puts back the state it found, whether off or on. Deleting
    // accessories ends with suspension on from either start, even though its selection is refused
    // here. The cutting loss command does not touch the state.
    const SuspensionCase cases[] = {
        { PlaceTilesCmd, false, false },
        { PlaceTilesCmd, true, true },
        { PlaceAccessoriesCmd, false, false },
        { PlaceAccessoriesCmd, true, true },
        { DeleteAccessoriesCmd, false, true },
        { DeleteAccessoriesCmd, true, true },
        { CuttingLossCmd, false, false },
    };
    for (const SuspensionCase& c : cases) {
        Host::St ().project.groupsSuspended = c.before;
        Host::St ().reports.clear ();
        // A dialog answer is queued only for the two commands that open a dialog here; the
        // accessory commands end at the refused selection.
        if (c.command == PlaceTilesCmd)
            DGTest::QueueDialog (32504, { DGTest::Click (2) });
        if (c.command == CuttingLossCmd)
            DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (2) });
        EXPECT_EQ (Host::RunMenuCommand (c.command), NoError);
        EXPECT_EQ (Host::St ().project.groupsSuspended, c.after) << c.command << " from " << c.before;
        if (c.command == PlaceAccessoriesCmd || c.command == DeleteAccessoriesCmd) {
            // No tile surface is selected: the selection is refused.
            ASSERT_EQ (Host::St ().reports.size (), 1u);
            EXPECT_EQ (Utf8 (Host::St ().reports[0].text), "Nem megfelelö kijelölés: egyszerre csak egy cserépfelület lehet kijelölve!");
        }
    }
    // Neither a cancelled dialog nor a refused selection opens a change bracket.
    EXPECT_EQ (Host::St ().openBrackets, 0);
}

TEST_F (Menu, FailingToSuspendGroupsEndsTheCommand)
{
    Host::FailOn ("ACAPI_Element_Tool:SUSP", 1, APIERR_GENERAL);
    // The failure shows in the report, not in the return code: the handler still answers NoError
    // and still asks to be kept loaded.
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Host::St ().reports[0].text, "ACAPI_Element_Tool: Error in APITool_SuspendGroups");
    // The command stops before the story query and before the dialog, so no dialog answer is
    // queued.
    EXPECT_EQ (MessagesTo (32504, DG_MSG_INIT), 0);
    EXPECT_EQ (Host::CallCount ("ACAPI_Environment", "GSTO"), 0);
    EXPECT_EQ (Host::St ().keepLoadedCalls, 1);
}

TEST_F (Menu, AFailingStoryQueryEndsTilingWithSuspensionSwitchedBack)
{
    Host::FailOn ("ACAPI_Environment:GSTO", 1, APIERR_GENERAL);
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Utf8 (Host::St ().reports[0].text), "A cserepezö modul hibát észlelt és kilépett.");
    // Suspension was already switched on when the story query failed, so this early exit has to
    // switch it back just as the normal end does.
    EXPECT_FALSE (Host::St ().project.groupsSuspended);
    EXPECT_EQ (MessagesTo (32504, DG_MSG_INIT), 0);
    EXPECT_EQ (Host::St ().keepLoadedCalls, 1);
}

TEST_F (Menu, TilingDefaultsComeFromTheCatalogueAndTheHost)
{
    // A marker for the story query: the 1 has to turn up in CurrentStory below.
    Host::St ().project.activeStory = 1;
    // Values planted to see which fields the defaults overwrite. Only famChanged goes back to 0;
    // the other two flags and ratart come through unchanged, so the record is not wiped as a
    // whole.
    TileSettings.gcolorChanged = 1;
    TileSettings.panChanged = 1;
    TileSettings.famChanged = 1;
    TileSettings.ratart = 0.25;
    DGTest::QueueDialog (32504, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);

    const TileSettingsRecord& s = TileSettings;
    EXPECT_STREQ (s.fam, "hodfark");
    EXPECT_STREQ (s.color, "tegla");
    EXPECT_STREQ (s.gcstyp, "gerinc_hod");
    EXPECT_STREQ (s.gcolor, "gtegla");
    EXPECT_STREQ (s.typ, "korona");
    EXPECT_STREQ (s.mat_pan, "vvoros");
    EXPECT_EQ (s.pan, 1);
    EXPECT_EQ (s.pen1, 2);
    EXPECT_EQ (s.shedRidgeObjects, 0);
    // The sizes pass through float, and the comparison is exact. 0.18f widened to double is about
    // 0.18000000715, so a plain 0.18 would not match.
    EXPECT_EQ (s.tile_x, double (0.18f));
    EXPECT_EQ (s.tile_y, double (0.38f));
    EXPECT_EQ (s.layer, 7);
    EXPECT_EQ (s.famChanged, 0);
    EXPECT_EQ (s.gcolorChanged, 1);
    EXPECT_EQ (s.panChanged, 1);
    EXPECT_DOUBLE_EQ (s.ratart, 0.25);
    EXPECT_EQ (CurrentStory, 1);
    // Shows that the dialog did open, without which the user data of 0 on the next line would
    // prove nothing.
    EXPECT_EQ (MessagesTo (32504, DG_MSG_INIT), 1);
    EXPECT_EQ (UserDataOf (32504), 0);
}

// Suspension first, then the defaults and the default layer, then the
// story; the tiling itself runs inside the change bracket.
TEST_F (Menu, TheTilingCommandTakesItsStepsInOrder)
{
    // Reduces the host's call log to the watched calls, keeping their order and repeats. A call
    // with a selector is matched as "operation:selector", so the different ACAPI_Environment calls
    // stay apart.
    auto steps = [] {
        const char* const watched[] = { "ACAPI_Environment:ISSG", "ACAPI_Element_Tool:SUSP", "ACAPI_Element_GetDefaults",
                                        "ACAPI_Environment:GSTO", "HostOpenChangeBracket", "HostReportText",
                                        "HostCloseChangeBracket", "HostKeepLoaded" };
        std::vector<std::string> seen;
        for (const Host::CallRecord& c : Host::St ().calls) {
            std::string name = c.selector.empty () ? c.operation : c.operation + ":" + c.selector;
            for (const char* w : watched)
                if (name == w)
                    seen.push_back (name);
        }
        return seen;
    };
    // With nothing selected the tiling only reports "No selection!".
    DGTest::QueueDialog (32504, { DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    // The suspension state is read before it is changed, and the second SUSP call switches it back
    // after the bracket has closed. The report falls inside the bracket.
    EXPECT_EQ (steps (), std::vector<std::string> ({ "ACAPI_Environment:ISSG", "ACAPI_Element_Tool:SUSP", "ACAPI_Element_GetDefaults",
                                                     "ACAPI_Environment:GSTO", "HostOpenChangeBracket", "HostReportText",
                                                     "HostCloseChangeBracket", "ACAPI_Element_Tool:SUSP", "HostKeepLoaded" }));

    // Stopped at the story, the defaults and the layer are in already;
    // stopped at the suspension, neither is.
    const struct { const char* fault; const char* fam; Int16 layer; } stops[] = {
        { "ACAPI_Environment:GSTO", "hodfark", 7 },
        { "ACAPI_Element_Tool:SUSP", "x", 99 },
    };
    // The values "x" and 99 are markers that the defaults would overwrite. With the story query
    // failing they become "hodfark" and 7; with the suspension failing they survive.
    for (const auto& c : stops) {
        Host::St ().project.groupsSuspended = false;
        std::strncpy (TileSettings.fam, "x", sizeof TileSettings.fam);
        TileSettings.layer = 99;
        // The 1 counts from this point, not from the start of the test: SUSP has already been
        // called by the earlier commands, and the next call to it is the one that fails.
        Host::FailOn (c.fault, 1, APIERR_GENERAL);
        EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
        // A fault leaves the list once it has struck. An empty list therefore proves that the
        // command reached the call in question and did not end for some other reason.
        EXPECT_TRUE (Host::St ().faults.empty ()) << c.fault;
        EXPECT_STREQ (TileSettings.fam, c.fam) << c.fault;
        EXPECT_EQ (TileSettings.layer, c.layer) << c.fault;
    }
}

TEST_F (Menu, WithoutAMatchingRidgeTypeTheRecordAfterTheLastGivesTheRidgeColour)
{
    // A ridge-colour section naming an unknown ridge type fills the first
    // unused record, which the search ends on.
    const char text[] =
        "[Csereptipusok]\nProba,proba,1,0.2,0.3,sik\n\n"
        "[Gerinccserepek]\nproba\nIsmeretlen,gerinc_x\n\n"
        "[Gerinctipusok]\nEgyik,gerinc_a\n\n"
        "[Gerinc szin]\ngerinc_a\nPiros,gpiros,1\n\n"
        "[Gerinc szin]\nnincs_ilyen\nKek,gkek,2\n\n";
    // The catalogue must be emptied first, so that the searches see only the records from this
    // text. The length passed leaves out the literal's closing zero.
    ClearSettings ();
    ParseSettings (text, sizeof text - 1);
    DGTest::QueueDialog (32504, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    // The only ridge tile for "proba" names gerinc_x, but the only ridge type is gerinc_a in
    // record 0. The search runs past it and ends on record 1, where the section for nincs_ilyen
    // has put its colour, so the result is gkek and not gpiros.
    EXPECT_STREQ (TileSettings.gcstyp, "gerinc_x");
    EXPECT_STREQ (TileSettings.gcolor, "gkek");
}

TEST_F (Menu, AnEmptyCatalogueGivesEmptyDefaultsAndTheDialogStillOpens)
{
    ClearSettings ();
    DGTest::QueueDialog (32504, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    EXPECT_STREQ (TileSettings.fam, "");
    EXPECT_STREQ (TileSettings.gcolor, "");
    // With the usual catalogue this field becomes "nsknorm", so the first-run defaults depend on
    // the catalogue as well, not just the tiling defaults.
    EXPECT_STREQ (TileSettings.foliatip, "");
    EXPECT_EQ (TileSettings.tile_x, 0.0);
    EXPECT_EQ (MessagesTo (32504, DG_MSG_INIT), 1);
}

TEST_F (Menu, OnlyOkOnTheTileDialogOpensAChangeBracket)
{
    DGTest::QueueDialog (32504, { DGTest::Click (2) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    EXPECT_EQ (Host::St ().openBrackets, 0);

    DGTest::QueueDialog (32504, { DGTest::SelectPopup (19, 2), DGTest::Click (1) });
    EXPECT_EQ (Host::RunMenuCommand (PlaceTilesCmd), NoError);
    // openBrackets counts the brackets opened and does not fall when one closes, so a balanced run
    // shows 1 and 1. The cancelled run before it added nothing.
    EXPECT_EQ (Host::St ().openBrackets, 1);
    EXPECT_EQ (Host::St ().closedBrackets, 1);
    // One request per command, whether the dialog ended with OK or Cancel.
    EXPECT_EQ (Host::St ().keepLoadedCalls, 2);
}

TEST_F (Menu, CuttingLossDialogShowsAndStoresTheGlobals)
{
    // The first command shows the defaults.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (2) });
    Host::RunMenuCommand (CuttingLossCmd);
    const DGTest::DialogState* d = DGTest::LastDialog (CuttingLossDlg);
    ASSERT_NE (d, nullptr);
    // Item 4 is the edit holding the loss value and item 7 the check box for the automatic switch.
    EXPECT_DOUBLE_EQ (d->Item (4)->value, 2.0);
    EXPECT_EQ (d->Item (7)->value, 0.0);
    EXPECT_TRUE (d->Item (4)->enabled);
    EXPECT_EQ (UserDataOf (CuttingLossDlg), -100);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Tool", "SUSP"), 0);
    EXPECT_EQ (Host::St ().openBrackets, 0);

    // Cancel after changing both stores nothing.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::SetValue (4, 1.7), DGTest::Click (7), DGTest::Click (2) });
    Host::RunMenuCommand (CuttingLossCmd);
    EXPECT_DOUBLE_EQ (CuttingLoss, 2.0);
    EXPECT_EQ (CuttingLossAuto, 0);

    // The check box disables the edit, and OK stores the disabled value too.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::SetValue (4, 1.4), DGTest::Click (7), DGTest::Click (1) });
    Host::RunMenuCommand (CuttingLossCmd);
    // The state is fetched again after each run, so that the checks look at the dialog just closed
    // and not at an earlier one.
    d = DGTest::LastDialog (CuttingLossDlg);
    EXPECT_FALSE (d->Item (4)->enabled);
    EXPECT_DOUBLE_EQ (CuttingLoss, 1.4);
    EXPECT_EQ (CuttingLossAuto, 1);

    // Reopened with the switch on, the edit starts disabled; switching off enables it.
    DGTest::QueueDialog (CuttingLossDlg, { DGTest::Click (7), DGTest::Click (2) });
    Host::RunMenuCommand (CuttingLossCmd);
    d = DGTest::LastDialog (CuttingLossDlg);
    EXPECT_DOUBLE_EQ (d->Item (4)->value, 1.4);
    // A single click on the box leaves the edit enabled, so it must have opened disabled. Cancel
    // then keeps the stored switch at 1.
    EXPECT_TRUE (d->Item (4)->enabled);
    EXPECT_EQ (CuttingLossAuto, 1);
}

TEST_F (Menu, LibraryLocationsSitBesideTheAddOnsFile)
{
    IO::Location own;
    ASSERT_EQ (OwnFileLocation (&own), NoError);
    // Dropping the file name leaves the folder, to which the library's name is then appended. The
    // expected paths are built from the host's answer and not from the globals under test.
    own.DeleteLastLocalName ();
    EXPECT_EQ (AddOnFolder, own);
    own.AppendToLocal (IO::Name ("VorlanTmp.lib"));
    EXPECT_EQ (TempLibraryLocation, own);
}

// What a tiling run holds while the palette is open: planes, both line
// lists and an edge-setter.
void FillRunLists ()
{
    ASSERT_NE (TestPlanes::AppendContours ({ { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 2 } } }), TestPlanes::NoPlane);
    // The counts are set by hand to nonzero values, so that a later reset to 0 can be seen.
    RoofPlanes.roofCount = 1;
    RoofPlanes.groupCount = 2;
    ASSERT_EQ (AddSegment (&WallLines, API_Coord { 0, 0 }, API_Coord { 1, 0 }, 0, 3), NoError);
    ASSERT_EQ (AddSegment (&FillLines, API_Coord { 0, 0 }, API_Coord { 0, 1 }, -1e11, 1e11), NoError);
    // The handle is sized for exactly one entry, in agreement with the entryCount of 1 set next.
    DummyList.entries = reinterpret_cast<DummyEntry**> (BMAllocateHandle (Int32 (sizeof (DummyEntry)), 0, 0));
    DummyList.entryCount = 1;
}

// Checks the counts and the pointers separately, since a reset of one does not imply the other.
// The edge-setter list is left out because initialisation does not clear it.
void ExpectEmptyRunLists ()
{
    EXPECT_EQ (RoofPlanes.planeCount, 0u);
    EXPECT_EQ (RoofPlanes.roofCount, 0u);
    EXPECT_EQ (RoofPlanes.groupCount, 0u);
    EXPECT_EQ (RoofPlanes.planes, nullptr);
    for (const ObstacleLineList* list : { &WallLines, &FillLines }) {
        EXPECT_EQ (list->lineCount, 0u);
        EXPECT_EQ (list->lines, nullptr);
    }
}

// Through the host's entries: the release frees what a run holds; an
// initialisation starts from an empty plane store and empty line lists
// (the edge-setter list it leaves as it is), even over ones that were never
// released (it does not free them), with the first-run work due again.
TEST_F (Menu, ReleaseFreesTheRunsListsAndInitialisationStartsFromEmptyOnes)
{
    ExportedFuncAddrs entries;
    GetExportedFuncAddrs (&entries);
    // Taken before the lists are filled, so an equal count after the release shows that each
    // handle allocated in between was freed, the edge-setter's included.
    Int32 before = GSRootTest::LiveHandleCount ();
    FillRunLists ();
    EXPECT_EQ (entries.release (), NoError);
    ExpectEmptyRunLists ();
    EXPECT_EQ (DummyList.entries, nullptr);
    EXPECT_EQ (GSRootTest::LiveHandleCount (), before);

    EXPECT_EQ (entries.initialize (Host::Context ()), NoError);
    FillRunLists ();
    // Initialisation clears these globals without freeing their handles, so the copies are what
    // still refers to them. They copy the pointers only and allocate no handles.
    RoofPlaneStore planes = RoofPlanes;
    ObstacleLineList walls = WallLines, fills = FillLines;
    Int32 held = GSRootTest::LiveHandleCount ();
    // Set away from their starting values, so that the checks below can tell a real reset from
    // values that were never changed.
    FirstRunFlag = false;
    SurfaceNameCounter = 12;
    EXPECT_EQ (entries.initialize (Host::Context ()), NoError);
    ExpectEmptyRunLists ();
    EXPECT_TRUE (FirstRunFlag);
    EXPECT_EQ (SurfaceNameCounter, 0);
    // The same number of handles as before the call: the old ones were not freed, and the new
    // empty lists hold none.
    EXPECT_EQ (GSRootTest::LiveHandleCount (), held);
    // Puts the handles back into the globals, so that they are reachable for a release again.
    RoofPlanes = planes;
    WallLines = walls;
    FillLines = fills;
}

}   // namespace
