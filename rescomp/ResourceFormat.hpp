// Stored form of the resources embedded in a module file (and in a plain
// resource file): a 16-byte marker, the byte count of what follows the count
// itself, the number of entries, then the entries, each 4-byte aligned:
//   u32 type, i32 id, u32 size, data[size], padding.
// All numbers little-endian.
#ifndef RESOURCEFORMAT_HPP
#define RESOURCEFORMAT_HPP

#include <cstdint>

namespace ResFormat {

// The marker is kept as two halves so that only a resource blob carries it
// whole; a program that looks for it joins the halves at run time.
constexpr char MarkerHead[9] = "\x7fSDVRES\x01";
constexpr char MarkerTail[9] = "-blob-v1";
constexpr int  MarkerSize = 16;
constexpr int  HeaderSize = MarkerSize + 8;

inline uint32_t ReadU32 (const unsigned char* p)
{
    return uint32_t (p[0]) | (uint32_t (p[1]) << 8) | (uint32_t (p[2]) << 16) | (uint32_t (p[3]) << 24);
}

}   // namespace ResFormat

#endif
