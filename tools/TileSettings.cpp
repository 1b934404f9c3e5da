/*
 * Holds the shared tile choice, zeroed at start-up, and defaults just two of its codes.
 */
#include "TileSettings.hpp"

#include "Settings.hpp"
#include "TextCopy.hpp"

TileSettingsRecord TileSettings = {};

void SetFirstRunDefaults (void)
{
    // The count is tested first because an empty list has no entry 0.
    CopyText (TileSettings.foliatip, sizeof TileSettings.foliatip, FoilCount > 0 ? Foils[0].code : "");
    CopyText (TileSettings.hofogastip, sizeof TileSettings.hofogastip, SnowGuardModeCount > 0 ? SnowGuardModes[0].code : "");
}
