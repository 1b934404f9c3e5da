// The resources embedded in the module, in their stored forms.
#include "Host.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

GSResModule ModuleResources ()
{
    return RSOpenModuleFile (Host::DefaultModulePath ().c_str ());
}

// Reads a list stored as a four-byte count of the bytes that follow, then strings each ended by a
// zero byte. The count handed back leaves out its own four bytes. A list that cannot be loaded
// gives no items and leaves byteCount as it was, so callers set it to 0 first.
std::vector<std::string> StringList (GSResID id, Int32* byteCount)
{
    Int32 size = 0;
    const unsigned char* p = static_cast<const unsigned char*> (RSLoadResource (ResType ('S', 'T', 'R', '#'), id, ModuleResources (), &size));
    std::vector<std::string> items;
    if (p == nullptr || size < 4)
        return items;
    // Low byte first: 2E 0D 00 00 is 46 + 13 * 256 = 3374. The top byte is shifted as unsigned
    // because its high bit would not fit a signed int.
    Int32 count = Int32 (p[0] | (p[1] << 8) | (p[2] << 16) | (UInt32 (p[3]) << 24));
    *byteCount = count;
    const char* at = reinterpret_cast<const char*> (p + 4);
    const char* end = at + count;
    // An empty item still moves on by its zero byte, so it is counted and the loop goes forward.
    while (at < end) {
        items.emplace_back (at);
        at += items.back ().size () + 1;
    }
    return items;
}

std::string Utf8 (const std::string& stored)
{
    // The stored bytes differ between host versions; once converted, they can be compared with
    // UTF-8 literals.
    return GS::UniString (stored.c_str (), CC_Default).ToUtf8 ();
}

TEST (Resources, MessageListHoldsAllItemsInTheStoredForm)
{
    Int32 bytes = 0;
    std::vector<std::string> items = StringList (130, &bytes);
    ASSERT_EQ (items.size (), 72u);
    size_t sum = 0;
    for (const std::string& s : items)
        sum += s.size () + 1;
    // With one zero byte per item, equality shows that the last item ends exactly where the count
    // says.
    EXPECT_EQ (size_t (bytes), sum);
    if (HostVersion >= 17) {
        EXPECT_EQ (bytes, 3374);
    }

    EXPECT_EQ (Utf8 (items[1]), "Vorlán hiba");
    EXPECT_EQ (Utf8 (items[54]), "Az élbeállító elemek száma vagy pozíciója megváltozott,\r\nezért nem lehet cserepezni!");
    EXPECT_EQ (Utf8 (items[50]), "A kijelölt tetök közül a(z) \"%s\" egyedi ID-val rendelkezö elem síkja nem megfelelö.");
    EXPECT_EQ (items[68].size (), HostVersion >= 17 ? 206u : 187u);
    EXPECT_EQ (Utf8 (items[71]), "Nem");
    const char* start = HostVersion >= 17 ? "Adja meg a kiegészítő kezdőpontját!" : "Adja meg a kiegészíto kezdopontját!";
    EXPECT_EQ (Utf8 (items[48]), start);
    if (HostVersion <= 16) {
        // One byte per letter: á is 0xE1 in both Windows code pages.
        EXPECT_EQ (items[1], "Vorl\xE1n hiba");
        // In UTF-8 á is C3 A1, so a C3 byte would show an item that was not converted.
        for (const std::string& s : items) {
            EXPECT_EQ (s.find ("\xC3"), std::string::npos) << "UTF-8 left in: " << Utf8 (s);
        }
    }
}

TEST (Resources, MenuAndPromptListsKeepTheirMarks)
{
    struct Row { GSResID menu, prompt; const char* text; };
    const Row rows[] = {
        { 32500, 32510, "Tetöcserép lehelyezés" },
        { 32501, 32511, HostVersion >= 17 ? "Kiegészítők lerakása" : "Kiegészítok lerakása" },
        { 32502, 32512, HostVersion >= 17 ? "Kiegészítők törlése" : "Kiegészítok törlése" },
        { 32503, 32513, "Vágási veszteség" },
    };
    for (const Row& r : rows) {
        Int32 bytes = 0;
        std::vector<std::string> menu = StringList (r.menu, &bytes);
        std::vector<std::string> prompt = StringList (r.prompt, &bytes);
        ASSERT_EQ (menu.size (), 2u);
        ASSERT_EQ (prompt.size (), 2u);
        EXPECT_EQ (Utf8 (menu[0]), "Vorlán");
        EXPECT_EQ (Utf8 (prompt[0]), "Vorlán");
        // The menu text carries ^S except in list 32503; the prompt has the bare text in each row.
        std::string withMark = std::string (r.text) + (r.menu == 32503 ? "" : "^S");
        EXPECT_EQ (Utf8 (menu[1]), withMark);
        EXPECT_EQ (Utf8 (prompt[1]), r.text);
    }
}

TEST (Resources, IdentifierHoldsTwoNumbers)
{
    Int32 size = 0;
    const unsigned char* p = static_cast<const unsigned char*> (RSLoadResource (ResType ('M', 'D', 'I', 'D'), 32500, ModuleResources (), &size));
    ASSERT_NE (p, nullptr);
    ASSERT_EQ (size, 12);
    // Low byte first, the first four bytes read 8, the number of bytes left of the 12.
    EXPECT_EQ (p[0], 8);
    EXPECT_EQ (p[1] | p[2] | p[3], 0);
}

}   // namespace
