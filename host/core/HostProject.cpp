// The host operations over the project: environment queries (group
// suspension, stories, libraries), selection, the utility and interface
// calls, element defaults and attributes; and building the project.
#include "HostTable.hpp"

#include "DGTest.hpp"
#include "HostInput.hpp"
#include "HostLibrary.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace Host {

// Stories must be added from the lowest to the highest, because StoryInfoOf takes the front of the
// list as the first story and the back as the last.
void AddStory (Int16 index, double level, const std::string& name)
{
    St ().project.stories.push_back (Story { index, level, name });
}

void AddLayer (Int16 index, const std::string& name)
{
    St ().project.layers.push_back (Layer { index, name });
}

namespace {

// Rebuilds both halves of the lookup in one pass over the element list: guid to position, and
// highest index per type. Guids must be unique in the list: emplace keeps only the first position
// of a repeated one, and LookupBehind would then go on seeing the sizes differ.
void Reindex (Project& p)
{
    ElementLookup& l = p.lookup;
    l.position.clear ();
    l.highestIndex.clear ();
    for (size_t i = 0; i < p.elements.size (); ++i) {
        const Element& e = p.elements[i];
        l.position.emplace (e.Guid (), i);
        // A type met for the first time starts at 0 here, and the reference lets the comparison
        // below raise the stored value in place.
        Int32& highest = l.highestIndex[e.Type ()];
        if (e.index > highest)
            highest = e.index;
    }
}

// The list grew or shrank without the lookup.
bool LookupBehind (const Project& p)
{
    // Only the sizes are compared. An entry that points at the wrong element while the sizes agree
    // is caught in Looked, by the guid.
    return p.lookup.position.size () != p.elements.size ();
}

// Makes one attempt through the lookup. When it returns null, stale tells the caller whether an
// outdated lookup may be the reason, so that a rebuild and a second attempt are worthwhile.
Element* Looked (Project& p, const API_Guid& guid, bool* stale)
{
    auto it = p.lookup.position.find (guid);
    if (it == p.lookup.position.end ()) {
        *stale = LookupBehind (p);
        return nullptr;
    }
    // A position counts only if it is in range and still holds this guid. After erasing position 1
    // of four elements, the entry saying 3 is past the end and the entry saying 2 names a
    // neighbour.
    if (it->second < p.elements.size () && p.elements[it->second].Guid () == guid)
        return &p.elements[it->second];
    *stale = true;
    return nullptr;
}

}   // namespace

// Appends a zeroed element with a fresh guid and the next index of its type. The append may move
// the whole list, so element pointers obtained earlier must not be used afterwards; callers look
// the new element up by the returned guid.
API_Guid AddElement (Int32 type, Int16 layer, Int16 story)
{
    Project& p = St ().project;
    // The highest index per type has to match the list before it is used below, or the new element
    // could receive an index that is already taken.
    if (LookupBehind (p))
        Reindex (p);
    Element e;
    std::memset (&e.record, 0, sizeof e.record);
    GS::Guid g = GS::Guid::Generate ();
    std::memcpy (e.record.header.guid.bytes, g.bytes, 16);
    e.record.header.typeID = type;
    e.record.header.layer = layer;
    e.record.header.floorInd = story;
    // One more than the highest index of the type in the project.
    Int32& highest = p.lookup.highestIndex[type];
    // With a highest index of 4 the element gets 5, and the map then holds 5. The first element of
    // a type gets 1, as its entry starts at 0.
    e.index = highest + 1;
    highest = e.index;
#if SDV_HOST_VERSION <= 17
    e.record.header.index = e.index;
#endif
    // Recorded before the append, while the size of the list is still the position the element is
    // about to take: with three elements present it is 3.
    p.lookup.position[e.Guid ()] = p.elements.size ();
    p.elements.push_back (e);
    return e.record.header.guid;
}

// To be called after erasing from the element list, as the elements behind the gap have moved
// down. The highest indices are recomputed too, so a removed top index can be given out again.
void ElementsRemoved ()
{
    Reindex (St ().project);
}

// Sums a term for each edge of the ring, which also works for rings that are not convex. The
// result is not of unit length: it is twice the enclosed area, and its sign follows the direction
// of the ring. The counter-clockwise unit square in the plan gives (0, 0, 2), and an empty ring
// gives zero.
API_Coord3D RingNormal (const std::vector<API_Coord3D>& ring)
{
    API_Coord3D n { 0, 0, 0 };
    for (size_t i = 0; i < ring.size (); ++i) {
        const API_Coord3D& a = ring[i];
        // The remainder closes the ring by pairing the last point with the first.
        const API_Coord3D& b = ring[(i + 1) % ring.size ()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// The angle in radians between the plane and the horizontal, taken from the first contour only. A
// flat plane gives 0, and one rising 1 for each 1 of run gives a quarter of pi.
double PlanePitch (const RoofTopPlane& plane)
{
    if (plane.contours.empty ())
        return 0.0;
    API_Coord3D n = RingNormal (plane.contours[0]);
    // The absolute value makes the direction of the ring irrelevant and keeps the pitch between 0
    // and half of pi. A ring without area has a zero normal and comes out as 0.
    return std::atan2 (std::sqrt (n.x * n.x + n.y * n.y), std::fabs (n.z));
}

// Gives the top, side and bottom faces the materials 1, 2 and 3, so a reader that takes the wrong
// face gets a different number. An unknown guid is ignored; the type is not checked, so the caller
// must pass a roof.
void GiveRoofDistinctTop (const API_Guid& roof)
{
    Element* e = FindElementToChange (roof);
    if (e == nullptr)
        return;
    RoofPart& r = e->record.roof;
    r.structure = 0;
    r.buildingMaterial = 1;
    r.topMat.material = 1;
    r.sideMat.material = 2;
    r.botMat.material = 3;
#if SDV_HOST_VERSION >= 17
    r.topMat.overridden = 1;
#endif
}

API_Guid AddRoof (const std::vector<RoofTopPlane>& planes, double thickness, Int16 layer, Int16 story)
{
    API_Guid guid = AddElement (ElemType_Roof, layer, story);
    // Looked up after the element was added. The pointer holds to the end of the method because
    // nothing below adds or removes elements.
    Element* roof = FindElementToChange (guid);
    roof->topPlanes = planes;
    RoofPart& r = roof->record.roof;
    r.thickness = thickness;
    // One plane: a single-plane roof with its pitch; several: a roof of
    // levels, one per distinct pitch (to 1e-9 radian), the first RoofLevelMax
    // of them.
    std::vector<double> pitches;
    for (const RoofTopPlane& plane : planes) {
        double pitch = PlanePitch (plane);
        // Each pitch is compared with those kept so far, so the list holds distinct values in
        // order of first appearance. Planes at 0.5, 0.5 and 0.7 radian give two levels, 0.5 and
        // 0.7.
        bool known = false;
        for (double p : pitches)
            known = known || std::fabs (p - pitch) < 1e-9;
        if (!known && pitches.size () < size_t (RoofLevelMax))
            pitches.push_back (pitch);
    }
    // A roof without planes takes the same branch as one with several, and ends with no levels and
    // an angle of 0.
    r.roofKind = planes.size () == 1 ? 0 : 1;
    r.angle = pitches.empty () ? 0.0 : pitches.front ();
    r.levelNum = planes.size () == 1 ? 0 : Int16 (pitches.size ());
    // A single plane writes no level; its pitch is found in the angle alone.
    for (size_t i = 0; i < pitches.size () && planes.size () > 1; ++i)
        r.levelAngle[i] = pitches[i];
    return guid;
}

// Shares the lookup of the changing variant, so even a read may rebuild the lookup. The elements
// themselves stay as they are.
const Element* FindElement (const API_Guid& guid)
{
    return FindElementToChange (guid);
}

// Tries at most twice, with a rebuild between. The result points into the element list and is good
// only until an element is added or removed.
Element* FindElementToChange (const API_Guid& guid)
{
    Project& p = St ().project;
    bool stale = false;
    Element* e = Looked (p, guid, &stale);
    // A miss with an up-to-date lookup is final, so asking for an unknown guid does not cost a
    // rebuild each time.
    if (e != nullptr || !stale)
        return e;
    Reindex (p);
    return Looked (p, guid, &stale);
}

void AddMaterial (Int16 index, const std::string& name)
{
    St ().project.materials.push_back (Material { index, name });
}

void AddBuildingMaterial (Int16 index, const std::string& name, Int16 surfaceMaterial)
{
    St ().project.buildingMaterials.push_back (BuildingMaterial { index, name, surfaceMaterial });
}

void AddComposite (Int16 index, const std::string& name, const std::vector<Int16>& skins)
{
    St ().project.composites.push_back (Composite { index, name, skins });
}

// Replaces the whole selection. The guids are not checked here; those that name no element are
// left out when SelectionItemsOf reads them.
void Select (const std::vector<API_Guid>& guids)
{
    St ().project.selection = guids;
}

// ElementTypeOfItem inverts this mapping by trying types, so the types it lists must keep
// different results here.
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

// Finds the first listed type that maps to this item type. A type missing from the list yields
// ElemType_Zombie, which UtilityCall reports as APIERR_BADID.
Int32 ElementTypeOfItem (Int32 itemType)
{
    for (Int32 type : { ElemType_Wall, ElemType_Object, ElemType_Roof, ElemType_Fill, ElemType_Marker })
        if (SelectionItemType (type) == itemType)
            return type;
    return ElemType_Zombie;
}

// Copies the stories into a new handle that goes to the caller through info->data; nothing here
// frees it.
GSErrCode StoryInfoOf (StoryInfo* info)
{
    const Project& p = St ().project;
    // Also guards the front and back calls below, which are undefined on an empty list.
    if (p.stories.empty ())
        return APIERR_GENERAL;
    Int32 n = Int32 (p.stories.size ());
    GSHandle h = BMAllocateHandle (n * Int32 (sizeof (StoryItem)), ALLCLEAR, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    StoryItem* items = reinterpret_cast<StoryItem*> (*h);
    for (Int32 i = 0; i < n; ++i) {
        items[i].index = p.stories[size_t (i)].index;
        items[i].level = p.stories[size_t (i)].level;
        // Cuts a name that is too long for the field and still ends it with a zero.
        std::snprintf (items[i].name, sizeof items[i].name, "%s", p.stories[size_t (i)].name.c_str ());
    }
    info->firstStory = p.stories.front ().index;
    info->lastStory = p.stories.back ().index;
    info->actStory = p.activeStory;
    info->data = reinterpret_cast<StoryItem**> (h);
    return NoError;
}

// The meaning of par1 depends on the selector: it receives the result for the three queries, but
// is the library to add for Sel_AddLibraries. An unknown selector gives APIERR_BADPARS.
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
        // Entries are appended to the caller's list, which is not emptied first.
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
        // The handle is raw memory, so each location is constructed in place. Plain assignment
        // would act on objects that do not exist yet.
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
        // Loading comes before the check for duplicates, so adding an active library again loads
        // its file again but makes no second entry. A file that fails to load leaves the list
        // unchanged.
        if (!LoadLibraryFile (loc))
            return APIERR_NOLIB;
        for (const IO::Location& active : p.libraries)
            if (active == loc)
                return NoError;
        p.libraries.push_back (loc);
        return NoError;
    }
    return APIERR_BADPARS;
}

// Both outputs are cleared before anything can fail, so an empty selection returns NoError with a
// count of 0 and a null handle.
GSErrCode SelectionItemsOf (SelectionInfo* info, SelectionItemHandle* items)
{
    if (info == nullptr || items == nullptr)
        return APIERR_BADPARS;
    std::memset (info, 0, sizeof *info);
    *items = nullptr;
    const Project& p = St ().project;
    std::vector<const Element*> selected;
    // A selected guid whose element is gone is skipped, so the count and the handle cover existing
    // elements only. The collected pointers stay valid because lookups do not move elements.
    for (const API_Guid& g : p.selection)
        if (const Element* e = FindElement (g))
            selected.push_back (e);
    if (selected.empty ())
        return NoError;
    // Cleared, like every record the host hands over: fields not set are 0.
    GSHandle h = BMAllocateHandle (Int32 (selected.size () * sizeof (SelectionItem)), ALLCLEAR, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    SelectionItem* out = reinterpret_cast<SelectionItem*> (*h);
    for (size_t i = 0; i < selected.size (); ++i) {
        out[i].typeID = decltype (out[i].typeID) (SelectionItemType (selected[i]->Type ()));
        out[i].guid = selected[i]->Guid ();
#if SDV_HOST_VERSION <= 17
        out[i].index = selected[i]->index;
#endif
    }
    // The type and count are filled in only once the items exist, so they stay zero when the
    // allocation fails.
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
    if (selector == Sel_RebuildParams) {
        const ElementHead* head = static_cast<const ElementHead*> (par1);
        // A null head is answered like an unknown element, with APIERR_BADID rather than
        // APIERR_BADPARS.
        if (head == nullptr || FindElement (head->guid) == nullptr)
            return APIERR_BADID;
        // The request is only counted; no script runs and the element does not change.
        ++St ().rebuiltObjects;
        return NoError;
    }
    return APIERR_BADPARS;
}

// Point input and rubber lines go on to HostInput, while binding a user control goes to DGTest. A
// binding that DGTest refuses becomes APIERR_BADID.
GSErrCode InterfaceCall (HostContextPtr ctx, Int32 selector, void* par1, void* par2, void* par3, void* par4)
{
    SDV_ENTER ("HostInterfaceCall", ctx, selector);
    if (selector == Sel_GetPoint || selector == Sel_DrawRubberLine)
        return HostInput::InterfaceCall (selector, par1, par2, par3, par4);
    if (selector == Sel_SetUserControl) {
        const UserControlBinding* b = static_cast<const UserControlBinding*> (par1);
        if (b == nullptr || (b->controlType != UserControl_Pen && b->controlType != UserControl_Layer))
            return APIERR_BADPARS;
        return DGTest::BindUserControl (b->dialogID, b->itemID, b->controlType) ? NoError : APIERR_BADID;
    }
    return APIERR_BADPARS;
}

GSErrCode ElementGetDefaults (HostContextPtr ctx, ElementRecord* element, ElementMemo* memo)
{
    SDV_ENTER ("ACAPI_Element_GetDefaults", ctx, 0);
    if (element == nullptr)
        return APIERR_BADPARS;
    // The type is the caller's input and has to be saved before the record is cleared.
    Int32 type = element->header.typeID;
    std::memset (element, 0, sizeof *element);
    element->header.typeID = type;
    // Roofs start on the project's own default layer, other types on layer 1.
    element->header.layer = type == ElemType_Roof ? St ().project.defaultRoofLayer : 1;
    element->header.floorInd = St ().project.activeStory;
    if (memo != nullptr)
        std::memset (memo, 0, sizeof *memo);
    return NoError;
}

// Searches by the index field, not by position, since indices may have gaps. The first match wins,
// and the pointer lasts until the list changes.
template <typename T>
const T* ByIndex (const std::vector<T>& list, Int32 index)
{
    for (const T& item : list)
        if (item.index == index)
            return &item;
    return nullptr;
}

// Reads the type and index from the record and writes the name back into it. A known type with an
// unused index gives APIERR_DELETED and leaves the record as it was; an unknown type gives
// APIERR_BADINDEX.
GSErrCode AttributeGet (HostContextPtr ctx, AttributeRecord* attr)
{
    SDV_ENTER ("HostAttributeGet", ctx, 0);
    if (attr == nullptr)
        return APIERR_BADPARS;
    const Project& p = St ().project;
    // Stays null until one of the cases finds its attribute, so a single check after the switch
    // serves the four types.
    const std::string* name = nullptr;
    switch (attr->typeID) {
        case AttrType_Layer:
            if (const Layer* l = ByIndex (p.layers, attr->index))
                name = &l->name;
            break;
        case AttrType_Material:
            if (const Material* m = ByIndex (p.materials, attr->index))
                name = &m->name;
            break;
        case AttrType_BuildingMaterial:
            if (const BuildingMaterial* b = ByIndex (p.buildingMaterials, attr->index)) {
                name = &b->name;
                attr->surfaceMaterial = b->surfaceMaterial;
            }
            break;
        case AttrType_Composite:
            if (const Composite* c = ByIndex (p.composites, attr->index)) {
                name = &c->name;
                attr->skinCount = Int16 (c->skins.size ());
            }
            break;
        default:
            return APIERR_BADINDEX;
    }
    if (name == nullptr)
        return APIERR_DELETED;
    std::snprintf (attr->name, sizeof attr->name, "%s", name->c_str ());
    return NoError;
}

GSErrCode AttributeCount (HostContextPtr ctx, Int32 typeID, Int32* count)
{
    SDV_ENTER ("HostAttributeCount", ctx, 0);
    if (count == nullptr)
        return APIERR_BADPARS;
    const Project& p = St ().project;
    // The count is the highest index in use, as indices may have gaps.
    Int32 highest = 0;
    // With indices 1, 2 and 5 the result is 5, and AttributeGet answers APIERR_DELETED for 3 and
    // 4. A caller looping up to the count must expect that. An empty list gives 0.
    auto note = [&highest] (Int32 index) { if (index > highest) highest = index; };
    switch (typeID) {
        case AttrType_Layer:            for (const auto& a : p.layers) note (a.index); break;
        case AttrType_Material:         for (const auto& a : p.materials) note (a.index); break;
        case AttrType_BuildingMaterial: for (const auto& a : p.buildingMaterials) note (a.index); break;
        case AttrType_Composite:        for (const auto& a : p.composites) note (a.index); break;
        default: return APIERR_BADINDEX;
    }
    *count = highest;
    return NoError;
}

// Serves composites only. The skins are copied into a new handle that passes to the caller, so
// changing it does not touch the project.
GSErrCode AttributeDefs (HostContextPtr ctx, Int32 typeID, Int32 index, AttributeDefs* defs)
{
    SDV_ENTER ("HostAttributeDefs", ctx, 0);
    if (defs == nullptr || typeID != AttrType_Composite)
        return APIERR_BADPARS;
    const Composite* c = ByIndex (St ().project.composites, index);
    if (c == nullptr)
        return APIERR_DELETED;
    GSHandle h = BMAllocateHandle (Int32 (c->skins.size () * sizeof (Int16)), 0, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    for (size_t i = 0; i < c->skins.size (); ++i)
        reinterpret_cast<Int16*> (*h)[i] = c->skins[i];
    defs->skinBuildingMaterials = reinterpret_cast<Int16**> (h);
    defs->skinCount = Int32 (c->skins.size ());
    return NoError;
}

}   // namespace

// The handlers have internal linkage, so other sources reach them only through the addresses
// entered here. The parameters of SelectionGet differ between host versions.
void PutProjectOps (HostFuncTable* table)
{
    SDV_PUT (table, ACAPI_Environment, &Environment);
    SDV_PUT (table, HostSelectionGet, &SelectionGet);
    SDV_PUT (table, HostUtilityCall, &UtilityCall);
    SDV_PUT (table, HostInterfaceCall, &InterfaceCall);
    SDV_PUT (table, ACAPI_Element_GetDefaults, &ElementGetDefaults);
    SDV_PUT (table, HostAttributeGet, &AttributeGet);
    SDV_PUT (table, HostAttributeCount, &AttributeCount);
    SDV_PUT (table, HostAttributeDefs, &AttributeDefs);
}

}   // namespace Host
