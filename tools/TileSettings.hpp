// The current tile choice: field by field the values of the parameters that
// the tile-surface and ridge objects receive.
#ifndef TILESETTINGS_HPP
#define TILESETTINGS_HPP

#include "HostKit.hpp"

struct TileSettingsRecord {
    char   fam[64];
    char   color[64];
    char   gcolor[64];
    char   mat_pan[64];
    Int32  pen1;
    double tile_x;
    double tile_y;
    char   typ[16];
    char   gcstyp[16];
    double ratart;
    Int16  layer;
    Int32  shedRidgeObjects;
    Int32  pan;
    Int32  famChanged;
    Int32  colorChanged;
    Int32  pen1Changed;
    Int32  typChanged;
    Int32  gcstypChanged;
    Int32  gcolorChanged;
    Int32  mat_panChanged;
    Int32  panChanged;
    Int32  ratartChanged;
    char   foliatip[16];
    char   hofogastip[16];
};

extern TileSettingsRecord TileSettings;

// The default underlay foil and snow-guard mode: the first of their lists.
void SetFirstRunDefaults (void);

#endif
