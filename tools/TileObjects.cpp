#include "TileObjects.hpp"

// Tile objects are recognised by their library parts, which come with the
// tile placement; until then no selection holds one.
Int32 getCserep (TileSettingsRecord* /*settings*/)
{
    return 0;
}

GSErrCode DoModify (TileSettingsRecord* /*settings*/)
{
    return APIERR_NOTSUPPORTED;
}
