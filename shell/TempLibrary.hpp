// The temporary library that holds the tile-surface and ridge parts.
#ifndef TEMPLIBRARY_HPP
#define TEMPLIBRARY_HPP

#include "HostKit.hpp"

extern IO::Location AddOnFolder;
extern IO::Location TempLibraryLocation;

void SetLibraryLocations (void);

#endif
