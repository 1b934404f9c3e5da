// The two-stage roof-tiling run.
#ifndef TILINGDRIVER_HPP
#define TILINGDRIVER_HPP

#include "HostKit.hpp"

GSErrCode DoTiles (void);

#endif
