// Packs a library part from its sources into our part file format
// (host/gdl/PartFormat.hpp) and into the add-on's FILE and FLDR resources.
// Header-only, so that the resource compiler (built for the build machine
// also in cross builds) carries it without a library of its own.
//
// The part's manifest, one statement per line ('#' starts a comment line),
// file paths relative to the manifest:
//   file "name.gsm"             the part's file name, as the folder entry gives it
//   main {GUID}                 revision {GUID}
//   subtype {main} {revision}   the subtype chain, first the nearest
//   master|2d|3d|parameter|ui|property "script file"
//   comment "text file"         parameters "parameter table"
//   preview "picture file"      picture <id> "picture file"   (.svg, .pgm, .ppm)
//
// The parameter table, one parameter per line, fields split by '|':
//   name | type | flags | "description" | default
// type: integer length angle real boolean string pen fill material linetype
// title separator, with [n] or [n][m] for arrays; flags: hidden child bold
// 0x08 or '-'; the default: numbers split by blanks, commas or semicolons
// (arrays row by row), quoted texts for strings (one per element), or nothing
// for titles and separators.
#ifndef PARTPACK_HPP
#define PARTPACK_HPP

#include "../host/gdl/PartFormat.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace PartPack {

struct Error {
    std::string file;
    int         line = 0;
    std::string text;
};

namespace Detail {

inline std::string Trim (const std::string& s)
{
    size_t a = s.find_first_not_of (" \t\r");
    if (a == std::string::npos)
        return std::string ();
    size_t b = s.find_last_not_of (" \t\r");
    return s.substr (a, b - a + 1);
}

inline bool ReadFile (const std::string& path, std::string* out)
{
    std::ifstream in (path, std::ios::binary);
    if (!in)
        return false;
    out->assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ());
    return true;
}

inline std::string DirOf (const std::string& path)
{
    size_t s = path.find_last_of ('/');
    return s == std::string::npos ? std::string (".") : path.substr (0, s);
}

// A quoted text at the start of s (after blanks); false when there is none.
inline bool Quoted (const std::string& s, std::string* out, size_t* end = nullptr)
{
    std::string t = Trim (s);
    size_t lead = s.find_first_not_of (" \t");
    if (t.size () < 2 || t[0] != '"')
        return false;
    size_t close = t.find ('"', 1);
    if (close == std::string::npos)
        return false;
    *out = t.substr (1, close - 1);
    if (end != nullptr)
        *end = (lead == std::string::npos ? 0 : lead) + close + 1;
    return true;
}

inline bool ParseGuid (const std::string& text, uint8_t out[16])
{
    std::string t = Trim (text);
    if (t.size () != 38 || t[0] != '{' || t[37] != '}')
        return false;
    std::string hex;
    for (size_t i = 1; i < 37; ++i) {
        char c = t[i];
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != '-')
                return false;
            continue;
        }
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
        hex += c;
    }
    for (int b = 0; b < 16; ++b)
        out[b] = uint8_t (std::strtoul (hex.substr (size_t (b) * 2, 2).c_str (), nullptr, 16));
    return true;
}

inline void PutSection (std::vector<uint8_t>* file, uint32_t* count, uint32_t tag, int32_t id, const std::vector<uint8_t>& data)
{
    PartFormat::PutU32 (file, tag);
    PartFormat::PutU32 (file, uint32_t (id));
    PartFormat::PutU32 (file, uint32_t (data.size ()));
    file->insert (file->end (), data.begin (), data.end ());
    while (file->size () % 4 != 0)
        file->push_back (0);
    ++*count;
}

inline void PutText16 (std::vector<uint8_t>* v, const std::string& s)
{
    PartFormat::PutU16 (v, uint32_t (s.size ()));
    v->insert (v->end (), s.begin (), s.end ());
}

struct TypeName { const char* name; uint8_t type; };
constexpr TypeName Types[] = {
    { "integer", 1 }, { "length", 2 }, { "angle", 3 }, { "real", 4 }, { "material", 9 },
    { "fill", 10 }, { "pen", 11 }, { "linetype", 8 }, { "string", 12 }, { "boolean", 13 },
    { "separator", 14 }, { "title", 15 }
};

inline bool Fail (Error* e, const std::string& file, int line, const std::string& text)
{
    e->file = file;
    e->line = line;
    e->text = text;
    return false;
}

inline bool PackParameters (const std::string& path, std::vector<uint8_t>* out, Error* err)
{
    std::string text;
    if (!ReadFile (path, &text))
        return Fail (err, path, 0, "cannot open");
    std::istringstream in (text);
    std::string line;
    int lineNo = 0;
    uint32_t count = 0;
    std::vector<uint8_t> body;
    std::vector<std::string> names;
    while (std::getline (in, line)) {
        ++lineNo;
        std::string t = Trim (line);
        if (t.empty () || t[0] == '#')
            continue;
        std::vector<std::string> f;
        size_t start = 0;
        bool inQuote = false;
        for (size_t i = 0; i <= t.size (); ++i) {
            if (i < t.size () && t[i] == '"')
                inQuote = !inQuote;
            if (i == t.size () || (t[i] == '|' && !inQuote)) {
                f.push_back (Trim (t.substr (start, i - start)));
                start = i + 1;
            }
        }
        if (f.size () != 5)
            return Fail (err, path, lineNo, "five fields expected: name | type | flags | description | default");
        const std::string& name = f[0];
        if (name.empty () || name.size () > 31)
            return Fail (err, path, lineNo, "a parameter name has 1 to 31 characters");
        for (const std::string& n : names)
            if (n == name)
                return Fail (err, path, lineNo, "parameter listed twice: " + name);
        names.push_back (name);
        // Type and dimensions.
        std::string tname = f[1];
        int32_t dim1 = 0, dim2 = 0;
        size_t br = tname.find ('[');
        if (br != std::string::npos) {
            std::string dims = tname.substr (br);
            tname = Trim (tname.substr (0, br));
            int a = 0, b = 0;
            char tail = 0;
            if (std::sscanf (dims.c_str (), "[%d][%d]%c", &a, &b, &tail) == 2 && a > 0 && b > 0) {
                dim1 = a;
                dim2 = b;
            } else if (std::sscanf (dims.c_str (), "[%d]%c", &a, &tail) == 1 && a > 0) {
                dim1 = a;
            } else {
                return Fail (err, path, lineNo, "dimensions [n] or [n][m] expected: " + dims);
            }
        }
        uint8_t type = 0;
        for (const TypeName& tn : Types)
            if (tname == tn.name)
                type = tn.type;
        if (type == 0)
            return Fail (err, path, lineNo, "unknown type " + tname);
        bool noValue = type == PartFormat::TypeTitle || type == PartFormat::TypeSeparator;
        if (noValue && dim1 != 0)
            return Fail (err, path, lineNo, "titles and separators are no arrays");
        // Flags.
        uint32_t flags = 0;
        std::istringstream fl (f[2]);
        std::string w;
        while (fl >> w) {
            if (w == "hidden") flags |= 0x04;
            else if (w == "child") flags |= 0x01;
            else if (w == "bold") flags |= 0x02;
            else if (w == "0x08") flags |= 0x08;
            else if (w != "-")
                return Fail (err, path, lineNo, "unknown flag " + w);
        }
        std::string desc;
        if (!f[3].empty () && !Quoted (f[3], &desc))
            return Fail (err, path, lineNo, "the description is quoted");
        PutText16 (&body, name);
        body.push_back (type);
        body.push_back (0);
        PartFormat::PutU32 (&body, flags);
        PartFormat::PutU32 (&body, uint32_t (dim1));
        PartFormat::PutU32 (&body, uint32_t (dim2));
        PutText16 (&body, desc);
        // The value.
        size_t elements = dim1 == 0 ? 1 : size_t (dim1) * size_t (dim2 == 0 ? 1 : dim2);
        if (noValue) {
            if (!f[4].empty ())
                return Fail (err, path, lineNo, "titles and separators take no value");
        } else if (type == PartFormat::TypeString) {
            std::string rest = f[4];
            for (size_t e = 0; e < elements; ++e) {
                std::string s;
                size_t end = 0;
                if (!Quoted (rest, &s, &end))
                    return Fail (err, path, lineNo, "quoted texts expected as the default");
                PutText16 (&body, s);
                rest = rest.substr (end);
                size_t comma = rest.find_first_not_of (" \t,;");
                rest = comma == std::string::npos ? std::string () : rest.substr (comma);
            }
        } else {
            std::string nums = f[4];
            for (char& c : nums)
                if (c == ',' || c == ';')
                    c = ' ';
            std::istringstream ns (nums);
            std::vector<double> values;
            std::string tok;
            while (ns >> tok) {
                char* end = nullptr;
                double d = std::strtod (tok.c_str (), &end);
                if (end == tok.c_str () || *end != 0)
                    return Fail (err, path, lineNo, "not a number: " + tok);
                values.push_back (d);
            }
            if (values.size () != elements)
                return Fail (err, path, lineNo, "the default has " + std::to_string (values.size ()) + " values, the type " + std::to_string (elements));
            for (double d : values)
                PartFormat::PutDouble (&body, d);
        }
        ++count;
    }
    PartFormat::PutU32 (out, count);
    out->insert (out->end (), body.begin (), body.end ());
    return true;
}

inline bool Picture (const std::string& path, std::vector<uint8_t>* out, Error* err, const std::string& manifest, int line)
{
    std::string data;
    if (!ReadFile (path, &data))
        return Fail (err, manifest, line, "cannot open " + path);
    size_t dot = path.find_last_of ('.');
    std::string ext = dot == std::string::npos ? std::string () : path.substr (dot + 1);
    uint32_t fmt = ext == "svg" ? PartFormat::FormatSvg : ext == "pgm" ? PartFormat::FormatPgm : ext == "ppm" ? PartFormat::FormatPpm : 0;
    if (fmt == 0)
        return Fail (err, manifest, line, "pictures are .svg, .pgm or .ppm: " + path);
    PartFormat::PutU32 (out, fmt);
    out->insert (out->end (), data.begin (), data.end ());
    return true;
}

}   // namespace Detail

struct Packed {
    std::vector<uint8_t> file;      // the part file
    std::string          fileName;  // as the folder entry names it
};

inline bool Pack (const std::string& manifest, Packed* out, Error* err)
{
    using namespace Detail;
    std::string text;
    if (!ReadFile (manifest, &text))
        return Fail (err, manifest, 0, "cannot open");
    const std::string dir = DirOf (manifest);
    std::istringstream in (text);
    std::string line;
    int lineNo = 0;
    uint8_t mainGuid[16] = {}, revGuid[16] = {};
    bool haveMain = false, haveRev = false;
    std::vector<uint8_t> subtypes;
    uint32_t subtypeCount = 0;
    std::vector<uint8_t> sections;
    uint32_t count = 0;
    while (std::getline (in, line)) {
        ++lineNo;
        std::string t = Trim (line);
        if (t.empty () || t[0] == '#')
            continue;
        size_t sp = t.find_first_of (" \t");
        std::string kw = t.substr (0, sp);
        std::string rest = sp == std::string::npos ? std::string () : Trim (t.substr (sp));
        std::string arg;
        if (kw == "main" || kw == "revision") {
            if (!ParseGuid (rest, kw == "main" ? mainGuid : revGuid))
                return Fail (err, manifest, lineNo, "{GUID} expected");
            (kw == "main" ? haveMain : haveRev) = true;
        } else if (kw == "subtype") {
            uint8_t a[16], b[16];
            size_t mid = rest.find ('}');
            if (mid == std::string::npos || !ParseGuid (rest.substr (0, mid + 1), a) || !ParseGuid (rest.substr (mid + 1), b))
                return Fail (err, manifest, lineNo, "subtype {main} {revision} expected");
            subtypes.insert (subtypes.end (), a, a + 16);
            subtypes.insert (subtypes.end (), b, b + 16);
            ++subtypeCount;
        } else if (kw == "file") {
            if (!Quoted (rest, &out->fileName) || out->fileName.empty () || out->fileName.size () > 259)
                return Fail (err, manifest, lineNo, "a quoted file name of 1 to 259 bytes expected");
        } else if (kw == "picture") {
            std::istringstream ps (rest);
            int32_t id = 0;
            if (!(ps >> id) || id < 1 || id > 32767)
                return Fail (err, manifest, lineNo, "picture <id> \"file\" expected");
            std::string remaining;
            std::getline (ps, remaining);
            if (!Quoted (remaining, &arg))
                return Fail (err, manifest, lineNo, "picture <id> \"file\" expected");
            std::vector<uint8_t> data;
            if (!Picture (dir + "/" + arg, &data, err, manifest, lineNo))
                return false;
            PutSection (&sections, &count, PartFormat::Picture, int32_t (id), data);
        } else {
            static const struct { const char* kw; uint32_t tag; } scripts[] = {
                { "master", PartFormat::MasterScript }, { "2d", PartFormat::Script2D }, { "3d", PartFormat::Script3D },
                { "parameter", PartFormat::ParamScript }, { "ui", PartFormat::UiScript }, { "property", PartFormat::PropScript },
                { "comment", PartFormat::Comment }, { "parameters", PartFormat::Parameters }, { "preview", PartFormat::Preview }
            };
            uint32_t tag = 0;
            for (const auto& s : scripts)
                if (kw == s.kw)
                    tag = s.tag;
            if (tag == 0)
                return Fail (err, manifest, lineNo, "unknown statement " + kw);
            if (!Quoted (rest, &arg))
                return Fail (err, manifest, lineNo, kw + " \"file\" expected");
            std::string path = dir + "/" + arg;
            std::vector<uint8_t> data;
            if (tag == PartFormat::Parameters) {
                if (!PackParameters (path, &data, err))
                    return false;
            } else if (tag == PartFormat::Preview) {
                if (!Picture (path, &data, err, manifest, lineNo))
                    return false;
            } else {
                std::string body;
                if (!ReadFile (path, &body))
                    return Fail (err, manifest, lineNo, "cannot open " + path);
                // Script texts get a byte-order mark when their file lacks one; the comment is stored as its file has it.
                bool bom = body.size () >= 3 && uint8_t (body[0]) == 0xEF && uint8_t (body[1]) == 0xBB && uint8_t (body[2]) == 0xBF;
                if (!bom && tag != PartFormat::Comment)
                    body = "\xEF\xBB\xBF" + body;
                data.assign (body.begin (), body.end ());
            }
            PutSection (&sections, &count, tag, 0, data);
        }
    }
    if (!haveMain || !haveRev || out->fileName.empty ())
        return Fail (err, manifest, 0, "file, main and revision are required");
    std::vector<uint8_t> identity (mainGuid, mainGuid + 16);
    identity.insert (identity.end (), revGuid, revGuid + 16);
    PartFormat::PutU32 (&identity, subtypeCount);
    identity.insert (identity.end (), subtypes.begin (), subtypes.end ());
    PartFormat::PutU32 (&identity, uint32_t (out->fileName.size ()));
    identity.insert (identity.end (), out->fileName.begin (), out->fileName.end ());

    out->file.assign (PartFormat::Magic, PartFormat::Magic + PartFormat::MagicSize);
    std::vector<uint8_t> all;
    uint32_t total = 0;
    PutSection (&all, &total, PartFormat::Identity, 0, identity);
    all.insert (all.end (), sections.begin (), sections.end ());
    total += count;
    PartFormat::PutU32 (&out->file, total);
    out->file.insert (out->file.end (), all.begin (), all.end ());
    return true;
}

// FILE resource: u32 byte count, the file, and in the host-17 and host-18
// builds one zero byte after it.
inline std::vector<uint8_t> FileResource (const std::vector<uint8_t>& file, int hostVersion)
{
    std::vector<uint8_t> r;
    PartFormat::PutU32 (&r, uint32_t (file.size ()));
    r.insert (r.end (), file.begin (), file.end ());
    if (hostVersion >= 17)
        r.push_back (0);
    return r;
}

// FLDR resource of one file: u32 byte count of the rest, u16 file count 1,
// the name in 260 UTF-16 units (17, 18) or 260 8-bit characters (15, 16),
// then u16 0, u16 0 (17, 18) or u16 0 (15, 16), and last the u16 id of the
// FILE resource that holds the part. False for a FILE id outside 1 to
// 32767, a name of 260 bytes or more, one with a lead byte other than those
// of one- to three-byte UTF-8 or a character cut short at its end
// (continuation bytes are not checked), or, in 8 bits, one that is not
// plain ASCII.
inline bool FolderResource (const std::string& name, int32_t fileId, int hostVersion, std::vector<uint8_t>* r)
{
    r->clear ();
    const size_t units = 260;
    if (fileId < 1 || fileId > 32767 || name.size () >= units)
        return false;
    bool wide = hostVersion >= 17;
    std::vector<uint8_t> body;
    PartFormat::PutU16 (&body, 1);
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < name.size ();) {
        uint8_t c = uint8_t (name[i]);
        uint32_t cp = c;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
        if (extra < 0 || i + size_t (extra) >= name.size () + (extra == 0 ? 1 : 0))
            return false;
        if (extra > 0)
            cp = extra == 1 ? (c & 0x1F) : (c & 0x0F);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (uint8_t (name[i + size_t (k)]) & 0x3F);
        i += size_t (extra) + 1;
        if (!wide && cp >= 0x80)
            return false;
        cps.push_back (cp);
    }
    for (size_t i = 0; i < units; ++i) {
        uint32_t cp = i < cps.size () ? cps[i] : 0;
        if (wide)
            PartFormat::PutU16 (&body, cp);
        else
            body.push_back (uint8_t (cp));
    }
    PartFormat::PutU16 (&body, 0);
    if (wide)
        PartFormat::PutU16 (&body, 0);
    PartFormat::PutU16 (&body, uint32_t (fileId));
    PartFormat::PutU32 (r, uint32_t (body.size ()));
    r->insert (r->end (), body.begin (), body.end ());
    return true;
}

}   // namespace PartPack

#endif
