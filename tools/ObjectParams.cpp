/*
 * Reads the selection and tells whether a placed object is a ridge tile or a tile surface, by
 * comparing its library part's identifier with two main GUID texts.
 */
#include "ObjectParams.hpp"

#include "TilePlacement.hpp"

#include <cstring>

namespace {

constexpr size_t MainGuidLength = 38;

}   // namespace

GSErrCode ReadSelection (SelectionInfo* info, SelectionItemHandle* items)
{
#if SDV_HOST_VERSION >= 18
    return HostSelectionGet (info, items, true, true, 0);
#else
    return HostSelectionGet (info, items, 1);
#endif
}

Int32 SelectionItemCount (const SelectionInfo& info, SelectionItemHandle items)
{
    if (items == nullptr || info.sel_nElem <= 0)
        return 0;
    // Callers loop up to this count, so it must not pass the handle's end: a count of 5 with 3
    // whole items stored gives 3.
    Int32 stored = BMGetHandleSize (reinterpret_cast<GSHandle> (items)) / Int32 (sizeof (SelectionItem));
    return info.sel_nElem < stored ? info.sel_nElem : stored;
}

bool IsPartOf (const LibPartRecord& part, const char* mainGuidText)
{
    // The length test makes sure that all 38 characters take part; strncmp alone could stop early
    // at the end of a shorter text.
    return std::strlen (mainGuidText) == MainGuidLength && std::strncmp (part.ownUnID, mainGuidText, MainGuidLength) == 0;
}

TileObjectKind TileKindOf (const ElementRecord& element)
{
    LibPartRecord part;
    std::memset (&part, 0, sizeof part);
    part.index = element.object.libInd;
    if (ACAPI_LibPart_Get (&part) != NoError)
        return TileObjectKind::None;
    if (IsPartOf (part, RidgeGuidText))
        return TileObjectKind::Ridge;
    if (IsPartOf (part, TileSurfaceGuidText))
        return TileObjectKind::Surface;
    return TileObjectKind::None;
}
