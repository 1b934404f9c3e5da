// Our library-part file format, written by partpack and read by the
// stand-in. All numbers little-endian.
//
//   header    8 bytes "SDVPART" 0x01, u32 section count
//   section   u32 tag, i32 id, u32 size, data[size], zero padding to 4 bytes
//
// Sections:
//   IDNT 0    main GUID (16 bytes, in text order), revision GUID (16),
//             u32 subtype count, per subtype main and revision GUID (16 + 16),
//             u32 length + the file name (UTF-8)
//   SCRM/SCR2/SCR3/SCRP/SCRU/SCRR 0   master, 2D, 3D, parameter,
//             user-interface and property script: UTF-8 text with a byte-order mark
//   CMNT 0    comment text (UTF-8, may be empty)
//   PARM 0    u32 count; per parameter: u16 length + name, u8 type (the host's
//             parameter-type number), u8 0, u32 flags, i32 dim1, i32 dim2
//             (0 0 single value, n 0 one-dimensional, n m two-dimensional),
//             u16 length + description (UTF-8), then the value: texts as
//             u16 length + UTF-8, numbers as 8-byte IEEE doubles, one per
//             element (none for titles and separators)
//   PREV 0    preview picture; PICT id: picture: u32 format tag
//             ('SVG ', 'PGM ', 'PPM ') and the picture file's bytes
#ifndef PARTFORMAT_HPP
#define PARTFORMAT_HPP

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace PartFormat {

constexpr char Magic[9] = "SDVPART\x01";
constexpr uint32_t MagicSize = 8;

constexpr uint32_t Tag (char a, char b, char c, char d)
{
    return (uint32_t (uint8_t (a)) << 24) | (uint32_t (uint8_t (b)) << 16) | (uint32_t (uint8_t (c)) << 8) | uint32_t (uint8_t (d));
}

constexpr uint32_t Identity      = Tag ('I', 'D', 'N', 'T');
constexpr uint32_t MasterScript  = Tag ('S', 'C', 'R', 'M');
constexpr uint32_t Script2D      = Tag ('S', 'C', 'R', '2');
constexpr uint32_t Script3D      = Tag ('S', 'C', 'R', '3');
constexpr uint32_t ParamScript   = Tag ('S', 'C', 'R', 'P');
constexpr uint32_t UiScript      = Tag ('S', 'C', 'R', 'U');
constexpr uint32_t PropScript    = Tag ('S', 'C', 'R', 'R');
constexpr uint32_t Comment       = Tag ('C', 'M', 'N', 'T');
constexpr uint32_t Parameters    = Tag ('P', 'A', 'R', 'M');
constexpr uint32_t Preview       = Tag ('P', 'R', 'E', 'V');
constexpr uint32_t Picture       = Tag ('P', 'I', 'C', 'T');

constexpr uint32_t FormatSvg = Tag ('S', 'V', 'G', ' ');
constexpr uint32_t FormatPgm = Tag ('P', 'G', 'M', ' ');
constexpr uint32_t FormatPpm = Tag ('P', 'P', 'M', ' ');

// Parameter types that carry texts, and that carry no value at all.
constexpr uint8_t TypeString = 12;
constexpr uint8_t TypeSeparator = 14;
constexpr uint8_t TypeTitle = 15;

inline void PutU16 (std::vector<uint8_t>* v, uint32_t x)
{
    v->push_back (uint8_t (x));
    v->push_back (uint8_t (x >> 8));
}

inline void PutU32 (std::vector<uint8_t>* v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v->push_back (uint8_t (x >> (8 * i)));
}

inline void PutDouble (std::vector<uint8_t>* v, double d)
{
    uint64_t bits = 0;
    std::memcpy (&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        v->push_back (uint8_t (bits >> (8 * i)));
}

// Bounded reading: every read checks the remaining length and sets 'bad'
// instead of running past the end.
struct Reader {
    const uint8_t* p;
    size_t         left;
    bool           bad = false;

    Reader (const uint8_t* data, size_t size) : p (data), left (size) {}

    bool Take (size_t n, const uint8_t** at)
    {
        if (bad || n > left) {
            bad = true;
            return false;
        }
        *at = p;
        p += n;
        left -= n;
        return true;
    }
    uint32_t U8 ()
    {
        const uint8_t* a = nullptr;
        return Take (1, &a) ? a[0] : 0;
    }
    uint32_t U16 ()
    {
        const uint8_t* a = nullptr;
        return Take (2, &a) ? uint32_t (a[0]) | (uint32_t (a[1]) << 8) : 0;
    }
    uint32_t U32 ()
    {
        const uint8_t* a = nullptr;
        return Take (4, &a) ? uint32_t (a[0]) | (uint32_t (a[1]) << 8) | (uint32_t (a[2]) << 16) | (uint32_t (a[3]) << 24) : 0;
    }
    double Double ()
    {
        const uint8_t* a = nullptr;
        if (!Take (8, &a))
            return 0.0;
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | a[i];
        double d = 0.0;
        std::memcpy (&d, &bits, sizeof d);
        return d;
    }
    std::string Text (size_t n)
    {
        const uint8_t* a = nullptr;
        return Take (n, &a) ? std::string (reinterpret_cast<const char*> (a), n) : std::string ();
    }
};

}   // namespace PartFormat

#endif
