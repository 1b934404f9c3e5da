// Kit services that concern the add-on's own module file: where it is, its
// resources, and the disposal of the variable-length parts of host records.
#include "HostKit.hpp"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include <string>

namespace {

// Uses the address of this very function to find the module that contains it. Asking for the
// process's main module would give the host program instead. An empty string means failure.
std::string OwnModulePath ()
{
#if defined(_WIN32)
    HMODULE self = nullptr;
    // The unchanged-refcount flag keeps this lookup from adding a reference that would need a
    // matching FreeLibrary.
    if (!GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             reinterpret_cast<LPCWSTR> (&OwnModulePath), &self))
        return std::string ();
    wchar_t wide[1024];
    DWORD n = GetModuleFileNameW (self, wide, 1024);
    // A result equal to the buffer size means the path was cut off, so it counts as failure.
    if (n == 0 || n >= 1024)
        return std::string ();
    char utf8[4096];
    // Passing n leaves out the terminator, so len counts path bytes alone. At most 1023 units of
    // up to 3 bytes make 3069, which fits.
    int len = WideCharToMultiByte (CP_UTF8, 0, wide, int (n), utf8, int (sizeof utf8), nullptr, nullptr);
    std::string path (utf8, len > 0 ? size_t (len) : 0);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
#else
    Dl_info info;
    if (dladdr (reinterpret_cast<void*> (&OwnModulePath), &info) == 0 || info.dli_fname == nullptr)
        return std::string ();
    return info.dli_fname;
#endif
}

}   // namespace

GSResModule OwnResourceModule (void)
{
    // Kept between calls once opened; after a failure it stays invalid, and the next call tries
    // again.
    static GSResModule module = InvalidResModule;
    if (module == InvalidResModule) {
        std::string path = OwnModulePath ();
        if (!path.empty ())
            module = RSOpenModuleFile (path.c_str ());
    }
    return module;
}

GSErrCode OwnFileLocation (IO::Location* location)
{
    if (location == nullptr)
        return APIERR_BADPARS;
    std::string path = OwnModulePath ();
    *location = IO::Location (path);
    return path.empty () ? APIERR_GENERAL : NoError;
}

#if SDV_HOST_VERSION >= 18
bool ReadResourceString (char* str, Int32 maxLen, GSResID resID, Int32 index, GSResModule module)
{
    return RSGetIndString (str, maxLen, resID, index, module);
}
#else
bool ReadResourceString (char* str, Int32 maxLen, GSResID resID, Int32 index)
{
    return RSGetIndString (str, maxLen, resID, index, RSGetActiveModule ());
}
#endif

void DisposeElementMemo (ElementMemo* memo)
{
    if (memo == nullptr)
        return;
    BMKillHandle (reinterpret_cast<GSHandle*> (&memo->coords));
    BMKillHandle (reinterpret_cast<GSHandle*> (&memo->pends));
    DisposeAddParams (&memo->params);
    memo->paramCount = 0;
}

void DisposeAddParams (AddParHandle* params)
{
    if (params == nullptr || *params == nullptr)
        return;
    // The count comes from the handle's size, so no separate count has to be right.
    Int32 n = BMGetHandleSize (reinterpret_cast<GSHandle> (*params)) / Int32 (sizeof (AddParRecord));
    for (Int32 i = 0; i < n; ++i) {
        AddParRecord& p = (**params)[i];
        // Only for this typeMod is the value treated as an array handle.
        if (p.typeMod == 2)
            BMKillHandle (&p.value.array);
    }
    // Must come last, because the array handles are stored inside this block.
    BMKillHandle (reinterpret_cast<GSHandle*> (params));
}

void DisposeAttributeDefs (AttributeDefs* defs)
{
    if (defs == nullptr)
        return;
    BMKillHandle (reinterpret_cast<GSHandle*> (&defs->skinBuildingMaterials));
    defs->skinCount = 0;
}
