#define IO_BUILD
#include "InputOutput.hpp"

#include <cstdio>
#include <sys/stat.h>

extern "C" {

void* IOFileOpenRead (const char* utf8Path)
{
    if (utf8Path == nullptr || *utf8Path == 0)
        return nullptr;
    struct stat st;
    if (stat (utf8Path, &st) != 0 || !S_ISREG (st.st_mode))
        return nullptr;
    return std::fopen (utf8Path, "rb");
}

GSErrCode IOFileLength (void* file, UInt64* length)
{
    std::FILE* f = static_cast<std::FILE*> (file);
    if (f == nullptr || length == nullptr)
        return IO::NotOpened;
    long here = std::ftell (f);
    if (std::fseek (f, 0, SEEK_END) != 0)
        return IO::NotOpened;
    long end = std::ftell (f);
    std::fseek (f, here, SEEK_SET);
    *length = end < 0 ? 0 : UInt64 (end);
    return IO::NoError;
}

GSErrCode IOFileRead (void* file, char* buffer, UInt64 count, UInt64* read)
{
    std::FILE* f = static_cast<std::FILE*> (file);
    if (f == nullptr || (buffer == nullptr && count > 0))
        return IO::NotOpened;
    size_t n = std::fread (buffer, 1, size_t (count), f);
    if (read != nullptr)
        *read = n;
    return n == count ? IO::NoError : IO::NotOpened;
}

void IOFileClose (void* file)
{
    if (file != nullptr)
        std::fclose (static_cast<std::FILE*> (file));
}

bool IOPathExists (const char* utf8Path)
{
    struct stat st;
    return utf8Path != nullptr && *utf8Path != 0 && stat (utf8Path, &st) == 0;
}

}
