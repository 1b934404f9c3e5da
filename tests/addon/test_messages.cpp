// The message table, the message ring, reports and error alerts.
#include "AddOnFixture.hpp"

#include "Messages.hpp"
#include "DGTest.hpp"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

using AddOnTest::AddOn;
using Messages = AddOn;

// Decodes the text with the default code page and encodes it as UTF-8, so that table texts can be
// compared with the accented literals below.
std::string Utf8 (const char* text)
{
    return GS::UniString (text, CC_Default).ToUtf8 ();
}

// The lowest of ten consecutive slots is slot 0 of the ring.
const char* RingBase ()
{
    // One fetch here and nine in the loop touch each slot once. That turns the ring full circle,
    // so the next fetch gets the slot it would have had anyway, but all ten texts held before are
    // overwritten.
    const char* base = GetResString (4);
    for (int i = 0; i < 9; ++i) {
        const char* p = GetResString (4);
        if (p < base)
            base = p;
    }
    return base;
}

int SlotOf (const char* p, const char* base)
{
    // Whole slots between the two addresses: a text that starts 3 * MessageSlotSize bytes above
    // the base is in slot 3. The base has to come from RingBase.
    return int ((p - base) / MessageSlotSize);
}

TEST_F (Messages, TheFirstCallAfterLoadingUsesSlotOne)
{
    ASSERT_NE (AddOnTest::FirstMessageSlot (), nullptr);
    EXPECT_EQ (SlotOf (AddOnTest::FirstMessageSlot (), RingBase ()), 1);
}

TEST_F (Messages, TenTextsStayValidAndTheEleventhOverwritesTheFirst)
{
    // Ten different items, so that a slot overwritten too early would show a wrong text.
    const Int16 numbers[10] = { 2, 9, 10, 16, 17, 19, 43, 55, 66, 67 };
    const char* texts[10];
    std::set<const char*> slots;
    for (int i = 0; i < 10; ++i) {
        texts[i] = GetResString (numbers[i]);
        slots.insert (texts[i]);
    }
    EXPECT_EQ (slots.size (), 10u);
    EXPECT_EQ (Utf8 (texts[0]), "Vorlán hiba");
    EXPECT_EQ (Utf8 (texts[1]), "Hiányzik a szükséges könyvtár: VorlanTmp.lib");
    EXPECT_EQ (Utf8 (texts[7]), "Az élbeállító elemek száma vagy pozíciója megváltozott,\r\nezért nem lehet cserepezni!");
    EXPECT_EQ (Utf8 (texts[9]), "Az élek véglegesítése közben nem lehet újabb cserepezést indítani.");

    // Only the oldest text is lost: the eleventh fetch returns the address of texts[0], which now
    // reads "Igen", while texts[1] is still intact.
    const char* eleventh = GetResString (71);
    EXPECT_EQ (eleventh, texts[0]);
    EXPECT_EQ (Utf8 (texts[0]), "Igen");
    EXPECT_EQ (Utf8 (texts[1]), "Hiányzik a szükséges könyvtár: VorlanTmp.lib");
}

TEST_F (Messages, ItemsTheListDoesNotHaveGiveTheFailureText)
{
    const char* base = RingBase ();
    for (Int16 n : { Int16 (0), Int16 (-1), Int16 (73), Int16 (-32768) }) {
        // The failure text takes a ring slot like any other and names that slot as retI, so the
        // expected text can only be built once the returned address is known.
        const char* text = GetResString (n);
        char expected[256];
        std::snprintf (expected, sizeof expected, "Error getting resource string: resInd:130, strInd:%i (retI:%i)!", int (n),
                       SlotOf (text, base));
        EXPECT_STREQ (text, expected);
    }
    EXPECT_TRUE (Host::St ().reports.empty ());
    EXPECT_TRUE (DGTest::Alerts ().empty ());
}

TEST_F (Messages, TheLongestItemFitsItsSlot)
{
    std::string text = GetResString (69);
    EXPECT_EQ (text.size (), HostVersion >= 17 ? 206u : 187u);
    EXPECT_EQ (text.substr (text.size () - 13), "biztos benne?");
}

TEST_F (Messages, ReportTextIsAUserMessage)
{
    EXPECT_EQ (ReportText (GetResString (66)), NoError);
    // Longer than a report can carry: of 700 characters 511 arrive, and the rest is dropped
    // without an error.
    std::string longText (700, 'x');
    ReportText (longText.c_str ());
    const auto& reports = Host::St ().reports;
    ASSERT_EQ (reports.size (), 2u);
    EXPECT_TRUE (reports[0].forUser);
    EXPECT_EQ (Utf8 (reports[0].text.c_str ()), "A cserepezö modul hibát észlelt és kilépett.");
    EXPECT_EQ (reports[1].text, std::string (511, 'x'));
}

struct AlertCase {
    GSErrCode   code;
    const char* expectedTail;   // after the message text
    bool        leadingBreak;
};

TEST_F (Messages, ErrorAlertShowsTheCodeAndItsName)
{
    const AlertCase cases[] = {
        { APIERR_GENERAL, ": -2130313215 APIERR_GENERAL", true },
        { 0, ": 0 ???", true },
        { APIERR_DELETED, ": -2130312914 APIERR_DELETED", true },
        { GSErrCode (0x81060004u), ": -2130313212 ???", true },
    };
    for (const AlertCase& c : cases) {
        // The log is emptied for each case, so that the size check and index 0 below refer to this
        // case's alert alone.
        DGTest::ClearAlerts ();
        ErrorAlert (GetResString (9), c.code);
        ASSERT_EQ (DGTest::Alerts ().size (), 1u);
        const DGTest::AlertRecord& a = DGTest::Alerts ()[0];
        EXPECT_EQ (a.alertType, -1);
        EXPECT_EQ (a.title, "Vorlán hiba");
        // The line break in front appears for zero and negative codes; the positive code in the
        // next test gets none in front but one at the end.
        EXPECT_EQ (a.text, std::string ("\nHiányzik a szükséges könyvtár: VorlanTmp.lib") + c.expectedTail);
        EXPECT_EQ (a.text2, "");
        EXPECT_EQ (a.button1, "OK");
        EXPECT_EQ (a.button2, "");
        EXPECT_EQ (a.button3, "");
        EXPECT_EQ (a.eightBit, HostVersion == 15);
    }
}

TEST_F (Messages, ErrorAlertWithAPositiveCodeShowsTheSystemError)
{
    // The system error text is taken from errno and not from the code passed: the alert prints 5
    // but explains ENOENT. Nothing that may change errno should come between this line and the
    // alert.
    errno = ENOENT;
    ErrorAlert ("LoadSomething", 5);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text, std::string ("LoadSomething: 5 Operating system error: ") + std::strerror (ENOENT) + "\n");
}

TEST_F (Messages, ErrorAlertKeepsTheCallersSlotWhileItFetchesItsOwn)
{
    // The caller's text sits in the slot that the alert's second fetch
    // overwrites; it is copied into the alert before the fetches run.
    const char* text = GetResString (55);
    // With the caller's text in slot k, these eight fetches fill k+1 to k+8. The alert's first
    // fetch then takes k+9, and its second comes round to k again.
    for (int i = 0; i < 8; ++i)
        GetResString (4);
    ErrorAlert (text, APIERR_GENERAL);
    ASSERT_EQ (DGTest::Alerts ().size (), 1u);
    EXPECT_EQ (DGTest::Alerts ()[0].text.rfind ("\nAz élbeállító elemek száma", 0), 0u);
}

TEST (ApiErrorNames, KnownCodesAndGaps)
{
    struct Row { UInt32 code; const char* name; };
    // Neighbours on both sides of a gap are listed, so a lookup that is off by one would return a
    // wrong name here.
    const Row rows[] = {
        { 0x81060001u, "APIERR_GENERAL" },
        { 0x81060003u, "APIERR_CANCEL" },
        { 0x8106006Cu, "APIERR_BADKEYCODE" },
        { 0x8106006Du, "???" },          // between BADKEYCODE and BADPLANE
        { 0x8106006Eu, "APIERR_BADPLANE" },
        { 0x81060131u, "???" },          // between HIDDENLAY and NOTMINE
        { 0x81060192u, "???" },
        { 0x81060389u, "APIERR_REFUSEDPAR" },
        { 0x810603EAu, "???" },
        { 0u, "???" },
        { 5u, "???" },
    };
    for (const Row& r : rows)
        EXPECT_STREQ (ApiErrorName (GSErrCode (r.code)), r.name) << std::hex << r.code;
    // Compares the two pointers, not the characters. Both calls return the same buffer, so a name
    // has to be used or copied before the next call.
    EXPECT_EQ (ApiErrorName (APIERR_GENERAL), ApiErrorName (APIERR_MEMFULL)) << "one static text";
}

}   // namespace
