// Loads an add-on module the way the host loads its plug-ins: by its file,
// through the two exported functions only.
#include "Host.hpp"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include <cstring>

#ifndef SDV_MODULE_PATH
#define SDV_MODULE_PATH ""
#endif

namespace Host {

namespace {

void* OpenLibrary (const std::string& path, std::string* error)
{
#if defined(_WIN32)
    HMODULE h = LoadLibraryA (path.c_str ());
    if (h == nullptr && error != nullptr)
        *error = "LoadLibrary failed for " + path;
    return reinterpret_cast<void*> (h);
#else
    void* h = dlopen (path.c_str (), RTLD_NOW | RTLD_LOCAL);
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
    // The host hands over a record with its reserved tail filled with garbage,
    // so that a module that does not clear it shows.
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
    return SetImportedFuncAddrs (&Table ()) == NoError;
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
    return SDV_MODULE_PATH;
}

}   // namespace Host
