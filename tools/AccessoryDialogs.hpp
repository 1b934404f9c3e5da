// The two accessory dialogs: choosing an accessory of the surface's tile
// type and how to lay it, and ticking off placed accessories to remove.
#ifndef ACCESSORYDIALOGS_HPP
#define ACCESSORYDIALOGS_HPP

#include "DG.hpp"
#include "HostKit.hpp"

constexpr Int16 AccessoryDlg = 32501;
constexpr Int16 DeleteConfirmDlg = 32502;       // carried, opened by nothing
constexpr Int16 DeleteAccessoriesDlg = 32503;

// The host's own icons of a tick box: kept and removed.
constexpr Int16 KeepIconId = -3;
constexpr Int16 RemoveIconId = -4;

Int16 AccessoryDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);
Int16 DialKieg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#if SDV_HOST_VERSION >= 18
// The resource id of the icon in tab 1 of a row (from 1) of the list.
Int16 GetListRowIconId (Int16 dialId, Int16 row);
#endif

#endif
