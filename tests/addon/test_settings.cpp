// The settings file reader: sections, parent lines, fields and limits.
#include "AddOnFixture.hpp"

#include "Settings.hpp"
#include "TempLibrary.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The tables are global and keep what an earlier test left in them, so each parse starts by
// clearing them.
void Parse (const std::string& text)
{
    ClearSettings ();
    ParseSettings (text.data (), text.size ());
}

// The reader stores texts in the host's default character set, so accented expectations are
// converted the same way before comparing.
std::string Native (const char* utf8)
{
    return GS::UniString (utf8, CC_UTF8).ToCStr (CC_Default);
}

// The empty line ends a section and stores its count: two foils and an empty line give 2, and only
// then is the next header recognised.
TEST (SettingsTables, ATableSectionFillsItsRecordsAndItsEmptyLineSetsTheCount)
{
    Parse ("[Folia]\nElső,f1\nMásodik,f2\n\n[Hofogas]\nNincs,h0\n\n");
    EXPECT_EQ (FoilCount, 2);
    EXPECT_EQ (std::string (Foils[0].name), Native ("Első"));
    EXPECT_STREQ (Foils[1].code, "f2");
    EXPECT_EQ (SnowGuardModeCount, 1);
    EXPECT_STREQ (SnowGuardModes[0].code, "h0");
}

// With no empty line the first section is still open, so "[Hofogas]" becomes the second foil with
// an empty code and "Nincs,h0" the third.
TEST (SettingsTables, AHeaderWithoutTheEmptyLineBeforeItIsAnItem)
{
    Parse ("[Folia]\nElső,f1\n[Hofogas]\nNincs,h0\n\n");
    EXPECT_EQ (FoilCount, 3);
    EXPECT_STREQ (Foils[1].name, "[Hofogas]");
    EXPECT_STREQ (Foils[1].code, "");
    EXPECT_STREQ (Foils[2].name, "Nincs");
    EXPECT_EQ (SnowGuardModeCount, 0);
}

// Records are written as their lines arrive, but the count only at the empty line. Here the text
// ends first, so "f2" is in place while the count is still 0.
TEST (SettingsTables, AnUnclosedLastSectionStoresNoCount)
{
    Parse ("[Folia]\nElső,f1\nMásodik,f2");
    EXPECT_EQ (FoilCount, 0);
    EXPECT_STREQ (Foils[1].code, "f2");
}

// The second section starts again at index 0 and overwrites just one record. "c" stays at index 2
// beyond the count of 1, so readers must go by the count.
TEST (SettingsTables, ARepeatedSectionRefillsFromTheStartAndKeepsLaterRecords)
{
    Parse ("[Folia]\nA,a\nB,b\nC,c\n\n[Folia]\nX,x\n\n");
    EXPECT_EQ (FoilCount, 1);
    EXPECT_STREQ (Foils[0].code, "x");
    EXPECT_STREQ (Foils[2].code, "c");
}

// The blank after the first "[Folia] " makes it a remark, and "A,a" falls outside any section.
// Only "B,b" is read.
TEST (SettingsTables, HeadersAreWholeLinesOnlyAndRemarksOutsideAreIgnored)
{
    Parse ("megjegyzés\n[Folia] \nA,a\n\n[Folia]\nB,b\n\n");
    EXPECT_EQ (FoilCount, 1);
    EXPECT_STREQ (Foils[0].code, "b");
}

// A line holding just a carriage return must count as empty, or neither section would end and both
// counts would stay 0.
TEST (SettingsTables, CrLfLineEndsReadLikeLf)
{
    Parse ("[Vapa szin]\r\nVörös,vv,32750\r\n\r\n[Folia]\r\nA,a\r\n\r\n");
    EXPECT_EQ (ValleyColourCount, 1);
    EXPECT_STREQ (ValleyColours[0].code, "vv");
    EXPECT_EQ (ValleyColours[0].imageId, 32750);
    EXPECT_EQ (FoilCount, 1);
}

TEST (SettingsTables, TheTextEndsAtItsFirstNul)
{
    // The size passed below drops only the array's closing NUL and keeps the embedded one. Reading
    // ends at that one, so "B,b" is not taken as a snow-guard mode.
    const char text[] = "[Folia]\nA,a\n\n[Hofogas]\0\nB,b\n\n";
    ClearSettings ();
    ParseSettings (text, sizeof text - 1);
    EXPECT_EQ (FoilCount, 1);
    EXPECT_EQ (SnowGuardModeCount, 0);
}

// The first line of a child section is the parent's code: "tb" matches record 1, so both lists
// land there and record 0 stays empty.
TEST (SettingsChildren, AChildSectionFillsTheListOfItsParent)
{
    Parse ("[Csereptipusok]\nA,ta,1,0.2,0.3,p\nB,tb,2,0.2,0.3,p\n\n"
           "[Szinek]\ntb\nPiros,piros,10\nKék,kek,11\n\n"
           "[Rakasi mod]\ntb\nKorona,korona\n\n");
    EXPECT_EQ (TileTypeCount, 2);
    EXPECT_EQ (TileTypes[0].colourCount, 0);
    EXPECT_EQ (TileTypes[1].colourCount, 2);
    EXPECT_STREQ (TileTypes[1].colours[1].code, "kek");
    EXPECT_EQ (TileTypes[1].colours[1].imageId, 11);
    EXPECT_EQ (TileTypes[1].layModeCount, 1);
    EXPECT_STREQ (TileTypes[1].layModes[0].code, "korona");
}

// No ridge type has the code "nincs", so the list goes to index 1, right behind the single counted
// record. The parent count is not raised.
TEST (SettingsChildren, AnUnknownParentFillsTheFirstUnusedRecord)
{
    Parse ("[Gerinctipusok]\nEgy,g1\n\n[Gerinc szin]\nnincs\nPiros,gp,5\n\n");
    EXPECT_EQ (RidgeTypeCount, 1);
    EXPECT_EQ (RidgeTypes[0].colourCount, 0);
    EXPECT_EQ (RidgeTypes[1].colourCount, 1);
    EXPECT_STREQ (RidgeTypes[1].colours[0].code, "gp");
}

// With no tile type read yet, the list goes into record 0 as the first unused one; filling that
// record as "ta" then empties its lists.
TEST (SettingsChildren, AListBeforeItsParentIsLostWhenTheParentIsRead)
{
    Parse ("[Szinek]\nta\nPiros,piros,10\n\n[Csereptipusok]\nA,ta,1,0.2,0.3,p\n\n");
    EXPECT_EQ (TileTypeCount, 1);
    EXPECT_EQ (TileTypes[0].colourCount, 0);
    EXPECT_STREQ (TileTypes[0].colours[0].code, "");
}

// Codes are compared with their blanks, so "szell " is an unknown parent and its colour goes to
// the unused record 1.
TEST (SettingsChildren, ACodeWithATrailingBlankDoesNotMatch)
{
    Parse ("[Kiegeszitotipusok]\nSzell,szell\n\n[Kiegeszito szin]\nszell \nPiros,kp,1\n\n");
    EXPECT_EQ (AccessoryTypes[0].colourCount, 0);
    EXPECT_EQ (AccessoryTypes[1].colourCount, 1);
}

// The second "[Szinek]" ends before it has named a parent, so the count of 1 stored by the first
// one stays.
TEST (SettingsChildren, AnEmptyLineRightAfterTheHeaderStoresNoCount)
{
    Parse ("[Csereptipusok]\nA,ta,1,0.2,0.3,p\n\n[Szinek]\nta\nPiros,piros,10\n\n[Szinek]\n\n");
    EXPECT_EQ (TileTypes[0].colourCount, 1);
}

TEST (SettingsChildren, AnUnknownParentOnAFullTableIsIgnored)
{
    std::string text = "[Gerinctipusok]\n";
    // The codes run g0, g1 and so on, so "g3" below names the record at index 3. It also shows
    // that reading goes on normally after the ignored list.
    for (int i = 0; i < RidgeTypeCapacity; ++i)
        text += "G,g" + std::to_string (i) + "\n";
    text += "\n[Gerinc szin]\nnincs\nPiros,gp,5\nKek,gk,6\n\n[Gerinc szin]\ng3\nZold,gz,7\n\n";
    Parse (text);
    EXPECT_EQ (RidgeTypeCount, RidgeTypeCapacity);
    // This reads the record just past the capacity, so the array must hold at least one more
    // record than RidgeTypeCapacity.
    EXPECT_EQ (RidgeTypes[RidgeTypeCapacity].colourCount, 0);
    EXPECT_STREQ (RidgeTypes[RidgeTypeCapacity].colours[0].code, "");
    EXPECT_EQ (RidgeTypes[3].colourCount, 1);
    EXPECT_STREQ (RidgeTypes[3].colours[0].code, "gz");
}

TEST (SettingsFields, TextsKeepBlanksAndFurtherFieldsAreIgnored)
{
    Parse ("[Folia]\n Első , f1 ,extra\n\n");
    EXPECT_EQ (std::string (Foils[0].name), Native (" Első "));
    EXPECT_STREQ (Foils[0].code, " f1 ");
}

// 12.5 is exact in single precision and stays the same, while 0.3 becomes 0.30000001192092896. The
// empty field and the "x" in the second row both repeat that value.
TEST (SettingsFields, RealsAreSinglePrecisionWidened)
{
    Parse ("[Csereptipusok]\nA,a,1,12.5,0.3,p\nB,b,2,,x,q\n\n");
    EXPECT_EQ (TileTypes[0].tileX, 12.5);
    EXPECT_EQ (TileTypes[0].tileY, 0.30000001192092896);
    // Without a number, the last real read from the file.
    EXPECT_EQ (TileTypes[1].tileX, 0.30000001192092896);
    EXPECT_EQ (TileTypes[1].tileY, 0.30000001192092896);
    EXPECT_STREQ (TileTypes[1].profile, "q");
}

// Leading blanks are skipped and reading stops at the first character that is no digit, so "
// 42abc" gives 42. Without any number the result is 0, not the previous value as with reals.
TEST (SettingsFields, IntegersReadLikePercentD)
{
    Parse ("[Csereptipusok]\nA,a, 42abc,1,1,p\nB,b,abc,1,1,p\nC,c,-7,1,1,p\n\n");
    EXPECT_EQ (TileTypes[0].iconId, 42);
    EXPECT_EQ (TileTypes[1].iconId, 0);
    EXPECT_EQ (TileTypes[2].iconId, -7);
}

TEST (SettingsFields, FlagsAreZeroOnlyForALeadingDigitZero)
{
    struct Row { const char* field; Int32 flag; };
    // Only the first character decides: "00" and "01" give 0, while " 0" gives 1 because the blank
    // is not skipped.
    const Row rows[] = { { "", 1 }, { "0", 0 }, { "00", 0 }, { "1", 1 }, { "x", 1 }, { " 0", 1 }, { "01", 0 } };
    for (const Row& r : rows) {
        // The flag stands between the image id 5 and the count mode 1, so the checks below also
        // show that an empty flag field does not shift its neighbours.
        Parse (std::string ("[Csereptipusok]\nA,ta,1,1,1,p\n\n[Kiegeszitok]\nta\nSz,sz,5,") + r.field + ",1,3,0\n\n");
        ASSERT_EQ (TileTypes[0].accessoryCount, 1);
        EXPECT_EQ (TileTypes[0].accessories[0].seriesAllowed, r.flag) << "'" << r.field << "'";
        EXPECT_EQ (TileTypes[0].accessories[0].countMode, 1);
        EXPECT_EQ (TileTypes[0].accessories[0].defaultCount, 3);
        EXPECT_EQ (TileTypes[0].accessories[0].imageId, 5);
    }
}

// A line without commas fills the name alone. No real has been read from this text yet, so tileX
// is 0.0 and not a carried value.
TEST (SettingsFields, MissingFieldsReadAsEmpty)
{
    Parse ("[Csereptipusok]\nCsak név\n\n");
    EXPECT_EQ (TileTypeCount, 1);
    EXPECT_EQ (std::string (TileTypes[0].name), Native ("Csak név"));
    EXPECT_STREQ (TileTypes[0].code, "");
    EXPECT_EQ (TileTypes[0].iconId, 0);
    EXPECT_EQ (TileTypes[0].tileX, 0.0);
    EXPECT_STREQ (TileTypes[0].profile, "");
}

TEST (SettingsLimits, LongFieldsAndLinesAreCut)
{
    std::string name (100, 'n');
    std::string code (40, 'c');
    std::string profile (100, 'p');
    Parse ("[Csereptipusok]\n" + name + "," + code + ",1,1,1," + profile + "\n\n");
    EXPECT_EQ (std::string (TileTypes[0].name), std::string (63, 'n'));
    EXPECT_EQ (std::string (TileTypes[0].code), std::string (15, 'c'));
    // The line stops after 255 bytes: 100 + 40 + 5 commas + 3 numbers leave
    // 107 of the profile, and its field keeps 69.
    EXPECT_EQ (std::string (TileTypes[0].profile), std::string (69, 'p'));

    // This line has 302 bytes, 47 more than are kept. The rest must be dropped, not read as a
    // further line, or the count would be 3.
    std::string longLine = "A," + std::string (300, 'x');
    Parse ("[Folia]\n" + longLine + "\nB,b\n\n");
    EXPECT_EQ (FoilCount, 2);
    EXPECT_STREQ (Foils[1].code, "b");
}

// The codes "t15" and "m3" in the last places show capacities of 16 and 4. The two surplus lay
// modes must not spill into the next record, whose code is checked last.
TEST (SettingsLimits, TablesAndListsStopAtTheirCapacity)
{
    std::string text = "[Csereptipusok]\n";
    for (int i = 0; i < TileTypeCapacity + 3; ++i)
        text += "T,t" + std::to_string (i) + ",1,1,1,p\n";
    text += "\n[Rakasi mod]\nt0\n";
    for (int i = 0; i < LayModeCapacity + 2; ++i)
        text += "M,m" + std::to_string (i) + "\n";
    text += "\n";
    Parse (text);
    EXPECT_EQ (TileTypeCount, TileTypeCapacity);
    EXPECT_STREQ (TileTypes[TileTypeCapacity - 1].code, "t15");
    EXPECT_EQ (TileTypes[0].layModeCount, LayModeCapacity);
    EXPECT_STREQ (TileTypes[0].layModes[LayModeCapacity - 1].code, "m3");
    EXPECT_STREQ (TileTypes[1].code, "t1");
}

TEST (SettingsCharset, LinesAreConvertedIntoTheCataloguesCharacterSet)
{
    char out[SettingsLineSize];
    ConvertLineCharset ("Tető,f", out);
    EXPECT_EQ (std::string (out), Native ("Tető,f"));
    if (HostVersion <= 16) {
        // On these hosts ő is the single byte F5. The comma ends the hex escape; a letter such as
        // f right behind it would be read as part of the number.
        EXPECT_EQ (std::string (out), "Tet\xF5,f");
    }
    // Not UTF-8: the line stays as it is.
    ConvertLineCharset ("Tet\xF5,f", out);
    EXPECT_STREQ (out, "Tet\xF5,f");
}

class SettingsFile : public AddOnTest::AddOn {
protected:
    void TearDown () override
    {
        AddOnFolder = savedFolder;
        AddOnTest::AddOn::TearDown ();
    }

    // Points the add-on's folder at an empty folder of this test's own.
    std::string UseFolder ()
    {
        // Call this once per test at most: a second call would save the test's own folder as the
        // one to restore.
        savedFolder = AddOnFolder;
        AddOnFolder = IO::Location (folder.Path ());
        return folder.Path ();
    }

    IO::Location savedFolder;
    AddOnTest::TestFolder folder;
};

// Nothing is parsed here: the tables hold what the fixture's set-up has read.
TEST_F (SettingsFile, TheSampleCatalogueBesideTheAddOnIsRead)
{
    EXPECT_EQ (TileTypeCount, 4);
    EXPECT_EQ (std::string (TileTypes[1].profile), "hullamosprofilu");
    EXPECT_EQ (RidgeTypeCount, 4);
    EXPECT_EQ (AccessoryTypeCount, 4);
    EXPECT_EQ (ValleyColourCount, 3);
    EXPECT_EQ (FoilCount, 3);
    EXPECT_STREQ (Foils[2].code, "nskald");
    EXPECT_EQ (SnowGuardModeCount, 3);
    EXPECT_EQ (TileTypes[0].accessoryCount, 4);
    EXPECT_EQ (TileTypes[0].colourCount, 3);
}

TEST_F (SettingsFile, AMissingFileLeavesTheCatalogueAsItWas)
{
    UseFolder ();
    Int32 before = TileTypeCount;
    ReadSettings ();
    EXPECT_EQ (TileTypeCount, before);
    // Without this, two empty tables would pass the comparison above too.
    EXPECT_GT (TileTypeCount, 0);
}

TEST_F (SettingsFile, AFileWithCrLfIsReadWhole)
{
    std::string dir = UseFolder ();
    {
        // Binary mode keeps the line ends as written on each platform, and the inner block closes
        // the stream so that the whole file is on disk before it is read.
        std::ofstream out (dir + "/Vorlan.ini", std::ios::binary);
        out << "[Folia]\r\nEgy,e1\r\nKetto,e2\r\n\r\n";
    }
    ReadSettings ();
    EXPECT_EQ (FoilCount, 2);
    EXPECT_STREQ (Foils[1].code, "e2");
}

}   // namespace
