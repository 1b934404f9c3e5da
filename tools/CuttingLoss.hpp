// The cutting loss that every tile surface placed afterwards receives.
#ifndef CUTTINGLOSS_HPP
#define CUTTINGLOSS_HPP

#include "DG.hpp"
#include "HostKit.hpp"

extern double CuttingLoss;        // pieces per running metre, 1.1 to 2.3
extern Int32  CuttingLossAuto;    // 1: calculated automatically

constexpr Int16 CuttingLossDlg = 32505;

Int16 CuttingLossDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#endif
