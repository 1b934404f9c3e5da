// The host operations the tiling run needs beyond reading and creating:
// listing the elements of a type, deleting, element memos and the redraw;
// and finding and checking the elements that heads name.
#include "HostTable.hpp"

#include "HostLibrary.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace Host {

Element* FindHeadElement (const ElementHead& head)
{
    // A GUID that is set decides alone: when no element has it, the type and index are not tried,
    // even on the older hosts.
    if (GuidIsSet (head.guid))
        return FindElementToChange (head.guid);
#if SDV_HOST_VERSION <= 17
    // The older hosts name an element by its type and index as well.
    for (Element& e : St ().project.elements)
        if (e.Type () == head.typeID && e.index == head.index && head.index != 0)
            return &e;
#endif
    return nullptr;
}

void CheckHeads (const char* operation, const ElementHead* heads, Int32 count)
{
    for (Int32 i = 0; heads != nullptr && i < count; ++i) {
        for (Int32 r : heads[i].reserved) {
            if (r != 0) {
                // Only recorded; the operation goes on. Returning here keeps it to one entry a
                // call.
                St ().errors.push_back (std::string (operation) + ": element head " + std::to_string (i) + " with its reserved part set");
                return;
            }
        }
    }
}

namespace {

GSErrCode ListOf (Int32 typeID, GS::Array<API_Guid>* guids)
{
    if (guids == nullptr)
        return APIERR_BADPARS;
    // Appends in project order; what the caller's array already holds stays in it.
    for (const Element& e : St ().project.elements)
        if (e.Type () == typeID)
            guids->Push (e.Guid ());
    return NoError;
}

#if SDV_HOST_VERSION >= 17
GSErrCode ElementList (HostContextPtr ctx, Int32 typeID, GS::Array<API_Guid>* guids, Int32 /*filter*/, Int32 /*variation*/,
                       const API_Guid* /*parent*/)
#else
GSErrCode ElementList (HostContextPtr ctx, Int32 typeID, GS::Array<API_Guid>* guids)
#endif
{
    SDV_ENTER ("HostElementList", ctx, 0);
    return ListOf (typeID, guids);
}

GSErrCode ElementDelete (HostContextPtr ctx, ElementHead* heads, Int32 count)
{
    SDV_ENTER ("ACAPI_Element_Delete", ctx, 0);
    if (count < 1 || heads == nullptr)
        return APIERR_BADPARS;
    CheckHeads ("ACAPI_Element_Delete", heads, count);
    // All or nothing: every head must name an element.
    std::unordered_set<API_Guid, GuidHash> doomed;
    // Nothing is erased until each head has been found: of three heads with an unknown second,
    // none is deleted and the answer is APIERR_BADID. GUIDs are gathered rather than pointers,
    // since the erase below moves elements, and the set lets two heads name the same element.
    for (Int32 i = 0; i < count; ++i) {
        const Element* e = FindHeadElement (heads[i]);
        if (e == nullptr)
            return APIERR_BADID;
        doomed.insert (e->Guid ());
    }
    Project& p = St ().project;
    auto gone = [&doomed] (const API_Guid& g) { return doomed.count (g) != 0; };
    p.elements.erase (std::remove_if (p.elements.begin (), p.elements.end (), [&] (const Element& e) { return gone (e.Guid ()); }),
                      p.elements.end ());
    ElementsRemoved ();
    // The selection holds GUIDs of its own, so the deleted ones must be taken out here or they
    // would name elements that are gone.
    p.selection.erase (std::remove_if (p.selection.begin (), p.selection.end (), gone), p.selection.end ());
    return NoError;
}

// Plan points numbered from 1, as the host's memo holds them.
GSErrCode OutlineOf (const Element& e, ElementMemo* memo)
{
    Int32 n = Int32 (e.outline.size ());
    // One entry more than the outline has, for the unused entry 0: five points take six entries,
    // at 1 to 5. An empty outline still gets a handle with entry 0 alone.
    GSHandle h = BMAllocateHandle (Int32 ((n + 1) * sizeof (API_Coord)), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    API_Coord* c = reinterpret_cast<API_Coord*> (*h);
    c[0] = API_Coord { 0.0, 0.0 };
    for (Int32 i = 0; i < n; ++i)
        c[i + 1] = e.outline[size_t (i)];
    // The handle passes to the memo's holder; nothing here frees it.
    memo->coords = reinterpret_cast<API_Coord**> (h);
    return NoError;
}

GSErrCode ElementGetMemo (HostContextPtr ctx, const API_Guid* guid, ElementMemo* memo, UInt32 /*mask*/)
{
    SDV_ENTER ("ACAPI_Element_GetMemo", ctx, 0);
    if (guid == nullptr || memo == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (*guid);
    if (e == nullptr)
        return APIERR_BADID;
    // Clears the memo before the type is looked at, so fields that are not filled read as null and
    // zero. Handles left in it from an earlier call are overwritten, not freed. The refusals above
    // leave the memo as it was.
    std::memset (memo, 0, sizeof *memo);
    if (e->Type () == ElemType_Wall || e->Type () == ElemType_Fill)
        return OutlineOf (*e, memo);
    if (e->Type () == ElemType_Object)
        return ToAddPars (e->params, &memo->params, &memo->paramCount);
    // Other types, roofs among them, succeed with an empty memo.
    return NoError;
}

GSErrCode AutomateCall (HostContextPtr ctx, Int32 selector, void* /*par1*/, void* /*par2*/, void* /*par3*/)
{
    SDV_ENTER ("HostAutomateCall", ctx, selector);
    // There is nothing to redraw, but Enter has logged the call with its selector, so a test can
    // still count the redraws.
    if (selector == Sel_Redraw)
        return NoError;
    return APIERR_BADPARS;
}

}   // namespace

void PutTilingOps (HostFuncTable* table)
{
    // The function is a template argument of the slot's HostFn type, so each signature must match
    // the host version being built; hence the two forms of ElementList.
    SDV_PUT (table, HostElementList, &ElementList);
    SDV_PUT (table, ACAPI_Element_Delete, &ElementDelete);
    SDV_PUT (table, ACAPI_Element_GetMemo, &ElementGetMemo);
    SDV_PUT (table, HostAutomateCall, &AutomateCall);
}

}   // namespace Host
