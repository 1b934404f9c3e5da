/*
 * Binds the add-on to its host in both directions. One exported function hands the host a record
 * of four entries; the other takes the host's function table and raises TableSetFlag. The entries
 * check that flag first, so nothing reaches the host through an empty table, and then pass on to
 * the public functions below, which fill in the add-on's texts, register menus, set the starting
 * state and free the tiling run.
 */
#include "AddOnEntry.hpp"

#include "MenuDispatch.hpp"
#include "Messages.hpp"
#include "Settings.hpp"
#include "TempLibrary.hpp"
#include "../geometry/RoofPlanes.hpp"
#include "../geometry/Obstacles.hpp"
#include "../tools/Dummies.hpp"
#include "../tools/TilePlacement.hpp"

#include <cstring>

// GetExportedFuncAddrs clears EntryRecordSize bytes of the record, so the two sizes must agree or
// the clearing would stop short or run past its end.
static_assert (sizeof (ExportedFuncAddrs) == size_t (EntryRecordSize), "entry record size of this host");

namespace {

GSErrCode EntryAddOnInfo (AddOnInfo* info)
{
    // Without a table this entry answers 0, not an error code as the other three do; FillAddOnInfo
    // returns 1.
    if (!TableSetFlag)
        return 0;
    return FillAddOnInfo (info);
}

GSErrCode EntryRegisterMenus (void)
{
    if (!TableSetFlag)
        return APIERR_GENERAL;
    return RegisterMenus ();
}

GSErrCode EntryInitialize (HostContextPtr ctx)
{
    if (!TableSetFlag)
        return APIERR_GENERAL;
    HostContext = ctx;
    return InitAddOn ();
}

GSErrCode EntryRelease (void)
{
    if (!TableSetFlag)
        return APIERR_GENERAL;
    // The context is cleared only after the data is freed, so it stays set while FreeAddOnData
    // runs.
    GSErrCode err = FreeAddOnData ();
    HostContext = nullptr;
    return err;
}

}   // namespace

SDV_EXPORT void GetExportedFuncAddrs (ExportedFuncAddrs* entries)
{
    if (entries == nullptr)
        return;
    std::memset (entries, 0, size_t (EntryRecordSize));
    entries->versionTag = EntryVersionTag;
    entries->addOnInfo = EntryAddOnInfo;
    entries->registerMenus = EntryRegisterMenus;
    entries->initialize = EntryInitialize;
    entries->release = EntryRelease;
    entries->versionNumber = EntryVersionNumber;
}

SDV_EXPORT GSErrCode SetImportedFuncAddrs (const HostFuncTable* table)
{
    if (table == nullptr)
        return APIERR_BADPARS;
    // The table is copied whole, so the host's own need not outlive this call, but it must be at
    // least as large as ImportedFuncAddrs.
    std::memcpy (&ImportedFuncAddrs, table, sizeof ImportedFuncAddrs);
    TableSetFlag = true;
    return 0;
}

GSErrCode FillAddOnInfo (AddOnInfo* info)
{
    if (info == nullptr)
        return 1;
    ReadOwnString (info->name, Int32 (sizeof info->name), AddOnInfoStrings, 1);
    ReadOwnString (info->description, Int32 (sizeof info->description), AddOnInfoStrings, 2);
    return 1;
}

GSErrCode RegisterMenus (void)
{
    for (int i = 0; i < 4; ++i) {
        MenuRegistration reg;
        std::memset (&reg, 0, sizeof reg);
        reg.menuStrResID = MenuStrings[i];
        reg.promptStrResID = PromptStrings[i];
        reg.firstValue = 0;
        // Only the last menu, 32503 with prompt 32513, gets 1 here; the first three get 0.
        reg.secondValue = i == 3 ? 1 : 0;
        HostRegisterMenu (&reg);
    }
    return HostRegisterFinish (0);
}

GSErrCode InitAddOn (void)
{
    FirstRunFlag = true;
    SurfaceNameCounter = 0;
    SetLibraryLocations ();
    RoofPlanes.planeCount = 0;
    RoofPlanes.roofCount = 0;
    RoofPlanes.groupCount = 0;
    RoofPlanes.planes = nullptr;
    WallLines.lineCount = 0;
    WallLines.lines = nullptr;
    FillLines.lineCount = 0;
    FillLines.lines = nullptr;
    ReadSettings ();
    GSErrCode err = NoError;
    // The four menus share one handler, which tells them apart by the menu's resource id.
    for (GSResID menu : MenuStrings)
        err = HostInstallMenuHandler (menu, HandleMenuCommand);
    return err;
}

GSErrCode FreeAddOnData (void)
{
    FreeTilingRun ();
    return 0;
}
