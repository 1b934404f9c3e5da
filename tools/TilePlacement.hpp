// Placement of tile-surface and ridge objects on the roof planes of a
// tiling run, and grouping each roof with them.
#ifndef TILEPLACEMENT_HPP
#define TILEPLACEMENT_HPP

#include "HostKit.hpp"

// Numbers the names of the tile surfaces placed since initialisation.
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
// False when the memory ran out (message 17 shown): placing must stop.
bool RoofPlaceOne (Int32 i);
void Ridge (Int32 a, UInt32 k, double baseZ);

// The library-part record's search text for a part's main GUID.
void SetPartSearchText (LibPartRecord* part, const char* mainGuidText);

#endif
