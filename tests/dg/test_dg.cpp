// The dialog manager stand-in: dialog resources, the scripting rules and the
// item calls the add-on relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#if defined(_WIN32)
#  include <process.h>
// The process id goes into the name of the temporary module file in Module, so test processes
// running side by side do not overwrite each other's file.
#  define SDV_GETPID _getpid
#else
#  include <unistd.h>
#  define SDV_GETPID getpid
#endif

#include "DGTest.hpp"
#include "ResourceFormat.hpp"

using DGTest::Action;

namespace {

// A modal dialog and a palette built from the same item list. The modal one runs a script to its
// end inside one call; the palette stays open, so a test can make item calls on it directly.
constexpr Int16 TestDlg = 32600;
constexpr Int16 TestPal = 32601;
constexpr Int16 IconId  = 32500;
constexpr Int16 PictId  = 32501;
// The malformed texts take consecutive ids from here, 32700 for index 0. Ids must fit an Int16, so
// the table has room up to 32767.
constexpr Int16 BadDlgBase = 32700;

// These numbers have to agree with the item lines in Items below. Items 10, 11 and 17 have no
// constant, and 16 is left out there on purpose.
constexpr Int16 OkButton = 1, CancelButton = 2, RealEdit = 3, CheckBox = 4, StaticText = 5, Popup = 6,
                ListView = 7, List = 8, PenControl = 9, IntEdit = 12, TextEdit = 13, Radio1 = 14, Radio2 = 15;

// Appended to both valid dialog headers. The blank lines, the comment line, the escaped quotes and
// the gap at 16 are there to be parsed: DialogResourceBuildsItsItems expects 16 items and none
// numbered 16.
const char* const Items =
    "\n"
    "# every kind of item\n"
    "item 1 button \"OK\"\n"
    "item 2 button \"Mégsem\"\n"
    "item 3 realedit 1.1 2.3\n"
    "item 4 checkbox \"Automatikus számítás\"\n"
    "item 5 text \"Say \\\"ő\\\" \\\\ done\"\n"
    "item 6 popup\n"
    "item 7 listview\n"
    "item 8 list at 10 35 250 95\n"
    "item 9 usercontrol pen\n"
    "item 10 icon 32500\n"
    "item 11 picture 32501\n"
    "item 12 intedit 1 255\n"
    "item 13 edit\n"
    "item 14 radio 1 \"Lerakás egyenként\"\n"
    "item 15 radio 1 \"Sorolás\"\n"
    "   \n"
    "item 17 separator\n";

// Resource texts are stored in the build's 8-bit set, as the resource
// compiler stores them.
std::string To8Bit (const std::string& utf8)
{
    // The literals in this file are UTF-8, so text with accents passes through a UniString on its
    // way to the 8-bit set. The malformed dialogs are plain ASCII and skip this step.
    return GS::UniString (utf8.c_str (), CC_UTF8).ToCStr (CC_Default);
}

// One entry of the module file that Blob writes. The data is raw bytes without padding; Blob adds
// the padding itself.
struct Resource {
    UInt32      type;
    Int32       id;
    std::string data;
};

// Malformed dialogs: each fails to open.
const char* const BadDialogs[] = {
    "dialog modal Title 100 50\n",
    "dialog modal \"T\" 100\n",
    "dialog window \"T\" 100 50\n",
    "item 1 button \"OK\"\n",
    "dialog modal \"T\" 100 50\nitem 1 button OK\n",
    "dialog modal \"T\" 100 50\nitem 0 button \"OK\"\n",
    "dialog modal \"T\" 100 50\nitem 1 button \"OK\"\nitem 1 text \"x\"\n",
    "dialog modal \"T\" 100 50\nitem 1 knob\n",
    "dialog modal \"T\" 100 50\nitem 1 realedit 3 1\n",
    "dialog modal \"T\" 100 50\nitem 1 intedit 1\n",
    "dialog modal \"T\" 100 50\nitem 1 text \"open\n",
    "dialog modal \"T\" 100 50\nitem 1 text \"bad \\q\"\n",
    "dialog modal \"T\" 100 50\nitem 1 usercontrol brush\n",
    "dialog modal \"T\" 100 50\nitem 1 list at 1 2 3\n",
    "dialog modal \"T\" 100 50\nitem 1 popup 3\n",
    "dialog modal \"T\" 100 50\ndialog modal \"T\" 100 50\n",
    "dialog modal \"T\" 100 50\nbutton 1 \"OK\"\n",
    "",
};
// Taken from the array, so a new malformed text is both written to the module and tried by
// MissingOrMalformedResourcesOpenNothing without further changes.
constexpr int BadDialogCount = int (sizeof (BadDialogs) / sizeof (BadDialogs[0]));

// Writes the lowest byte first whatever the byte order of the machine: 0x00000102 becomes 02 01 00
// 00.
void Put32 (std::string& out, UInt32 v)
{
    for (int i = 0; i < 4; ++i)
        out += char ((v >> (8 * i)) & 0xFF);
}

// Builds the module file in memory: two 8-byte marker halves, the body length, then the body. The
// body is an entry count followed by type, id, size and padded data for each resource. "picture"
// takes 12 bytes of header, 7 of data and 1 of padding, 20 in total.
std::string Blob (const std::vector<Resource>& resources)
{
    std::string body;
    Put32 (body, UInt32 (resources.size ()));
    for (const Resource& r : resources) {
        Put32 (body, r.type);
        Put32 (body, UInt32 (r.id));
        // The size is that of the data alone. A reader has to round it up to a multiple of four to
        // find the next entry.
        Put32 (body, UInt32 (r.data.size ()));
        body += r.data;
        // Pads to a four-byte boundary. Seven bytes give (4 - 3) % 4 = 1; four bytes give (4 - 0)
        // % 4 = 0, where without the outer remainder a full extra word would be added.
        body.append ((4 - r.data.size () % 4) % 4, '\0');
    }
    // Both halves are copied by count, so a zero byte in them would not cut the marker short.
    std::string out (ResFormat::MarkerHead, 8);
    out.append (ResFormat::MarkerTail, 8);
    // The length covers the body only, not the marker or the length field itself. That is why the
    // body is built first in a string of its own.
    Put32 (out, UInt32 (body.size ()));
    return out + body;
}

// One module per test process: the host keeps a module file open once read.
GSResModule Module ()
{
    // The lambda runs on the first call only; later calls return the same handle, so the tests of
    // a process share one module. A failed open is kept as well and shows up in SetUp as
    // InvalidResModule.
    static GSResModule module = [] {
        // The palette's header line ends in CR LF while the rest uses LF, so both line endings are
        // parsed in one text.
        std::vector<Resource> res = {
            { ResType ('D', 'L', 'O', 'G'), TestDlg, To8Bit (std::string ("dialog modal \"Próba\" 320 140\n") + Items) },
            { ResType ('D', 'L', 'O', 'G'), TestPal, To8Bit (std::string ("dialog palette \"Élek\" 420 150\r\n") + Items) },
            { ResType ('I', 'C', 'O', 'N'), IconId, "icon" },
            { ResType ('P', 'I', 'C', 'T'), PictId, "picture" },
        };
        // Index i becomes id BadDlgBase + i, so the text at index 5 is dialog 32705.
        for (int i = 0; i < BadDialogCount; ++i)
            res.push_back ({ ResType ('D', 'L', 'O', 'G'), BadDlgBase + i, BadDialogs[i] });
        std::string path = testing::TempDir () + "dg_test_" + std::to_string (SDV_GETPID ()) + ".res";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the file is opened below. Binary mode keeps Windows from expanding the newlines, which
        // would make the stored sizes wrong.
        std::ofstream (path, std::ios::binary) << Blob (res);
        GSResModule m = RSOpenModuleFile (path.c_str ());
        // The result is ignored, so a file that cannot be deleted does not fail the tests.
        std::remove (path.c_str ());
        return m;
    }();
    return module;
}

// What the handler saw, and what it answers.
struct Seen {
    Int16           message;
    Int16           dialId;
    // For a click this is the item clicked, for a close it is the value the dialog ends with, and
    // for the init message it is 0. A cancel click answered with 7 is seen as item 2, then as a
    // close with item 7.
    Int16           item;
    DGUserData      userData;
    // Tells a click that came with row data from one that did not. When false, listData is just
    // zeros and means nothing.
    bool            hasListData;
    DGListClickData listData;
};

// The handler is a plain function, so what it records and what it answers live in globals. SetUp
// clears them; a new global has to be cleared there too, or it leaks into the next case.
std::vector<Seen>         gSeen;
std::map<Int16, Int16>    gClickResults;      // item -> result of its click, 0 otherwise
// Called from inside the init message, before the first scripted action, which makes it the place
// to fill lists that a modal script will act on.
void                    (*gOnInit) (Int16 dialId) = nullptr;
// Called for clicks and closes before the answer is looked up, so a test can make dialog calls
// while a message is still being handled.
void                    (*gOnClickOrClose) (Int16 dialId) = nullptr;
// Filled by RecordFailure through the failure hook. A test can then expect a failure; one that
// expects none checks that this is empty.
std::vector<std::string>  gFailures;

// Records the message, runs the test's hooks, then answers. Clicks are answered from
// gClickResults, everything else with 0.
Int16 Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData)
{
    Seen s = { message, dialId, item, userData, false, { 0, 0, 0 } };
    // Message data is read as list click data for clicks only, and copied so that the record does
    // not depend on the pointer after the handler returns.
    if (message == DG_MSG_CLICK && msgData != 0) {
        s.hasListData = true;
        s.listData = *reinterpret_cast<const DGListClickData*> (msgData);
    }
    // Must come before the hooks. A hook that destroys the palette causes a nested close message,
    // and recording first keeps the trail in order: "4:2", then "3:0".
    gSeen.push_back (s);
    if (message == DG_MSG_INIT && gOnInit != nullptr)
        gOnInit (dialId);
    if ((message == DG_MSG_CLICK || message == DG_MSG_CLOSE) && gOnClickOrClose != nullptr)
        gOnClickOrClose (dialId);
    if (message == DG_MSG_CLICK) {
        // A lookup with find leaves the map unchanged. An item without an entry answers 0, which
        // keeps the dialog open.
        auto it = gClickResults.find (item);
        return it != gClickResults.end () ? it->second : Int16 (0);
    }
    return 0;
}

// Installed as the failure hook in SetUp. Collecting the message instead of failing lets
// ModalDialogWhoseScriptRunsOutFailsLoudly check it.
void RecordFailure (const char* message)
{
    gFailures.push_back (message);
}

// Expectations are compared in UTF-8, the encoding of the literals, so they hold whatever 8-bit
// set the build uses.
std::string Utf8 (const GS::UniString& s)
{
    return s.ToUtf8 ();
}

GS::UniString U (const char* utf8)
{
    return GS::UniString (utf8, CC_UTF8);
}

// Messages as "message:item" for compact comparisons.
std::vector<std::string> MessageTrail (Int16 dialId)
{
    // Filtered by dialog, so a modal dialog run while the palette is open does not mix into the
    // palette's trail. In the trails 1 is init, 3 close, 4 click and 6 change: "4:2" is a click on
    // item 2.
    std::vector<std::string> out;
    for (const Seen& s : gSeen)
        if (s.dialId == dialId)
            out.push_back (std::to_string (s.message) + ":" + std::to_string (s.item));
    return out;
}

// The call name must match exactly, the detail only in part. One match is enough, so tests that
// care about the number of problems check the size of Problems as well.
bool HasProblem (const char* call, const char* detailPart)
{
    for (const DGTest::Problem& p : DGTest::Problems ())
        if (p.call == call && p.detail.find (detailPart) != std::string::npos)
            return true;
    return false;
}

// Fixture shared by the tests here. Every test starts from a reset dialog manager and cleared
// globals, and uses the one module of the process.
class Dialogs : public testing::Test {
protected:
    // Tests that loop over a table call this again for each case, so it has to undo everything a
    // case leaves behind. That includes an open palette, since opening it a second time would be
    // refused.
    void SetUp () override
    {
        DGTest::Reset ();
        DGTest::SetFailureHook (RecordFailure);
        gSeen.clear ();
        gClickResults.clear ();
        gOnInit = nullptr;
        gOnClickOrClose = nullptr;
        gFailures.clear ();
        // When the framework calls SetUp, a failure here skips the test body. When a test calls it
        // directly, only SetUp itself is left.
        ASSERT_NE (mod, InvalidResModule);
    }
    void TearDown () override
    {
        DGTest::Reset ();
    }

    // The script has to be queued first: the modal call plays it and returns only after the dialog
    // has closed. The result is the closing value, or 0 when the script runs out or the dialog
    // cannot open.
    Int16 RunModal (std::vector<Action> script, DGUserData userData = 0)
    {
        DGTest::QueueDialog (TestDlg, std::move (script));
        return DGModalDialog (mod, TestDlg, mod, Handler, userData);
    }

    // A palette stays open, so the item calls can be made from the test.
    void OpenPalette ()
    {
        // A successful open returns the dialog's own id, a refused one 0. Opening also delivers an
        // init message, so palette trails begin with "1:0" unless the test clears gSeen
        // afterwards.
        ASSERT_EQ (DGModelessInit (mod, TestPal, mod, Handler, 0, 1), TestPal);
    }

    GSResModule mod = Module ();
};

// --- closing rules -------------------------------------------------------

TEST_F (Dialogs, ButtonClickClosesWithTheHandlersResult)
{
    struct Case { Int16 item; Int16 result; };
    // The item and the answer are varied separately: cancel closes with 2 or with 7, and even a
    // static text closes the dialog when its click is answered with a non-zero value.
    const Case cases[] = { { OkButton, 1 }, { CancelButton, 2 }, { CancelButton, 7 }, { StaticText, 5 } };
    for (const Case& c : cases) {
        SCOPED_TRACE ("item " + std::to_string (c.item) + " result " + std::to_string (c.result));
        SetUp ();
        gClickResults[c.item] = c.result;
        EXPECT_EQ (RunModal ({ DGTest::Click (c.item) }, 42), c.result);
        // The close carries the handler's answer, not the item. For cancel answered with 7 the
        // trail is "1:0", "4:2", "3:7".
        std::vector<std::string> trail = { "1:0", "4:" + std::to_string (c.item), "3:" + std::to_string (c.result) };
        EXPECT_EQ (MessageTrail (TestDlg), trail);
        // The user data given at the opening has to come with each message, not just with the
        // first.
        for (const Seen& s : gSeen)
            EXPECT_EQ (s.userData, 42);
        EXPECT_FALSE (DGTest::IsDialogOpen (TestDlg));
        ASSERT_NE (DGTest::LastDialog (TestDlg), nullptr);
        EXPECT_EQ (DGTest::LastDialog (TestDlg)->result, c.result);
        EXPECT_TRUE (gFailures.empty ());
    }
}

TEST_F (Dialogs, ClickReturningZeroKeepsTheDialogOpen)
{
    // Cancel has no entry in the map, so both its clicks are answered with 0 and the script goes
    // on to the OK button.
    gClickResults[OkButton] = 1;
    EXPECT_EQ (RunModal ({ DGTest::Click (CancelButton), DGTest::Click (CancelButton), DGTest::Click (OkButton) }), 1);
    std::vector<std::string> trail = { "1:0", "4:2", "4:2", "4:1", "3:1" };
    EXPECT_EQ (MessageTrail (TestDlg), trail);
    const std::vector<DGTest::MessageRecord>& log = DGTest::Messages ();
    ASSERT_EQ (log.size (), 5u);
    // The log holds init, two cancel clicks, the OK click and the close, so index 3 is the click
    // that closed the dialog and index 1 a refused one.
    EXPECT_EQ (log[3].result, 1);
    EXPECT_EQ (log[1].result, 0);
}

// Gives both lists three rows and selects none. After an append, position -1 addresses the last
// entry, which is the row just added, so each insert must be followed by its own text. It has the
// signature of gOnInit and is also called directly on the palette.
void FillLists (Int16 dialId)
{
    for (const char* t : { "egy", "kettő", "három" }) {
        DGListViewInsertItem (dialId, ListView, -1);
        DGListViewSetItemText (dialId, ListView, -1, U (t));
        DGListInsertItem (dialId, List, -1);
        DGListSetTabItemText (dialId, List, -1, 1, U (t));
    }
}

TEST_F (Dialogs, ListClicksNeverCloseAndCarryRowAndPosition)
{
    gOnInit = FillLists;
    // The lists get non-zero answers on purpose. These would close the dialog if they came from a
    // button, and here they must have no effect.
    gClickResults = { { ListView, 5 }, { List, 5 }, { OkButton, 1 } };
    EXPECT_EQ (RunModal ({ DGTest::ListClick (ListView, 2, 5, 6), DGTest::ListClick (List, 3, 17, 13),
                           DGTest::SelectListRow (List, 1), DGTest::Click (List), DGTest::Click (OkButton) }), 1);
    // In order: a row click in each list, the selection change in the second list, a plain click
    // on that list, then the OK click and the close.
    std::vector<std::string> trail = { "1:0", "4:7", "4:8", "6:8", "4:8", "4:1", "3:1" };
    EXPECT_EQ (MessageTrail (TestDlg), trail);
    struct Expected { Int16 row, x, y; };
    // A scripted row click carries its own row and position. The plain click in third place has
    // none, so it reports the selected row, 1, at position 0, 0.
    const Expected expected[] = { { 2, 5, 6 }, { 3, 17, 13 }, { 1, 0, 0 } };
    std::vector<Seen> listClicks;
    for (const Seen& s : gSeen)
        if (s.message == DG_MSG_CLICK && s.item != OkButton)
            listClicks.push_back (s);
    ASSERT_EQ (listClicks.size (), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE (listClicks[i].hasListData);
        EXPECT_EQ (listClicks[i].listData.row, expected[i].row);
        EXPECT_EQ (listClicks[i].listData.x, expected[i].x);
        EXPECT_EQ (listClicks[i].listData.y, expected[i].y);
    }
    // The close message has item 1 here too, because the result is 1, so this loop covers both the
    // OK click and the close.
    for (const Seen& s : gSeen) {
        if (s.item == OkButton) {
            EXPECT_FALSE (s.hasListData);
        }
    }
}

TEST_F (Dialogs, ListClickOnAMissingRowIsNotDelivered)
{
    // Both lists have three rows, so row 4 is one too far and row 0 is none at all. The two
    // actions are recorded as problems and dropped, and the script continues.
    gOnInit = FillLists;
    gClickResults[OkButton] = 1;
    EXPECT_EQ (RunModal ({ DGTest::ListClick (ListView, 4, 1, 1), DGTest::ListClick (List, 0, 1, 1), DGTest::Click (OkButton) }), 1);
    std::vector<std::string> trail = { "1:0", "4:1", "3:1" };
    EXPECT_EQ (MessageTrail (TestDlg), trail);
    EXPECT_TRUE (HasProblem ("script", "row 4 out of range (3 entries)"));
    EXPECT_TRUE (HasProblem ("script", "row 0 out of range"));
}

TEST_F (Dialogs, ActionsOnDisabledItemsAreSkipped)
{
    // The button is disabled during init. Its click never reaches the handler, which would have
    // closed the dialog with 1; the cancel click after it closes with 2.
    gOnInit = [] (Int16 dialId) { DGDisableItem (dialId, OkButton); };
    gClickResults = { { OkButton, 1 }, { CancelButton, 2 } };
    EXPECT_EQ (RunModal ({ DGTest::Click (OkButton), DGTest::Click (CancelButton) }), 2);
    std::vector<std::string> trail = { "1:0", "4:2", "3:2" };
    EXPECT_EQ (MessageTrail (TestDlg), trail);
    EXPECT_TRUE (HasProblem ("script", "disabled"));
}

TEST_F (Dialogs, CloseBoxIsAClickOnMinusOne)
{
    struct Case { Int16 handlerResult; Int16 expected; std::vector<std::string> trail; };
    // The close box goes through the handler like a button. Answer -1 closes with -1; answer 0
    // refuses, and the next action, cancel, closes with 2.
    const Case cases[] = {
        { -1, -1, { "1:0", "4:-1", "3:-1" } },
        { 0, 2, { "1:0", "4:-1", "4:2", "3:2" } },   // refused: the script goes on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.handlerResult);
        SetUp ();
        gClickResults = { { DG_CLOSEBOX, c.handlerResult }, { CancelButton, 2 } };
        EXPECT_EQ (RunModal ({ DGTest::CloseBox (), DGTest::Click (CancelButton) }), c.expected);
        EXPECT_EQ (MessageTrail (TestDlg), c.trail);
    }
}

// --- scripts -------------------------------------------------------------

TEST_F (Dialogs, ModalDialogWhoseScriptRunsOutFailsLoudly)
{
    // One empty script, and one whose actions close nothing, since SetUp leaves no answers and the
    // cancel click gets 0.
    const std::vector<std::vector<Action>> scripts = { {}, { DGTest::Click (CancelButton), DGTest::SetValue (RealEdit, 2.0) } };
    for (const auto& script : scripts) {
        SCOPED_TRACE (script.size ());
        SetUp ();
        // A modal dialog without a closing action would otherwise wait forever. It is closed with
        // 0, one failure naming the dialog is reported, and the handler still gets its close
        // message.
        EXPECT_EQ (RunModal (script), 0);
        ASSERT_EQ (gFailures.size (), 1u);
        EXPECT_NE (gFailures[0].find ("32600"), std::string::npos);
        ASSERT_FALSE (gSeen.empty ());
        EXPECT_EQ (gSeen.back ().message, DG_MSG_CLOSE);
        EXPECT_EQ (gSeen.back ().item, 0);
        EXPECT_FALSE (DGTest::IsDialogOpen (TestDlg));
    }
}

TEST_F (Dialogs, EachOpeningTakesItsOwnScript)
{
    // Scripts are taken in the order they were queued: the first opening plays the cancel script
    // and returns 2, the second returns 1.
    gClickResults = { { OkButton, 1 }, { CancelButton, 2 } };
    DGTest::QueueDialog (TestDlg, { DGTest::Click (CancelButton) });
    DGTest::QueueDialog (TestDlg, { DGTest::SetValue (RealEdit, 2.0), DGTest::Click (OkButton) });
    EXPECT_EQ (DGTest::PendingScriptCount (TestDlg), 2);
    EXPECT_EQ (DGModalDialog (mod, TestDlg, mod, Handler, 0), 2);
    EXPECT_EQ (DGModalDialog (mod, TestDlg, mod, Handler, 0), 1);
    EXPECT_EQ (DGTest::PendingScriptCount (TestDlg), 0);
    // The value was set by the second script, so LastDialog must describe the latest opening. 2.0
    // lies inside the 1.1 to 2.3 range of the edit and is not altered.
    EXPECT_DOUBLE_EQ (DGTest::LastDialog (TestDlg)->Item (RealEdit)->value, 2.0);
    EXPECT_TRUE (gFailures.empty ());
}

TEST_F (Dialogs, ActionsLeftAfterTheCloseAreReported)
{
    gClickResults[OkButton] = 1;
    EXPECT_EQ (RunModal ({ DGTest::Click (OkButton), DGTest::Click (CancelButton) }), 1);
    EXPECT_TRUE (HasProblem ("script", "1 actions left"));
    // Init, click and close. The second click was counted as left over and never delivered.
    EXPECT_EQ (MessageTrail (TestDlg).size (), 3u);
}

// Every user change sends its message and marks the item modified; the
// add-on's own calls do not.
TEST_F (Dialogs, UserChangesMarkItemsModified)
{
    struct Case { Action action; Int16 message; };
    // Check boxes and radios answer a click with a change message, while tracking a control has a
    // message of its own. Selecting row 0, which means no row, is reported as a change even though
    // nothing was selected before.
    const Case cases[] = {
        { DGTest::SetValue (RealEdit, 1.5), DG_MSG_CHANGE },
        { DGTest::SetValue (PenControl, 7), DG_MSG_CHANGE },
        { DGTest::SetText (TextEdit, "új"), DG_MSG_CHANGE },
        { DGTest::SelectPopup (Popup, 2), DG_MSG_CHANGE },
        { DGTest::SelectListRow (ListView, 1), DG_MSG_CHANGE },
        { DGTest::SelectListRow (List, 0), DG_MSG_CHANGE },
        { DGTest::Click (CheckBox), DG_MSG_CHANGE },
        { DGTest::Click (Radio2), DG_MSG_CHANGE },
        { DGTest::Track (PenControl, 9), DG_MSG_TRACK },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.action.item);
        SetUp ();
        OpenPalette ();
        // The rows and pop-up entries the actions refer to must exist, or the actions would be
        // dropped as out of range.
        FillLists (TestPal);
        DGPopUpInsertItem (TestPal, Popup, -1);
        DGPopUpInsertItem (TestPal, Popup, -1);
        // These two calls stand for the add-on's own changes, and the check after them shows that
        // they do not mark the item. They also give the item a starting state for the user action
        // to change.
        DGSetItemValDouble (TestPal, c.action.item, 0.0);
        DGListViewSelectItem (TestPal, ListView, 2);
        EXPECT_FALSE (DGModified (TestPal, c.action.item));
        // Drops the init message, so exactly the one message of the action is counted below.
        gSeen.clear ();
        EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { c.action }));
        ASSERT_EQ (gSeen.size (), 1u);
        EXPECT_EQ (gSeen[0].message, c.message);
        EXPECT_EQ (gSeen[0].item, c.action.item);
        EXPECT_TRUE (DGModified (TestPal, c.action.item));
        // The mark belongs to the changed item alone, and the reset below takes it off again.
        EXPECT_FALSE (DGModified (TestPal, OkButton));
        DGResetModified (TestPal, c.action.item);
        EXPECT_FALSE (DGModified (TestPal, c.action.item));
    }
}

TEST_F (Dialogs, UserValuesReachTheItems)
{
    OpenPalette ();
    FillLists (TestPal);
    DGPopUpInsertItem (TestPal, Popup, -1);
    DGPopUpInsertItem (TestPal, Popup, -1);
    // All positions and values are within range, so the script runs through without closing the
    // palette and the call returns true.
    EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, {
        DGTest::SetValue (PenControl, 12), DGTest::SetText (TextEdit, "Igen ő"), DGTest::SelectPopup (Popup, 2),
        DGTest::SelectListRow (ListView, 3), DGTest::Track (IntEdit, 40) }));
    EXPECT_EQ (DGGetItemValLong (TestPal, PenControl), 12);
    EXPECT_EQ (Utf8 (DGGetItemText (TestPal, TextEdit)), "Igen ő");
    EXPECT_EQ (DGPopUpGetSelected (TestPal, Popup), 2);
    // For a pop-up, the item value and the selected position are the same number.
    EXPECT_EQ (DGGetItemValLong (TestPal, Popup), 2);
    EXPECT_EQ (DGListViewGetSelected (TestPal, ListView), 3);
    EXPECT_EQ (DGGetItemValLong (TestPal, IntEdit), 40);
}

TEST_F (Dialogs, CheckBoxesAndRadiosChangeWithoutClicks)
{
    OpenPalette ();
    // These answers would close the palette if the items sent clicks. They send changes instead,
    // so the answers are never looked up.
    gClickResults = { { CheckBox, 4 }, { Radio1, 14 }, { Radio2, 15 } };
    EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (CheckBox) }));
    EXPECT_EQ (DGGetItemValLong (TestPal, CheckBox), 1);
    // The second click switches the check box off again. Radio 2 switches radio 1 off because both
    // are in group 1.
    EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (CheckBox), DGTest::Click (Radio1), DGTest::Click (Radio2) }));
    EXPECT_EQ (DGGetItemValLong (TestPal, CheckBox), 0);
    EXPECT_EQ (DGGetItemValLong (TestPal, Radio1), 0);
    EXPECT_EQ (DGGetItemValLong (TestPal, Radio2), 1);
    // Already on: no change to report.
    EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (Radio2) }));
    // Radio 1 going off sends nothing, only the clicked radio reports. The repeated click on radio
    // 2 adds no entry either.
    std::vector<std::string> trail = { "1:0", "6:4", "6:4", "6:14", "6:15" };
    EXPECT_EQ (MessageTrail (TestPal), trail);
    EXPECT_TRUE (DGTest::IsDialogOpen (TestPal));

    // The add-on switching a radio on switches its group off as well.
    DGSetItemValLong (TestPal, Radio1, 1);
    EXPECT_EQ (DGGetItemValLong (TestPal, Radio1), 1);
    EXPECT_EQ (DGGetItemValLong (TestPal, Radio2), 0);
}

TEST_F (Dialogs, NumberEditsKeepTheirRange)
{
    OpenPalette ();
    // The resource gives no starting value, so an edit starts at the end of its range nearest to
    // 0: 1.1 here, and 1 for the integer edit.
    EXPECT_DOUBLE_EQ (DGGetItemValDouble (TestPal, RealEdit), 1.1);   // 0 is below the range
    EXPECT_EQ (DGGetItemValLong (TestPal, IntEdit), 1);
    struct Case { Int16 item; double set; bool byUser; double expected; };
    // The same limits apply to the user and to the add-on. In the integer edit 7.6 is rounded to
    // 8, 300 is cut to 255 and -4 raised to 1. The pen control has no range and keeps 300.
    const Case cases[] = {
        { RealEdit, 3.0, true, 2.3 },  { RealEdit, 0.5, false, 1.1 }, { RealEdit, 1.75, true, 1.75 },
        { IntEdit, 7.6, true, 8.0 },   { IntEdit, 300, false, 255.0 }, { IntEdit, -4, true, 1.0 },
        { PenControl, 300, false, 300.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (std::to_string (c.item) + " " + std::to_string (c.set));
        if (c.byUser) {
            EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::SetValue (c.item, c.set) }));
        } else {
            DGSetItemValDouble (TestPal, c.item, c.set);
        }
        EXPECT_DOUBLE_EQ (DGGetItemValDouble (TestPal, c.item), c.expected);
    }
    // Lowering the maximum also pulls the current value down: 1.75 from the table becomes 1.5.
    DGSetItemMaxDouble (TestPal, RealEdit, 1.5);
    EXPECT_DOUBLE_EQ (DGGetItemValDouble (TestPal, RealEdit), 1.5);
}

// --- palettes ------------------------------------------------------------

TEST_F (Dialogs, PaletteStaysOpenUntilAScriptedCloseOrClick)
{
    struct Case { const char* name; Int16 closingItem; };
    // The number is the value of the close message: the click's answer, -1 from the close box, and
    // 0 when the palette is closed without asking the handler.
    const Case cases[] = { { "finalise click", 1 }, { "close box", -1 }, { "host close", 0 }, { "destroy", 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        SetUp ();
        gClickResults = { { OkButton, 1 }, { DG_CLOSEBOX, -1 }, { CancelButton, 0 } };
        EXPECT_EQ (DGModelessInit (mod, TestPal, mod, Handler, 3, 1), TestPal);
        EXPECT_TRUE (DGTest::IsDialogOpen (TestPal));
        // Cancel is answered with 0, so the palette stays open and all actions count as delivered.
        EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (CancelButton) }));
        // A modal dialog in between leaves the palette as it is.
        EXPECT_EQ (RunModal ({ DGTest::Click (OkButton) }), 1);
        EXPECT_TRUE (DGTest::IsDialogOpen (TestPal));

        std::string name = c.name;
        // Destroying a palette returns nothing, so this stays true for that case.
        bool delivered = true;
        if (name == "finalise click")
            delivered = DGTest::RunPaletteActions (TestPal, { DGTest::Click (OkButton) });
        else if (name == "close box")
            delivered = DGTest::RunPaletteActions (TestPal, { DGTest::CloseBox () });
        else if (name == "host close")
            delivered = DGTest::ClosePalette (TestPal);
        else
            DGDestroyModelessDialog (TestPal);
        EXPECT_TRUE (delivered);

        EXPECT_FALSE (DGTest::IsDialogOpen (TestPal));
        std::vector<std::string> trail = MessageTrail (TestPal);
        ASSERT_FALSE (trail.empty ());
        EXPECT_EQ (trail.front (), "1:0");
        EXPECT_EQ (trail.back (), "3:" + std::to_string (c.closingItem));
        // However the palette was closed, the handler must see exactly one close message.
        EXPECT_EQ (std::count (trail.begin (), trail.end (), trail.back ()), 1);
        EXPECT_FALSE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (OkButton) }));
        EXPECT_FALSE (DGTest::LastDialog (TestPal)->open);
        // Unlike a modal dialog, a palette whose actions run out just stays open, and no failure
        // is reported.
        EXPECT_TRUE (gFailures.empty ());
    }
}

TEST_F (Dialogs, HandlerMayDestroyItsOwnPalette)
{
    OpenPalette ();
    // The palette is destroyed from within its own click. The nested close message runs the same
    // hook and destroys it again, and that second call must neither send another close nor record
    // a problem.
    gOnClickOrClose = DGDestroyModelessDialog;
    // This answer comes after the palette is already gone, so it must not replace the closing
    // value: the result stays 0.
    gClickResults[CancelButton] = 2;
    EXPECT_FALSE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (CancelButton), DGTest::Click (OkButton) }));
    std::vector<std::string> trail = { "1:0", "4:2", "3:0" };
    EXPECT_EQ (MessageTrail (TestPal), trail);
    EXPECT_FALSE (DGTest::IsDialogOpen (TestPal));
    EXPECT_EQ (DGTest::LastDialog (TestPal)->result, 0);
    EXPECT_EQ (DGTest::Problems ().size (), 1u);   // the click left over
}

TEST_F (Dialogs, PaletteActionsAfterItClosedAreRefused)
{
    OpenPalette ();
    gClickResults[OkButton] = 1;
    // The first click closes the palette, so the call returns false to show that the second one
    // was not delivered.
    EXPECT_FALSE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (OkButton), DGTest::Click (CancelButton) }));
    EXPECT_TRUE (HasProblem ("script", "1 actions left when the palette closed"));
    EXPECT_EQ (MessageTrail (TestPal).back (), "3:1");
}

TEST_F (Dialogs, DialogsOfTheWrongKindOrAlreadyOpenDoNotOpen)
{
    OpenPalette ();
    // A refused opening returns 0 and sends no init message. The palette already open keeps its
    // single "1:0" in the trail checked at the end.
    EXPECT_EQ (DGModelessInit (mod, TestPal, mod, Handler, 0, 1), 0);
    EXPECT_TRUE (HasProblem ("DGModelessInit", "already open"));
    EXPECT_EQ (DGModelessInit (mod, TestDlg, mod, Handler, 0, 1), 0);
    EXPECT_TRUE (HasProblem ("DGModelessInit", "is a modal dialog"));
    // A palette cannot be run as a modal dialog either, not even with a script waiting for it.
    DGTest::QueueDialog (TestPal, { DGTest::Click (OkButton) });
    EXPECT_EQ (DGModalDialog (mod, TestPal, mod, Handler, 0), 0);
    std::vector<std::string> trail = { "1:0" };
    EXPECT_EQ (MessageTrail (TestPal), trail);
    EXPECT_TRUE (MessageTrail (TestDlg).empty ());
}

// --- host 15 to 17 forms -------------------------------------------------

TEST_F (Dialogs, OldHostFormsUseTheActiveResourceModule)
{
    // The active module is shared by the whole process, so the previous one is kept and put back
    // at the end of the test.
    GSResModule previous = RSSetActiveModule (mod);
    gClickResults[OkButton] = 1;
    DGTest::QueueDialog (TestDlg, { DGTest::Click (OkButton) });
    EXPECT_EQ (DGModalDialog (TestDlg, Handler, 17), 1);
    EXPECT_EQ (DGModelessInit (TestPal, Handler, 18, 1), TestPal);

    // Ids name resources of the module the palette was built from, also
    // after the active module changed.
    RSSetActiveModule (InvalidResModule);
    DGPopUpInsertItem (TestPal, Popup, -1);
    DGPopUpSetItemIconId (TestPal, Popup, -1, IconId);
    DGListViewInsertItem (TestPal, ListView, -1);
    DGListViewSetItemImageId (TestPal, ListView, -1, 4, PictId);
    // An id that could not be found would have been recorded here, so this shows that both were
    // looked up in the palette's own module and not in the active one.
    EXPECT_TRUE (DGTest::Problems ().empty ());
    const DGTest::DialogState* pal = DGTest::OpenDialog (TestPal);
    EXPECT_EQ (pal->Item (Popup)->entries[0].icon.GetResourceId (), IconId);
    EXPECT_EQ (pal->Item (ListView)->entries[0].image.GetResourceId (), PictId);
    EXPECT_EQ (pal->Item (ListView)->entries[0].imageArg, 4);
    // The first message is the init of the modal dialog with 17, the last the init of the palette
    // with 18; the item calls in between sent none.
    EXPECT_EQ (gSeen.front ().userData, 17);
    EXPECT_EQ (gSeen.back ().userData, 18);

    DGTest::QueueDialog (TestDlg, { DGTest::Click (OkButton) });
    // With no active module there is nowhere to find the dialog. The failed opening leaves its
    // script in the queue, so one is still pending.
    EXPECT_EQ (DGModalDialog (TestDlg, Handler, 0), 0);
    EXPECT_TRUE (HasProblem ("DGModalDialog", "no 'DLOG' resource 32600"));
    EXPECT_EQ (DGTest::PendingScriptCount (TestDlg), 1);
    RSSetActiveModule (previous);
}

// --- pop-ups, list views and lists -------------------------------------

struct ContainerOps {
    // Gives pop-ups, list views and lists one common set of calls, so the Container tests are
    // written once and run for each kind. The name also becomes part of the test name.
    const char* name;
    Int16       item;
    void (*insert) (Int16, Int16, Int16);
    void (*remove) (Int16, Int16, Int16);
    // Set through small lambdas: they choose the Unicode form of the call and, for lists, fix the
    // tab at 1.
    void (*setText) (Int16, Int16, Int16, const GS::UniString&);
    GS::UniString (*getText) (Int16, Int16, Int16);
    Int16 (*count) (Int16, Int16);
    void (*select) (Int16, Int16, Int16);
    Int16 (*selected) (Int16, Int16);
    // The name under which problems of setText are recorded. It differs by kind, and for lists it
    // is the tab call.
    const char* setTextCall;
};

const ContainerOps Containers[] = {
    { "popup", Popup, DGPopUpInsertItem, DGPopUpDeleteItem,
      [] (Int16 d, Int16 i, Int16 p, const GS::UniString& t) { DGPopUpSetItemText (d, i, p, t); },
      [] (Int16 d, Int16 i, Int16 p) { return DGPopUpGetItemText (d, i, p); },
      DGPopUpGetItemCount, DGPopUpSelectItem, DGPopUpGetSelected, "DGPopUpSetItemText" },
    { "listview", ListView, DGListViewInsertItem, DGListViewDeleteItem,
      [] (Int16 d, Int16 i, Int16 p, const GS::UniString& t) { DGListViewSetItemText (d, i, p, t); },
      [] (Int16 d, Int16 i, Int16 p) { return DGListViewGetItemText (d, i, p); },
      DGListViewGetItemCount, DGListViewSelectItem,
      [] (Int16 d, Int16 i) { return DGListViewGetSelected (d, i); }, "DGListViewSetItemText" },
    { "list", List, DGListInsertItem, DGListDeleteItem,
      [] (Int16 d, Int16 i, Int16 p, const GS::UniString& t) { DGListSetTabItemText (d, i, p, 1, t); },
      [] (Int16 d, Int16 i, Int16 p) { return DGListGetTabItemText (d, i, p, 1); },
      DGListGetItemCount, DGListSelectItem,
      [] (Int16 d, Int16 i) { return DGListGetSelected (d, i); }, "DGListSetTabItemText" },
};

// GoogleTest finds this by the argument's type and prints the name for a failing parameter instead
// of its raw bytes.
void PrintTo (const ContainerOps& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the Dialogs fixture, so SetUp and OpenPalette work as in the other tests.
class Container : public Dialogs, public testing::WithParamInterface<ContainerOps> {
protected:
    // Joins the texts by position, from 1 to the count, so order and contents are compared in one
    // go: "a,b,c". An empty container gives an empty string.
    std::string Texts ()
    {
        const ContainerOps& c = GetParam ();
        std::string out;
        for (Int16 i = 1; i <= c.count (TestPal, c.item); ++i)
            out += (i > 1 ? "," : "") + Utf8 (c.getText (TestPal, c.item, i));
        return out;
    }
    // For insert, -1 means after the last entry; for setText it means the last entry itself.
    // Together they fill the entry just added.
    void Append (const char* text)
    {
        const ContainerOps& c = GetParam ();
        c.insert (TestPal, c.item, -1);
        c.setText (TestPal, c.item, -1, U (text));
    }
};

TEST_P (Container, PositionsCountFromOneAndMinusOneAppends)
{
    const ContainerOps& c = GetParam ();
    OpenPalette ();
    for (const char* t : { "a", "b", "c" })
        Append (t);
    EXPECT_EQ (Texts (), "a,b,c");
    // Inserting at 1 moves the others down. With four entries 5 is still allowed for an insert, as
    // the place after the last one.
    c.insert (TestPal, c.item, 1);
    c.setText (TestPal, c.item, 1, U ("z"));
    EXPECT_EQ (Texts (), "z,a,b,c");
    c.insert (TestPal, c.item, 5);                       // one past the last
    c.setText (TestPal, c.item, -1, U ("ő"));
    EXPECT_EQ (Texts (), "z,a,b,c,ő");
    EXPECT_EQ (Utf8 (c.getText (TestPal, c.item, -1)), "ő");
    // From "z,a,b,c,ő", position 2 removes "a" and -1 removes the last, "ő".
    c.remove (TestPal, c.item, 2);
    c.remove (TestPal, c.item, -1);
    EXPECT_EQ (Texts (), "z,b,c");
    EXPECT_TRUE (DGTest::Problems ().empty ());
}

TEST_P (Container, SelectionFollowsItsEntryAndIsZeroForNone)
{
    const ContainerOps& c = GetParam ();
    OpenPalette ();
    EXPECT_EQ (c.selected (TestPal, c.item), 0);
    for (const char* t : { "a", "b", "c" })
        Append (t);
    EXPECT_EQ (c.selected (TestPal, c.item), 0);         // inserting selects nothing
    // The selection stays with "b": an insert before it moves it from 2 to 3, and removing that
    // entry brings it back to 2.
    c.select (TestPal, c.item, 2);
    c.insert (TestPal, c.item, 1);
    EXPECT_EQ (c.selected (TestPal, c.item), 3);
    c.remove (TestPal, c.item, 1);
    EXPECT_EQ (c.selected (TestPal, c.item), 2);
    c.select (TestPal, c.item, -1);
    EXPECT_EQ (c.selected (TestPal, c.item), 3);
    // Entry 3 is the selected one, so removing it leaves nothing selected instead of moving on to
    // a neighbour.
    c.remove (TestPal, c.item, 3);
    EXPECT_EQ (c.selected (TestPal, c.item), 0);
    c.select (TestPal, c.item, 1);
    // For a removal, position 0 means every entry, not a bad position.
    c.remove (TestPal, c.item, 0);
    EXPECT_EQ (c.count (TestPal, c.item), 0);
    EXPECT_EQ (c.selected (TestPal, c.item), 0);
}

TEST_P (Container, OutOfRangePositionsAreIgnoredAndRecorded)
{
    const ContainerOps& c = GetParam ();
    OpenPalette ();
    c.setText (TestPal, c.item, -1, U ("x"));            // nothing to address yet
    EXPECT_TRUE (HasProblem (c.setTextCall, "position -1 out of range (0 entries)"));
    Append ("a");
    Append ("b");
    // With two entries, 0 and 3 lie just outside the range on either side; the other two are far
    // out and must not wrap round to a valid place.
    const Int16 bad[] = { 0, 3, -2, 32767 };
    for (Int16 pos : bad) {
        c.setText (TestPal, c.item, pos, U ("x"));
        // Position 0 would empty the container, which is valid for a removal, so 3 is used in its
        // place.
        c.remove (TestPal, c.item, pos == 0 ? 3 : pos);
        EXPECT_EQ (Utf8 (c.getText (TestPal, c.item, pos)), "");
    }
    c.insert (TestPal, c.item, 0);
    // Two entries allow an insert up to 3, so 4 is the first position refused.
    c.insert (TestPal, c.item, 4);
    c.select (TestPal, c.item, 3);
    EXPECT_EQ (Texts (), "a,b");
    EXPECT_EQ (c.selected (TestPal, c.item), 0);
    EXPECT_TRUE (HasProblem (c.setTextCall, "position 3 out of range (2 entries)"));
    // One call on the empty container, three for each of the four bad positions, and three more
    // after the loop: 1 + 12 + 3 = 16.
    EXPECT_GE (DGTest::Problems ().size (), 16u);
    for (const DGTest::Problem& p : DGTest::Problems ()) {
        EXPECT_EQ (p.dialId, TestPal);
        EXPECT_EQ (p.item, c.item);
    }
}

// The generator turns the names into test names. They may hold only letters, digits and
// underscores, which a new entry in Containers has to respect.
INSTANTIATE_TEST_SUITE_P (Kinds, Container, testing::ValuesIn (Containers),
                          [] (const testing::TestParamInfo<ContainerOps>& info) { return std::string (info.param.name); });

TEST_F (Dialogs, CallsOnMissingDialogsOrItemsOrTheWrongKindAreRecorded)
{
    OpenPalette ();
    DGSetItemText (TestPal, 99, U ("x"));
    DGPopUpInsertItem (TestPal, ListView, -1);
    // The modal dialog exists in the module but is not open, and item calls work on open dialogs
    // only.
    DGListSetTabItemText (TestDlg, List, 1, 1, U ("x"));
    // A failed read returns 0, which looks like a real value; the recorded problem is what tells
    // them apart.
    EXPECT_EQ (DGGetItemValLong (TestPal, 16), 0);   // the gap in the numbering
    EXPECT_EQ (DGListViewGetItemCount (TestPal, ListView), 0);
    EXPECT_TRUE (HasProblem ("DGSetItemText", "no item 99"));
    EXPECT_TRUE (HasProblem ("DGPopUpInsertItem", "wrong kind of item: listview"));
    EXPECT_TRUE (HasProblem ("DGListSetTabItemText", "no open dialog 32600"));
    EXPECT_TRUE (HasProblem ("DGGetItemValLong", "no item 16"));
}

TEST_F (Dialogs, ListTabsHoldTextsAndIcons)
{
    OpenPalette ();
    // 250 is the width given to item 8 in Items. The second tab set below ends at the same figure,
    // 234.
    EXPECT_EQ (DGListGetItemWidth (TestPal, List), 250 - 16);
    const DGTabData tabs[2] = { { 0, 23, 0x0100, 0x1000, false, false }, { 24, 234, 0, 0x1000, false, false } };
    DGListSetTabData (TestPal, List, 2, tabs);
    DGListSetItemHeight (TestPal, List, 15);
    for (int k = 0; k < 3; ++k) {
        DGListInsertItem (TestPal, List, -1);
        DGListSetTabItemIcon (TestPal, List, -1, 1, DG::Icon (mod, -3));
        DGListSetTabItemText (TestPal, List, -1, 2, U ("kiegészítő"));
    }
    // Toggling row 2 the way the delete dialog does.
    Int16 id = DGListGetTabItemIcon (TestPal, List, 2, 1).GetResourceId ();
    DGListSetTabItemIcon (TestPal, List, 2, 1, DG::Icon (mod, id == -3 ? -4 : -3));
    DGListSetTabItemIconId (TestPal, List, 3, 1, -4);
    DGListSetTabItemIconId (TestPal, List, 3, 1, -3);

    const Int16 expected[] = { -3, -4, -3 };
    for (Int16 row = 1; row <= 3; ++row) {
        EXPECT_EQ (DGListGetTabItemIconId (TestPal, List, row, 1), expected[row - 1]);
        EXPECT_EQ (Utf8 (DGListGetTabItemText (TestPal, List, row, 2)), "kiegészítő");
        // Tab 2 was given a text but no icon; the two are stored separately.
        EXPECT_TRUE (DGListGetTabItemIcon (TestPal, List, row, 2).IsEmpty ());
    }
    // Only two tabs were set, so tab 3 is refused. It must be the only problem of the test, which
    // also shows that the icons -3 and -4 were accepted.
    DGListSetTabItemText (TestPal, List, 1, 3, U ("x"));
    EXPECT_TRUE (HasProblem ("DGListSetTabItemText", "tab 3 out of range (2 tabs)"));
    EXPECT_EQ (DGTest::Problems ().size (), 1u);
    const DGTest::ItemState* list = DGTest::OpenDialog (TestPal)->Item (List);
    EXPECT_EQ (list->rowHeight, 15);
    ASSERT_EQ (list->tabs.size (), 2u);
    EXPECT_EQ (list->tabs[1].endPos, 234);
    EXPECT_EQ (list->tabs[0].justFlag, 0x0100);
}

// --- icons and images ----------------------------------------------------

TEST_F (Dialogs, IconsAndImagesKnowWhetherTheModuleHoldsThem)
{
    struct Case { const char* name; DG::Icon icon; bool known; bool empty; };
    // Known and empty are separate matters: id 999 is not in the module, yet the icon is not
    // empty, as it still carries its id. The ids -3 and -4 are known even without a module.
    const Case icons[] = {
        { "icon resource", DG::Icon (mod, IconId), true, false },
        { "unknown id", DG::Icon (mod, 999), false, false },
        { "picture is no icon", DG::Icon (mod, PictId), false, false },
        { "host tick on", DG::Icon (InvalidResModule, -3), true, false },
        { "host tick off", DG::Icon (InvalidResModule, -4), true, false },
        { "none", DG::Icon (), false, true },
    };
    for (const Case& c : icons) {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.icon.IsKnown (), c.known);
        EXPECT_EQ (c.icon.IsEmpty (), c.empty);
    }
    EXPECT_EQ (DG::Icon (mod, IconId).GetResourceId (), IconId);
    EXPECT_TRUE (DG::Image (mod, PictId).IsKnown ());
    // An image may be made from an icon resource as well, while an icon made from a picture is
    // unknown, as the table above shows.
    EXPECT_TRUE (DG::Image (mod, IconId).IsKnown ());
    EXPECT_FALSE (DG::Image (mod, 998).IsKnown ());
    EXPECT_EQ (DG::Image (mod, 998).GetResourceId (), 998);
}

TEST_F (Dialogs, UnknownIconIdsAreRecordedButKept)
{
    OpenPalette ();
    for (int k = 0; k < 3; ++k) {
        DGPopUpInsertItem (TestPal, Popup, -1);
        DGListViewInsertItem (TestPal, ListView, -1);
    }
    DGPopUpSetItemIcon (TestPal, Popup, 1, DG::Icon (mod, IconId));
    DGPopUpSetItemIcon (TestPal, Popup, 2, DG::Icon (mod, 999));
    DGPopUpSetItemIconId (TestPal, Popup, 3, -4);
    DGListViewSetItemImage (TestPal, ListView, 1, 4, DG::Image (mod, PictId));
    DGListViewSetItemImageId (TestPal, ListView, 2, 4, 998);
    // Only 999 and 998 are reported. The icon and picture held by the module and the built-in -4
    // pass without a problem.
    ASSERT_EQ (DGTest::Problems ().size (), 2u);
    EXPECT_TRUE (HasProblem ("DGPopUpSetItemIcon", "unknown icon id 999"));
    // Images are reported with the same wording as icons, so the text to look for says "icon" here
    // too.
    EXPECT_TRUE (HasProblem ("DGListViewSetItemImageId", "unknown icon id 998"));
    const DGTest::DialogState* pal = DGTest::OpenDialog (TestPal);
    const Int16 popupIcons[] = { IconId, 999, -4 };
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (pal->Item (Popup)->entries[size_t (k)].icon.GetResourceId (), popupIcons[k]);
    EXPECT_EQ (pal->Item (ListView)->entries[1].image.GetResourceId (), 998);
    // The third row never got an image, whereas the second keeps its unknown one.
    EXPECT_TRUE (pal->Item (ListView)->entries[2].image.IsEmpty ());
}

// --- alerts --------------------------------------------------------------

TEST_F (Dialogs, AlertsAnswerFromTheQueueThenOne)
{
    // Answers are used up in the order they were queued. The third and fourth alerts find the
    // queue empty and get 1.
    DGTest::QueueAlertAnswer (2);
    DGTest::QueueAlertAnswer (3);
    EXPECT_EQ (DGAlert (-2, U ("Vorlán hiba"), U ("Biztos?"), U (""), U ("Nem"), U ("Igen"), U ("")), 2);
    // A different letter in every place shows which argument ends up in which field: "c" is the
    // second text and "f" the third button.
    EXPECT_EQ (DGAlert (-1, U ("a"), U ("b"), U ("c"), U ("d"), U ("e"), U ("f")), 3);
    EXPECT_EQ (DGAlert (-1, U ("Vorlán hiba"), U ("x"), U (""), U ("OK"), U (""), U ("")), 1);
    EXPECT_EQ (DGAlert (-1, To8Bit ("Vorlán hiba").c_str (), "szöveg", nullptr, "OK", nullptr, nullptr), 1);

    const std::vector<DGTest::AlertRecord>& alerts = DGTest::Alerts ();
    ASSERT_EQ (alerts.size (), 4u);
    EXPECT_EQ (alerts[0].alertType, -2);
    EXPECT_EQ (alerts[0].title, "Vorlán hiba");
    EXPECT_EQ (alerts[0].text, "Biztos?");
    EXPECT_EQ (alerts[0].button1, "Nem");
    EXPECT_EQ (alerts[0].button2, "Igen");
    EXPECT_EQ (alerts[0].button3, "");
    EXPECT_EQ (alerts[0].answer, 2);
    EXPECT_FALSE (alerts[0].eightBit);
    EXPECT_EQ (alerts[1].text2, "c");
    EXPECT_EQ (alerts[1].button3, "f");
    EXPECT_EQ (alerts[2].answer, 1);
    // The 8-bit form is marked as such, its title is turned back into UTF-8, and null texts are
    // recorded as empty ones.
    EXPECT_TRUE (alerts[3].eightBit);
    EXPECT_EQ (alerts[3].title, "Vorlán hiba");
    EXPECT_EQ (alerts[3].text2, "");
    EXPECT_EQ (alerts[3].button2, "");
    EXPECT_EQ (alerts[3].answer, 1);
    DGTest::ClearAlerts ();
    EXPECT_TRUE (DGTest::Alerts ().empty ());
}

// --- resources -----------------------------------------------------------

TEST_F (Dialogs, DialogResourceBuildsItsItems)
{
    OpenPalette ();
    const DGTest::DialogState* pal = DGTest::OpenDialog (TestPal);
    ASSERT_NE (pal, nullptr);
    EXPECT_FALSE (pal->modal);
    EXPECT_EQ (Utf8 (pal->title), "Élek");
    EXPECT_EQ (pal->width, 420);
    EXPECT_EQ (pal->height, 150);
    // The numbers run to 17 without 16. Asking for the missing one gives a null pointer, not an
    // empty item.
    EXPECT_EQ (pal->items.size (), 16u);
    EXPECT_EQ (pal->Item (16), nullptr);

    using K = DGTest::ItemKind;
    struct Case { Int16 item; K kind; const char* text; };
    // The text of item 5 comes back with its escapes resolved: the quotes and the single backslash
    // are part of the text.
    const Case cases[] = {
        { 1, K::Button, "OK" }, { 2, K::Button, "Mégsem" }, { 3, K::RealEdit, "" },
        { 4, K::CheckBox, "Automatikus számítás" }, { 5, K::Text, "Say \"ő\" \\ done" }, { 6, K::Popup, "" },
        { 7, K::ListView, "" }, { 8, K::List, "" }, { 9, K::UserControl, "" }, { 10, K::Icon, "" },
        { 11, K::Picture, "" }, { 12, K::IntEdit, "" }, { 13, K::Edit, "" }, { 14, K::Radio, "Lerakás egyenként" },
        { 15, K::Radio, "Sorolás" }, { 17, K::Separator, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.item);
        const DGTest::ItemState* it = pal->Item (c.item);
        ASSERT_NE (it, nullptr);
        EXPECT_EQ (it->kind, c.kind);
        EXPECT_EQ (Utf8 (it->text), c.text);
        EXPECT_TRUE (it->enabled);
        EXPECT_FALSE (it->modified);
    }
    EXPECT_EQ (Utf8 (DGGetItemText (TestPal, 2)), "Mégsem");
    EXPECT_DOUBLE_EQ (pal->Item (RealEdit)->minValue, 1.1);
    EXPECT_DOUBLE_EQ (pal->Item (RealEdit)->maxValue, 2.3);
    EXPECT_EQ (pal->Item (Radio2)->group, 1);
    EXPECT_EQ (pal->Item (PenControl)->userControl, DGTest::UserControlType::Pen);
    EXPECT_EQ (pal->Item (10)->resourceId, IconId);
    EXPECT_EQ (pal->Item (11)->resourceId, PictId);
    // "at 10 35 250 95" is read as x, y, width and height, so 10 is the left edge and 95 the
    // height.
    EXPECT_EQ (pal->Item (List)->x, 10);
    EXPECT_EQ (pal->Item (List)->height, 95);
    EXPECT_TRUE (DGTest::Problems ().empty ());
}

TEST_F (Dialogs, MissingOrMalformedResourcesOpenNothing)
{
    // 31999 is not in the module at all; the rest are there but cannot be parsed.
    std::vector<Int16> ids = { 31999 };
    for (int i = 0; i < BadDialogCount; ++i)
        ids.push_back (Int16 (BadDlgBase + i));
    for (Int16 id : ids) {
        SCOPED_TRACE (id);
        SetUp ();
        // With a script waiting, a dialog that opened by mistake would send messages, and the
        // check on gSeen would catch it.
        DGTest::QueueDialog (id, { DGTest::Click (OkButton) });
        EXPECT_EQ (DGModalDialog (mod, id, mod, Handler, 0), 0);
        EXPECT_EQ (DGModelessInit (mod, id, mod, Handler, 0, 1), 0);
        EXPECT_TRUE (gSeen.empty ());
        EXPECT_FALSE (DGTest::IsDialogOpen (id));
        // One problem for each of the two openings, the modal one first.
        ASSERT_EQ (DGTest::Problems ().size (), 2u);
        EXPECT_EQ (DGTest::Problems ()[0].call, "DGModalDialog");
        EXPECT_EQ (DGTest::Problems ()[0].dialId, id);
        EXPECT_NE (DGTest::Problems ()[0].detail.find ("'DLOG'"), std::string::npos);
    }
    SetUp ();
    // Index 5 is the text with item number 0, which stands on the second line; lines are counted
    // from 1. Inserting a text before it in BadDialogs means changing this index.
    DGModalDialog (mod, BadDlgBase + 5, mod, Handler, 0);
    EXPECT_TRUE (HasProblem ("DGModalDialog", "line 2"));
}

// --- the host's view -----------------------------------------------------

void FillForSnapshot (Int16 dialId)
{
    // Runs as an init hook without access to the fixture, so it gets the module from Module. It
    // touches texts, icons, images, selection and the enabled state, for
    // LastDialogKeepsTheStateAtTheClose to find again after the close.
    DGPopUpInsertItem (dialId, Popup, -1);
    DGPopUpSetItemText (dialId, Popup, -1, U ("Tégla"));
    DGPopUpSetItemIcon (dialId, Popup, -1, DG::Icon (Module (), IconId));
    DGPopUpSelectItem (dialId, Popup, 1);
    DGListViewInsertItem (dialId, ListView, -1);
    DGListViewSetItemText (dialId, ListView, -1, U ("Tégla piros"));
    DGListViewSetItemImage (dialId, ListView, -1, 4, DG::Image (Module (), PictId));
    DGSetItemText (dialId, StaticText, U ("Kijelölt elem módosítása"));
    DGDisableItem (dialId, OkButton);
}

TEST_F (Dialogs, LastDialogKeepsTheStateAtTheClose)
{
    gOnInit = FillForSnapshot;
    gClickResults[CancelButton] = 2;
    EXPECT_EQ (RunModal ({ DGTest::SelectListRow (ListView, 1), DGTest::SetValue (PenControl, 5), DGTest::Click (CancelButton) }), 2);
    // A closed dialog is no longer found as open, but its last state stays readable, including
    // items filled during init and changed by the script.
    EXPECT_EQ (DGTest::OpenDialog (TestDlg), nullptr);
    const DGTest::DialogState* last = DGTest::LastDialog (TestDlg);
    ASSERT_NE (last, nullptr);
    EXPECT_FALSE (last->open);
    EXPECT_TRUE (last->modal);
    EXPECT_EQ (Utf8 (last->title), "Próba");
    EXPECT_EQ (last->result, 2);
    const DGTest::ItemState* popup = last->Item (Popup);
    ASSERT_EQ (popup->entries.size (), 1u);
    EXPECT_EQ (Utf8 (popup->entries[0].text), "Tégla");
    EXPECT_EQ (popup->entries[0].icon.GetResourceId (), IconId);
    EXPECT_EQ (popup->selected, 1);
    const DGTest::ItemState* lv = last->Item (ListView);
    EXPECT_EQ (Utf8 (lv->entries[0].text), "Tégla piros");
    EXPECT_EQ (lv->entries[0].image.GetResourceId (), PictId);
    EXPECT_EQ (lv->selected, 1);
    EXPECT_TRUE (lv->modified);
    EXPECT_DOUBLE_EQ (last->Item (PenControl)->value, 5.0);
    EXPECT_EQ (Utf8 (last->Item (StaticText)->text), "Kijelölt elem módosítása");
    EXPECT_FALSE (last->Item (OkButton)->enabled);
}

TEST_F (Dialogs, HostSetsUserControlsWithoutMessages)
{
    OpenPalette ();
    gSeen.clear ();
    // Binding works on user controls only and is refused for a button; setting a value is refused
    // for an item that does not exist.
    EXPECT_TRUE (DGTest::BindUserControl (TestPal, PenControl, 0));
    EXPECT_TRUE (DGTest::HostSetItemValue (TestPal, PenControl, 33));
    EXPECT_FALSE (DGTest::BindUserControl (TestPal, OkButton, 0));
    EXPECT_FALSE (DGTest::HostSetItemValue (TestPal, 99, 1));
    EXPECT_EQ (DGGetItemValLong (TestPal, PenControl), 33);
    // A value set by the host counts neither as a user change nor as a message to the handler.
    EXPECT_FALSE (DGModified (TestPal, PenControl));
    EXPECT_EQ (DGTest::OpenDialog (TestPal)->Item (PenControl)->binding, 0);
    EXPECT_TRUE (gSeen.empty ());
}

TEST_F (Dialogs, EightBitTextsUseTheBuildsCharacterSet)
{
    OpenPalette ();
    std::string label = To8Bit ("Tetőfólia");
    DGSetItemText (TestPal, StaticText, label.c_str ());
    EXPECT_EQ (Utf8 (DGGetItemText (TestPal, StaticText)), "Tetőfólia");
    char buf[128];
    DGGetItemText (TestPal, StaticText, buf, sizeof buf);
    EXPECT_EQ (std::string (buf), label);
    // The size includes the closing zero, so a buffer of 4 holds the first three bytes of the
    // label.
    DGGetItemText (TestPal, StaticText, buf, 4);
    EXPECT_EQ (std::string (buf), label.substr (0, 3));

    DGPopUpInsertItem (TestPal, Popup, -1);
    DGPopUpSetItemText (TestPal, Popup, -1, label.c_str ());
    DGListViewInsertItem (TestPal, ListView, -1);
    DGListViewSetItemText (TestPal, ListView, -1, label.c_str ());
    DGPopUpGetItemText (TestPal, Popup, 1, buf, sizeof buf);
    EXPECT_EQ (std::string (buf), label);
    DGListViewGetItemText (TestPal, ListView, 1, buf, sizeof buf);
    EXPECT_EQ (std::string (buf), label);
    // The cast selects the 8-bit form of the call. A null text clears the item.
    DGSetItemText (TestPal, StaticText, static_cast<const char*> (nullptr));
    EXPECT_TRUE (DGGetItemText (TestPal, StaticText).IsEmpty ());
}

TEST_F (Dialogs, ResetForgetsEverything)
{
    OpenPalette ();
    // Leaves something of every kind behind: a waiting script, an unused alert answer, a problem,
    // messages and a closed palette. SetUp relies on Reset to clear all of it.
    DGTest::QueueDialog (TestDlg, { DGTest::Click (OkButton) });
    DGTest::QueueAlertAnswer (2);
    DGSetItemText (TestPal, 99, U ("x"));
    gClickResults[OkButton] = 1;
    EXPECT_TRUE (DGTest::RunPaletteActions (TestPal, { DGTest::Click (OkButton) }));
    DGTest::Reset ();
    EXPECT_FALSE (DGTest::IsDialogOpen (TestPal));
    EXPECT_EQ (DGTest::LastDialog (TestPal), nullptr);
    EXPECT_EQ (DGTest::PendingScriptCount (TestDlg), 0);
    EXPECT_TRUE (DGTest::Messages ().empty ());
    EXPECT_TRUE (DGTest::Problems ().empty ());
    // The queued answer 2 must be gone, so the alert falls back to 1.
    EXPECT_EQ (DGAlert (0, "", "", "", "", "", ""), 1);
}

}   // namespace
