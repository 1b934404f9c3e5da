// Shared steps of the tools that read and change placed tile objects: the
// selection and the identity test of the two library parts.
#ifndef OBJECTPARAMS_HPP
#define OBJECTPARAMS_HPP

#include "HostKit.hpp"
#include "PartParams.hpp"

#include <cstddef>

enum class TileObjectKind { None, Ridge, Surface };

// The current selection; the handle is the caller's to release.
GSErrCode ReadSelection (SelectionInfo* info, SelectionItemHandle* items);
// The items that both the information and the handle hold.
Int32 SelectionItemCount (const SelectionInfo& info, SelectionItemHandle items);

// True when the part's identifier starts with the main GUID text.
bool IsPartOf (const LibPartRecord& part, const char* mainGuidText);
// The kind of a read object element by its library part (ridge tested
// first); None when the part cannot be read or is neither.
TileObjectKind TileKindOf (const ElementRecord& element);

#endif
