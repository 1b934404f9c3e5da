// The first stage of the roof-tiling command: the selected roofs become roof
// planes with classified edges, selected walls and fills obstacle lines, and
// the edge-setters with the edge palette are put up for the user's review.
#ifndef TILINGDRIVER_HPP
#define TILINGDRIVER_HPP

#include "HostKit.hpp"

void DoTiles (void);

#endif
