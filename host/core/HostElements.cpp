// The host operations on elements: reading, creating, changing, selecting
// and the element tools (suspension, grouping).
#include "HostTable.hpp"

#include "HostLibrary.hpp"
#include "LibraryParts.hpp"

#include <algorithm>
#include <cstring>

namespace Host {

namespace {

// Yields one above the highest group id in use, so ids 0, 3, 3 give 4. The search starts at 0, the
// id of an ungrouped element, so a new group never gets an id below 1.
Int32 NextGroupId ()
{
    Int32 highest = 0;
    for (const Element& e : St ().project.elements)
        highest = std::max (highest, e.record.header.groupId);
    return highest + 1;
}

// Of the record passed in, only the GUID is read; on success the whole record is overwritten with
// the stored one.
GSErrCode ElementGet (HostContextPtr ctx, ElementRecord* element, UInt32 /*mask*/)
{
    SDV_ENTER ("ACAPI_Element_Get", ctx, 0);
    if (element == nullptr)
        return APIERR_BADPARS;
    const Element* e = FindElement (element->header.guid);
    if (e == nullptr)
        return APIERR_BADID;
    *element = e->record;
    return NoError;
}

GSErrCode ElementCreate (HostContextPtr ctx, ElementRecord* element, ElementMemo* memo)
{
    SDV_ENTER ("ACAPI_Element_Create", ctx, 0);
    if (element == nullptr)
        return APIERR_BADPARS;
    Int32 type = element->header.typeID;
    if (type != ElemType_Marker && type != ElemType_Object)
        return APIERR_BADID;
    // An object takes its part's parameters, with the values the add-on gave.
    Gdl::ParamList params;
    // This runs before AddElement, so an object whose library part is not found is refused without
    // leaving a half-made element in the project. The part's defaults come first because the
    // memo's values are then laid over them.
    if (type == ElemType_Object) {
        if (!LibPartDefaults (element->object.libInd, &params))
            return APIERR_BADINDEX;
        if (memo != nullptr)
            FromAddPars (memo->params, memo->paramCount, &params);
    }
    API_Guid guid = AddElement (type, element->header.layer, element->header.floorInd);
    Element* e = FindElementToChange (guid);
    e->params = params;
    // The header AddElement made, with the new GUID, is kept aside because the next assignment
    // replaces the whole record, header included, with the caller's. Group 0 keeps a record copied
    // from a grouped element out of that group. The caller gets this header back and so learns the
    // GUID.
    ElementHead head = e->record.header;
    e->record = *element;
    head.groupId = 0;
    e->record.header = head;
    element->header = head;
    return NoError;
}

// Copies the fields the mask marks (non-zero bytes) into the stored record
// and hands the stored record back.
GSErrCode ChangeElement (HostContextPtr ctx, ElementRecord* element, const ElementRecord* mask, ElementMemo* /*memo*/,
                         UInt32 /*memoMask*/, bool /*withDel*/)
{
    SDV_ENTER ("HostChangeElement", ctx, 0);
    if (element == nullptr || mask == nullptr)
        return APIERR_BADPARS;
    Element* e = FindElementToChange (element->header.guid);
    if (e == nullptr)
        return APIERR_BADID;
    // The caller's record is first the source and then the result, so the masked copy has to come
    // before the write-back.
    ApplyMasked (e, element, mask);
    *element = e->record;
    return NoError;
}

GSErrCode SelectElements (HostContextPtr ctx, const SelectionItem* items, Int32 count, bool add)
{
    SDV_ENTER ("HostSelectElements", ctx, 0);
    std::vector<API_Guid>& selection = St ().project.selection;
    if (count < 0 || (count > 0 && items == nullptr))
        return APIERR_BADPARS;
    // Removing with an empty list means deselecting everything, while adding an empty list falls
    // through the loop and changes nothing.
    if (!add && count == 0) {
        selection.clear ();
        return NoError;
    }
    // Items take effect one at a time: when the third is refused, the first two stay selected or
    // deselected. Adding a selected element or removing an unselected one is no error.
    for (Int32 i = 0; i < count; ++i) {
        const API_Guid& g = items[i].guid;
        const Element* e = FindElement (g);
        if (e == nullptr)
            return APIERR_BADID;
        if (Int32 (items[i].typeID) != SelectionItemType (e->Type ())) {
            St ().errors.push_back ("HostSelectElements: item of type " + std::to_string (items[i].typeID) + " for an element of type " +
                                    std::to_string (e->Type ()));
            return APIERR_BADPARS;
        }
        auto at = std::find (selection.begin (), selection.end (), g);
        if (add && at == selection.end ())
            selection.push_back (g);
        if (!add && at != selection.end ())
            selection.erase (at);
    }
    return NoError;
}

GSErrCode ElementTool (HostContextPtr ctx, ElementHead* heads, Int32 count, Int32 selector, void* /*param*/)
{
    SDV_ENTER ("ACAPI_Element_Tool", ctx, selector);
    // Each call flips the state, so a second one restores it. The heads are not looked at here and
    // may be null.
    if (selector == Sel_SuspendGroups) {
        St ().project.groupsSuspended = !St ().project.groupsSuspended;
        return NoError;
    }
    if (count < 0 || (count > 0 && heads == nullptr))
        return APIERR_BADPARS;
    CheckHeads ("ACAPI_Element_Tool", heads, count);
    // All heads are resolved before any group id changes, so one unknown element leaves every
    // group as it was.
    std::vector<Element*> targets;
    for (Int32 i = 0; i < count; ++i) {
        Element* e = FindHeadElement (heads[i]);
        if (e == nullptr)
            return APIERR_BADID;
        targets.push_back (e);
    }
    if (selector == Sel_Ungroup) {
        for (Element* e : targets)
            e->record.header.groupId = 0;
        return NoError;
    }
    if (selector == Sel_Group) {
        St ().groupCalls.emplace_back ();
        for (Int32 i = 0; i < count; ++i)
            St ().groupCalls.back ().push_back (heads[i].guid);
        if (targets.size () < 2)
            return APIERR_BADPARS;
        // Taken once, before the loop, so that all targets share it. A target already in another
        // group moves over, while members of that group not named here keep their old id.
        Int32 id = NextGroupId ();
        for (Element* e : targets)
            e->record.header.groupId = id;
        return NoError;
    }
    // The frame of one placed object.
    if (selector == Sel_ObjectFrame)
        return count == 1 && targets[0]->Type () == ElemType_Object && heads[0].typeID == ElemType_Object ? NoError : APIERR_BADPARS;
    return APIERR_BADPARS;
}

}   // namespace

void ApplyMasked (Element* e, const ElementRecord* from, const ElementRecord* mask)
{
    // The header is saved because the byte loop may overwrite it. Restoring single fields
    // afterwards, not the whole header, lets a masked change of layer or story through.
    ElementHead head = e->record.header;
    unsigned char* stored = reinterpret_cast<unsigned char*> (&e->record);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*> (from);
    const unsigned char* marks = reinterpret_cast<const unsigned char*> (mask);
    // The mask works by whole bytes, not bits: a mark of 0x01 copies all eight bits of its byte.
    for (size_t i = 0; i < sizeof (ElementRecord); ++i)
        if (marks[i] != 0)
            stored[i] = bytes[i];
    e->record.header.guid = head.guid;
    e->record.header.typeID = head.typeID;
    e->record.header.groupId = head.groupId;
#if SDV_HOST_VERSION <= 17
    e->record.header.index = head.index;
#endif
}

void PutElementOps (HostFuncTable* table)
{
    SDV_PUT (table, ACAPI_Element_Get, &ElementGet);
    SDV_PUT (table, ACAPI_Element_Create, &ElementCreate);
    SDV_PUT (table, HostChangeElement, &ChangeElement);
    SDV_PUT (table, HostSelectElements, &SelectElements);
    SDV_PUT (table, ACAPI_Element_Tool, &ElementTool);
}

}   // namespace Host
