/*
 * Shows the cutting loss and its automatic switch in a dialog and writes them back to the two
 * globals when OK is clicked; leaving it otherwise keeps the old values.
 */
#include "CuttingLoss.hpp"

double CuttingLoss = 0.0;
Int32  CuttingLossAuto = 0;

namespace {

constexpr Int16 OkButton = 1;
constexpr Int16 LossEdit = 4;
constexpr Int16 AutoCheck = 7;

void EnableLossEdit (Int16 dialId, bool automatic)
{
    if (automatic)
        DGDisableItem (dialId, LossEdit);
    else
        DGEnableItem (dialId, LossEdit);
}

}   // namespace

Int16 CuttingLossDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData /*userData*/, DGMessageData /*msgData*/)
{
    switch (message) {
        case DG_MSG_INIT:
            DGSetItemValDouble (dialId, LossEdit, CuttingLoss);
            DGSetItemValLong (dialId, AutoCheck, CuttingLossAuto);
            if (CuttingLossAuto == 1)
                DGDisableItem (dialId, LossEdit);
            return 0;
        case DG_MSG_CHANGE:
            if (item == AutoCheck)
                EnableLossEdit (dialId, DGGetItemValLong (dialId, AutoCheck) == 1);
            return 0;
        case DG_MSG_CLICK:
            if (item == OkButton) {
                // The number is stored even in automatic mode, where its field is greyed out, so
                // it shows again when the dialog is next opened.
                CuttingLoss = DGGetItemValDouble (dialId, LossEdit);
                CuttingLossAuto = DGGetItemValLong (dialId, AutoCheck);
            }
            return item;
        case DG_MSG_CLOSE:
            return item;
        default:
            return 0;
    }
}
