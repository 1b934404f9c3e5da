// Reading and modifying selected tile-surface and ridge objects.
#ifndef TILEOBJECTS_HPP
#define TILEOBJECTS_HPP

#include "TileSettings.hpp"

// Reads the selected tile objects into the settings: 1 when at least one
// was read, else 0. Every selected object sets the layer. A failed element
// read shows message 24 and gives 0, whatever its error, out of memory
// included; the fields already read stay. An object whose memo can't be
// read for another reason still counts as read. GetCserepOutOfMemory comes
// only when reading the selection or a memo ran out of memory (message 17
// shown): the command must not go on as if none were selected.
constexpr Int32 GetCserepOutOfMemory = -1;
Int32     getCserep (TileSettingsRecord* settings);
GSErrCode DoModify (TileSettingsRecord* settings);

#endif
