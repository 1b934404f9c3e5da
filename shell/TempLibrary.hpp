// The temporary library that holds the tile-surface and ridge parts.
#ifndef TEMPLIBRARY_HPP
#define TEMPLIBRARY_HPP

#include "HostKit.hpp"

extern IO::Location AddOnFolder;
extern IO::Location TempLibraryLocation;

// The add-on's folder and the library's place beside the add-on's file.
void SetLibraryLocations (void);
// Makes sure the library is among the host's active libraries.
GSErrCode LoadAddOnLibrary (void);

#endif
