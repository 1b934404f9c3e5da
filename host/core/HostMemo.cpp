// Changing elements with a record, a mask and a memo. (Reading a memo is
// with the tiling operations.)
#include "HostTable.hpp"

#include "HostLibrary.hpp"

#include <cstring>

namespace Host {

namespace {

// Every head's element (named by GUID) takes the record's fields that the
// mask marks, except its GUID, type, group and (hosts 15 to 17) index, and,
// when it is an object, the memo's values of the parameters it has. Nothing
// changes when a head names no element.
GSErrCode ChangeElements (HostContextPtr ctx, ElementHead* heads, Int32 count, const ElementRecord* element,
                          const ElementMemo* memo, const ElementRecord* mask)
{
    SDV_ENTER ("HostChangeElements", ctx, 0);
    if (count < 0 || (count > 0 && heads == nullptr) || element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    CheckHeads ("HostChangeElements", heads, count);
    std::vector<Element*> targets;
    for (Int32 i = 0; i < count; ++i) {
        Element* e = FindElementToChange (heads[i].guid);
        if (e == nullptr)
            return APIERR_BADID;
        targets.push_back (e);
    }
    for (Element* e : targets) {
        ApplyMasked (e, element, mask);
        if (memo != nullptr && e->Type () == ElemType_Object)
            FromAddPars (memo->params, memo->paramCount, &e->params);
    }
    return NoError;
}

}   // namespace

void PutMemoOps (HostFuncTable* table)
{
    SDV_PUT (table, HostChangeElements, &ChangeElements);
}

}   // namespace Host
