// The product catalogue read from the settings file "Vorlan.ini".
#ifndef SETTINGS_HPP
#define SETTINGS_HPP

#include "GSRoot.hpp"

#include <cstddef>

struct CodeEntry {
    char name[64];
    char code[16];
};

struct ColourEntry {
    char  name[64];
    char  code[16];
    Int16 imageId;
};

struct AccessoryEntry {
    char  name[64];
    char  code[16];
    Int32 imageId;
    Int32 seriesAllowed;
    Int32 countMode;
    Int32 defaultCount;
    Int32 extraFlag;
};

constexpr int TileColourCapacity = 32;
constexpr int RidgeTileCapacity = 16;
constexpr int TileAccessoryCapacity = 100;
constexpr int LayModeCapacity = 4;
constexpr int TypeColourCapacity = 32;

struct TileType {
    char           name[64];
    char           code[16];
    Int16          iconId;
    Int16          colourCount;
    ColourEntry    colours[TileColourCapacity];
    Int16          ridgeTileCount;
    CodeEntry      ridgeTiles[RidgeTileCapacity];
    Int16          accessoryCount;
    AccessoryEntry accessories[TileAccessoryCapacity];
    double         tileX;
    double         tileY;
    Int16          layModeCount;
    CodeEntry      layModes[LayModeCapacity];
    char           profile[70];
};

// Ridge types and accessory types share one layout.
struct RidgeType {
    char        name[64];
    char        code[16];
    Int16       colourCount;
    ColourEntry colours[TypeColourCapacity];
};
typedef RidgeType AccessoryType;

constexpr int TileTypeCapacity = 16;
constexpr int RidgeTypeCapacity = 16;
constexpr int AccessoryTypeCapacity = 128;
constexpr int ValleyColourCapacity = 16;
constexpr int FoilCapacity = 64;
constexpr int SnowGuardModeCapacity = 64;

// One more record than the capacity for the ridge types: the roof-tiling
// defaults read the record after the last one when no ridge type matches.
extern TileType      TileTypes[TileTypeCapacity];
extern Int32         TileTypeCount;
extern RidgeType     RidgeTypes[RidgeTypeCapacity + 1];
extern Int32         RidgeTypeCount;
extern AccessoryType AccessoryTypes[AccessoryTypeCapacity];
extern Int32         AccessoryTypeCount;
extern ColourEntry   ValleyColours[ValleyColourCapacity];
extern Int32         ValleyColourCount;
extern CodeEntry     Foils[FoilCapacity];
extern Int32         FoilCount;
extern CodeEntry     SnowGuardModes[SnowGuardModeCapacity];
extern Int32         SnowGuardModeCount;

constexpr int SettingsLineSize = 256;

// Reads "Vorlan.ini" from the add-on's folder into the catalogue. A missing
// or unreadable file leaves the catalogue as it was; nothing is reported.
void ReadSettings (void);
// Runs the settings text (ending at its end or its first NUL) through the
// section parser.
void ParseSettings (const char* data, size_t length);
// The line from the file's character set into the catalogue's (dest holds
// SettingsLineSize bytes); the line unchanged when a conversion fails.
void ConvertLineCharset (const char* line, char* dest);
// Empties every table (as at load).
void ClearSettings (void);

#endif
