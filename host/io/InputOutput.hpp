// InputOutput: the host's file-system library (locations, names, files).
#ifndef INPUTOUTPUT_HPP
#define INPUTOUTPUT_HPP

#include "GSRoot.hpp"

#include <cstring>
#include <string>

#if defined(_WIN32)
#  if defined(IO_BUILD)
#    define IO_DLL __declspec(dllexport)
#  else
#    define IO_DLL __declspec(dllimport)
#  endif
#else
#  define IO_DLL __attribute__((visibility("default")))
#endif

extern "C" {
// Opens a file by its UTF-8 path for reading; null when the path names no
// regular file or it cannot be opened.
IO_DLL void*     IOFileOpenRead (const char* utf8Path);
IO_DLL GSErrCode IOFileLength (void* file, UInt64* length);
IO_DLL GSErrCode IOFileRead (void* file, char* buffer, UInt64 count, UInt64* read);
IO_DLL void      IOFileClose (void* file);
// Whether the path names an existing file or folder.
IO_DLL bool      IOPathExists (const char* utf8Path);
}

namespace IO {

constexpr GSErrCode NoError = 0;
constexpr GSErrCode FileNotFound = -1002;
constexpr GSErrCode NotOpened = -1003;
constexpr GSErrCode LocationEmpty = -1004;
constexpr GSErrCode PathTooLong = -1005;

class Name {
public:
    Name () = default;
    explicit Name (const char* text, GSCharCode cc = CC_Default) : text (GS::UniString (text, cc).ToUtf8 ()) {}
    explicit Name (const GS::UniString& u) : text (u.ToUtf8 ()) {}
    const std::string& Utf8 () const { return text; }

private:
    std::string text;
};

// A location is a path; names are separated by '/'. It is a plain record
// (the host hands locations over in memory handles), so its path has a fixed
// room of PathRoom - 1 bytes; a path that would not fit leaves the location
// empty (AppendToLocal then gives PathTooLong).
class Location {
public:
    static constexpr size_t PathRoom = 1024;

    Location () { path[0] = 0; }
    explicit Location (const std::string& utf8Path) { Set (utf8Path); }

    bool IsEmpty () const { return path[0] == 0; }
    void Clear () { path[0] = 0; }

    GSErrCode AppendToLocal (const Name& name)
    {
        if (name.Utf8 ().empty ())
            return LocationEmpty;
        std::string p = path;
        if (!p.empty () && p.back () != '/')
            p += '/';
        p += name.Utf8 ();
        return Set (p) ? NoError : PathTooLong;
    }

    GSErrCode DeleteLastLocalName ()
    {
        if (IsEmpty ())
            return LocationEmpty;
        std::string p = path;
        size_t slash = p.find_last_of ('/');
        if (slash == std::string::npos)
            p.clear ();
        else if (slash == 0)
            p = "/";
        else
            p.erase (slash);
        Set (p);
        return NoError;
    }

    GSErrCode GetLastLocalName (Name* name) const
    {
        if (IsEmpty () || name == nullptr)
            return LocationEmpty;
        std::string p = path;
        size_t slash = p.find_last_of ('/');
        *name = Name (p.substr (slash == std::string::npos ? 0 : slash + 1).c_str (), CC_UTF8);
        return NoError;
    }

    GSErrCode ToPath (GS::UniString* out) const
    {
        if (out == nullptr)
            return LocationEmpty;
        *out = GS::UniString (path, CC_UTF8);
        return NoError;
    }

    std::string Utf8Path () const { return path; }

    bool operator== (const Location& o) const { return std::strcmp (path, o.path) == 0; }
    bool operator!= (const Location& o) const { return !(*this == o); }

private:
    bool Set (const std::string& p)
    {
        if (p.size () >= PathRoom) {
            path[0] = 0;
            return false;
        }
        std::memcpy (path, p.c_str (), p.size () + 1);
        return true;
    }

    char path[PathRoom];
};

class File {
public:
    enum OnNotFound { Fail = 0, Create = 1 };
    enum OpenMode { ReadMode = 0 };
    enum AccessDenied { FailOnDenied = 0, RetryOnDenied = 1, ReportDenied = 2 };

    explicit File (const Location& loc, Int32 /*onNotFound*/ = Fail) : location (loc) {}
    File (const File&) = delete;
    File& operator= (const File&) = delete;
    ~File () { Close (); }

    GSErrCode GetStatus () const { return IOPathExists (location.Utf8Path ().c_str ()) ? NoError : FileNotFound; }

    GSErrCode Open (Int32 /*mode*/ = ReadMode, Int32 /*accessDenied*/ = FailOnDenied)
    {
        Close ();
        handle = IOFileOpenRead (location.Utf8Path ().c_str ());
        return handle != nullptr ? NoError : FileNotFound;
    }

    GSErrCode GetDataLength (UInt64* length) const
    {
        if (length != nullptr)
            *length = 0;
        return handle != nullptr ? IOFileLength (handle, length) : NotOpened;
    }

    GSErrCode ReadBin (char* buffer, UInt64 count, UInt64* read = nullptr)
    {
        if (read != nullptr)
            *read = 0;
        return handle != nullptr ? IOFileRead (handle, buffer, count, read) : NotOpened;
    }

    GSErrCode Close ()
    {
        if (handle != nullptr)
            IOFileClose (handle);
        handle = nullptr;
        return NoError;
    }

private:
    Location location;
    void* handle = nullptr;
};

}   // namespace IO

#endif
