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

#endif
