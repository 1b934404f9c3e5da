// Projects as JSON files: the front end and the tests load sample projects
// into the stand-in host. Everything is checked before anything is added,
// so that a bad value is refused where it stands, not met later by the
// add-on as a roof it cannot read.
#include "ProjectFile.hpp"

#include "Rings.hpp"
#include "Shown.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

namespace Host {

namespace {

using nlohmann::json;

// A refusal: the key and the element, then why.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void Refuse (const std::string& at, const std::string& why)
{
    throw Refused (at + ": " + why);
}

// A value as the refusal shows it: numbers as written, texts quoted with
// their control bytes escaped, a long one cut where a character begins.
std::string Shown (const json& v)
{
    if (v.is_number () || v.is_boolean ())
        return v.dump ();
    if (v.is_string ()) {
        std::string s = v.dump ();
        if (s.size () <= 40)
            return s;
        size_t cut = 36;
        while (cut > 1 && (static_cast<unsigned char> (s[cut]) & 0xC0) == 0x80)
            --cut;
        return s.substr (0, cut) + "...\"";
    }
    return std::string (v.is_null () ? "null" : v.is_array () ? "a list" : "an object");
}

std::string Key (const std::string& at, const std::string& key)
{
    return at.empty () ? key : at + "." + key;
}

// A key of the file in a path: as written when it is short and plain,
// else quoted as a text is shown.
std::string KeyShown (const std::string& key)
{
    bool plain = !key.empty () && key.size () <= 40 && std::none_of (key.begin (), key.end (), [] (char c) {
        return static_cast<unsigned char> (c) < 0x20 || c == 0x7F || c == '"';
    });
    return plain ? key : Shown (json (key));
}

std::string Item (const std::string& at, size_t i)
{
    return at + "[" + std::to_string (i) + "]";
}

// A whole number within [lo, hi]; no cast before the range is known.
long long WholeValue (const json& v, const std::string& at, long long lo, long long hi, const char* what)
{
    auto refuse = [&] () {
        Refuse (at, Shown (v) + " is not " + what + " (" + std::to_string (lo) + ".." + std::to_string (hi) + ")");
    };
    if (v.is_number_unsigned ()) {
        std::uint64_t u = v.get<std::uint64_t> ();
        if (u > std::uint64_t (hi))
            refuse ();
        return (long long) u;
    }
    if (v.is_number_integer ()) {
        std::int64_t n = v.get<std::int64_t> ();
        if (n < lo || n > hi)
            refuse ();
        return n;
    }
    if (v.is_number_float ()) {
        double d = v.get<double> ();
        if (!std::isfinite (d) || d != std::floor (d) || d < double (lo) || d > double (hi))
            refuse ();
        return (long long) d;
    }
    refuse ();
    return 0;
}

Int16 Index (const json& v, const std::string& at, const char* what)
{
    return Int16 (WholeValue (v, at, std::numeric_limits<Int16>::min (), std::numeric_limits<Int16>::max (), what));
}

const json* Find (const json& j, const char* key)
{
    auto it = j.find (key);
    return it == j.end () ? nullptr : &*it;
}

const json& Need (const json& j, const std::string& at, const char* key)
{
    const json* v = Find (j, key);
    if (v == nullptr)
        Refuse (Key (at, key), "missing");
    return *v;
}

Int16 IndexField (const json& j, const std::string& at, const char* key, const char* what, Int16 otherwise)
{
    const json* v = Find (j, key);
    return v == nullptr ? otherwise : Index (*v, Key (at, key), what);
}

// A coordinate, level, height, thickness or offset, in metres, within the
// project's bound, which the refusal names.
static_assert (MaxProjectMetres == 100000.0, "the refusal below names the bound");
double RealValue (const json& v, const std::string& at)
{
    if (!v.is_number ())
        Refuse (at, Shown (v) + " is not a number");
    double d = v.get<double> ();
    if (!(std::fabs (d) <= MaxProjectMetres))
        Refuse (at, Shown (v) + " is beyond 100 km (-100000..100000 m)");
    return d;
}

double RealField (const json& j, const std::string& at, const char* key, double otherwise)
{
    const json* v = Find (j, key);
    return v == nullptr ? otherwise : RealValue (*v, Key (at, key));
}

bool FlagField (const json& j, const std::string& at, const char* key, bool otherwise)
{
    const json* v = Find (j, key);
    if (v == nullptr)
        return otherwise;
    if (!v->is_boolean ())
        Refuse (Key (at, key), Shown (*v) + " is not true or false");
    return v->get<bool> ();
}

std::string TextValue (const json& v, const std::string& at)
{
    if (!v.is_string ())
        Refuse (at, Shown (v) + " is not a text");
    return v.get<std::string> ();
}

std::string TextField (const json& j, const std::string& at, const char* key, const std::string& otherwise)
{
    const json* v = Find (j, key);
    return v == nullptr ? otherwise : TextValue (*v, Key (at, key));
}

const json& ListValue (const json& v, const std::string& at)
{
    if (!v.is_array ())
        Refuse (at, Shown (v) + " is not a list");
    return v;
}

const json& ListField (const json& j, const std::string& at, const char* key)
{
    static const json none = json::array ();
    const json* v = Find (j, key);
    return v == nullptr ? none : ListValue (*v, Key (at, key));
}

// An object of the file that holds no key but these: what is read, and
// what a result file adds beside it. 'at' is the path its keys extend;
// 'shownAs' names the object itself where that path is empty.
const json& Record (const json& v, const std::string& at, std::initializer_list<const char*> keys, const char* shownAs = nullptr)
{
    if (!v.is_object ())
        Refuse (shownAs != nullptr ? shownAs : at, Shown (v) + " is not an object");
    for (auto it = v.begin (); it != v.end (); ++it)
        if (std::none_of (keys.begin (), keys.end (), [&it] (const char* k) { return it.key () == k; }))
            Refuse (Key (at, KeyShown (it.key ())), "unknown key");
    return v;
}

// A contour or outline: a ring of at least three points besides a closing
// repeat of its first.
void RingSize (size_t points, const std::string& at, const char* what)
{
    if (points < 3)
        Refuse (at, std::to_string (points) + (points == 1 ? " point" : " points") + ", " + what + " needs at least 3");
}

// The host holds no roof without a plane, nor a plane without its outer
// ring (the stand-in would build an empty plane as a body of no polygons).
void ListSize (const json& list, const std::string& at, const char* items, const char* what)
{
    if (list.empty ())
        Refuse (at, std::string ("0 ") + items + ", " + what);
}

// A ring the host could not hold: the ring's key, or its point's where one
// point is the cause.
[[noreturn]] void RefuseRing (const std::string& ringsAt, bool roof, const RingFault& fault)
{
    std::string at = roof ? Item (ringsAt, fault.ring) : ringsAt;
    Refuse (fault.point >= 0 ? Item (at, size_t (fault.point)) : at, fault.why);
}

API_Coord3D Point3 (const json& p, const std::string& at)
{
    if (!p.is_array () || p.size () != 3)
        Refuse (at, Shown (p) + " is not a 3D point [x, y, z]");
    return API_Coord3D { RealValue (p[0], Item (at, 0)), RealValue (p[1], Item (at, 1)), RealValue (p[2], Item (at, 2)) };
}

API_Coord Point2 (const json& p, const std::string& at)
{
    if (!p.is_array () || p.size () < 2)
        Refuse (at, Shown (p) + " is not a plan point [x, y]");
    return API_Coord { RealValue (p[0], Item (at, 0)), RealValue (p[1], Item (at, 1)) };
}

struct MaterialIn {
    bool  given = false;
    Int16 material = 0;
    bool  overridden = true;
};

struct ElementIn {
    Int32                     type = ElemType_Roof;
    std::string               at;                 // "roofs[2]", for refusals
    Int16                     layer = 1, story = 0;
    bool                      selected = true;
    // roofs
    std::vector<RoofTopPlane> planes;
    double                    thickness = 0.3;
    std::string               id;
    Int32                     structure = 0;
    Int16                     buildingMaterial = 0, composite = 0;
    MaterialIn                top, side, bottom;
    // walls and fills
    std::vector<API_Coord>    outline;
    double                    height = 3.0, bottomOffset = 0.0;
    // A result file's group, which is not read back.
    bool                      grouped = false;
};

MaterialIn MaterialOf (const json& j, const std::string& at, const char* key)
{
    MaterialIn m;
    const json* v = Find (j, key);
    if (v == nullptr)
        return m;
    std::string here = Key (at, key);
    Record (*v, here, { "material", "override" });
    m.given = true;
    m.material = IndexField (*v, here, "material", "a material index", 0);
    m.overridden = FlagField (*v, here, "override", true);
    return m;
}

void SetMaterial (const MaterialIn& in, RoofMaterial* m)
{
    if (!in.given)
        return;
    m->material = in.material;
#if SDV_HOST_VERSION >= 17
    m->overridden = in.overridden ? 1 : 0;
#endif
}

ElementIn ReadElement (const json& j, Int32 type, const std::string& at)
{
    // A result file gives each element its GUID and group too.
    if (type == ElemType_Roof)
        Record (j, at, { "layer", "story", "selected", "guid", "group", "planes", "thickness", "id", "structure", "buildingMaterial",
                         "composite", "top", "side", "bottom" });
    else if (type == ElemType_Wall)
        Record (j, at, { "layer", "story", "selected", "guid", "group", "outline", "height", "bottomOffset" });
    else
        Record (j, at, { "layer", "story", "selected", "guid", "group", "outline" });
    ElementIn e;
    e.type = type;
    e.at = at;
    e.layer = IndexField (j, at, "layer", "a layer index", 1);
    e.story = IndexField (j, at, "story", "a story index", 0);
    e.selected = FlagField (j, at, "selected", true);
    // A result file's group: 0 for none, else the group's number.
    const json* group = Find (j, "group");
    e.grouped = group != nullptr && WholeValue (*group, Key (at, "group"), 0, std::numeric_limits<Int32>::max (), "a group number") != 0;
    if (type == ElemType_Roof) {
        const json& planes = ListValue (Need (j, at, "planes"), Key (at, "planes"));
        ListSize (planes, Key (at, "planes"), "planes", "a roof needs at least 1");
        for (size_t i = 0; i < planes.size (); ++i) {
            std::string pat = Item (Key (at, "planes"), i);
            Record (planes[i], pat, { "contours" });
            const json& contours = ListValue (Need (planes[i], pat, "contours"), Key (pat, "contours"));
            ListSize (contours, Key (pat, "contours"), "contours", "a plane needs at least 1 (its outer ring)");
            RoofTopPlane plane;
            for (size_t c = 0; c < contours.size (); ++c) {
                std::string cat = Item (Key (pat, "contours"), c);
                const json& ring = ListValue (contours[c], cat);
                std::vector<API_Coord3D> points;
                for (size_t k = 0; k < ring.size (); ++k)
                    points.push_back (Point3 (ring[k], Item (cat, k)));
                RingSize (RingPoints (points), cat, "a contour");
                plane.contours.push_back (points);
            }
            RingFault fault;
            if (!TakeRoofPlane (&plane.contours, &fault))
                RefuseRing (Key (pat, "contours"), true, fault);
            e.planes.push_back (plane);
        }
        e.thickness = RealField (j, at, "thickness", 0.3);
        e.id = TextField (j, at, "id", std::string ());
        if (e.id.size () >= sizeof (RoofPart::idText))
            Refuse (Key (at, "id"), "longer than " + std::to_string (sizeof (RoofPart::idText) - 1) + " bytes");
        const json* s = Find (j, "structure");
        if (s != nullptr)
            e.structure = Int32 (WholeValue (*s, Key (at, "structure"), std::numeric_limits<Int32>::min (),
                                             std::numeric_limits<Int32>::max (), "a structure kind"));
        e.buildingMaterial = IndexField (j, at, "buildingMaterial", "a building-material index", 0);
        e.composite = IndexField (j, at, "composite", "a composite index", 0);
        e.top = MaterialOf (j, at, "top");
        e.side = MaterialOf (j, at, "side");
        e.bottom = MaterialOf (j, at, "bottom");
    } else {
        const json& outline = ListValue (Need (j, at, "outline"), Key (at, "outline"));
        for (size_t k = 0; k < outline.size (); ++k)
            e.outline.push_back (Point2 (outline[k], Item (Key (at, "outline"), k)));
        RingSize (RingPoints (e.outline), Key (at, "outline"), "an outline");
        // Checked, and closed as the host's plan polygons are.
        RingFault fault;
        if (!TakeOutline (&e.outline, &fault))
            RefuseRing (Key (at, "outline"), false, fault);
        if (type == ElemType_Wall) {
            e.height = RealField (j, at, "height", 3.0);
            e.bottomOffset = RealField (j, at, "bottomOffset", 0.0);
        }
    }
    return e;
}

void AddLoaded (const ElementIn& in, std::vector<API_Guid>* selection)
{
    API_Guid g;
    if (in.type == ElemType_Roof) {
        g = AddRoof (in.planes, in.thickness, in.layer, in.story);
        RoofPart& r = FindElementToChange (g)->record.roof;
        std::snprintf (r.idText, sizeof r.idText, "%s", in.id.c_str ());
        r.structure = in.structure;
        r.buildingMaterial = in.buildingMaterial;
        r.composite = in.composite;
        SetMaterial (in.top, &r.topMat);
        SetMaterial (in.side, &r.sideMat);
        SetMaterial (in.bottom, &r.botMat);
    } else {
        g = AddElement (in.type, in.layer, in.story);
        Element* e = FindElementToChange (g);
        e->outline = in.outline;
        if (in.type == ElemType_Wall) {
            e->record.wall.height = in.height;
            e->record.wall.bottomOffset = in.bottomOffset;
            e->record.wall.polyCoordNum = Int32 (e->outline.size ());
        } else {
            e->record.fill.polyCoordNum = Int32 (e->outline.size ());
        }
    }
    if (in.selected)
        selection->push_back (g);
}

// A list the file gives replaces the project's; one it leaves out keeps it.
bool Given (const json& j, const char* key)
{
    return Find (j, key) != nullptr;
}

// Attribute indices name one attribute each.
template <typename T>
void Unique (const std::vector<T>& items, const char* list)
{
    std::map<Int16, size_t> first;
    for (size_t i = 0; i < items.size (); ++i) {
        auto seen = first.emplace (items[i].index, i);
        if (!seen.second)
            Refuse (Item (list, i) + ".index", std::to_string (items[i].index) + " is already " + Item (list, seen.first->second) + "'s index");
    }
}

// Where the parser stands: the objects and lists it is in, each with the
// keys it has read so far (an object) or the item it is at (a list).
struct Level {
    bool                  object;
    std::set<std::string> keys;
    std::string           key;       // the object's current key
    size_t                items = 0; // the list's items begun so far
};

std::string PathOf (const std::vector<Level>& levels)
{
    std::string at;
    for (const Level& l : levels)
        at = l.object ? Key (at, KeyShown (l.key)) : Item (at, l.items - 1);
    return at;
}

// Where a syntax error stands: its line, and its column in characters (a
// UTF-8 sequence counts once, the leading byte-order mark not at all).
std::string Position (const std::string& text, size_t byte)
{
    size_t end = std::min (byte, text.size ());
    size_t line = 1, column = 1;
    for (size_t i = text.compare (0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char> (text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string (line) + ", column " + std::to_string (column);
}

// The words for the first part of the parser's message that a table names.
struct Words {
    const char* part;
    const char* words;
};
template <size_t N>
const char* WordsFor (const std::string& message, const Words (&table)[N], const char* otherwise)
{
    for (const Words& w : table)
        if (message.find (w.part) != std::string::npos)
            return w.words;
    return otherwise;
}

// A syntax error in the front end's words: what the parser met, and what
// belongs there, from the parts of its message that tell them.
std::string SyntaxError (const std::string& text, const json::parse_error& e)
{
    std::string message = e.what ();
    // The parser counts the byte it stopped at from 1.
    std::string at = Position (text, e.byte > 0 ? size_t (e.byte) - 1 : 0) + ": syntax error: ";
    if (message.find ("; expected end of input") != std::string::npos)
        return at + "more after the project's value";
    if (text.compare (0, 6, "\xEF\xBB\xBF\xEF\xBB\xBF") == 0)
        return at + "a second byte-order mark";
    // A token that is no JSON: a word, unless the parser stopped at a control
    // or non-ASCII byte, which JSON has no place for outside a text.
    unsigned char stop = e.byte > 0 && size_t (e.byte) <= text.size () ? static_cast<unsigned char> (text[size_t (e.byte) - 1]) : ' ';
    bool strange = (stop < 0x20 && stop != ' ' && stop != '\t' && stop != '\n' && stop != '\r') || stop >= 0x7F;
    if (message.find ("invalid literal") != std::string::npos && strange)
        return at + "a character that is not JSON";
    const Words malformed[] = {
        { "invalid literal", "a word that is not true, false or null" },
        { "invalid number", "a malformed number" },
        { "missing closing quote", "a text without its closing quote" },
        { "control character", "a control character in a text (write it as an escape)" },
        { "ill-formed UTF-8", "a byte that is not UTF-8 in a text" },
        { "invalid string", "a malformed escape in a text" },
    };
    if (const char* words = WordsFor (message, malformed, nullptr))
        return at + words;
    // A token where it does not belong.
    const Words tokens[] = {
        { "unexpected end of input", "the end of the file" },
        { "unexpected number literal", "a number" },
        { "unexpected string literal", "a text" },
        { "unexpected true literal", "true" },
        { "unexpected false literal", "false" },
        { "unexpected null literal", "null" },
        { "unexpected '{'", "'{'" },
        { "unexpected '}'", "'}'" },
        { "unexpected '['", "'['" },
        { "unexpected ']'", "']'" },
        { "unexpected ':'", "':'" },
        { "unexpected ','", "','" },
    };
    const Words places[] = {
        { "while parsing object key", "a key in double quotes" },
        { "while parsing object separator", "':' after a key" },
        { "while parsing object", "',' or '}'" },
        { "while parsing array", "',' or ']'" },
    };
    return at + WordsFor (message, tokens, "a character that is not JSON") + " where " + WordsFor (message, places, "a value") + " belongs";
}

// A number too large for a double (the parser's error 406 names it but not
// where it stands): found as the first number of the file written so,
// outside texts.
std::string NumberOverflow (const std::string& text, const json::out_of_range& e)
{
    std::string message = e.what ();
    size_t open = message.find ("parsing '");
    std::string number = open == std::string::npos ? std::string () : message.substr (open + 9);
    if (!number.empty () && number.back () == '\'')
        number.pop_back ();
    auto partOfNumber = [] (char c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; };
    size_t at = text.size ();
    bool inText = false;
    for (size_t i = 0; i < text.size () && !number.empty (); ++i) {
        if (inText) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                inText = false;
        } else if (text[i] == '"') {
            inText = true;
        } else if (text.compare (i, number.size (), number) == 0 && (i == 0 || !partOfNumber (text[i - 1])) &&
                   (i + number.size () == text.size () || !partOfNumber (text[i + number.size ()]))) {
            at = i;
            break;
        }
    }
    return Position (text, at) + ": the number " + Host::Shown (number) + " is beyond the range of a double";
}

// Parses the project's text, one leading byte-order mark skipped (the
// parser does that itself). While it reads, the file is refused when it is
// nested deeper than the bound, or when an object gives a key twice (the
// parser would keep the last silently), before anything copies or walks it;
// a syntax error is refused with its line and column.
json ParseProject (const std::string& text)
{
    std::vector<Level> levels;
    // A list's item begins with its first event.
    auto begin = [&levels] () {
        if (!levels.empty () && !levels.back ().object)
            levels.back ().items++;
    };
    json::parser_callback_t watch = [&levels, &begin] (int depth, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (depth >= MaxProjectDepth)
                    throw Refused ("nested deeper than " + std::to_string (MaxProjectDepth) + " levels");
                begin ();
                levels.push_back (Level { event == json::parse_event_t::object_start, {}, std::string (), 0 });
                break;
            case json::parse_event_t::key: {
                Level& l = levels.back ();
                l.key = parsed.get<std::string> ();
                if (!l.keys.insert (l.key).second)
                    throw Refused (PathOf (levels) + ": given twice");
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                levels.pop_back ();
                break;
            case json::parse_event_t::value:
                begin ();
                break;
        }
        return true;
    };
    try {
        return json::parse (text, watch);
    } catch (const json::parse_error& e) {
        throw Refused (SyntaxError (text, e));
    } catch (const json::out_of_range& e) {
        if (e.id != 406)
            throw;
        throw Refused (NumberOverflow (text, e));
    }
}

}   // namespace

bool ReadFileText (const std::string& path, std::size_t maxBytes, std::string* text, std::string* error)
{
    text->clear ();
    // The system's reason where it gives one.
    auto failed = [text, error] (const char* what, int code) {
        text->clear ();
        *error = code != 0 ? std::string (what) + ": " + std::strerror (code) : std::string (what);
        return false;
    };
    errno = 0;
    std::FILE* f = std::fopen (path.c_str (), "rb");
    if (f == nullptr)
        return failed ("cannot open", errno);
    char buffer[65536];
    bool tooLarge = false, readFailed = false;
    int code = 0;
    for (;;) {
        errno = 0;
        std::size_t got = std::fread (buffer, 1, sizeof buffer, f);
        if (got > maxBytes - std::min (maxBytes, text->size ())) {
            tooLarge = true;
            break;
        }
        text->append (buffer, got);
        if (got < sizeof buffer) {
            readFailed = std::ferror (f) != 0;
            code = errno;
            break;
        }
    }
    std::fclose (f);
    if (readFailed)
        return failed ("cannot read", code);
    if (tooLarge) {
        text->clear ();
        bool mebibytes = maxBytes >= (std::size_t (1) << 20) && maxBytes % (std::size_t (1) << 20) == 0;
        *error = "larger than " + (mebibytes ? std::to_string (maxBytes >> 20) + " MiB" : std::to_string (maxBytes) + " bytes") +
                 ", more than is read";
        return false;
    }
    // A NUL would end the text early for whatever reads it as a C string.
    std::size_t nul = text->find ('\0');
    if (nul != std::string::npos) {
        std::size_t line = 1 + std::size_t (std::count (text->begin (), text->begin () + std::ptrdiff_t (nul), '\n'));
        text->clear ();
        *error = "holds a NUL byte at byte " + std::to_string (nul + 1) + " (line " + std::to_string (line) + ")";
        return false;
    }
    return true;
}

bool LoadProject (const std::string& path, std::string* error, ProjectFiles* files)
{
    std::string text, why;
    if (!ReadFileText (path, MaxProjectBytes, &text, &why)) {
        *error = path + ": " + why;
        return false;
    }
    try {
        json j = ParseProject (text);
        text.clear ();
        // A result file adds its placed objects and markers, which are not
        // read back.
        Record (j, "", { "stories", "activeStory", "layers", "defaultRoofLayer", "materials", "buildingMaterials", "composites", "roofs",
                         "walls", "fills", "libraries", "settings", "objects", "markers" }, "the project");
        Project& p = St ().project;

        // Stories: one per index, in index order and without gaps, as the
        // host numbers them.
        std::vector<Story> stories = Given (j, "stories") ? std::vector<Story> () : p.stories;
        const json& sl = ListField (j, "", "stories");
        for (size_t i = 0; i < sl.size (); ++i) {
            std::string at = Item ("stories", i);
            Record (sl[i], at, { "index", "level", "name" });
            stories.push_back (Story { Index (Need (sl[i], at, "index"), Key (at, "index"), "a story index"),
                                       RealField (sl[i], at, "level", 0.0), TextField (sl[i], at, "name", std::string ()) });
        }
        Unique (stories, "stories");
        std::stable_sort (stories.begin (), stories.end (), [] (const Story& a, const Story& b) { return a.index < b.index; });
        for (size_t i = 1; i < stories.size (); ++i)
            if (stories[i].index != stories[i - 1].index + 1)
                Refuse ("stories", "no story " + std::to_string (stories[i - 1].index + 1) + " between " +
                                   std::to_string (stories[i - 1].index) + " and " + std::to_string (stories[i].index) +
                                   " (the host numbers its stories without gaps)");
        if (stories.empty ())
            stories.push_back (Story { 0, 0.0, "0" });
        auto isStory = [&stories] (Int16 index) {
            return index >= stories.front ().index && index <= stories.back ().index;
        };
        Int16 active = IndexField (j, "", "activeStory", "a story index", stories.front ().index);
        if (!isStory (active))
            Refuse ("activeStory", std::to_string (active) + " is not a story of the project");

        std::vector<Layer> layers = Given (j, "layers") ? std::vector<Layer> () : p.layers;
        const json& ll = ListField (j, "", "layers");
        for (size_t i = 0; i < ll.size (); ++i) {
            std::string at = Item ("layers", i);
            Record (ll[i], at, { "index", "name" });
            layers.push_back (Layer { Index (Need (ll[i], at, "index"), Key (at, "index"), "a layer index"),
                                      TextField (ll[i], at, "name", std::string ()) });
        }
        Unique (layers, "layers");
        if (layers.empty ())
            layers.push_back (Layer { 1, "Alap" });
        Int16 roofLayer = IndexField (j, "", "defaultRoofLayer", "a layer index", layers.front ().index);

        std::vector<Material> materials = Given (j, "materials") ? std::vector<Material> () : p.materials;
        const json& ml = ListField (j, "", "materials");
        for (size_t i = 0; i < ml.size (); ++i) {
            std::string at = Item ("materials", i);
            Record (ml[i], at, { "index", "name" });
            materials.push_back (Material { Index (Need (ml[i], at, "index"), Key (at, "index"), "a material index"),
                                            TextValue (Need (ml[i], at, "name"), Key (at, "name")) });
        }
        Unique (materials, "materials");

        std::vector<BuildingMaterial> buildingMaterials = Given (j, "buildingMaterials") ? std::vector<BuildingMaterial> () : p.buildingMaterials;
        const json& bl = ListField (j, "", "buildingMaterials");
        for (size_t i = 0; i < bl.size (); ++i) {
            std::string at = Item ("buildingMaterials", i);
            Record (bl[i], at, { "index", "name", "surfaceMaterial" });
            buildingMaterials.push_back (BuildingMaterial {
                Index (Need (bl[i], at, "index"), Key (at, "index"), "a building-material index"), TextField (bl[i], at, "name", std::string ()),
                Index (Need (bl[i], at, "surfaceMaterial"), Key (at, "surfaceMaterial"), "a material index") });
        }
        Unique (buildingMaterials, "buildingMaterials");

        std::vector<Composite> composites = Given (j, "composites") ? std::vector<Composite> () : p.composites;
        const json& cl = ListField (j, "", "composites");
        for (size_t i = 0; i < cl.size (); ++i) {
            std::string at = Item ("composites", i);
            Record (cl[i], at, { "index", "name", "skins" });
            Composite c { Index (Need (cl[i], at, "index"), Key (at, "index"), "a composite index"), TextField (cl[i], at, "name", std::string ()), {} };
            const json& skins = ListValue (Need (cl[i], at, "skins"), Key (at, "skins"));
            for (size_t k = 0; k < skins.size (); ++k)
                c.skins.push_back (Index (skins[k], Item (Key (at, "skins"), k), "a building-material index"));
            composites.push_back (c);
        }
        Unique (composites, "composites");

        std::vector<ElementIn> elements;
        const struct { const char* key; Int32 type; } kinds[] = {
            { "roofs", ElemType_Roof }, { "walls", ElemType_Wall }, { "fills", ElemType_Fill } };
        for (const auto& kind : kinds) {
            const json& list = ListField (j, "", kind.key);
            for (size_t i = 0; i < list.size (); ++i) {
                elements.push_back (ReadElement (list[i], kind.type, Item (kind.key, i)));
                const ElementIn& e = elements.back ();
                if (!isStory (e.story))
                    Refuse (Key (e.at, "story"), std::to_string (e.story) + " is not a story of the project");
            }
        }

        const json& libraries = ListField (j, "", "libraries");
        std::vector<std::string> libraryFiles;
        for (size_t i = 0; i < libraries.size (); ++i)
            libraryFiles.push_back (TextValue (libraries[i], Item ("libraries", i)));
        const json* settings = Find (j, "settings");
        std::string settingsFile = settings != nullptr ? TextValue (*settings, "settings") : std::string ();

        // What a result file holds beyond a project: the stand-in gets no
        // placed object (its part may be in no library loaded yet), marker
        // or group from a file, and one line names what is left out.
        std::vector<std::string> notRead;
        auto count = [] (size_t n, const char* what) { return std::to_string (n) + " " + what + (n == 1 ? "" : "s"); };
        size_t objects = ListField (j, "", "objects").size (), markers = ListField (j, "", "markers").size ();
        // Each is an object of its own, whatever it holds.
        for (const char* list : { "objects", "markers" }) {
            const json& l = ListField (j, "", list);
            for (size_t i = 0; i < l.size (); ++i)
                if (!l[i].is_object ())
                    Refuse (Item (list, i), Shown (l[i]) + " is not an object");
        }
        size_t grouped = size_t (std::count_if (elements.begin (), elements.end (), [] (const ElementIn& e) { return e.grouped; }));
        if (objects > 0)
            notRead.push_back (count (objects, "placed object"));
        if (markers > 0)
            notRead.push_back (count (markers, "marker"));
        if (grouped > 0)
            notRead.push_back ((grouped == 1 ? "the group of " : "the groups of ") + count (grouped, "element"));
        std::vector<std::string> warnings;
        if (!notRead.empty ()) {
            std::string list;
            for (size_t i = 0; i < notRead.size (); ++i)
                list += (i == 0 ? "" : i + 1 == notRead.size () ? " and " : ", ") + notRead[i];
            warnings.push_back (path + ": not read back: " + list + " (a project loads its roofs, walls and fills)");
        }

        // All read: now the project takes it.
        p.stories = stories;
        p.activeStory = active;
        p.layers = layers;
        p.defaultRoofLayer = roofLayer;
        p.materials = materials;
        p.buildingMaterials = buildingMaterials;
        p.composites = composites;
        std::vector<API_Guid> selection;
        for (const ElementIn& e : elements)
            AddLoaded (e, &selection);
        Select (selection);
        if (files != nullptr) {
            files->libraries = libraryFiles;
            files->hasSettings = settings != nullptr;
            files->settings = settingsFile;
            files->warnings = warnings;
        }
    } catch (const std::bad_alloc&) {
        *error = path + ": too large to load (out of memory)";
        return false;
    } catch (const std::exception& e) {
        *error = path + ": " + e.what ();
        return false;
    }
    return true;
}

}   // namespace Host
