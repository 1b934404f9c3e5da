// Reading and modifying selected tile-surface and ridge objects.
#ifndef TILEOBJECTS_HPP
#define TILEOBJECTS_HPP

#include "TileSettings.hpp"

// 1 when selected tile objects were read into the settings, else 0;
// GetCserepOutOfMemory when the memory ran out (message 17 shown): the
// command must not go on as if none were selected.
constexpr Int32 GetCserepOutOfMemory = -1;
Int32     getCserep (TileSettingsRecord* settings);
GSErrCode DoModify (TileSettingsRecord* settings);

#endif
