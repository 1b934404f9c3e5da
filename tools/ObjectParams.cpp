#include "ObjectParams.hpp"

#include "TilePlacement.hpp"

#include <cstring>

namespace {

constexpr size_t MainGuidLength = 38;
constexpr Int32 TextUnits = 1024;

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
    Int32 stored = BMGetHandleSize (reinterpret_cast<GSHandle> (items)) / Int32 (sizeof (SelectionItem));
    return info.sel_nElem < stored ? info.sel_nElem : stored;
}

bool IsPartOf (const LibPartRecord& part, const char* mainGuidText)
{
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

Int32 MemoParamCount (const ElementMemo& memo)
{
    if (memo.params == nullptr || memo.paramCount < 1)
        return 0;
    Int32 stored = BMGetHandleSize (reinterpret_cast<GSHandle> (memo.params)) / Int32 (sizeof (AddParRecord));
    return memo.paramCount < stored ? memo.paramCount : stored;
}

bool ParamIs (const AddParRecord& par, const char* name)
{
    size_t n = std::strlen (name);
    return n < sizeof par.name && std::strncmp (par.name, name, sizeof par.name) == 0;
}

bool IsArrayParam (const AddParRecord& par)
{
    return par.typeMod == 2;
}

bool IsTextParam (const AddParRecord& par)
{
    return par.typeID == APIParT_CString && !IsArrayParam (par);
}

void ReadTextParam (const AddParRecord& par, char* dest, size_t size)
{
    // The host's text may lack its terminator: no unit past the record is read.
    Int32 units = 0;
    while (units < TextUnits && par.value.uStr[units] != 0)
        ++units;
    if (CHUnicode2ANSI (par.value.uStr, units, dest, Int32 (size), CC_Default, true) < 0 && size > 0)
        dest[0] = 0;
}

void WriteTextParam (AddParRecord& par, const char* text)
{
    if (CHANSI2Unicode (text, -1, par.value.uStr, TextUnits, CC_Default) < 0)
        par.value.uStr[0] = 0;
}
