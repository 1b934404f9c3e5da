#include "TilingDriver.hpp"

// The run needs the roof reader, the edge classification and the edge-setter
// objects; until they are in, it does nothing and says so to its caller.
GSErrCode DoTiles (void)
{
    return APIERR_NOTSUPPORTED;
}
