/*
 * Works out where the add-on's folder and its library lie, and adds the library to the host's list
 * unless it is there already. SetLibraryLocations has to run first, because LoadAddOnLibrary
 * compares and adds the location stored by it. Depending on the host version the list arrives as
 * an array or as a handle that is freed here.
 */
#include "TempLibrary.hpp"

IO::Location AddOnFolder;
IO::Location TempLibraryLocation;

void SetLibraryLocations (void)
{
    AddOnFolder.Clear ();
    IO::Location own;
    OwnFileLocation (&own);
    own.DeleteLastLocalName ();
    // Copied while own still names the folder; it is extended to the library's path below.
    AddOnFolder = own;
    TempLibraryLocation.Clear ();
    own.AppendToLocal (IO::Name ("VorlanTmp.lib"));
    TempLibraryLocation = own;
}

#if SDV_HOST_VERSION >= 18

GSErrCode LoadAddOnLibrary (void)
{
    GS::Array<API_LibraryInfo> libraries;
    GSErrCode err = ACAPI_Environment (Sel_GetLibraries, &libraries, nullptr, nullptr);
    if (err != NoError)
        return err;
    for (const API_LibraryInfo& library : libraries)
        if (library.location == TempLibraryLocation)
            return NoError;
    return ACAPI_Environment (Sel_AddLibraries, &TempLibraryLocation, nullptr, nullptr);
}

#else

namespace {

// The whole path texts, unit by unit: an 8-bit form would turn every letter
// it cannot hold into the same '?', and folders named in other scripts would
// then compare equal.
bool SamePath (const IO::Location& a, const IO::Location& b)
{
    GS::UniString pathA, pathB;
    a.ToPath (&pathA);
    b.ToPath (&pathB);
    return pathA == pathB;
}

}   // namespace

GSErrCode LoadAddOnLibrary (void)
{
    LibraryList list = {};
    GSErrCode err = ACAPI_Environment (Sel_GetLibraries, &list, nullptr, nullptr);
    if (err != NoError) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&list.locations));
        return err;
    }
    // Reads no more entries than the handle has room for: a reported count of 5 with space for 3
    // gives 3.
    Int32 stored = list.locations != nullptr ? BMGetHandleSize (reinterpret_cast<GSHandle> (list.locations)) / Int32 (sizeof (IO::Location)) : 0;
    Int32 count = list.count < stored ? list.count : stored;
    bool found = false;
    for (Int32 i = 0; i < count && !found; ++i)
        found = SamePath ((*list.locations)[i], TempLibraryLocation);
    BMKillHandle (reinterpret_cast<GSHandle*> (&list.locations));
    if (found)
        return NoError;
    return ACAPI_Environment (Sel_AddLibraries, &TempLibraryLocation, nullptr, nullptr);
}

#endif
