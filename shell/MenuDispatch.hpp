// The one menu handler of the add-on's four commands.
#ifndef MENUDISPATCH_HPP
#define MENUDISPATCH_HPP

#include "HostKit.hpp"

extern bool  FirstRunFlag;
extern bool  PaletteOpenFlag;
extern Int16 CurrentStory;

constexpr Int16 PlaceTilesCmd = 32500;
constexpr Int16 PlaceAccessoriesCmd = 32501;
constexpr Int16 DeleteAccessoriesCmd = 32502;
constexpr Int16 CuttingLossCmd = 32503;

GSErrCode HandleMenuCommand (const MenuParams* params);

// Switches group suspension on when it was off. Returns false when that
// failed (message 18 shown); *wasOn tells whether it was on already.
bool SuspendGroups (bool* wasOn);
// Switches it off again unless it was on before.
void RestoreGroups (bool wasOn);

// The host's change bracket: true when it opened; a bracket that did not
// open is not closed. The work goes on either way.
bool OpenChangeBracket (void);
void CloseChangeBracket (bool opened);

#endif
