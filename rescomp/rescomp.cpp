// Resource compiler: turns resource text sources (resources/, and the
// stand-in library in host/library/) into the stored resource blob, written
// as a C++ array to embed in a module (--cpp), as a plain resource file
// (--bin), or both.
//
// Source syntax, one statement per line ('#' starts a comment line):
//   STR# <id>            string list; then one "quoted item" per line; END
//   DLOG <id>            dialog; then its lines taken verbatim; END
//   MDID <id> <a> <b>    add-on identifier: length 8, then two 32-bit numbers
//   DATA <type> <id> "file"   raw bytes of a file (path relative to the source)
//   PART <file id> <folder id> "manifest"   a library part packed from its
//                        sources (partpack/PartPack.hpp) as FILE <file id>,
//                        and FLDR <folder id> naming it and that FILE id
//                        (1 to 32767)
// Quoted items know \" \\ \r \n \t. Texts are UTF-8 in the sources; for hosts
// 15 and 16 they are stored in Windows-1250, with o and O for the letters
// o-double-acute and O-double-acute, and only characters that Windows-1252 has
// at the same code (anything else stops the compiler).
#include "ResourceFormat.hpp"
#include "../partpack/PartPack.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

typedef uint16_t UInt16;
#include "../host/gsroot/CodePages.inc"

namespace {

struct Entry {
    uint32_t type;
    int32_t id;
    std::vector<unsigned char> data;
};

int hostVersion = 18;
std::string currentFile;
int currentLine = 0;

// An error in a source: "file:line: what", or "file: what" for the file as
// a whole (line 0).
[[noreturn]] void Fail (const std::string& what)
{
    if (currentLine > 0)
        std::fprintf (stderr, "%s:%d: %s\n", currentFile.c_str (), currentLine, what.c_str ());
    else
        std::fprintf (stderr, "%s: %s\n", currentFile.c_str (), what.c_str ());
    std::exit (1);
}

uint32_t FourCC (const std::string& s)
{
    if (s.size () != 4)
        Fail ("resource type must have four characters: " + s);
    return (uint32_t (uint8_t (s[0])) << 24) | (uint32_t (uint8_t (s[1])) << 16) | (uint32_t (uint8_t (s[2])) << 8) | uint32_t (uint8_t (s[3]));
}

// UTF-8 source text to the stored 8-bit form of this build.
std::string StoredText (const std::string& utf8)
{
    if (hostVersion >= 17)
        return utf8;
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*> (utf8.data ());
    size_t n = utf8.size ();
    for (size_t i = 0; i < n;) {
        uint32_t cp = p[i];
        int extra = cp < 0x80 ? 0 : (cp & 0xE0) == 0xC0 ? 1 : (cp & 0xF0) == 0xE0 ? 2 : (cp & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + size_t (extra) >= n + (extra == 0))
            Fail ("malformed UTF-8");
        cp = extra == 0 ? cp : extra == 1 ? (cp & 0x1F) : extra == 2 ? (cp & 0x0F) : (cp & 0x07);
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + size_t (k)] & 0xC0) != 0x80)
                Fail ("malformed UTF-8");
            cp = (cp << 6) | (p[i + size_t (k)] & 0x3F);
        }
        i += size_t (extra) + 1;
        if (cp == 0x0151) cp = 'o';
        if (cp == 0x0150) cp = 'O';
        if (cp < 0x80) {
            out.push_back (char (cp));
            continue;
        }
        int byte = -1;
        for (int b = 0; b < 128; ++b)
            if (Cp1250High[b] == cp)
                byte = 0x80 + b;
        // The stored letters must read alike in Windows-1250 and Windows-1252.
        if (byte < 0 || Cp1252High[byte - 0x80] != cp) {
            char buf[64];
            std::snprintf (buf, sizeof buf, "character U+%04X has no common 8-bit code", unsigned (cp));
            Fail (buf);
        }
        out.push_back (char (byte));
    }
    return out;
}

std::string ParseQuoted (const std::string& line, size_t* pos)
{
    size_t i = line.find ('"', *pos);
    if (i == std::string::npos)
        Fail ("quoted text expected");
    std::string out;
    for (++i; i < line.size (); ++i) {
        char c = line[i];
        if (c == '"') {
            *pos = i + 1;
            return out;
        }
        if (c == '\\' && i + 1 < line.size ()) {
            char e = line[++i];
            switch (e) {
                case 'r': out.push_back ('\r'); break;
                case 'n': out.push_back ('\n'); break;
                case 't': out.push_back ('\t'); break;
                case '"': out.push_back ('"'); break;
                case '\\': out.push_back ('\\'); break;
                default: Fail (std::string ("unknown escape \\") + e);
            }
            continue;
        }
        out.push_back (c);
    }
    Fail ("unterminated quoted text");
}

void PutU32 (std::vector<unsigned char>* v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v->push_back ((unsigned char) (x >> (8 * i)));
}

std::string DirOf (const std::string& path)
{
    size_t s = path.find_last_of ('/');
    return s == std::string::npos ? std::string (".") : path.substr (0, s);
}

void ReadSource (const std::string& path, std::vector<Entry>* entries)
{
    currentFile = path;
    currentLine = 0;
    std::ifstream in (path);
    if (!in)
        Fail ("cannot open");
    std::string line;
    while (std::getline (in, line)) {
        ++currentLine;
        if (!line.empty () && line.back () == '\r')
            line.pop_back ();
        std::istringstream ss (line);
        std::string kw;
        if (!(ss >> kw) || kw[0] == '#')
            continue;
        Entry e;
        long id = 0;
        if (kw == "STR#" || kw == "DLOG") {
            if (!(ss >> id))
                Fail ("id expected");
            e.type = FourCC (kw);
            e.id = int32_t (id);
            std::vector<unsigned char> items;
            bool ended = false;
            while (std::getline (in, line)) {
                ++currentLine;
                if (!line.empty () && line.back () == '\r')
                    line.pop_back ();
                std::string trimmed = line;
                trimmed.erase (0, trimmed.find_first_not_of (" \t"));
                if (trimmed == "END") {
                    ended = true;
                    break;
                }
                if (kw == "STR#") {
                    if (trimmed.empty () || trimmed[0] == '#')
                        continue;
                    size_t pos = 0;
                    std::string text = StoredText (ParseQuoted (trimmed, &pos));
                    items.insert (items.end (), text.begin (), text.end ());
                    items.push_back (0);
                } else {
                    std::string text = StoredText (line) + "\n";
                    items.insert (items.end (), text.begin (), text.end ());
                }
            }
            if (in.bad ()) {
                currentLine = 0;
                Fail ("cannot read");
            }
            if (!ended)
                Fail (kw + " without END");
            if (kw == "STR#")
                PutU32 (&e.data, uint32_t (items.size ()));
            e.data.insert (e.data.end (), items.begin (), items.end ());
        } else if (kw == "MDID") {
            unsigned long a = 0, b = 0;
            std::string sa, sb;
            if (!(ss >> id >> sa >> sb))
                Fail ("MDID <id> <a> <b> expected");
            a = std::strtoul (sa.c_str (), nullptr, 0);
            b = std::strtoul (sb.c_str (), nullptr, 0);
            e.type = FourCC (kw);
            e.id = int32_t (id);
            PutU32 (&e.data, 8);
            PutU32 (&e.data, uint32_t (a));
            PutU32 (&e.data, uint32_t (b));
        } else if (kw == "DATA") {
            std::string type;
            if (!(ss >> type >> id))
                Fail ("DATA <type> <id> \"file\" expected");
            size_t pos = size_t (ss.tellg ());
            std::string file = ParseQuoted (line, &pos);
            std::string full = file[0] == '/' ? file : DirOf (path) + "/" + file;
            std::ifstream bin (full, std::ios::binary);
            if (!bin)
                Fail ("cannot open " + full);
            e.type = FourCC (type);
            e.id = int32_t (id);
            e.data.assign (std::istreambuf_iterator<char> (bin), std::istreambuf_iterator<char> ());
        } else if (kw == "PART") {
            int folderId = 0;
            if (!(ss >> id >> folderId))
                Fail ("PART <file id> <folder id> \"manifest\" expected");
            // The folder entry names its FILE in 16 bits, read as a resource id.
            if (id < 1 || id > 32767)
                Fail ("a part's FILE id is 1 to 32767, not " + std::to_string (id));
            size_t pos = size_t (ss.tellg ());
            std::string file = ParseQuoted (line, &pos);
            std::string full = file[0] == '/' ? file : DirOf (path) + "/" + file;
            PartPack::Packed part;
            PartPack::Error err;
            if (!PartPack::Pack (full, &part, &err)) {
                currentFile = err.file;
                currentLine = err.line;
                Fail (err.text);
            }
            Entry fileEntry;
            fileEntry.type = FourCC ("FILE");
            fileEntry.id = int32_t (id);
            fileEntry.data = PartPack::FileResource (part.file, hostVersion);
            for (const Entry& old : *entries)
                if (old.type == fileEntry.type && old.id == fileEntry.id)
                    Fail ("resource defined twice: FILE " + std::to_string (id));
            entries->push_back (std::move (fileEntry));
            e.type = FourCC ("FLDR");
            e.id = int32_t (folderId);
            if (!PartPack::FolderResource (part.fileName, int32_t (id), hostVersion, &e.data))
                Fail ("the part's file name does not fit the folder entry of this host");
            id = folderId;
        } else {
            Fail ("unknown statement " + kw);
        }
        for (const Entry& old : *entries)
            if (old.type == e.type && old.id == e.id)
                Fail ("resource defined twice: " + kw + " " + std::to_string (id));
        entries->push_back (std::move (e));
    }
    // A read that failed (a directory, a device error) ends the lines early.
    if (in.bad ()) {
        currentLine = 0;
        Fail ("cannot read");
    }
}

std::vector<unsigned char> Blob (const std::vector<Entry>& entries)
{
    std::vector<unsigned char> body;
    PutU32 (&body, uint32_t (entries.size ()));
    for (const Entry& e : entries) {
        PutU32 (&body, e.type);
        PutU32 (&body, uint32_t (e.id));
        PutU32 (&body, uint32_t (e.data.size ()));
        body.insert (body.end (), e.data.begin (), e.data.end ());
        while (body.size () % 4 != 0)
            body.push_back (0);
    }
    std::vector<unsigned char> blob (ResFormat::MarkerSize);
    std::memcpy (blob.data (), ResFormat::MarkerHead, 8);
    std::memcpy (blob.data () + 8, ResFormat::MarkerTail, 8);
    PutU32 (&blob, uint32_t (body.size ()));
    blob.insert (blob.end (), body.begin (), body.end ());
    return blob;
}

const char* const Usage =
    "usage: rescomp [--host N] [--cpp OUT.cpp] [--symbol NAME] [--bin OUT] SOURCE...\n"
    "  --host N       the host version to build for: 15, 16, 17 or 18 (default 18)\n"
    "  --cpp OUT.cpp  writes the resources as a C++ array\n"
    "  --symbol NAME  the array's name in OUT.cpp, a C identifier (default SdvResourceBlob)\n"
    "  --bin OUT      writes them as a plain resource file\n"
    "At least one of --cpp and --bin is given; with both, both files are written.\n";

// A wrong command line: the reason and the usage, exit code 2.
[[noreturn]] void UsageError (const std::string& why)
{
    std::fprintf (stderr, "rescomp: %s\n%s", why.c_str (), Usage);
    std::exit (2);
}

}   // namespace

int main (int argc, char** argv)
{
    std::string cppOut, binOut, symbol = "SdvResourceBlob";
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a != "--host" && a != "--cpp" && a != "--bin" && a != "--symbol") {
            if (a.size () > 1 && a[0] == '-')
                UsageError ("unknown option " + a);
            sources.push_back (a);
            continue;
        }
        if (i + 1 >= argc || argv[i + 1][0] == 0)
            UsageError (a + " needs a value");
        std::string v = argv[++i];
        if (a == "--host") {
            if (v != "15" && v != "16" && v != "17" && v != "18")
                UsageError ("--host is 15, 16, 17 or 18, not '" + v + "'");
            hostVersion = std::atoi (v.c_str ());
        } else if (a == "--cpp") {
            cppOut = v;
        } else if (a == "--bin") {
            binOut = v;
        } else {
            bool identifier = !(v[0] >= '0' && v[0] <= '9');
            for (char c : v)
                identifier = identifier && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
            if (!identifier)
                UsageError ("--symbol is a C identifier, not '" + v + "'");
            symbol = v;
        }
    }
    if (sources.empty ())
        UsageError ("no source given");
    if (cppOut.empty () && binOut.empty ())
        UsageError ("neither --cpp nor --bin given");
    std::vector<Entry> entries;
    for (const std::string& s : sources)
        ReadSource (s, &entries);
    std::vector<unsigned char> blob = Blob (entries);
    if (!binOut.empty ()) {
        std::ofstream out (binOut, std::ios::binary);
        out.write (reinterpret_cast<const char*> (blob.data ()), std::streamsize (blob.size ()));
        if (!out) {
            std::fprintf (stderr, "%s: cannot write\n", binOut.c_str ());
            return 1;
        }
    }
    if (!cppOut.empty ()) {
        std::ofstream out (cppOut);
        out << "// Generated by rescomp; do not edit.\n"
            << "extern \"C\" {\n"
            << "extern const unsigned char " << symbol << "[" << blob.size () << "];\n"
            << "alignas(16) __attribute__((used)) const unsigned char " << symbol << "[" << blob.size () << "] = {";
        for (size_t i = 0; i < blob.size (); ++i)
            out << (i % 16 == 0 ? "\n    " : " ") << unsigned (blob[i]) << ",";
        out << "\n};\n}\n";
        if (!out) {
            std::fprintf (stderr, "%s: cannot write\n", cppOut.c_str ());
            return 1;
        }
    }
    return 0;
}
