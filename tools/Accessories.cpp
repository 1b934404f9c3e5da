#include "Accessories.hpp"

// Tile surfaces are recognised by their library part, which comes with the
// tile placement; until then no selection holds one.
bool ProperSelection (void)
{
    return false;
}

GSErrCode EditAccessories (AccessoryEditMode /*mode*/)
{
    return APIERR_NOTSUPPORTED;
}
