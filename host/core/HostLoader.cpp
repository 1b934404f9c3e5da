// Loads an add-on module the way the host loads its plug-ins: by its file,
// through the two exported functions only.
#include "Host.hpp"
#include "LibraryParts.hpp"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include <cstring>
#include <string>

#ifndef SDV_MODULE_PATH
#define SDV_MODULE_PATH ""
#endif

namespace Host {

namespace {

#if defined(_WIN32)
// The host's paths are UTF-8 with '/'. LoadLibrary gets the full path, since
// a relative one would send it through the DLL search path; where no full
// path can be had, a name without a folder is taken from the current one.
std::wstring FullWidePath (const std::string& utf8)
{
    std::wstring wide (utf8.size () + 1, L'\0');
    int n = MultiByteToWideChar (CP_UTF8, 0, utf8.c_str (), -1, &wide[0], int (wide.size ()));
    wide.resize (n > 0 ? size_t (n - 1) : 0);
    DWORD need = GetFullPathNameW (wide.c_str (), 0, nullptr, nullptr);
    if (need > 0) {
        std::wstring full (need, L'\0');
        DWORD len = GetFullPathNameW (wide.c_str (), need, &full[0], nullptr);
        if (len > 0 && len < need) {
            full.resize (len);
            return full;
        }
    }
    return wide.find_first_of (L"/\\:") == std::wstring::npos ? L".\\" + wide : wide;
}
#endif

void* OpenLibrary (const std::string& path, std::string* error)
{
#if defined(_WIN32)
    HMODULE h = LoadLibraryW (FullWidePath (path).c_str ());
    if (h == nullptr && error != nullptr)
        *error = "LoadLibrary failed for " + path + " (error " + std::to_string (GetLastError ()) + ")";
    return reinterpret_cast<void*> (h);
#else
    // A name without a slash would send dlopen through the library search
    // path: it is a file of the current folder, as every other path is.
    std::string file = path.find ('/') == std::string::npos ? "./" + path : path;
    void* h = dlopen (file.c_str (), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr && error != nullptr)
        *error = dlerror ();
    return h;
#endif
}

void* Export (void* handle, const char* name, int ordinal)
{
#if defined(_WIN32)
    (void) name;
    return reinterpret_cast<void*> (GetProcAddress (reinterpret_cast<HMODULE> (handle), MAKEINTRESOURCEA (ordinal)));
#else
    (void) ordinal;
    return dlsym (handle, name);
#endif
}

void CloseLibrary (void* handle)
{
#if defined(_WIN32)
    FreeLibrary (reinterpret_cast<HMODULE> (handle));
#else
    dlclose (handle);
#endif
}

}   // namespace

Module::~Module ()
{
    Close ();
}

bool Module::Open (const std::string& modulePath, std::string* error)
{
    Close ();
    handle = OpenLibrary (modulePath, error);
    if (handle == nullptr)
        return false;
    getExported = reinterpret_cast<GetExportedFuncAddrsFn> (Export (handle, "GetExportedFuncAddrs", 1));
    setImported = reinterpret_cast<SetImportedFuncAddrsFn> (Export (handle, "SetImportedFuncAddrs", 2));
    if (getExported == nullptr || setImported == nullptr) {
        if (error != nullptr)
            *error = "the module lacks GetExportedFuncAddrs or SetImportedFuncAddrs";
        Close ();
        return false;
    }
    path = modulePath;
    // The host makes the library parts a module carries available at once;
    // a module without any is fine, and a failure here is let pass (Bind
    // reports it).
    RegisterModuleParts (Resources (), nullptr);
    return true;
}

void Module::Close ()
{
    if (handle != nullptr)
        CloseLibrary (handle);
    handle = nullptr;
    getExported = nullptr;
    setImported = nullptr;
    entries = ExportedFuncAddrs ();
}

void Module::GetExportedFuncAddrs (ExportedFuncAddrs* record, size_t recordSize)
{
    // The host hands over the whole record filled with garbage (0xCD), so
    // that a module that does not clear its reserved tail shows.
    std::memset (record, 0xCD, recordSize);
    getExported (record);
    entries = *record;
}

GSErrCode Module::SetImportedFuncAddrs (const HostFuncTable* table)
{
    return setImported (table);
}

bool Module::Bind ()
{
    ExportedFuncAddrs record;
    GetExportedFuncAddrs (&record, sizeof record);
    if (record.versionTag != EntryVersionTag || record.versionNumber != EntryVersionNumber)
        return false;
    if (SetImportedFuncAddrs (&Table ()) != NoError)
        return false;
    // The library parts the module carries become the host's (again, if the
    // host's state was reset since the module was opened; a part registered
    // twice keeps its index).
    std::string error;
    if (RegisterModuleParts (Resources (), &error) < 0)
        St ().errors.push_back ("module parts: " + error);
    return true;
}

GSErrCode Module::AddOnInfo (::AddOnInfo* info)
{
    return entries.addOnInfo != nullptr ? entries.addOnInfo (info) : APIERR_GENERAL;
}

GSErrCode Module::RegisterMenus ()
{
    return entries.registerMenus != nullptr ? entries.registerMenus () : APIERR_GENERAL;
}

GSErrCode Module::Initialize ()
{
    return entries.initialize != nullptr ? entries.initialize (Context ()) : APIERR_GENERAL;
}

GSErrCode Module::Release ()
{
    return entries.release != nullptr ? entries.release () : APIERR_GENERAL;
}

GSResModule Module::Resources ()
{
    return RSOpenModuleFile (path.c_str ());
}

std::string DefaultModulePath ()
{
#if defined(_WIN32)
    // The module sits beside the host's program (the build's one output
    // folder); the path the build knows is the build machine's, not Windows'.
    std::string built = SDV_MODULE_PATH;
    size_t slash = built.find_last_of ("/\\");
    std::string name = slash == std::string::npos ? built : built.substr (slash + 1);
    wchar_t wide[1024];
    DWORD n = GetModuleFileNameW (nullptr, wide, 1024);
    if (n == 0 || n >= 1024)
        return name;
    char utf8[4096];
    int len = WideCharToMultiByte (CP_UTF8, 0, wide, int (n), utf8, int (sizeof utf8), nullptr, nullptr);
    std::string dir (utf8, len > 0 ? size_t (len) : 0);
    for (char& c : dir)
        if (c == '\\')
            c = '/';
    size_t end = dir.find_last_of ('/');
    return end == std::string::npos ? name : dir.substr (0, end + 1) + name;
#else
    return SDV_MODULE_PATH;
#endif
}

}   // namespace Host
