#include "TileDialog.hpp"

#include "Messages.hpp"

namespace {

constexpr Int16 CaptionText = 3;

}   // namespace

// The dialog's choices (tile type, colour, pen, layer, foil, snow guard) are
// filled in with the tile placement; for now it offers its two buttons.
Int16 TileDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData /*msgData*/)
{
    switch (message) {
        case DG_MSG_INIT:
            if (userData != 0) {
#if SDV_HOST_VERSION == 15
                DGSetItemText (dialId, CaptionText, GetResString (7));
#else
                DGSetItemText (dialId, CaptionText, GS::UniString (GetResString (7), CC_Default));
#endif
            }
            return 0;
        case DG_MSG_CLICK:
            return item == 1 || item == 2 ? item : 0;
        case DG_MSG_CLOSE:
            return item;
        default:
            return 0;
    }
}
