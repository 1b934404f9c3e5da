// Binding to the host: the two exported functions and the four entries.
#ifndef ADDONENTRY_HPP
#define ADDONENTRY_HPP

#include "HostKit.hpp"

SDV_EXPORT void      GetExportedFuncAddrs (ExportedFuncAddrs* entries);
SDV_EXPORT GSErrCode SetImportedFuncAddrs (const HostFuncTable* table);

constexpr GSResID AddOnInfoStrings = 32000;
constexpr GSResID MenuStrings[4] = { 32500, 32501, 32502, 32503 };
constexpr GSResID PromptStrings[4] = { 32510, 32511, 32512, 32513 };

GSErrCode FillAddOnInfo (AddOnInfo* info);
GSErrCode RegisterMenus (void);
GSErrCode InitAddOn (void);
GSErrCode FreeAddOnData (void);

#endif
