// GSRoot: the host's base library as the add-on and the host both link it.
// Memory-manager handles and pointers, character sets, text comparison,
// resource modules, debug print, UniString, Array and GUIDs.
#ifndef GSROOT_HPP
#define GSROOT_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(_WIN32)
#  if defined(GSROOT_BUILD)
#    define GSROOT_DLL __declspec(dllexport)
#  else
#    define GSROOT_DLL __declspec(dllimport)
#  endif
#else
#  define GSROOT_DLL __attribute__((visibility("default")))
#endif

// MinGW's "printf" checks Microsoft's formats (no %zu); DBPrintf formats the
// C99 way there too (libstdc++ selects MinGW's own vsnprintf).
#if defined(__MINGW32__)
#  define GSROOT_PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#  define GSROOT_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

typedef int8_t   Int8;
typedef uint8_t  UInt8;
typedef int16_t  Int16;
typedef uint16_t UInt16;
typedef int32_t  Int32;
typedef uint32_t UInt32;
typedef int64_t  Int64;
typedef uint64_t UInt64;
typedef Int32    GSErrCode;
typedef char*    GSPtr;
typedef char**   GSHandle;
typedef Int32    GSResModule;
typedef Int16    GSResID;
typedef UInt16   UniChar;

// Character codes. 0 and 1 are the 8-bit set of this build (UTF-8 for hosts
// 17 and 18, Windows-1250 for 15 and 16); 99 is UTF-8 in every build.
enum GSCharCode : Int32 {
    CC_Default     = 0,
    CC_System      = 1,
    CC_WestEurope  = 2,   // Windows-1252
    CC_EastEurope  = 3,   // Windows-1250
    CC_UTF8        = 99
};

constexpr GSResModule InvalidResModule = 0;

// Memory-manager flags. A block allocated without ALLCLEAR, and the part a
// resize adds without REALLOC_FULLCLEAR, hold no particular value: this
// stand-in fills them with MemoryFillByte, as a debug heap does.
constexpr Int32 ALLCLEAR          = 0x0001;   // BMAllocateHandle, BMAllocatePtr: zero-filled
constexpr Int32 REALLOC_FULLCLEAR = 0x0002;   // BMReallocHandle: the added part zero-filled
constexpr unsigned char MemoryFillByte = 0xA5;

extern "C" {

// Memory manager. Every live handle and pointer is counted; see GSRootTest.
GSROOT_DLL GSHandle BMAllocateHandle (Int32 nBytes, Int32 flags, Int16 reserved);
GSROOT_DLL GSHandle BMReallocHandle (GSHandle handle, Int32 nBytes, Int32 flags, Int16 reserved);
GSROOT_DLL Int32    BMGetHandleSize (GSHandle handle);
GSROOT_DLL void     BMKillHandle (GSHandle* handle);
GSROOT_DLL GSPtr    BMAllocatePtr (Int32 nBytes, Int32 flags, Int16 reserved);
GSROOT_DLL void     BMKillPtr (GSPtr* ptr);

// Character sets. Negative lengths mean "up to the terminator"; a 0 in the
// source ends it too. The results are the number of units (UniChars or
// bytes) written without the terminator, -1 on failure; what does not fit
// in maxLen - 1 is cut off at a character. CHANSI2Unicode decodes the whole
// given length first: a byte it cannot decode fails the call even after a 0
// or past what fits. With a source, a destination, maxLen > 0 and a known
// character code, the destination ends with a terminator (empty when the
// conversion fails); otherwise it is not touched.
GSROOT_DLL Int32 CHANSI2Unicode (const char* source, Int32 sourceLen, UniChar* dest, Int32 maxLen, GSCharCode charCode);
GSROOT_DLL Int32 CHUnicode2ANSI (const UniChar* source, Int32 sourceLen, char* dest, Int32 maxLen, GSCharCode charCode, bool replaceUnknown);
// 0 when equal; negative or positive by byte order. caseType 0: case
// sensitive; any other folds ASCII letters only.
GSROOT_DLL Int32 CHCompareTexts (const char* text1, const char* text2, Int32 len1, Int32 len2, Int32 caseType, GSCharCode charCode);

// Debug print: captured by the host, an entry per call cut to 2047 bytes
// (GSRootTest::DebugLogLine).
GSROOT_DLL void DBPrintf (const char* format, ...) GSROOT_PRINTF_FORMAT (1, 2);

// Resource modules. A module file carries its resources embedded; the host
// and the add-on open them by the file's path. A path opened before gives
// the same module again, without reading the file anew; 0 when the file
// cannot be read, or has no resource block or a malformed first one.
GSROOT_DLL GSResModule RSOpenModuleFile (const char* path);
GSROOT_DLL GSResModule RSSetActiveModule (GSResModule module);
GSROOT_DLL GSResModule RSGetActiveModule (void);
// Item 'index' (from 1) of string list 'resID' into 'str' (bounded by maxLen
// bytes, terminator included). A module of 0 means the active module.
GSROOT_DLL bool RSGetIndString (char* str, Int32 maxLen, GSResID resID, Int32 index, GSResModule module);
// Raw resource data, or null; a module of 0 means the active one. Modules
// are never closed, so the data stays valid for the rest of the run.
GSROOT_DLL const void* RSLoadResource (UInt32 resType, GSResID resID, GSResModule module, Int32* size);

// GUID generation: a fixed prefix and a counter, so the same sequence from
// the start of the run or from GSRootTest::ResetGuidSequence.
GSROOT_DLL void GSGenerateGuid (UInt8 out[16]);

}

constexpr UInt32 ResType (char a, char b, char c, char d)
{
    return (UInt32 (UInt8 (a)) << 24) | (UInt32 (UInt8 (b)) << 16) | (UInt32 (UInt8 (c)) << 8) | UInt32 (UInt8 (d));
}

namespace GS {

class UniString {
public:
    UniString () = default;
    UniString (const char* text, GSCharCode cc = CC_Default)
    {
        if (text == nullptr)
            return;
        size_t n = std::char_traits<char>::length (text);
        std::vector<UniChar> buf (n + 1);
        Int32 len = CHANSI2Unicode (text, Int32 (n), buf.data (), Int32 (n + 1), cc);
        if (len > 0)
            units.assign (buf.data (), buf.data () + len);
    }
    static UniString FromUnits (const UniChar* u, size_t n)
    {
        UniString s;
        s.units.assign (u, u + n);
        return s;
    }
    size_t GetLength () const { return units.size (); }
    bool IsEmpty () const { return units.empty (); }
    const UniChar* ToUStr () const { return units.c_str (); }
    // The text in the given 8-bit character code.
    std::string ToCStr (GSCharCode cc = CC_Default) const
    {
        std::vector<char> buf (units.size () * 4 + 1);
        Int32 len = CHUnicode2ANSI (units.c_str (), Int32 (units.size ()), buf.data (), Int32 (buf.size ()), cc, true);
        return len > 0 ? std::string (buf.data (), size_t (len)) : std::string ();
    }
    std::string ToUtf8 () const { return ToCStr (CC_UTF8); }
    bool operator== (const UniString& o) const { return units == o.units; }
    bool operator!= (const UniString& o) const { return units != o.units; }
    UniString& operator+= (const UniString& o) { units += o.units; return *this; }

private:
    std::basic_string<UniChar> units;
};

template <typename T>
class Array {
public:
    void Push (const T& item) { items.push_back (item); }
    UInt32 GetSize () const { return UInt32 (items.size ()); }
    bool IsEmpty () const { return items.empty (); }
    void Clear () { items.clear (); }
    T& operator[] (UInt32 i) { return items.at (i); }
    const T& operator[] (UInt32 i) const { return items.at (i); }
    typename std::vector<T>::iterator begin () { return items.begin (); }
    typename std::vector<T>::iterator end () { return items.end (); }
    typename std::vector<T>::const_iterator begin () const { return items.begin (); }
    typename std::vector<T>::const_iterator end () const { return items.end (); }

private:
    std::vector<T> items;
};

struct Guid {
    UInt8 bytes[16] = {};
    static Guid Generate () { Guid g; GSGenerateGuid (g.bytes); return g; }
    bool IsNull () const { for (UInt8 b : bytes) if (b != 0) return false; return true; }
    bool operator== (const Guid& o) const { for (int i = 0; i < 16; ++i) if (bytes[i] != o.bytes[i]) return false; return true; }
    bool operator!= (const Guid& o) const { return !(*this == o); }
};

}   // namespace GS

// Host-side controls of the stand-in library: counting, fault injection and
// captured output. The add-on never calls these.
namespace GSRootTest {
extern "C" {
GSROOT_DLL Int32 LiveHandleCount (void);
GSROOT_DLL Int32 LivePtrCount (void);
// The n-th allocation (handle, pointer or growing realloc) from now fails; 0 or less disarms.
GSROOT_DLL void  FailAllocationOn (Int32 n);
// Whether the failure armed by FailAllocationOn is still to come.
GSROOT_DLL bool  AllocationFailurePending (void);
// Allocations (handles, pointers and growing reallocs) made so far, failed ones
// included; a negative size or an unknown handle is refused uncounted.
GSROOT_DLL Int32 AllocationCount (void);
GSROOT_DLL void  ResetGuidSequence (void);
GSROOT_DLL Int32 DebugLogCount (void);
GSROOT_DLL const char* DebugLogLine (Int32 i);
GSROOT_DLL void  ClearDebugLog (void);
// The byte of 'uc' in Windows-1250, or -1 when it has none.
GSROOT_DLL Int32 Cp1250FromUnicode (UniChar uc);
}
}

#endif
