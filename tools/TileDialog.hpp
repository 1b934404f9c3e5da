// The tile dialog.
#ifndef TILEDIALOG_HPP
#define TILEDIALOG_HPP

#include "DG.hpp"
#include "HostKit.hpp"

constexpr Int16 TileDlg = 32504;

// User data: 1 when selected tile objects are being modified, else 0.
Int16 TileDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#endif
