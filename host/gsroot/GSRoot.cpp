/*
 * Implements memory handles, text conversion, resource modules, a debug log and GUIDs over one
 * State object that St hands out. Allocation calls record live blocks there, and the kill calls
 * free only what is recorded. Text conversion goes through code points, between UTF-16 units on
 * one side and UTF-8 or a code page on the other. A resource file is read whole, searched for its
 * marker and cut into entries, which are then looked up by module number, type and id. State has
 * no lock, so calls must not overlap across threads.
 */
#define GSROOT_BUILD
#include "GSRoot.hpp"

#include "../../rescomp/ResourceFormat.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#ifndef SDV_HOST_VERSION
#error "SDV_HOST_VERSION must be defined"
#endif

#include "CodePages.inc"

namespace {

// A handle is the address of data: callers dereference it to reach the block, while the functions
// here cast it back to the cell for the size. The cell stays put when the block moves.
struct HandleCell {
    char*  data;    // must stay first: a GSHandle points at it
    Int32  size;
};

struct ResEntry {
    UInt32 type;
    Int32  id;
    std::vector<unsigned char> data;
};

struct ResModuleData {
    std::string path;
    std::vector<ResEntry> entries;
};

struct State {
    // Cells handed out and not yet killed. A handle is looked up here before its cell is read, so
    // an unknown address is not dereferenced.
    std::set<HandleCell*> handles;
    std::set<void*> ptrs;
    Int32 failCountdown = 0;
    Int32 allocations = 0;
    std::vector<std::string> debugLog;
    std::vector<std::unique_ptr<ResModuleData>> modules;   // module n is modules[n-1]
    GSResModule active = InvalidResModule;
    UInt32 guidCounter = 0;
};

State& St ()
{
    static State s;
    return s;
}

// Counts the attempt, then runs the countdown. With failCountdown at 2 the first call lowers it to
// 1 and succeeds, the second reaches 0 and fails, and later calls succeed because 0 means
// disarmed.
bool AllocationFails ()
{
    State& s = St ();
    ++s.allocations;
    if (s.failCountdown <= 0)
        return false;
    return --s.failCountdown == 0;
}

bool NativeIsUtf8 ()
{
    return SDV_HOST_VERSION >= 17;
}

enum class Enc { Utf8, Cp1250, Cp1252 };

// CC_Default and CC_System mean UTF-8 when SDV_HOST_VERSION is 17 or more, and code page 1250
// below that. False for a code not listed.
bool EncodingOf (GSCharCode cc, Enc* enc)
{
    switch (cc) {
        case CC_Default:
        case CC_System:     *enc = NativeIsUtf8 () ? Enc::Utf8 : Enc::Cp1250; return true;
        case CC_WestEurope: *enc = Enc::Cp1252; return true;
        case CC_EastEurope: *enc = Enc::Cp1250; return true;
        case CC_UTF8:       *enc = Enc::Utf8; return true;
    }
    return false;
}

// Searches the table for bytes 0x80 to 0xFF backwards, from character to byte. 0xFFFD marks a byte
// without a character, so looking up U+FFFD gives -1 and not the first such byte.
Int32 ByteFromUnicode (const UInt16* high, UInt32 cp)
{
    if (cp < 0x80)
        return Int32 (cp);
    for (int i = 0; i < 128; ++i)
        if (high[i] == cp && cp != 0xFFFD)
            return 0x80 + i;
    return -1;
}

// Decodes to code points; false on malformed input.
bool Decode (const char* src, size_t n, Enc enc, std::vector<UInt32>* out)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*> (src);
    for (size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (enc != Enc::Utf8) {
            UInt32 cp = c < 0x80 ? c : (enc == Enc::Cp1250 ? Cp1250High : Cp1252High)[c - 0x80];
            if (cp == 0xFFFD)
                return false;
            out->push_back (cp);
            ++i;
            continue;
        }
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
            return false;
        UInt32 cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        for (int k = 1; k <= extra; ++k) {
            if (i + size_t (k) >= n || (p[i + size_t (k)] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes (0x03 << 6) |
            // 0x29 = 0xE9.
            cp = (cp << 6) | (p[i + size_t (k)] & 0x3Fu);
        }
        out->push_back (cp);
        i += size_t (extra) + 1;
    }
    return true;
}

bool Encode (UInt32 cp, Enc enc, std::string* out)
{
    if (enc == Enc::Utf8) {
        if (cp < 0x80) {
            out->push_back (char (cp));
        } else if (cp < 0x800) {
            out->push_back (char (0xC0 | (cp >> 6)));
            out->push_back (char (0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back (char (0xE0 | (cp >> 12)));
            out->push_back (char (0x80 | ((cp >> 6) & 0x3F)));
            out->push_back (char (0x80 | (cp & 0x3F)));
        } else {
            out->push_back (char (0xF0 | (cp >> 18)));
            out->push_back (char (0x80 | ((cp >> 12) & 0x3F)));
            out->push_back (char (0x80 | ((cp >> 6) & 0x3F)));
            out->push_back (char (0x80 | (cp & 0x3F)));
        }
        return true;
    }
    Int32 b = ByteFromUnicode (enc == Enc::Cp1250 ? Cp1250High : Cp1252High, cp);
    if (b < 0)
        return false;
    out->push_back (char (b));
    return true;
}

// Module numbers start at 1. InvalidResModule stands for the active module; the range check comes
// after that swap, so an unset or wrong active module also yields null.
ResModuleData* ModuleData (GSResModule m)
{
    State& s = St ();
    if (m == InvalidResModule)
        m = s.active;
    if (m <= 0 || size_t (m) > s.modules.size ())
        return nullptr;
    return s.modules[size_t (m) - 1].get ();
}

// Paths are UTF-8; Windows opens such a path only through its UTF-16 calls.
std::FILE* OpenForReading (const char* utf8Path)
{
#if defined(_WIN32)
    static_assert (sizeof (wchar_t) == sizeof (UniChar), "UTF-16 wide characters");
    // One unit per byte plus the terminator is enough: a UTF-8 sequence gives no more UTF-16 units
    // than it has bytes (four bytes give two).
    std::vector<UniChar> wide (std::strlen (utf8Path) + 1);
    if (CHANSI2Unicode (utf8Path, -1, wide.data (), Int32 (wide.size ()), CC_UTF8) < 0)
        return nullptr;
    return _wfopen (reinterpret_cast<const wchar_t*> (wide.data ()), L"rb");
#else
    return std::fopen (utf8Path, "rb");
#endif
}

bool ReadWholeFile (const char* utf8Path, std::vector<unsigned char>* data)
{
    std::FILE* f = OpenForReading (utf8Path);
    if (f == nullptr)
        return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread (buf, 1, sizeof buf, f)) > 0)
        data->insert (data->end (), buf, buf + n);
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    bool ok = std::ferror (f) == 0;
    std::fclose (f);
    return ok;
}

// Tries the marker at each offset, so other content may come before the resource data. The first
// match decides: if its data is damaged, no later one is tried. Entries read before a failure stay
// in mod, so the caller must discard it.
bool ParseBlob (const std::vector<unsigned char>& file, ResModuleData* mod)
{
    char marker[ResFormat::MarkerSize];
    std::memcpy (marker, ResFormat::MarkerHead, 8);
    std::memcpy (marker + 8, ResFormat::MarkerTail, 8);
    if (file.size () < size_t (ResFormat::HeaderSize))
        return false;
    for (size_t at = 0; at + ResFormat::HeaderSize <= file.size (); ++at) {
        if (std::memcmp (file.data () + at, marker, ResFormat::MarkerSize) != 0)
            continue;
        const unsigned char* p = file.data () + at + ResFormat::MarkerSize;
        size_t avail = file.size () - at - ResFormat::MarkerSize - 4;
        size_t total = ResFormat::ReadU32 (p);
        // total counts the bytes after its own field, including the four of count, so 4 is the
        // smallest valid value and leaves room for no entry.
        if (total > avail || total < 4)
            return false;
        const unsigned char* end = p + 4 + total;
        UInt32 count = ResFormat::ReadU32 (p + 4);
        p += 8;
        for (UInt32 i = 0; i < count; ++i) {
            if (end - p < 12)
                return false;
            ResEntry e;
            e.type = ResFormat::ReadU32 (p);
            e.id = Int32 (ResFormat::ReadU32 (p + 4));
            size_t size = ResFormat::ReadU32 (p + 8);
            p += 12;
            if (size_t (end - p) < size)
                return false;
            e.data.assign (p, p + size);
            // Data is padded to four bytes: a size of 5 moves p by 8. The clamp lets the last
            // entry end the blob without its padding.
            p += (size + 3) & ~size_t (3);
            if (p > end)
                p = end;
            mod->entries.push_back (std::move (e));
        }
        return true;
    }
    return false;
}

// A block of n bytes (and one spare): zeros when asked for, else the fill.
char* NewBlock (Int32 nBytes, bool clear)
{
    char* data = static_cast<char*> (std::malloc (size_t (nBytes) + 1));
    if (data != nullptr)
        std::memset (data, clear ? 0 : MemoryFillByte, size_t (nBytes) + 1);
    return data;
}

}   // namespace

extern "C" {

GSHandle BMAllocateHandle (Int32 nBytes, Int32 flags, Int16 /*reserved*/)
{
    if (nBytes < 0 || AllocationFails ())
        return nullptr;
    char* data = NewBlock (nBytes, (flags & ALLCLEAR) != 0);
    if (data == nullptr)
        return nullptr;
    HandleCell* cell = new HandleCell { data, nBytes };
    St ().handles.insert (cell);
    return &cell->data;
}

// Resizes the block behind a live handle. The handle keeps its value, but the data may move, so a
// pointer read from it earlier must be fetched again. A null result leaves the old block and size
// in place. Only growth runs the failure countdown.
GSHandle BMReallocHandle (GSHandle handle, Int32 nBytes, Int32 flags, Int16 /*reserved*/)
{
    HandleCell* cell = reinterpret_cast<HandleCell*> (handle);
    if (handle == nullptr || nBytes < 0 || St ().handles.count (cell) == 0)
        return nullptr;
    if (nBytes > cell->size && AllocationFails ())
        return nullptr;
    char* data = static_cast<char*> (std::realloc (cell->data, size_t (nBytes) + 1));
    if (data == nullptr)
        return nullptr;
    // Fills from the old size through the new spare byte: growing from 4 to 10 sets the 7 bytes at
    // offsets 4 to 10.
    if (nBytes > cell->size)
        std::memset (data + cell->size, (flags & REALLOC_FULLCLEAR) != 0 ? 0 : MemoryFillByte, size_t (nBytes - cell->size) + 1);
    cell->data = data;
    cell->size = nBytes;
    return handle;
}

Int32 BMGetHandleSize (GSHandle handle)
{
    HandleCell* cell = reinterpret_cast<HandleCell*> (handle);
    if (handle == nullptr || St ().handles.count (cell) == 0)
        return 0;
    return cell->size;
}

// Frees block and cell and nulls the caller's variable, so killing the same variable twice does
// nothing. An unknown handle is reported on stderr and not freed.
void BMKillHandle (GSHandle* handle)
{
    if (handle == nullptr || *handle == nullptr)
        return;
    HandleCell* cell = reinterpret_cast<HandleCell*> (*handle);
    if (St ().handles.erase (cell) == 1) {
        std::free (cell->data);
        delete cell;
    } else {
        std::fprintf (stderr, "GSRoot: BMKillHandle of an unknown handle\n");
    }
    *handle = nullptr;
}

// These blocks are tracked in a set apart from the handles, so they must go back through
// BMKillPtr, not BMKillHandle.
GSPtr BMAllocatePtr (Int32 nBytes, Int32 flags, Int16 /*reserved*/)
{
    if (nBytes < 0 || AllocationFails ())
        return nullptr;
    GSPtr p = NewBlock (nBytes, (flags & ALLCLEAR) != 0);
    if (p == nullptr)
        return nullptr;
    St ().ptrs.insert (p);
    return p;
}

void BMKillPtr (GSPtr* ptr)
{
    if (ptr == nullptr || *ptr == nullptr)
        return;
    if (St ().ptrs.erase (*ptr) == 1)
        std::free (*ptr);
    else
        std::fprintf (stderr, "GSRoot: BMKillPtr of an unknown pointer\n");
    *ptr = nullptr;
}

// Returns the number of UTF-16 units without the terminator, or -1 on bad arguments or malformed
// input. A negative sourceLen means a zero-terminated source. maxLen includes the terminator; text
// that does not fit is cut and still counts as success.
Int32 CHANSI2Unicode (const char* source, Int32 sourceLen, UniChar* dest, Int32 maxLen, GSCharCode charCode)
{
    Enc enc;
    if (source == nullptr || dest == nullptr || maxLen <= 0 || !EncodingOf (charCode, &enc))
        return -1;
    size_t n = sourceLen < 0 ? std::strlen (source) : size_t (sourceLen);
    std::vector<UInt32> cps;
    if (!Decode (source, n, enc, &cps)) {
        dest[0] = 0;
        return -1;
    }
    Int32 w = 0;
    for (UInt32 cp : cps) {
        Int32 need = cp >= 0x10000 ? 2 : 1;
        // Tested for the whole character, so a surrogate pair is not split at the end of dest.
        if (w + need > maxLen - 1)
            break;
        if (cp >= 0x10000) {
            dest[w++] = UniChar (0xD800 + ((cp - 0x10000) >> 10));
            dest[w++] = UniChar (0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            dest[w++] = UniChar (cp);
        }
        if (cp == 0)
            break;
    }
    // A zero in the source was written and counted before the loop broke off; it is taken back
    // here.
    if (w > 0 && dest[w - 1] == 0)
        --w;
    dest[w] = 0;
    return w;
}

// Returns the number of bytes without the terminator. A character the target code page lacks
// becomes ? when replaceUnknown is set; otherwise dest is emptied and the result is -1.
Int32 CHUnicode2ANSI (const UniChar* source, Int32 sourceLen, char* dest, Int32 maxLen, GSCharCode charCode, bool replaceUnknown)
{
    Enc enc;
    if (source == nullptr || dest == nullptr || maxLen <= 0 || !EncodingOf (charCode, &enc))
        return -1;
    size_t n = 0;
    if (sourceLen < 0) {
        while (source[n] != 0)
            ++n;
    } else {
        n = size_t (sourceLen);
    }
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        UInt32 cp = source[i];
        if (cp == 0)
            break;
        // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && source[i + 1] >= 0xDC00 && source[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (source[i + 1] - 0xDC00u);
            ++i;
        }
        std::string enc1;
        if (!Encode (cp, enc, &enc1)) {
            if (!replaceUnknown) {
                dest[0] = 0;
                return -1;
            }
            enc1 = "?";
        }
        // A multi-byte sequence that does not fit is left out whole, not cut.
        if (out.size () + enc1.size () > size_t (maxLen - 1))
            break;
        out += enc1;
    }
    std::memcpy (dest, out.data (), out.size ());
    dest[out.size ()] = 0;
    return Int32 (out.size ());
}

// Compares byte by byte. Null sorts before any text, and a text before its longer continuations. A
// non-zero caseType folds ASCII letters only.
Int32 CHCompareTexts (const char* text1, const char* text2, Int32 len1, Int32 len2, Int32 caseType, GSCharCode /*charCode*/)
{
    if (text1 == nullptr || text2 == nullptr)
        return text1 == text2 ? 0 : (text1 == nullptr ? -1 : 1);
    size_t n1 = len1 < 0 ? std::strlen (text1) : size_t (len1);
    size_t n2 = len2 < 0 ? std::strlen (text2) : size_t (len2);
    for (size_t i = 0; i < n1 && i < n2; ++i) {
        // Unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
        int a = static_cast<unsigned char> (text1[i]);
        int b = static_cast<unsigned char> (text2[i]);
        if (caseType != 0) {
            if (a >= 'A' && a <= 'Z') a += 32;
            if (b >= 'A' && b <= 'Z') b += 32;
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
}

void DBPrintf (const char* format, ...)
{
    char buf[2048];
    va_list ap;
    va_start (ap, format);
    std::vsnprintf (buf, sizeof buf, format, ap);
    va_end (ap);
    St ().debugLog.emplace_back (buf);
}

// Opening the exact same path again returns its existing number without reading the file. Modules
// are only appended, so numbers and the resource pointers handed out stay valid. A failed open is
// not remembered, and the next call reads the file again.
GSResModule RSOpenModuleFile (const char* path)
{
    if (path == nullptr)
        return InvalidResModule;
    State& s = St ();
    for (size_t i = 0; i < s.modules.size (); ++i)
        if (s.modules[i]->path == path)
            return GSResModule (i + 1);
    std::vector<unsigned char> file;
    if (!ReadWholeFile (path, &file))
        return InvalidResModule;
    auto mod = std::make_unique<ResModuleData> ();
    mod->path = path;
    if (!ParseBlob (file, mod.get ()))
        return InvalidResModule;
    s.modules.push_back (std::move (mod));
    return GSResModule (s.modules.size ());
}

// The number is not checked here; one without a module makes later lookups fail. The returned
// previous value lets a caller restore it.
GSResModule RSSetActiveModule (GSResModule module)
{
    GSResModule prev = St ().active;
    St ().active = module;
    return prev;
}

GSResModule RSGetActiveModule (void)
{
    return St ().active;
}

// The pointer belongs to the module and must not be freed. If type and id occur twice, the first
// entry wins.
const void* RSLoadResource (UInt32 resType, GSResID resID, GSResModule module, Int32* size)
{
    ResModuleData* mod = ModuleData (module);
    if (mod != nullptr) {
        for (const ResEntry& e : mod->entries) {
            if (e.type == resType && e.id == resID) {
                if (size != nullptr)
                    *size = Int32 (e.data.size ());
                return e.data.data ();
            }
        }
    }
    if (size != nullptr)
        *size = 0;
    return nullptr;
}

// Copies string number index, counted from 1, from a resource that holds a u32 byte total and
// zero-terminated strings. With ab and c stored (total 5), index 2 skips 3 bytes and copies c. A
// string longer than maxLen - 1 bytes is cut and still returns true.
bool RSGetIndString (char* str, Int32 maxLen, GSResID resID, Int32 index, GSResModule module)
{
    if (str == nullptr || maxLen <= 0)
        return false;
    str[0] = 0;
    Int32 size = 0;
    const unsigned char* p = static_cast<const unsigned char*> (RSLoadResource (ResType ('S', 'T', 'R', '#'), resID, module, &size));
    if (p == nullptr || size < 4 || index < 1)
        return false;
    size_t total = ResFormat::ReadU32 (p);
    // size is at least 4 here, so the subtraction cannot wrap.
    if (total > size_t (size) - 4)
        return false;
    const char* items = reinterpret_cast<const char*> (p + 4);
    size_t at = 0;
    for (Int32 i = 1; at < total; ++i) {
        const void* nul = std::memchr (items + at, 0, total - at);
        if (nul == nullptr)
            return false;
        size_t len = size_t (static_cast<const char*> (nul) - (items + at));
        if (i == index) {
            size_t n = len < size_t (maxLen - 1) ? len : size_t (maxLen - 1);
            std::memcpy (str, items + at, n);
            str[n] = 0;
            return true;
        }
        at += len + 1;
    }
    return false;
}

// Gives a repeatable sequence, not random values: a fixed 12-byte prefix, then the counter with
// its high byte first. The first GUID after a reset ends in 00 00 00 01.
void GSGenerateGuid (UInt8 out[16])
{
    UInt32 n = ++St ().guidCounter;
    static const UInt8 prefix[12] = { 0x5D, 0x0A, 0x11, 0x7E, 0x90, 0x00, 0x4C, 0x3B, 0xA1, 0x5E, 0x00, 0x00 };
    std::memcpy (out, prefix, 12);
    out[12] = UInt8 (n >> 24);
    out[13] = UInt8 (n >> 16);
    out[14] = UInt8 (n >> 8);
    out[15] = UInt8 (n);
}

}   // extern "C"

namespace GSRootTest {
extern "C" {

Int32 LiveHandleCount (void) { return Int32 (St ().handles.size ()); }
Int32 LivePtrCount (void) { return Int32 (St ().ptrs.size ()); }
// Counts from now: 1 makes the next allocation fail, 0 or a negative number disarms it.
void FailAllocationOn (Int32 n) { St ().failCountdown = n < 0 ? 0 : n; }
bool AllocationFailurePending (void) { return St ().failCountdown > 0; }
Int32 AllocationCount (void) { return St ().allocations; }
void ResetGuidSequence (void) { St ().guidCounter = 0; }
Int32 DebugLogCount (void) { return Int32 (St ().debugLog.size ()); }
// The log owns the text, so the pointer must not be used after a line is added or the log is
// cleared. An index out of range gives an empty string.
const char* DebugLogLine (Int32 i)
{
    const auto& log = St ().debugLog;
    return i >= 0 && size_t (i) < log.size () ? log[size_t (i)].c_str () : "";
}
void ClearDebugLog (void) { St ().debugLog.clear (); }
Int32 Cp1250FromUnicode (UniChar uc) { return ByteFromUnicode (Cp1250High, uc); }

}
}
