// The host operations of the table. An operation that a test made fail
// returns the injected code before doing anything but logging the call.
#include "HostTable.hpp"

#include <cstring>

namespace Host {

namespace {

GSErrCode RegisterMenu (const MenuRegistration* reg)
{
    // There is no context parameter here, so Enter is called directly with a null one. An injected
    // code ends the call before the menu is recorded.
    GSErrCode injected = Enter ("HostRegisterMenu", nullptr, 0, false);
    if (injected != NoError)
        return injected;
    if (reg == nullptr)
        return APIERR_BADPARS;
    St ().menus.push_back (MenuRecord { reg->menuStrResID, reg->promptStrResID, reg->firstValue, reg->secondValue });
    return NoError;
}

GSErrCode RegisterFinish (Int32 /*value*/)
{
    GSErrCode injected = Enter ("HostRegisterFinish", nullptr, 0, false);
    if (injected != NoError)
        return injected;
    St ().registrationFinished = true;
    return NoError;
}

GSErrCode InstallMenuHandler (HostContextPtr ctx, Int16 menuStrResID, MenuCommandHandler handler)
{
    SDV_ENTER ("HostInstallMenuHandler", ctx, 0);
    // A handler is accepted only for a menu that RegisterMenu has already recorded, so
    // registration has to come first.
    bool registered = false;
    for (const MenuRecord& m : St ().menus)
        registered = registered || m.menuStrResID == menuStrResID;
    if (!registered || handler == nullptr)
        return APIERR_BADID;
    // Keyed by the menu's resource ID, so installing again for the same menu replaces the earlier
    // handler.
    St ().menuHandlers[menuStrResID] = handler;
    return NoError;
}

GSErrCode KeepLoaded (HostContextPtr ctx, bool keep)
{
    SDV_ENTER ("HostKeepLoaded", ctx, 0);
    // Only requests to stay loaded are counted; passing false succeeds and changes nothing.
    if (keep)
        ++St ().keepLoadedCalls;
    return NoError;
}

GSErrCode OpenChangeBracket (HostContextPtr ctx, const void* /*reserved*/)
{
    SDV_ENTER ("HostOpenChangeBracket", ctx, 0);
    ++St ().openBrackets;
    return NoError;
}

GSErrCode CloseChangeBracket (HostContextPtr ctx)
{
    SDV_ENTER ("HostCloseChangeBracket", ctx, 0);
    // Brackets are tracked by two running totals, and one is open while more were opened than
    // closed. After one open and one close, a further close is logged as misuse but still returns
    // NoError.
    if (St ().closedBrackets >= St ().openBrackets)
        St ().errors.push_back ("HostCloseChangeBracket: no bracket is open");
    ++St ().closedBrackets;
    return NoError;
}

GSErrCode ReportText (HostContextPtr ctx, const char* text, bool forUser)
{
    SDV_ENTER ("HostReportText", ctx, 0);
    if (text == nullptr)
        return APIERR_BADPARS;
    St ().reports.push_back (ReportLine { text, forUser });
    return NoError;
}

GSErrCode NotSupported ()
{
    // Fills the table slots that no Put function sets, so calling one returns a code instead of
    // going through an unset pointer.
    return APIERR_NOTSUPPORTED;
}

}   // namespace

bool SlotLeftEmpty (const char* name)
{
    for (const std::string& empty : St ().emptySlots)
        if (empty == name)
            return true;
    return false;
}

void PutShellOps (HostFuncTable* table)
{
    SDV_PUT (table, HostRegisterMenu, &RegisterMenu);
    SDV_PUT (table, HostRegisterFinish, &RegisterFinish);
    SDV_PUT (table, HostInstallMenuHandler, &InstallMenuHandler);
    SDV_PUT (table, HostKeepLoaded, &KeepLoaded);
    SDV_PUT (table, HostOpenChangeBracket, &OpenChangeBracket);
    SDV_PUT (table, HostCloseChangeBracket, &CloseChangeBracket);
    SDV_PUT (table, HostReportText, &ReportText);
}

const HostFuncTable& Table ()
{
    // There is one table for the whole program, refilled on each call, so a pointer taken earlier
    // sees the new contents. The default fill must run before the Put functions, or it would wipe
    // out the operations they enter.
    static HostFuncTable table;
    for (HostFuncPtr& p : table.slots)
        p = reinterpret_cast<HostFuncPtr> (&NotSupported);
    PutShellOps (&table);
    PutProjectOps (&table);
    PutElementOps (&table);
    Put3DOps (&table);
    PutLibraryOps (&table);
    PutTilingOps (&table);
    PutMemoOps (&table);
    return table;
}

}   // namespace Host
