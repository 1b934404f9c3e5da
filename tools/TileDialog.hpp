// The tile dialog: tile type, colour, pen, layer, foil and snow-guard mode.
#ifndef TILEDIALOG_HPP
#define TILEDIALOG_HPP

#include "DG.hpp"
#include "HostKit.hpp"

constexpr Int16 TileDlg = 32504;

// The text of an entry of the tile-type pop-up or a row of the colour list
// into a 128-byte buffer.
void GetPopupItemText (Int16 dialId, Int16 entry, char* buffer);
void GetListViewItemText (Int16 dialId, Int16 row, char* buffer);

// User data: 1 when selected tile objects are being modified, else 0.
Int16 TileDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#endif
