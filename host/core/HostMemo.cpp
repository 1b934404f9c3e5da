// The host operations on an element's memo: reading an object's parameter
// list, and changing elements with a record, a mask and a memo.
#include "HostTable.hpp"

#include "HostLibrary.hpp"

#include <cstring>

namespace Host {

namespace {

GSErrCode ElementGetMemo (HostContextPtr ctx, const API_Guid* guid, ElementMemo* memo, UInt32 /*mask*/)
{
    SDV_ENTER ("ACAPI_Element_GetMemo", ctx, 0);
    if (guid == nullptr || memo == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (*guid);
    if (e == nullptr)
        return APIERR_BADID;
    std::memset (memo, 0, sizeof *memo);
    if (e->Type () != ElemType_Object)
        return NoError;
    return ToAddPars (e->params, &memo->params, &memo->paramCount);
}

// Every head's element takes the record's fields that the mask marks (its
// identity and place in the project stay the host's) and the memo's
// parameter values. Nothing changes when a head names no element.
GSErrCode ChangeElements (HostContextPtr ctx, ElementHead* heads, Int32 count, const ElementRecord* element,
                          const ElementMemo* memo, const ElementRecord* mask)
{
    SDV_ENTER ("HostChangeElements", ctx, 0);
    if (count < 0 || (count > 0 && heads == nullptr) || element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    std::vector<Element*> targets;
    for (Int32 i = 0; i < count; ++i) {
        Element* e = FindElementToChange (heads[i].guid);
        if (e == nullptr)
            return APIERR_BADID;
        targets.push_back (e);
    }
    const unsigned char* from = reinterpret_cast<const unsigned char*> (element);
    const unsigned char* marks = reinterpret_cast<const unsigned char*> (mask);
    for (Element* e : targets) {
        ElementHead head = e->record.header;
        unsigned char* stored = reinterpret_cast<unsigned char*> (&e->record);
        for (size_t b = 0; b < sizeof (ElementRecord); ++b)
            if (marks[b] != 0)
                stored[b] = from[b];
        e->record.header.guid = head.guid;
        e->record.header.typeID = head.typeID;
        e->record.header.groupId = head.groupId;
#if SDV_HOST_VERSION <= 17
        e->record.header.index = head.index;
#endif
        if (memo != nullptr && e->Type () == ElemType_Object)
            FromAddPars (memo->params, memo->paramCount, &e->params);
    }
    return NoError;
}

}   // namespace

void PutMemoOps (HostFuncTable* table)
{
    SDV_PUT (table, ACAPI_Element_GetMemo, &ElementGetMemo);
    SDV_PUT (table, HostChangeElements, &ChangeElements);
}

}   // namespace Host
