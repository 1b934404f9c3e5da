// Placement of tile-surface and ridge objects.
#ifndef TILEPLACEMENT_HPP
#define TILEPLACEMENT_HPP

#include "HostKit.hpp"

// Numbers the names of the tile surfaces placed since initialisation.
extern Int32 SurfaceNameCounter;

#endif
