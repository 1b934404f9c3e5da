// Reads the top surface of a roof from the host's 3D model into roof planes.
#ifndef ROOFREADER_HPP
#define ROOFREADER_HPP

#include "DG.hpp"
#include "HostKit.hpp"

constexpr Int16 TopMaterialDlg = 32510;

// Appends one plane per top-surface polygon of the roof; 0 on success. On a
// failure the reader has shown its message (or none) itself.
GSErrCode ReadRoofPlanes (const API_Guid& roofGuid, const API_Guid& tilesGuid);

// User data: the roof's ID text.
Int16 TopMaterialDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

#endif
