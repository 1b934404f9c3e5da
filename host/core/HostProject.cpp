// The host operations over the project: environment queries, stories,
// libraries, group suspension, selection and element defaults.
#include "HostTable.hpp"

#include <cstdio>
#include <cstring>
#include <new>

namespace Host {

void AddStory (Int16 index, double level, const std::string& name)
{
    St ().project.stories.push_back (Story { index, level, name });
}

void AddLayer (Int16 index, const std::string& name)
{
    St ().project.layers.push_back (Layer { index, name });
}

API_Guid AddElement (Int32 type, Int16 layer, Int16 story)
{
    Project& p = St ().project;
    Element e = {};
    GS::Guid g = GS::Guid::Generate ();
    std::memcpy (e.guid.bytes, g.bytes, 16);
    e.type = type;
    e.layer = layer;
    e.story = story;
    Int32 index = 0;
    for (const Element& other : p.elements)
        if (other.type == type)
            ++index;
    e.index = index + 1;
    p.elements.push_back (e);
    return e.guid;
}

const Element* FindElement (const API_Guid& guid)
{
    for (const Element& e : St ().project.elements)
        if (e.guid == guid)
            return &e;
    return nullptr;
}

void Select (const std::vector<API_Guid>& guids)
{
    St ().project.selection = guids;
}

Int32 SelectionItemType (Int32 elementType)
{
    switch (elementType) {
        case ElemType_Object: return SelItem_Object;
        case ElemType_Roof:   return SelItem_Roof;
        case ElemType_Wall:   return 5;
        case ElemType_Fill:   return 10;
        default:              return 30 + elementType;
    }
}

namespace {

Int32 ElementTypeOfItem (Int32 itemType)
{
    for (Int32 type : { ElemType_Wall, ElemType_Object, ElemType_Roof, ElemType_Fill, ElemType_Marker })
        if (SelectionItemType (type) == itemType)
            return type;
    return ElemType_Zombie;
}

GSErrCode StoryInfoOf (StoryInfo* info)
{
    const Project& p = St ().project;
    if (p.stories.empty ())
        return APIERR_GENERAL;
    Int32 n = Int32 (p.stories.size ());
    GSHandle h = BMAllocateHandle (n * Int32 (sizeof (StoryItem)), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    StoryItem* items = reinterpret_cast<StoryItem*> (*h);
    for (Int32 i = 0; i < n; ++i) {
        items[i].index = p.stories[size_t (i)].index;
        items[i].level = p.stories[size_t (i)].level;
        std::snprintf (items[i].name, sizeof items[i].name, "%s", p.stories[size_t (i)].name.c_str ());
    }
    info->firstStory = p.stories.front ().index;
    info->lastStory = p.stories.back ().index;
    info->actStory = p.activeStory;
    info->data = reinterpret_cast<StoryItem**> (h);
    return NoError;
}

bool HoldsLibrary (const IO::Location& location)
{
    IO::File file (location);
    return file.Open () == IO::NoError;
}

GSErrCode Environment (HostContextPtr ctx, Int32 selector, void* par1, void* /*par2*/, void* /*par3*/)
{
    SDV_ENTER ("ACAPI_Environment", ctx, selector);
    Project& p = St ().project;
    if (selector == Sel_IsSuspendGroup) {
        if (par1 == nullptr)
            return APIERR_BADPARS;
        *static_cast<bool*> (par1) = p.groupsSuspended;
        return NoError;
    }
    if (selector == Sel_GetStoryInfo) {
        if (par1 == nullptr)
            return APIERR_BADPARS;
        return StoryInfoOf (static_cast<StoryInfo*> (par1));
    }
    if (selector == Sel_GetLibraries) {
        if (par1 == nullptr)
            return APIERR_BADPARS;
#if SDV_HOST_VERSION >= 18
        auto* list = static_cast<GS::Array<API_LibraryInfo>*> (par1);
        for (const IO::Location& loc : p.libraries) {
            API_LibraryInfo info;
            info.location = loc;
            IO::Name name;
            loc.GetLastLocalName (&name);
            std::snprintf (info.name, sizeof info.name, "%s", name.Utf8 ().c_str ());
            list->Push (info);
        }
#else
        auto* list = static_cast<LibraryList*> (par1);
        Int32 n = Int32 (p.libraries.size ());
        GSHandle h = BMAllocateHandle (n * Int32 (sizeof (IO::Location)), 0, 0);
        if (h == nullptr)
            return APIERR_MEMFULL;
        for (Int32 i = 0; i < n; ++i)
            new (*h + size_t (i) * sizeof (IO::Location)) IO::Location (p.libraries[size_t (i)]);
        list->count = n;
        list->locations = reinterpret_cast<IO::Location**> (h);
#endif
        return NoError;
    }
    if (selector == Sel_AddLibraries) {
        if (par1 == nullptr)
            return APIERR_BADPARS;
        const IO::Location& loc = *static_cast<const IO::Location*> (par1);
        if (!HoldsLibrary (loc))
            return APIERR_NOLIB;
        for (const IO::Location& active : p.libraries)
            if (active == loc)
                return NoError;
        p.libraries.push_back (loc);
        return NoError;
    }
    return APIERR_BADPARS;
}

GSErrCode ElementTool (HostContextPtr ctx, ElementHead* /*heads*/, Int32 /*count*/, Int32 selector, void* /*param*/)
{
    SDV_ENTER ("ACAPI_Element_Tool", ctx, selector);
    if (selector == Sel_SuspendGroups) {
        St ().project.groupsSuspended = !St ().project.groupsSuspended;
        return NoError;
    }
    return APIERR_BADPARS;
}

GSErrCode SelectionItemsOf (SelectionInfo* info, SelectionItemHandle* items)
{
    if (info == nullptr || items == nullptr)
        return APIERR_BADPARS;
    std::memset (info, 0, sizeof *info);
    *items = nullptr;
    const Project& p = St ().project;
    std::vector<const Element*> selected;
    for (const API_Guid& g : p.selection)
        if (const Element* e = FindElement (g))
            selected.push_back (e);
    if (selected.empty ())
        return NoError;
    GSHandle h = BMAllocateHandle (Int32 (selected.size () * sizeof (SelectionItem)), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    SelectionItem* out = reinterpret_cast<SelectionItem*> (*h);
    for (size_t i = 0; i < selected.size (); ++i) {
        out[i].typeID = decltype (out[i].typeID) (SelectionItemType (selected[i]->type));
        out[i].guid = selected[i]->guid;
#if SDV_HOST_VERSION <= 17
        out[i].index = selected[i]->index;
#endif
    }
    info->typeID = SelType_Elements;
    info->sel_nElem = Int32 (selected.size ());
    *items = reinterpret_cast<SelectionItemHandle> (h);
    return NoError;
}

#if SDV_HOST_VERSION >= 18
GSErrCode SelectionGet (HostContextPtr ctx, SelectionInfo* info, SelectionItemHandle* items, bool /*onlyEditable*/, bool /*ignorePartial*/, Int32 /*reserved*/)
#else
GSErrCode SelectionGet (HostContextPtr ctx, SelectionInfo* info, SelectionItemHandle* items, Int32 /*onlyEditable*/)
#endif
{
    SDV_ENTER ("HostSelectionGet", ctx, 0);
    return SelectionItemsOf (info, items);
}

GSErrCode UtilityCall (HostContextPtr ctx, Int32 selector, void* par1, void* par2)
{
    SDV_ENTER ("HostUtilityCall", ctx, selector);
    if (selector == Sel_NeigToElemType) {
        if (par1 == nullptr || par2 == nullptr)
            return APIERR_BADPARS;
        const SelectionItem* item = static_cast<const SelectionItem*> (par1);
        Int32 type = ElementTypeOfItem (item->typeID);
        if (type == ElemType_Zombie)
            return APIERR_BADID;
        *static_cast<Int32*> (par2) = type;
        return NoError;
    }
    return APIERR_BADPARS;
}

GSErrCode ElementGetDefaults (HostContextPtr ctx, ElementRecord* element, ElementMemo* memo)
{
    SDV_ENTER ("ACAPI_Element_GetDefaults", ctx, 0);
    if (element == nullptr)
        return APIERR_BADPARS;
    Int32 type = element->header.typeID;
    std::memset (element, 0, sizeof *element);
    element->header.typeID = type;
    element->header.layer = type == ElemType_Roof ? St ().project.defaultRoofLayer : 1;
    element->header.floorInd = St ().project.activeStory;
    if (memo != nullptr)
        std::memset (memo, 0, sizeof *memo);
    return NoError;
}

GSErrCode AttributeGet (HostContextPtr ctx, AttributeRecord* attr)
{
    SDV_ENTER ("HostAttributeGet", ctx, 0);
    if (attr == nullptr)
        return APIERR_BADPARS;
    if (attr->typeID == AttrType_Layer) {
        for (const Layer& l : St ().project.layers) {
            if (l.index == attr->index) {
                std::snprintf (attr->name, sizeof attr->name, "%s", l.name.c_str ());
                return NoError;
            }
        }
        return APIERR_DELETED;
    }
    return APIERR_BADINDEX;
}

}   // namespace

void PutProjectOps (HostFuncTable* table)
{
    SDV_PUT (table, ACAPI_Environment, &Environment);
    SDV_PUT (table, ACAPI_Element_Tool, &ElementTool);
    SDV_PUT (table, HostSelectionGet, &SelectionGet);
    SDV_PUT (table, HostUtilityCall, &UtilityCall);
    SDV_PUT (table, ACAPI_Element_GetDefaults, &ElementGetDefaults);
    SDV_PUT (table, HostAttributeGet, &AttributeGet);
}

}   // namespace Host
