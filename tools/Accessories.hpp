// Accessories on one selected tile surface.
#ifndef ACCESSORIES_HPP
#define ACCESSORIES_HPP

#include "HostKit.hpp"

enum class AccessoryEditMode { Place, DeleteChosen, DeleteAll };

// True when exactly one tile-surface object is selected.
bool      ProperSelection (void);
GSErrCode EditAccessories (AccessoryEditMode mode);

#endif
