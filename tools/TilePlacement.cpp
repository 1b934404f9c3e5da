#include "TilePlacement.hpp"

Int32 SurfaceNameCounter = 0;
