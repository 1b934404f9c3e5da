// The edge-setter part as the module carries it (FILE 1, FLDR 128), the
// temporary library's parts, our part file format, packing parts, and the
// stand-in's registry of library parts.
#include "Gdl.hpp"
#include "Host.hpp"
#include "LibraryParts.hpp"
#include "PartPack.hpp"
#include "../../rescomp/ResourceFormat.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Gdl;

// The registry tests turn this text into a GS::Guid with ParseGuid, while the identity test
// compares it with GuidText output, so it must keep the exact form GuidText writes: braces and
// upper-case hex digits.
const char* const MainGuid = "{87E846A9-898D-47D3-80C6-82561FFA3251}";

// The handle is returned unchecked. If the module cannot be opened, the callers see it as an empty
// resource or a failed registration.
GSResModule ModuleResources ()
{
    return RSOpenModuleFile (Host::DefaultModulePath ().c_str ());
}

// Copies a resource out of the module, so the result does not depend on how long the loaded memory
// lives. The type must have at least four characters, as the first four are read unchecked. A
// resource that is not found gives an empty vector, which the tests catch by their size checks.
std::vector<UInt8> Resource (const char* type, GSResID id)
{
    Int32 size = 0;
    const UInt8* p = static_cast<const UInt8*> (RSLoadResource (ResType (type[0], type[1], type[2], type[3]), id, ModuleResources (), &size));
    return p == nullptr ? std::vector<UInt8> () : std::vector<UInt8> (p, p + size);
}

// Reads four bytes with the lowest first: 3, 0, 0, 0 gives 3. The caller must make sure that at +
// 4 does not pass the end. Each byte is widened before its shift, because a UInt8 would otherwise
// become a signed int and a shift by 24 could reach its sign bit.
UInt32 U32 (const std::vector<UInt8>& v, size_t at)
{
    return UInt32 (v[at]) | (UInt32 (v[at + 1]) << 8) | (UInt32 (v[at + 2]) << 16) | (UInt32 (v[at + 3]) << 24);
}

// The 16-bit counterpart of U32, under the same bounds rule: bytes 0x51, 0x01 give 0x0151. The
// result is widened to UInt32 so that it compares with unsigned literals without a sign mismatch.
UInt32 U16 (const std::vector<UInt8>& v, size_t at)
{
    return UInt32 (v[at]) | (UInt32 (v[at + 1]) << 8);
}

// The part file inside FILE 1.
std::vector<UInt8> PartBytes ()
{
    std::vector<UInt8> file = Resource ("FILE", 1);
    if (file.size () < 4)
        return std::vector<UInt8> ();
    // The first four bytes hold the length of the part file. Copying by that length, not to the
    // end of the resource, leaves out the zero byte that may follow. FileResourceWrapsThePartFile
    // checks that the length agrees with the resource's size.
    return std::vector<UInt8> (file.begin () + 4, file.begin () + 4 + U32 (file, 0));
}

TEST (PartResources, FolderEntryHasTheSizeAndLayoutOfThisHost)
{
    // The entry's layout depends on the host the module is built for: names take 16-bit units from
    // host 17 on and single bytes before that, which moves the fields after the name.
    std::vector<UInt8> fldr = Resource ("FLDR", 128);
    const std::string name = "teto_elbeallito [vorlan].gsm";
    if (HostVersion >= 17) {
        // 4 bytes of length, 2 of count, 260 units of 2 bytes for the name and three 16-bit fields
        // make 4 + 2 + 520 + 6 = 532. The length field leaves itself out, hence 528.
        ASSERT_EQ (fldr.size (), 532u);
        EXPECT_EQ (U32 (fldr, 0), 528u);
        EXPECT_EQ (U16 (fldr, 4), 1u);
        // The loop covers all 260 units, so the zero padding after the name is checked as well.
        // The cast to UInt8 comes first so that a negative char would not be sign-extended.
        for (size_t i = 0; i < 260; ++i)
            EXPECT_EQ (U16 (fldr, 6 + 2 * i), i < name.size () ? UInt32 (UInt8 (name[i])) : 0u) << i;
        // The name ends at 6 + 520 = 526. The last of the three fields is the id of the FILE that
        // holds the part, here 1.
        EXPECT_EQ (U16 (fldr, 526), 0u);
        EXPECT_EQ (U16 (fldr, 528), 0u);
        EXPECT_EQ (U16 (fldr, 530), 1u);
    } else {
        // With one byte per character and only two fields after the name: 4 + 2 + 260 + 4 = 270,
        // and the length field holds 266.
        ASSERT_EQ (fldr.size (), 270u);
        EXPECT_EQ (U32 (fldr, 0), 266u);
        EXPECT_EQ (U16 (fldr, 4), 1u);
        for (size_t i = 0; i < 260; ++i)
            EXPECT_EQ (fldr[6 + i], i < name.size () ? UInt8 (name[i]) : 0u) << i;
        EXPECT_EQ (U16 (fldr, 266), 0u);
        EXPECT_EQ (U16 (fldr, 268), 1u);
    }
}

TEST (PartResources, FileResourceWrapsThePartFile)
{
    std::vector<UInt8> file = Resource ("FILE", 1);
    ASSERT_GE (file.size (), 4u);
    UInt32 n = U32 (file, 0);
    // One zero byte follows the file in the host-17 and host-18 builds only.
    ASSERT_EQ (file.size (), 4 + n + (HostVersion >= 17 ? 1u : 0u));
    if (HostVersion >= 17) {
        EXPECT_EQ (file.back (), 0u);
    }
    Part part;
    std::string error;
    // LoadPart gets the file without its length prefix and without the trailing zero: it starts at
    // byte 4 and is told n bytes, not the size of the resource.
    ASSERT_TRUE (LoadPart (file.data () + 4, n, &part, &error)) << error;
    EXPECT_EQ (part.fileName, "teto_elbeallito [vorlan].gsm");
}

TEST (PartResources, IdentityAndSections)
{
    std::vector<UInt8> bytes = PartBytes ();
    Part part;
    std::string error;
    ASSERT_TRUE (LoadPart (bytes.data (), bytes.size (), &part, &error)) << error;
    EXPECT_EQ (GuidText (part.mainGuid), MainGuid);
    EXPECT_EQ (GuidText (part.revisionGuid), "{D2CD87AA-C210-4B6E-8AA4-CAD7B2D74396}");
    // The count is asserted, not merely expected, because the next lines index both subtypes.
    ASSERT_EQ (part.subtypes.size (), 2u);
    EXPECT_EQ (GuidText (part.subtypes[0].mainGuid), "{F938E33A-329D-4A36-BE3E-85E126820996}");
    EXPECT_EQ (GuidText (part.subtypes[0].revisionGuid), "{1616203E-0D72-4661-9079-EF69491C981A}");
    EXPECT_EQ (GuidText (part.subtypes[1].mainGuid), "{103E8D2C-8230-42E1-9597-46F84CCE28C0}");
    EXPECT_EQ (GuidText (part.subtypes[1].revisionGuid), "{53815251-7F08-40DB-8867-93B9EC7833A9}");
    for (int k = 0; k < int (ScriptKind::Count); ++k)
        EXPECT_FALSE (part.scripts[k].empty ()) << ScriptName (ScriptKind (k));
    // The property script holds only a comment.
    std::string prop = part.Script (ScriptKind::Property);
    // Visits the first character of each line by jumping to the position after the next line end.
    // Only that character is tested: it must be an exclamation mark unless the line is empty.
    for (size_t at = 0; at < prop.size (); at = prop.find ('\n', at) + 1) {
        if (prop[at] != '\n') {
            EXPECT_EQ (prop[at], '!');
        }
        // The last line may lack a line end. Without this break, find would return npos, npos + 1
        // would wrap to 0, and the loop would start again from the top and never end.
        if (prop.find ('\n', at) == std::string::npos)
            break;
    }
    EXPECT_TRUE (part.comment.empty ());
    EXPECT_EQ (part.preview.format, "svg");
    // The pictures the scripts name, and the four firms' logos.
    std::vector<Int32> ids = { 1, 3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 31, 32, 33, 34, 41, 42, 43, 44, 100 };
    // Adds the 14 ids from 101 to 114 to the 24 listed above, 38 in all. As the ids are distinct,
    // the equal count together with the lookups below means that the part holds no picture outside
    // this list.
    for (Int32 s = 101; s <= 114; ++s)
        ids.push_back (s);
    EXPECT_EQ (part.pictures.size (), ids.size ());
    for (Int32 id : ids) {
        const Picture* p = part.FindPicture (id);
        ASSERT_NE (p, nullptr) << id;
        EXPECT_EQ (p->format, "svg");
        EXPECT_EQ (std::string (p->data.begin (), p->data.begin () + 4), "<svg");
    }
    // Script texts carry a byte-order mark in the file.
    const UInt8 bom[] = { 0xEF, 0xBB, 0xBF, '!' };
    // The mark is sought in the raw bytes, followed by the start of a comment. The loaded text
    // cannot show it: the loop over the property script accepts nothing but an exclamation mark or
    // a line end at the start of a line.
    EXPECT_NE (std::search (bytes.begin (), bytes.end (), bom, bom + 4), bytes.end ());
}

TEST (PartResources, ParametersInListOrder)
{
    std::vector<UInt8> bytes = PartBytes ();
    Part part;
    // The error pointer may be null when the caller does not want the text.
    ASSERT_TRUE (LoadPart (bytes.data (), bytes.size (), &part, nullptr));
    struct Row { const char* name; ParType type; UInt32 flags; const char* description; };
    // Short names that keep the table readable. Flags are compared as a whole value, so a flag too
    // many fails just as a missing one does.
    const UInt32 H = ParFlag_Hidden, C = ParFlag_Child, B = ParFlag_Bold, F = ParFlag_08;
    // The order of the rows matters: row i is compared with parameter i of the list, so a new
    // parameter in the part needs its row at the same place.
    const Row rows[] = {
        { "A", ParType::Length, H, "" }, { "B", ParType::Length, H, "" }, { "ZZYZX", ParType::Length, H, "" },
        { "AC_show2DHotspotsIn3D", ParType::Boolean, H, "Show 2D Hotspots in 3D" },
        { "ac_bottomlevel", ParType::Length, H, "Bottom Level" }, { "ac_toplevel", ParType::Length, H, "Top Level" },
        { "apiData", ParType::Title, H, "Api Data" }, { "nEdge", ParType::Integer, C | F, "No. Edge" },
        { "edgeCoords", ParType::Length, C | F, "Edge Coords" }, { "iEdgeStatus", ParType::Integer, C | F, "Edge Status" },
        { "iApiStatus", ParType::Integer, C | F, "Api Generated Status" }, { "dummyIndex", ParType::Integer, C | F, "Dummy Index" },
        { "edgeHotspotsX", ParType::Length, C | F, "Change Status" }, { "edgeHotspotsY", ParType::Length, C | F, "Show Palette" },
        { "edgeHotspotsY2", ParType::Length, C | F, "" }, { "bShowEdgeText", ParType::Boolean, B, "Mutasd az élek feliratait" },
        { "font", ParType::String, C, "Betű típusa" }, { "fontSize", ParType::RealNum, C, "Betű mérete" },
        { "penText", ParType::PenCol, C, "Betű tolla" }, { "iPenText", ParType::Integer, C | H, "Betű tolla" },
        { "bTextBold", ParType::Boolean, C, "Félkövér" }, { "bTextItalic", ParType::Boolean, C, "Dőlt" },
        { "bTextUnder", ParType::Boolean, C, "Aláhúzott" }, { "bTextStrike", ParType::Boolean, C, "Áthúzott" },
        { "gs_2D_representation", ParType::Title, 0, "2D megjelenítés" }, { "penEdge", ParType::PenCol, C, "Él tolla" },
        { "iPenEdge", ParType::Integer, C | H, "Él tolla" }, { "penSign", ParType::PenCol, C, "Jel tolla" },
        { "iPenSign", ParType::Integer, C | H, "Jel tolla" }, { "fillType", ParType::FillPat, C, "Kitöltés típusa" },
        { "fillPen", ParType::PenCol, C, "Kitöltés tolla" }, { "iFillPen", ParType::Integer, C | H, "Kitöltés tolla" },
        { "fillBackPen", ParType::PenCol, C, "Kitöltés háttértolla" }, { "iFillBackPen", ParType::Integer, C | H, "Kitöltés háttértolla" },
        { "ui", ParType::Title, H, "" }, { "gs_ui_current_page", ParType::Integer, C, "" }, { "nUiStart", ParType::Integer, C, "" },
        { "nSelected", ParType::Integer, C, "" }, { "edgeStat", ParType::Integer, C, "" }, { "bShowText", ParType::Boolean, C | F, "" },
        { "nMovedPoint", ParType::Integer, H | F, "" }, { "v", ParType::Title, H, "Versions" }, { "modParName", ParType::String, C | F, "" },
        { "migVersion", ParType::Integer, C | F, "" }, { "versionInteger", ParType::Integer, C | F, "" },
    };
    // Must stop the test on a mismatch, since the loop below uses the index of a parameter to read
    // rows.
    ASSERT_EQ (part.params.size (), sizeof rows / sizeof rows[0]);
    for (size_t i = 0; i < part.params.size (); ++i) {
        const Parameter& p = part.params[i];
        EXPECT_EQ (p.name, rows[i].name) << i;
        EXPECT_EQ (p.type, rows[i].type) << p.name;
        EXPECT_EQ (p.flags, rows[i].flags) << p.name;
        EXPECT_EQ (p.description, rows[i].description) << p.name;
    }
    // Defaults that are single numbers. Booleans belong here too, as their value is read from the
    // same num field; texts and arrays are checked separately below.
    struct Default { const char* name; double value; };
    const Default defaults[] = {
        { "A", 1.0 }, { "B", 1.0 }, { "ZZYZX", 1.0 }, { "AC_show2DHotspotsIn3D", 0 }, { "ac_bottomlevel", 1.0 },
        { "ac_toplevel", 0.0 }, { "nEdge", 9 }, { "dummyIndex", 0 }, { "bShowEdgeText", 0 }, { "fontSize", 3.0 },
        { "penText", 6 }, { "iPenText", 6 }, { "bTextBold", 0 }, { "bTextItalic", 0 }, { "bTextUnder", 0 }, { "bTextStrike", 0 },
        { "penEdge", 2 }, { "iPenEdge", 2 }, { "penSign", 6 }, { "iPenSign", 6 }, { "fillType", 65 }, { "fillPen", 19 },
        { "iFillPen", 19 }, { "fillBackPen", 19 }, { "iFillBackPen", 19 }, { "gs_ui_current_page", 1 }, { "nUiStart", 1 },
        { "nSelected", 1 }, { "edgeStat", 1 }, { "bShowText", 0 }, { "nMovedPoint", 0 }, { "migVersion", 20130923 },
        { "versionInteger", 100 },
    };
    // The pointer from FindParam is used without a check, so a name added to defaults must also be
    // a parameter of the part, spelled as in rows.
    for (const Default& d : defaults)
        EXPECT_EQ (FindParam (part.params, d.name)->value.scalar.num, d.value) << d.name;
    EXPECT_EQ (FindParam (part.params, "font")->value.scalar.text, "Arial");
    EXPECT_EQ (FindParam (part.params, "modParName")->value.scalar.text, "");
    const Value& coords = FindParam (part.params, "edgeCoords")->value;
    // The array's shape is settled before its values are read. Its nine rows match the default of
    // nEdge, 9, so a change to one calls for a change to the other.
    ASSERT_TRUE (coords.isArray);
    EXPECT_EQ (coords.dim1, 9);
    EXPECT_EQ (coords.dim2, 6);
    const double sample[9][6] = {
        { 0, 0, 0, 0, 10, 0 }, { 0, 0, 0, 20, 0, 0 }, { 20, 10, 0, 0, 10, 0 }, { 20, 10, 0, 20, 0, 0 },
        { 5, 5, 3.5, 0, 0, 0 }, { 5, 5, 3.5, 0, 10, 0 }, { 15, 5, 3.5, 20, 0, 0 }, { 15, 5, 3.5, 20, 10, 0 },
        { 5, 5, 3.5, 15, 5, 3.5 } };
    // NumAt counts rows and columns from 1, the C++ table from 0: row 9, column 1 is sample[8][0],
    // which is 5. The comparison is exact, which works because values such as 3.5 have an exact
    // binary form.
    for (Int32 r = 1; r <= 9; ++r)
        for (Int32 c = 1; c <= 6; ++c)
            EXPECT_EQ (coords.NumAt (r, c), sample[r - 1][c - 1]) << r << "," << c;
    // These arrays have one dimension, shown by a dim2 of 0, and are read with a single index.
    // Element i holds i itself, so a shift by one place would show.
    for (const char* name : { "iEdgeStatus", "iApiStatus" }) {
        const Value& v = FindParam (part.params, name)->value;
        ASSERT_EQ (v.dim1, 9);
        EXPECT_EQ (v.dim2, 0);
        for (Int32 i = 1; i <= 9; ++i)
            EXPECT_EQ (v.NumAt (i), i);
    }
    for (const char* name : { "edgeHotspotsX", "edgeHotspotsY", "edgeHotspotsY2" }) {
        const Value& v = FindParam (part.params, name)->value;
        ASSERT_EQ (v.dim1, 9);
        for (Int32 i = 1; i <= 9; ++i)
            EXPECT_EQ (v.NumAt (i), 0.0);
    }
}

TEST (PartFile, DamagedFilesAreRefusedWithoutHarm)
{
    // The part inside the module serves as the known good file. The size check also keeps the
    // fixed offsets damaged below inside the buffer.
    std::vector<UInt8> good = PartBytes ();
    ASSERT_GT (good.size (), 100u);
    Part part;
    std::string error;
    // Every cut of the file tried is refused: each byte at first, then ever
    // sparser (a step of 1 + cut / 50).
    for (size_t cut = 0; cut < good.size (); cut += 1 + cut / 50) {
        // The same part object goes through all the calls, so the check after this one shows that
        // a refused load leaves no parameters behind. The step is 1 for cuts below 50, 2 from 50
        // and 3 from 100.
        EXPECT_FALSE (LoadPart (good.data (), cut, &part, &error)) << cut;
        EXPECT_TRUE (part.params.empty ());
    }
    // Offsets follow the file's header: 8 bytes of magic, the section count at 8, then the first
    // section's kind at 12, a zero at 16 and its size at 20. Byte 8 + 4 + 8 + 3 = 23 is the top
    // byte of that size, so 0x7F makes it at least 0x7F000000.
    struct Damage { size_t at; UInt8 byte; const char* why; };
    const Damage damages[] = {
        { 0, 'X', "not a part file" },
        { 8, 0xFF, "too many sections" },                // section count
        { 8 + 4 + 8 + 3, 0x7F, "section runs past the end of the file" },   // identity's size
    };
    for (const Damage& d : damages) {
        std::vector<UInt8> bad = good;
        bad[d.at] = d.byte;
        // For the section count a second byte is set too. One 0xFF in the lowest byte could give a
        // count of only 255; two make it at least 65535.
        bad[9] = d.at == 8 ? 0xFF : bad[9];
        EXPECT_FALSE (LoadPart (bad.data (), bad.size (), &part, &error));
        EXPECT_EQ (error, d.why);
    }
    // A null pointer with length 0 must be refused too; the first cut above passed length 0 with a
    // valid pointer.
    EXPECT_FALSE (LoadPart (nullptr, 0, &part, &error));
}

// Builds the smallest file that LoadPart accepts around a given parameter list: the magic, a count
// of 2, then the identity and parameter sections. As the rest is well formed, a refusal can be put
// down to the parameter list.
std::vector<UInt8> MinimalPart (const std::vector<UInt8>& params)
{
    std::vector<UInt8> f (PartFormat::Magic, PartFormat::Magic + 8);
    PartFormat::PutU32 (&f, 2);
    std::vector<UInt8> id (32, 0x11);
    PartFormat::PutU32 (&id, 0);
    PartFormat::PutU32 (&id, 1);
    id.push_back ('x');
    for (auto section : { std::make_pair (PartFormat::Identity, id), std::make_pair (PartFormat::Parameters, params) }) {
        PartFormat::PutU32 (&f, section.first);
        PartFormat::PutU32 (&f, 0);
        // The size stored is that of the section without its padding. The identity section has 41
        // bytes, so it ends at 8 + 4 + 12 + 41 = 65, and three zeros bring the next header to 68.
        PartFormat::PutU32 (&f, UInt32 (section.second.size ()));
        f.insert (f.end (), section.second.begin (), section.second.end ());
        while (f.size () % 4 != 0)
            f.push_back (0);
    }
    return f;
}

// Encodes a list of one parameter. Neither the dimensions nor the name are checked, and the values
// are written as given whatever d1 and d2 say, so that a test can build lists that contradict
// themselves.
std::vector<UInt8> OneParam (const std::string& name, UInt8 type, Int32 d1, Int32 d2, const std::vector<double>& values)
{
    std::vector<UInt8> p;
    PartFormat::PutU32 (&p, 1);
    PartFormat::PutU16 (&p, UInt32 (name.size ()));
    p.insert (p.end (), name.begin (), name.end ());
    p.push_back (type);
    p.push_back (0);
    PartFormat::PutU32 (&p, 0);
    // The cast keeps the bit pattern: a dimension of -1 is written as 0xFFFFFFFF.
    PartFormat::PutU32 (&p, UInt32 (d1));
    PartFormat::PutU32 (&p, UInt32 (d2));
    PartFormat::PutU16 (&p, 0);
    for (double v : values)
        PartFormat::PutDouble (&p, v);
    return p;
}

TEST (PartFile, ParameterListsThatCannotBeTrusted)
{
    struct Case { std::vector<UInt8> params; const char* why; };
    const double nan = std::numeric_limits<double>::quiet_NaN ();
    // An empty reason marks a list that must load. The others each break one rule: a name of 0 or
    // 32 characters, an unknown type, a negative first dimension, a second dimension without a
    // first, a product of 10,000,000,000 elements, 1000 elements with only two values given, a
    // NaN, and an array of a type that cannot be one.
    const Case cases[] = {
        { OneParam ("n", 1, 0, 0, { 3 }), "" },
        { OneParam ("a", 2, 2, 3, { 1, 2, 3, 4, 5, 6 }), "" },
        { OneParam ("", 1, 0, 0, { 3 }), "parameter name of bad length" },
        { OneParam (std::string (32, 'x'), 1, 0, 0, { 3 }), "parameter name of bad length" },
        { OneParam ("n", 99, 0, 0, { 3 }), "parameter n of unknown type" },
        { OneParam ("a", 2, -1, 0, {}), "parameter a of bad dimensions" },
        { OneParam ("a", 2, 0, 4, {}), "parameter a of bad dimensions" },
        { OneParam ("a", 2, 100000, 100000, {}), "parameter a of bad dimensions" },
        { OneParam ("a", 2, 1000, 0, { 1, 2 }), "parameter a values truncated" },
        { OneParam ("n", 4, 0, 0, { nan }), "parameter n holds a value that is not a number" },
        { OneParam ("t", 15, 2, 0, {}), "parameter t cannot be an array" },
    };
    for (const Case& c : cases) {
        std::vector<UInt8> file = MinimalPart (c.params);
        Part part;
        std::string error;
        bool ok = LoadPart (file.data (), file.size (), &part, &error);
        // One comparison serves both outcomes: loading must succeed exactly when no reason is
        // given. The error text is compared only after a refusal.
        EXPECT_EQ (ok, std::string (c.why).empty ()) << c.why << " / " << error;
        if (!ok) {
            EXPECT_EQ (error, c.why);
        }
    }
}

TEST (PartPacking, WrappersForEachHost)
{
    std::vector<UInt8> file = { 1, 2, 3 };
    // The length 3 comes first, lowest byte first, then the file. Host 18 gets one more zero byte,
    // which the length does not count; host 15 does not.
    EXPECT_EQ (PartPack::FileResource (file, 18), (std::vector<UInt8> { 3, 0, 0, 0, 1, 2, 3, 0 }));
    EXPECT_EQ (PartPack::FileResource (file, 15), (std::vector<UInt8> { 3, 0, 0, 0, 1, 2, 3 }));
    std::vector<UInt8> fldr;
    ASSERT_TRUE (PartPack::FolderResource ("tető.gsm", 1, 17, &fldr));
    EXPECT_EQ (fldr.size (), 532u);
    // The name starts at byte 6 and its fourth character, index 3, takes two bytes at 6 + 6 = 12.
    // It is two bytes in UTF-8 but must come out as a single 16-bit unit.
    EXPECT_EQ (U16 (fldr, 6 + 2 * 3), 0x0151u);       // ő in UTF-16
    EXPECT_FALSE (PartPack::FolderResource ("tető.gsm", 1, 16, &fldr));   // not plain ASCII in 8 bits
    ASSERT_TRUE (PartPack::FolderResource ("a.gsm", 1, 16, &fldr));
    EXPECT_EQ (fldr.size (), 270u);
    // A name of 260 bytes would fill the whole field and leave no place for a closing zero.
    EXPECT_FALSE (PartPack::FolderResource (std::string (260, 'a'), 1, 18, &fldr));
}

TEST (PartPacking, FolderEntryEndsWithItsFileId)
{
    struct Case { Int32 fileId; int host; size_t size; };
    // The ids are chosen to exercise both bytes of the field: 300 is 0x012C and 32767 is 0x7FFF,
    // so a writer that stored only the low byte would fail.
    const Case cases[] = { { 1, 18, 532 }, { 2, 17, 532 }, { 300, 18, 532 }, { 32767, 17, 532 },
                           { 2, 16, 270 }, { 32767, 15, 270 } };
    for (const Case& c : cases) {
        std::vector<UInt8> fldr;
        ASSERT_TRUE (PartPack::FolderResource ("a.gsm", c.fileId, c.host, &fldr)) << c.fileId;
        ASSERT_EQ (fldr.size (), c.size) << c.host;
        // Counted from the end, the id has the same place in both layouts, and so has the zero
        // before it: 530 and 528 in the wide form, 268 and 266 in the narrow one.
        EXPECT_EQ (U16 (fldr, c.size - 2), UInt32 (c.fileId)) << c.fileId << " " << c.host;
        EXPECT_EQ (U16 (fldr, c.size - 4), 0u) << c.host;
    }
    // The reader takes the field as a resource id: 1 to 32767.
    for (Int32 bad : { 0, -1, 32768, 65537 }) {
        std::vector<UInt8> fldr;
        EXPECT_FALSE (PartPack::FolderResource ("a.gsm", bad, 18, &fldr)) << bad;
        EXPECT_FALSE (PartPack::FolderResource ("a.gsm", bad, 15, &fldr)) << bad;
    }
}

// A manifest of the given "file" statement, packed.
bool PackNamed (const std::string& fileName, PartPack::Packed* part, PartPack::Error* err)
{
    const std::string path = std::string (SDV_TEST_OUT) + "/named-part.txt";
    std::filesystem::create_directories (SDV_TEST_OUT);
    {
        // The inner block closes the stream before Pack reads the file; otherwise part of the text
        // could still sit in the buffer. Each call overwrites the manifest of the one before.
        std::ofstream m (path, std::ios::binary);
        m << "file \"" << fileName << "\"\n"
          << "main {4C02F4BF-AB94-4D00-B869-3D64F44EEE15}\n"
          << "revision {3B6F0E51-7C2A-4E19-9A4D-0F7E2C61D5A8}\n";
    }
    return PartPack::Pack (path, part, err);
}

TEST (PartPacking, FileNameIsCountedInBytes)
{
    struct Case { std::string name; bool ok; };
    std::string twoByte;
    for (int i = 0; i < 130; ++i)
        twoByte += "ő";                             // 130 characters, 260 bytes
    // The two-byte cases tell bytes from characters: 130 characters would fit a limit of 259
    // characters, yet at 260 bytes they are refused. Cutting at 258 keeps 129 whole characters, so
    // no character is split, and the added letter makes 259 bytes.
    const Case cases[] = {
        { std::string (259, 'a'), true },
        { std::string (260, 'a'), false },
        { twoByte.substr (0, 258) + "a", true },    // 259 bytes
        { twoByte, false },
        { "", false },
    };
    for (const Case& c : cases) {
        PartPack::Packed part;
        PartPack::Error err;
        EXPECT_EQ (PackNamed (c.name, &part, &err), c.ok) << c.name.size ();
        if (c.ok) {
            EXPECT_EQ (part.fileName, c.name);
            std::vector<UInt8> fldr;
            // A name that Pack accepts must also fit a folder entry, so the limits of the two
            // functions have to stay in step.
            EXPECT_TRUE (PartPack::FolderResource (part.fileName, 1, 18, &fldr)) << c.name.size ();
        } else {
            EXPECT_EQ (err.text, "a quoted file name of 1 to 259 bytes expected");
            EXPECT_EQ (err.line, 1);
        }
    }
}

// The temporary library's folder entries: each names its part and, last,
// the FILE that holds that part.
TEST (LibraryResources, EachFolderEntryPointsAtItsOwnPart)
{
    GSResModule lib = RSOpenModuleFile (SDV_LIBRARY_FILE);
    ASSERT_NE (lib, InvalidResModule);
    struct Row { GSResID folder; GSResID file; const char* name; const char* mainGuid; };
    const Row rows[] = {
        { 128, 1, "Vorlan cserepfelulet.gsm", "{4C02F4BF-AB94-4D00-B869-3D64F44EEE15}" },
        { 129, 2, "Vorlan gerinc.gsm", "{A1816764-A796-4FAC-8BF1-3D8799665D9C}" },
    };
    const size_t nameBytes = HostVersion >= 17 ? 520 : 260;
    // The record is the name with the 16-bit fields after it: 520 + 6 = 526 or 260 + 4 = 264. With
    // the 6 bytes before it, the entry has 532 or 270 bytes.
    const size_t record = nameBytes + (HostVersion >= 17 ? 6 : 4);
    for (const Row& r : rows) {
        Int32 size = 0;
        const UInt8* p = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'L', 'D', 'R'), r.folder, lib, &size));
        ASSERT_NE (p, nullptr) << r.folder;
        std::vector<UInt8> fldr (p, p + size);
        ASSERT_EQ (fldr.size (), 6 + record) << r.folder;
        EXPECT_EQ (U16 (fldr, 4), 1u);
        std::string name;
        for (size_t k = 0; k < 260; ++k) {
            // Reads the name up to its first zero in whichever width the host uses. Narrowing a
            // unit to char below is enough because the names in rows are plain ASCII.
            UInt32 c = HostVersion >= 17 ? U16 (fldr, 6 + 2 * k) : fldr[6 + k];
            if (c == 0)
                break;
            name.push_back (char (c));
        }
        EXPECT_EQ (name, r.name);
        EXPECT_EQ (U16 (fldr, fldr.size () - 2), UInt32 (r.file)) << r.name;
        // That FILE holds the part the entry names.
        const UInt8* f = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'I', 'L', 'E'), r.file, lib, &size));
        ASSERT_NE (f, nullptr) << r.file;
        ASSERT_GE (size, 4);
        Part part;
        std::string error;
        // The first four bytes are the length of the part file, so at least four must be there
        // before they are read; the part itself starts after them.
        ASSERT_TRUE (LoadPart (f + 4, ResFormat::ReadU32 (f), &part, &error)) << error;
        EXPECT_EQ (part.fileName, r.name);
        EXPECT_EQ (GuidText (part.mainGuid), r.mainGuid);
    }
}

// A module of resources in the stored form, written to a file.
std::string WriteModule (const std::string& name, const std::vector<std::pair<std::pair<UInt32, Int32>, std::vector<UInt8>>>& entries)
{
    // The body is an entry count, then for each entry its type, id, size and bytes. The size is
    // stored without padding, and zeros bring the next entry to a multiple of 4 counted from the
    // start of the body.
    std::vector<UInt8> body;
    PartFormat::PutU32 (&body, UInt32 (entries.size ()));
    for (const auto& e : entries) {
        PartFormat::PutU32 (&body, e.first.first);
        PartFormat::PutU32 (&body, UInt32 (e.first.second));
        PartFormat::PutU32 (&body, UInt32 (e.second.size ()));
        body.insert (body.end (), e.second.begin (), e.second.end ());
        while (body.size () % 4 != 0)
            body.push_back (0);
    }
    // The 16 bytes of marker are put together from two halves of 8. The body's size and the body
    // follow them directly.
    std::vector<UInt8> blob (ResFormat::MarkerHead, ResFormat::MarkerHead + 8);
    blob.insert (blob.end (), ResFormat::MarkerTail, ResFormat::MarkerTail + 8);
    PartFormat::PutU32 (&blob, UInt32 (body.size ()));
    blob.insert (blob.end (), body.begin (), body.end ());
    std::filesystem::create_directories (SDV_TEST_OUT);
    const std::string path = std::string (SDV_TEST_OUT) + "/" + name;
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (blob.data ()), std::streamsize (blob.size ()));
    // Closing before the stream is tested makes a failed final write count too. On failure the
    // returned path is empty, which the caller checks.
    out.close ();
    return out ? path : std::string ();
}

// The registry is shared by the whole process, so it is emptied before and after each test.
// Without that, a part left by another test would change the indices and counts expected here.
class Registry : public ::testing::Test {
protected:
    void SetUp () override { Host::ClearLibParts (); }
    void TearDown () override { Host::ClearLibParts (); }
};

TEST_F (Registry, ModulePartIsFoundByItsMainGuid)
{
    std::string error;
    ASSERT_EQ (Host::RegisterModuleParts (ModuleResources (), &error), 1) << error;
    GS::Guid main;
    ASSERT_TRUE (ParseGuid (MainGuid, &main));
    const Host::LibPartEntry* e = Host::FindLibPartByMainGuid (main);
    ASSERT_NE (e, nullptr);
    // Indices start at 1, so with one part registered both 0 and 2 lead to no entry. The lookups
    // by guid and by index must give the very same entry, hence the comparison of pointers.
    EXPECT_EQ (e->index, 1);
    EXPECT_EQ (e->source, "module:teto_elbeallito [vorlan].gsm");
    EXPECT_EQ (Host::LibPartByIndex (1), e);
    EXPECT_EQ (Host::LibPartByIndex (0), nullptr);
    EXPECT_EQ (Host::LibPartByIndex (2), nullptr);

    // Each call hands out a fresh copy of the defaults.
    ParamList a, b;
    ASSERT_TRUE (Host::LibPartDefaults (1, &a));
    // Changes nEdge in the first copy to 3 before the second is fetched: the second must still
    // have 9, which it would not if both shared the registry's own list.
    ASSERT_TRUE (SetParamElement (&a, "nEdge", 0, 0, Scalar::Num (3)));
    ASSERT_TRUE (Host::LibPartDefaults (1, &b));
    EXPECT_EQ (FindParam (b, "nEdge")->value.scalar.num, 9);
    EXPECT_FALSE (Host::LibPartDefaults (5, &b));

    // Registering the same part again keeps its index.
    std::vector<UInt8> bytes = PartBytes ();
    // The bytes are the same part under another source name. The index stays 1 and the count stays
    // 1, so the main guid and not the source decides whether a part is new.
    EXPECT_EQ (Host::RegisterLibPart (bytes.data (), bytes.size (), "VorlanTmp.lib", &error), 1);
    EXPECT_EQ (Host::LibPartCount (), 1);
    // A part made unavailable stops being found by its guid.
    Host::SetLibPartAvailable (1, false);
    EXPECT_EQ (Host::FindLibPartByMainGuid (main), nullptr);
    // Ten bytes are too few for a part file. Here failure is a return of 0, which is no valid
    // index, whereas RegisterModuleParts returns -1.
    EXPECT_EQ (Host::RegisterLibPart (bytes.data (), 10, "x", &error), 0);
    EXPECT_EQ (error, "not a part file");
}

TEST_F (Registry, LoadingTheModuleMakesItsPartAvailable)
{
    GS::Guid main;
    ASSERT_TRUE (ParseGuid (MainGuid, &main));
    // Shows that the part is absent at first, so that finding it later must be the effect of
    // Module::Open, as nothing else here registers it.
    EXPECT_EQ (Host::FindLibPartByMainGuid (main), nullptr);
    Host::Module module;
    std::string error;
    ASSERT_TRUE (module.Open (Host::DefaultModulePath (), &error)) << error;
    const Host::LibPartEntry* e = Host::FindLibPartByMainGuid (main);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->part.fileName, "teto_elbeallito [vorlan].gsm");
    EXPECT_EQ (GuidText (e->part.revisionGuid), "{D2CD87AA-C210-4B6E-8AA4-CAD7B2D74396}");
    module.Close ();
}

// The ridge part packed as FILE 7 with its folder entry: the registry finds
// it by the entry's last field.
TEST_F (Registry, ModulePartIsReadFromTheFileItsFolderEntryNames)
{
    PartPack::Packed ridge;
    PartPack::Error err;
    ASSERT_TRUE (PartPack::Pack (std::string (SDV_LIBRARY_SOURCES) + "/ridge/part.txt", &ridge, &err)) << err.text;
    std::vector<UInt8> fldr;
    // The id 7 differs from the 1 used by the real module, so a registry that took a fixed FILE id
    // would fail here.
    ASSERT_TRUE (PartPack::FolderResource (ridge.fileName, 7, HostVersion, &fldr));
    const UInt32 file = ResType ('F', 'I', 'L', 'E'), folder = ResType ('F', 'L', 'D', 'R');
    std::string path = WriteModule ("ridge-as-file-7.res", { { { file, 7 }, PartPack::FileResource (ridge.file, HostVersion) },
                                                            { { folder, Host::FolderResID }, fldr } });
    ASSERT_FALSE (path.empty ());
    GSResModule module = RSOpenModuleFile (path.c_str ());
    ASSERT_NE (module, InvalidResModule);
    std::string error;
    ASSERT_EQ (Host::RegisterModuleParts (module, &error), 1) << error;
    GS::Guid main;
    ASSERT_TRUE (ParseGuid ("{A1816764-A796-4FAC-8BF1-3D8799665D9C}", &main));
    const Host::LibPartEntry* e = Host::FindLibPartByMainGuid (main);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->source, "module:Vorlan gerinc.gsm");

    // An entry that names a FILE the module lacks is reported by that id.
    ASSERT_TRUE (PartPack::FolderResource (ridge.fileName, 8, HostVersion, &fldr));
    // This module still holds the ridge part as FILE 7, so falling back to whatever FILE is
    // present would wrongly succeed. The call must fail although the same part is already
    // registered from the first module.
    path = WriteModule ("ridge-without-file-8.res", { { { file, 7 }, PartPack::FileResource (ridge.file, HostVersion) },
                                                     { { folder, Host::FolderResID }, fldr } });
    module = RSOpenModuleFile (path.c_str ());
    ASSERT_NE (module, InvalidResModule);
    EXPECT_EQ (Host::RegisterModuleParts (module, &error), -1);
    EXPECT_EQ (error, "FILE 8 of Vorlan gerinc.gsm is missing");
}

TEST_F (Registry, AModuleWithoutThePartIsReported)
{
    std::string error;
    // The handle is a bare number, not one obtained from RSOpenModuleFile. The failure has to show
    // as -1 with a text, and must leave the registry empty.
    EXPECT_EQ (Host::RegisterModuleParts (GSResModule (9999), &error), -1);
    EXPECT_EQ (error, "the module has no FLDR 128");
    EXPECT_EQ (Host::LibPartCount (), 0);
}

}   // namespace
