// Placement of tile-surface and ridge objects on the roof planes of a
// tiling run, and grouping each roof with them.
#ifndef TILEPLACEMENT_HPP
#define TILEPLACEMENT_HPP

#include "HostKit.hpp"

// Counts the tile-surface names ("Vorlan_000" on) handed out since
// initialisation; a name is taken before its surface is created, so a
// surface that could not be created has used one too.
extern Int32 SurfaceNameCounter;

extern const char TileSurfaceGuidText[];   // main GUIDs of the two parts
extern const char RidgeGuidText[];

// Treatment of a ridge object's ends ("stat1", "stat2").
enum RidgeEndCode : Int32 {
    RidgeEnd_None = 0,
    RidgeEnd_FreeRidge = 1,
    RidgeEnd_FreeFoot = 2,
    RidgeEnd_HipJunction = 3
};

void GroupRoofTiles (void);
// Places plane i's tile surface, then its ridge, hip and (where the settings
// ask for them) shed-ridge objects. False only when a parameter array could
// not be had (message 17 shown): placing must stop. A failed preparation of
// the tile surface's part (its message shown; a library load that ran out of
// memory reports 17) places nothing and gives true; a failed create (alert
// 30) still places the ridge objects and gives true.
bool RoofPlaceOne (Int32 i);
void Ridge (Int32 a, UInt32 k, double baseZ);

// The library-part record's search text for a part's main GUID.
void SetPartSearchText (LibPartRecord* part, const char* mainGuidText);

#endif
