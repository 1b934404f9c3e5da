// Reading and modifying selected tile-surface and ridge objects.
#ifndef TILEOBJECTS_HPP
#define TILEOBJECTS_HPP

#include "TileSettings.hpp"

// Non-zero when selected tile objects were read into the settings.
Int32     getCserep (TileSettingsRecord* settings);
GSErrCode DoModify (TileSettingsRecord* settings);

#endif
