// Bounded copies into the add-on's fixed-size text buffers.
#ifndef TEXTCOPY_HPP
#define TEXTCOPY_HPP

#include <cstddef>
#include <cstring>

// Copies src into dst[size], cut to fit, always terminated.
inline void CopyText (char* dst, size_t size, const char* src)
{
    if (dst == nullptr || size == 0)
        return;
    size_t n = src != nullptr ? std::strlen (src) : 0;
    if (n >= size)
        n = size - 1;
    if (n > 0)
        std::memmove (dst, src, n);
    dst[n] = 0;
}

#endif
