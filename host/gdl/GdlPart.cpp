// Values, parameter lists and reading part files.
#include "Gdl.hpp"
#include "GdlScanner.hpp"
#include "PartFormat.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Gdl {

// Builds and compares values, stores parameter values according to their type, formats messages
// and GUIDs, and decodes a part file from memory into a Part. Both parameter setters take the same
// path: FindParam locates the entry, Stored checks and converts each scalar, and only then is the
// list changed, so a refused value leaves the parameter as it was. LoadPart walks the file section
// by section and gives each section body a reader of its own. Its failures go through one helper
// that empties the part again, so a caller gets either a whole part or none.
bool IsIntegerType (ParType t)
{
    // Boolean and LightSw count as whole too, though Stored reduces them to 0 or 1 before it asks
    // here. The value-list code relies on the same answer to choose whole numbers inside a range.
    switch (t) {
        case ParType::Integer: case ParType::LineTyp: case ParType::Mater: case ParType::FillPat:
        case ParType::PenCol: case ParType::Boolean: case ParType::LightSw:
            return true;
        default:
            return false;
    }
}

namespace {

constexpr UInt32 MaxSections = 4096;
constexpr UInt32 MaxParams = 4096;
// Compared with a product formed in double, since two large Int32 dimensions multiplied as
// integers could overflow before the test.
constexpr double MaxElements = 1000000.0;

// Such a parameter is refused by Stored, may not be an array, and has no value bytes in the part
// file.
bool HasNoValue (ParType t)
{
    return t == ParType::Title || t == ParType::Separator;
}

// A scalar as the host keeps it for the type; false when it does not fit.
bool Stored (ParType t, const Scalar& in, Scalar* out, std::string* error, const std::string& name)
{
    if (HasNoValue (t)) {
        if (error) *error = name + " holds no value";
        return false;
    }
    // Both sides are booleans, so one test catches a number given to a text parameter and a text
    // given to any other.
    if ((t == ParType::String) != in.isText) {
        if (error) *error = name + (t == ParType::String ? " takes a text" : " takes a number");
        return false;
    }
    *out = in;
    if (in.isText)
        return true;
    // Must come before the clamping below: with std::min and std::max as ordered there, a NaN
    // would quietly turn into 2147483647.
    if (!std::isfinite (in.num)) {
        if (error) *error = name + ": not a number";
        return false;
    }
    // Tested ahead of IsIntegerType, which is also true for these two: 0.4 has to become 1 here,
    // not round to 0. Other whole types round halves away from zero and clamp to the Int32 range,
    // so 2.5 gives 3 and 3e9 gives 2147483647.
    if (t == ParType::Boolean || t == ParType::LightSw)
        out->num = in.num != 0.0 ? 1.0 : 0.0;
    else if (IsIntegerType (t))
        out->num = std::max (-2147483648.0, std::min (2147483647.0, std::round (in.num)));
    return true;
}

// Drops a leading UTF-8 byte order mark, so that a script or comment starts with its own first
// character.
std::string StripBom (const std::string& s)
{
    // The casts matter where plain char is signed: 0xEF would otherwise compare as -17 and never
    // match.
    if (s.size () >= 3 && (unsigned char) s[0] == 0xEF && (unsigned char) s[1] == 0xBB && (unsigned char) s[2] == 0xBF)
        return s.substr (3);
    return s;
}

// Copies the bytes in file order. When Take fails the GUID stays untouched, and LoadPart learns of
// it from the reader's bad flag after the whole section is read.
void ReadGuid (PartFormat::Reader& r, GS::Guid* g)
{
    const uint8_t* at = nullptr;
    if (r.Take (16, &at))
        for (int i = 0; i < 16; ++i)
            g->bytes[i] = at[i];
}

}   // namespace

// ---------------------------------------------------------------- values
Value Value::Array1 (const std::vector<double>& v)
{
    Value x;
    x.isArray = true;
    x.dim1 = Int32 (v.size ());
    for (double d : v)
        x.cells.push_back (Scalar::Num (d));
    return x;
}

// Fills the array with zeros first and then lays the numbers over it row by row. A 2 by 3 array
// given four numbers keeps 0 in its last two cells; surplus numbers are ignored.
Value Value::Array2 (Int32 rows, Int32 cols, const std::vector<double>& rowByRow)
{
    Value x;
    x.isArray = true;
    x.dim1 = rows;
    x.dim2 = cols;
    // A negative row count gives no cells, and a column count of 0 or less still reserves one cell
    // a row, which is the layout At expects.
    x.cells.assign (size_t (std::max (rows, 0)) * size_t (std::max (cols, 1)), Scalar::Num (0.0));
    for (size_t i = 0; i < x.cells.size () && i < rowByRow.size (); ++i)
        x.cells[i].num = rowByRow[i];
    return x;
}

Value Value::TextArray (const std::vector<std::string>& v)
{
    Value x;
    x.isArray = true;
    x.dim1 = Int32 (v.size ());
    for (const std::string& s : v)
        x.cells.push_back (Scalar::Text (s));
    return x;
}

// Looks up a cell by indices that start at 1. The answer is null for a plain value and for an
// index outside the dimensions, so callers have to test it.
const Scalar* Value::At (Int32 i, Int32 j) const
{
    if (!isArray || i < 1 || i > dim1)
        return nullptr;
    Int32 cols = std::max (dim2, 1);
    if (dim2 <= 0 && j > 1)
        return nullptr;
    // A column of 0 or less stands for the first one, so an element named by a single index can be
    // passed with j = 0.
    if (j < 1)
        j = 1;
    if (j > cols)
        return nullptr;
    // Cells lie row by row: with three columns, [2][3] is 1 * 3 + 2 = 5, the sixth cell. The size
    // test after it guards against dimensions that promise more cells than are held.
    size_t k = size_t (i - 1) * size_t (cols) + size_t (j - 1);
    return k < cells.size () ? &cells[k] : nullptr;
}

// Reuses the const lookup so that the index rules exist once; removing const is allowed because
// this object is not const here.
Scalar* Value::At (Int32 i, Int32 j)
{
    return const_cast<Scalar*> (static_cast<const Value*> (this)->At (i, j));
}

// A missing cell and a text cell both read as 0, which the caller cannot tell from a stored zero.
double Value::NumAt (Int32 i, Int32 j) const
{
    const Scalar* s = At (i, j);
    return s != nullptr && !s->isText ? s->num : 0.0;
}

// Compares exactly, without tolerance, and ignores the dynamic flag. RunParameterScript uses it to
// decide whether a pass changed anything.
bool SameValue (const Value& a, const Value& b)
{
    auto same = [] (const Scalar& x, const Scalar& y) {
        return x.isText == y.isText && (x.isText ? x.text == y.text : x.num == y.num);
    };
    if (a.isArray != b.isArray)
        return false;
    if (!a.isArray)
        return same (a.scalar, b.scalar);
    // A negative dim2 counts as 0, so two one-dimensional arrays match whichever of the two they
    // carry.
    if (a.dim1 != b.dim1 || std::max (a.dim2, 0) != std::max (b.dim2, 0) || a.cells.size () != b.cells.size ())
        return false;
    for (size_t i = 0; i < a.cells.size (); ++i)
        if (!same (a.cells[i], b.cells[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------- parameters
const Parameter* FindParam (const ParamList& list, const std::string& name)
{
    // Names are compared in upper case and the first match wins. The pointer returned points into
    // the list and lasts only until the list is reallocated.
    std::string u = Upper (name);
    for (const Parameter& p : list)
        if (Upper (p.name) == u)
            return &p;
    return nullptr;
}

Parameter* FindParam (ParamList& list, const std::string& name)
{
    return const_cast<Parameter*> (FindParam (static_cast<const ParamList&> (list), name));
}

// Replaces the whole value. An array may change its dimensions this way, but a plain parameter
// cannot become an array, nor an array a plain one.
bool SetParamValue (ParamList* list, const std::string& name, const Value& v, std::string* error)
{
    Parameter* p = FindParam (*list, name);
    if (p == nullptr) {
        if (error) *error = "no parameter " + name;
        return false;
    }
    if (p->value.isArray != v.isArray) {
        if (error) *error = p->name + (p->value.isArray ? " is an array" : " is not an array");
        return false;
    }
    // The conversion works on a copy, so an element refused halfway through leaves the parameter
    // with its old cells.
    Value stored = v;
    stored.dynamic = false;
    // The assignment after && runs only when Stored accepted the scalar; the comma operator then
    // makes the whole expression true.
    if (!v.isArray)
        return Stored (p->type, v.scalar, &stored.scalar, error, p->name) && ((p->value = stored), true);
    if (v.dim1 < 1) {
        if (error) *error = p->name + ": an array parameter needs at least one element";
        return false;
    }
    // The size has to match exactly: dimensions 2 and 3 need six cells, and a dim2 of 0 needs dim1
    // cells. The limit is tested first, in double, before the product is formed as size_t.
    if (v.dim2 < 0 || double (v.dim1) * double (std::max (v.dim2, 1)) > MaxElements ||
        v.cells.size () != size_t (v.dim1) * size_t (std::max (v.dim2, 1))) {
        if (error) *error = p->name + ": the array's values do not fit its dimensions";
        return false;
    }
    stored.dim2 = std::max (v.dim2, 0);
    for (size_t i = 0; i < v.cells.size (); ++i)
        if (!Stored (p->type, v.cells[i], &stored.cells[i], error, p->name))
            return false;
    p->value = stored;
    return true;
}

// Sets one scalar. An i of 0 or less addresses a plain parameter, and an i from 1 up an array
// element, with j as At reads it.
bool SetParamElement (ParamList* list, const std::string& name, Int32 i, Int32 j, const Scalar& v, std::string* error)
{
    Parameter* p = FindParam (*list, name);
    if (p == nullptr) {
        if (error) *error = "no parameter " + name;
        return false;
    }
    Scalar stored;
    if (!Stored (p->type, v, &stored, error, p->name))
        return false;
    if (i <= 0) {
        if (p->value.isArray) {
            if (error) *error = p->name + " is an array";
            return false;
        }
        p->value.scalar = stored;
        return true;
    }
    // At also gives null for a plain parameter, so an index on one is reported as outside the
    // array.
    Scalar* cell = p->value.At (i, j);
    if (cell == nullptr) {
        char buf[64];
        std::snprintf (buf, sizeof buf, "[%d][%d]", int (i), int (j));
        if (error) *error = p->name + buf + " is outside the array";
        return false;
    }
    *cell = stored;
    return true;
}

// ---------------------------------------------------------------- texts
const char* ScriptName (ScriptKind kind)
{
    switch (kind) {
        case ScriptKind::Master: return "master script";
        case ScriptKind::TwoD: return "2D script";
        case ScriptKind::ThreeD: return "3D script";
        case ScriptKind::Parameter: return "parameter script";
        case ScriptKind::Ui: return "user-interface script";
        case ScriptKind::Property: return "property script";
        default: return "script";
    }
}

std::string MessageText (const Message& m)
{
    char buf[64];
    std::snprintf (buf, sizeof buf, ", line %d: ", int (m.line));
    return std::string (ScriptName (m.script)) + buf + (m.error ? "error: " : "") + m.text;
}

std::string GuidText (const GS::Guid& g)
{
    // The text is 38 characters, 32 digits with four dashes and two braces, so 40 bytes hold it
    // with its terminator.
    char buf[40];
    const UInt8* b = g.bytes;
    std::snprintf (buf, sizeof buf, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                   b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return buf;
}

// Accepts 36 characters bare or 38 in braces, with digits in either case. The GUID is written only
// after the whole text has passed.
bool ParseGuid (const std::string& text, GS::Guid* g)
{
    std::string hex;
    size_t i = 0;
    if (text.size () == 38 && text.front () == '{' && text.back () == '}')
        i = 1;
    else if (text.size () != 36)
        return false;
    static const size_t dashes[] = { 8, 13, 18, 23 };
    for (size_t k = 0; k < 36; ++k) {
        char c = text[i + k];
        bool dash = false;
        for (size_t d : dashes)
            dash = dash || k == d;
        if (dash) {
            if (c != '-')
                return false;
            continue;
        }
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
        hex += c;
    }
    // The dashes are already gone from hex, so byte 4 comes from digits 8 and 9, the first pair
    // after the first dash. With each character checked above, stoul finds valid digits.
    for (int b = 0; b < 16; ++b)
        g->bytes[b] = UInt8 (std::stoul (hex.substr (size_t (b) * 2, 2), nullptr, 16));
    return true;
}

// ---------------------------------------------------------------- results
const Picture* Part::FindPicture (Int32 id) const
{
    // The pointer refers into the part's own list and ends with it. The preview is kept apart and
    // is not searched.
    for (const Picture& p : pictures)
        if (p.id == id)
            return &p;
    return nullptr;
}

namespace {
// Warnings do not count, so a run that only warned still reports no error.
bool AnyError (const std::vector<Message>& ms)
{
    for (const Message& m : ms)
        if (m.error)
            return true;
    return false;
}
}   // namespace

bool ParamRun::HasError () const { return AnyError (messages); }
bool Drawing2D::HasError () const { return AnyError (messages); }
bool Drawing3D::HasError () const { return AnyError (messages); }
bool UiDialog::HasError () const { return AnyError (messages); }

// Returns pointers into controls, in their order there; they hold only while the dialog lives and
// its controls are unchanged.
std::vector<const UiControl*> UiDialog::Page (Int32 page) const
{
    std::vector<const UiControl*> out;
    for (const UiControl& c : controls)
        if (c.page == page)
            out.push_back (&c);
    return out;
}

// ---------------------------------------------------------------- part files
bool LoadPart (const UInt8* data, size_t size, Part* part, std::string* error)
{
    *part = Part ();
    // Clears what earlier sections had filled in, so no failure leaves a half-loaded part behind.
    auto fail = [&] (const std::string& why) {
        if (error) *error = why;
        *part = Part ();
        return false;
    };
    // The smallest file accepted has the magic bytes and the four bytes of the section count.
    if (data == nullptr || size < PartFormat::MagicSize + 4 || std::memcmp (data, PartFormat::Magic, PartFormat::MagicSize) != 0)
        return fail ("not a part file");
    PartFormat::Reader r (data + PartFormat::MagicSize, size - PartFormat::MagicSize);
    UInt32 count = r.U32 ();
    if (count > MaxSections)
        return fail ("too many sections");
    bool haveIdentity = false;
    for (UInt32 s = 0; s < count; ++s) {
        UInt32 tag = r.U32 ();
        Int32 id = Int32 (r.U32 ());
        UInt32 len = r.U32 ();
        const uint8_t* body = nullptr;
        if (!r.Take (len, &body))
            return fail ("section runs past the end of the file");
        const uint8_t* pad = nullptr;
        // Sections are padded to a multiple of four: a length of 5 skips 3 bytes, and a length of
        // 8 skips none, thanks to the outer % 4.
        r.Take ((4 - len % 4) % 4, &pad);
        if (r.bad)
            return fail ("section padding missing");
        // This reader ends with the section, so a wrong count or length inside it cannot reach
        // into the next one.
        PartFormat::Reader b (body, len);
        std::string text (reinterpret_cast<const char*> (body), len);
        switch (tag) {
            case PartFormat::Identity: {
                ReadGuid (b, &part->mainGuid);
                ReadGuid (b, &part->revisionGuid);
                UInt32 n = b.U32 ();
                if (n > 64)
                    return fail ("too many subtypes");
                for (UInt32 k = 0; k < n; ++k) {
                    SubType st;
                    ReadGuid (b, &st.mainGuid);
                    ReadGuid (b, &st.revisionGuid);
                    part->subtypes.push_back (st);
                }
                part->fileName = b.Text (b.U32 ());
                // One test covers the reads above, since a short read sets the flag and leaves it
                // to be found here.
                if (b.bad)
                    return fail ("identity section truncated");
                haveIdentity = true;
                break;
            }
            // The script is stored under its ScriptKind, and a second section with the same tag
            // replaces the first.
            case PartFormat::MasterScript: part->scripts[int (ScriptKind::Master)] = StripBom (text); break;
            case PartFormat::Script2D: part->scripts[int (ScriptKind::TwoD)] = StripBom (text); break;
            case PartFormat::Script3D: part->scripts[int (ScriptKind::ThreeD)] = StripBom (text); break;
            case PartFormat::ParamScript: part->scripts[int (ScriptKind::Parameter)] = StripBom (text); break;
            case PartFormat::UiScript: part->scripts[int (ScriptKind::Ui)] = StripBom (text); break;
            case PartFormat::PropScript: part->scripts[int (ScriptKind::Property)] = StripBom (text); break;
            case PartFormat::Comment: part->comment = StripBom (text); break;
            case PartFormat::Parameters: {
                UInt32 n = b.U32 ();
                if (n > MaxParams)
                    return fail ("too many parameters");
                // A short read ends the loop, and the test after it then fails the load, so a
                // parameter added half-read never reaches the caller.
                for (UInt32 k = 0; k < n && !b.bad; ++k) {
                    Parameter p;
                    p.name = b.Text (b.U16 ());
                    UInt32 type = b.U8 ();
                    // One byte is read and dropped to keep the following fields in position.
                    b.U8 ();
                    p.flags = b.U32 ();
                    Int32 d1 = Int32 (b.U32 ());
                    Int32 d2 = Int32 (b.U32 ());
                    p.description = b.Text (b.U16 ());
                    if (b.bad)
                        break;
                    if (p.name.empty () || p.name.size () > 31)
                        return fail ("parameter name of bad length");
                    // Checked before the cast, so that only numbers from 1 to 15 become a ParType.
                    if (type < 1 || type > 15)
                        return fail ("parameter " + p.name + " of unknown type");
                    p.type = ParType (type);
                    // A d1 of 0 marks a plain value, and a second dimension makes no sense without
                    // a first.
                    if (d1 < 0 || d2 < 0 || (d1 == 0 && d2 != 0) || double (d1) * double (std::max (d2, 1)) > MaxElements)
                        return fail ("parameter " + p.name + " of bad dimensions");
                    // FindParam ignores case, so two names that differ only in case are duplicates
                    // too.
                    if (FindParam (part->params, p.name) != nullptr)
                        return fail ("parameter " + p.name + " listed twice");
                    if (HasNoValue (p.type) && d1 != 0)
                        return fail ("parameter " + p.name + " cannot be an array");
                    // Dimensions 0, 0 give one value, 3, 0 give three and 3, 4 give twelve.
                    size_t elements = d1 == 0 ? 1 : size_t (d1) * size_t (std::max (d2, 1));
                    std::vector<Scalar> cells;
                    if (!HasNoValue (p.type)) {
                        // Each element takes at least two bytes: no count beyond the data.
                        if (elements > b.left / 2)
                            return fail ("parameter " + p.name + " values truncated");
                        for (size_t e = 0; e < elements && !b.bad; ++e) {
                            Scalar sc;
                            if (p.type == ParType::String) {
                                sc = Scalar::Text (b.Text (b.U16 ()));
                            } else {
                                sc = Scalar::Num (b.Double ());
                                if (!std::isfinite (sc.num))
                                    return fail ("parameter " + p.name + " holds a value that is not a number");
                            }
                            cells.push_back (sc);
                        }
                    }
                    if (d1 == 0) {
                        // A title or separator read no cells and keeps the default scalar.
                        if (!cells.empty ())
                            p.value.scalar = cells[0];
                    } else {
                        p.value.isArray = true;
                        p.value.dim1 = d1;
                        p.value.dim2 = d2;
                        p.value.cells = cells;
                    }
                    part->params.push_back (p);
                }
                if (b.bad)
                    return fail ("parameter list truncated");
                break;
            }
            case PartFormat::Preview:
            case PartFormat::Picture: {
                Picture pic;
                pic.id = id;
                UInt32 fmt = b.U32 ();
                pic.format = fmt == PartFormat::FormatSvg ? "svg" : fmt == PartFormat::FormatPgm ? "pgm" : fmt == PartFormat::FormatPpm ? "ppm" : "";
                if (b.bad || pic.format.empty ())
                    return fail ("picture of unknown format");
                // The format code took the first four bytes, and the test above has made sure they
                // are there, so the picture is the rest of the section.
                pic.data.assign (body + 4, body + len);
                if (tag == PartFormat::Preview)
                    part->preview = pic;
                else
                    part->pictures.push_back (pic);
                break;
            }
            default:
                break;      // sections of later versions are passed over
        }
    }
    if (r.bad)
        return fail ("file truncated");
    // Identity is the one section a file must have; scripts, parameters and pictures may be
    // absent.
    if (!haveIdentity)
        return fail ("identity section missing");
    return true;
}

}   // namespace Gdl
