// Large files in the 32-bit builds too: 64-bit offsets (off_t on Linux).
#define _FILE_OFFSET_BITS 64
#define IO_BUILD
#include "InputOutput.hpp"

#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/stat.h>

namespace {

#if defined(_WIN32)
// Windows takes UTF-8 paths only through its UTF-16 calls.
typedef struct _stat64 StatRecord;

std::vector<UniChar> Wide (const char* utf8Path)
{
    static_assert (sizeof (wchar_t) == sizeof (UniChar), "UTF-16 wide characters");
    std::vector<UniChar> wide (std::strlen (utf8Path) + 1);
    if (CHANSI2Unicode (utf8Path, -1, wide.data (), Int32 (wide.size ()), CC_UTF8) < 0)
        wide.assign (1, 0);
    return wide;
}

bool StatPath (const char* utf8Path, StatRecord* st)
{
    return _wstat64 (reinterpret_cast<const wchar_t*> (Wide (utf8Path).data ()), st) == 0;
}

std::FILE* OpenPath (const char* utf8Path)
{
    return _wfopen (reinterpret_cast<const wchar_t*> (Wide (utf8Path).data ()), L"rb");
}

Int64 Tell (std::FILE* f) { return _ftelli64 (f); }
int SeekEnd (std::FILE* f) { return _fseeki64 (f, 0, SEEK_END); }
int SeekTo (std::FILE* f, Int64 at) { return _fseeki64 (f, at, SEEK_SET); }
#else
typedef struct stat StatRecord;

bool StatPath (const char* utf8Path, StatRecord* st) { return stat (utf8Path, st) == 0; }
std::FILE* OpenPath (const char* utf8Path) { return std::fopen (utf8Path, "rb"); }
Int64 Tell (std::FILE* f) { return Int64 (ftello (f)); }
int SeekEnd (std::FILE* f) { return fseeko (f, 0, SEEK_END); }
int SeekTo (std::FILE* f, Int64 at) { return fseeko (f, off_t (at), SEEK_SET); }
#endif

}   // namespace

extern "C" {

void* IOFileOpenRead (const char* utf8Path)
{
    if (utf8Path == nullptr || *utf8Path == 0)
        return nullptr;
    StatRecord st;
    if (!StatPath (utf8Path, &st) || !S_ISREG (st.st_mode))
        return nullptr;
    return OpenPath (utf8Path);
}

GSErrCode IOFileLength (void* file, UInt64* length)
{
    std::FILE* f = static_cast<std::FILE*> (file);
    if (f == nullptr || length == nullptr)
        return IO::NotOpened;
    Int64 here = Tell (f);
    if (SeekEnd (f) != 0)
        return IO::NotOpened;
    Int64 end = Tell (f);
    SeekTo (f, here);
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
    StatRecord st;
    return utf8Path != nullptr && *utf8Path != 0 && StatPath (utf8Path, &st);
}

}
