/*
 * Gives the add-on one ordinary function per host operation. Each wrapper names its slot and its
 * function type, and CallSlot fetches the pointer from the shared table, casts it and makes the
 * call. The wrappers add the shared context as first argument, except for the two registration
 * calls. The table must therefore be filled before a wrapper can reach the host, and the context
 * set before an operation that needs it. Host results come back unchanged, and arguments are
 * passed on without checks.
 */
#include "HostKit.hpp"

// Starts with every slot null, so a wrapper called before the table is filled returns
// APIERR_NOTSUPPORTED instead of jumping to a wild address.
HostFuncTable  ImportedFuncAddrs = {};
// CallSlot does not consult this flag; it tests only the slot it is about to use.
bool           TableSetFlag = false;
// Passed on as it stands, even while still null.
HostContextPtr HostContext = nullptr;

namespace {

// Does no range check and relies on each slot number being below HostTableSlots. In a host-18
// build HostAttributeGet reads slots[468] of 480.
HostFuncPtr Slot (HostSlot slot)
{
    return ImportedFuncAddrs.slots[static_cast<int> (slot)];
}

// A slot the host left empty answers like the host's own empty slots do.
template <typename Fn, typename... Args>
GSErrCode CallSlot (HostSlot slot, Args... args)
{
    // The cast is right only if Fn and slot belong to the same operation. The compiler accepts any
    // pairing, so a new wrapper must use the same name in both places.
    Fn fn = reinterpret_cast<Fn> (Slot (slot));
    // Arguments are copied, but a copied pointer still leads to the caller's variable, so the host
    // can write results there. With an empty slot nothing is written, and output variables keep
    // their old contents.
    return fn != nullptr ? fn (args...) : APIERR_NOTSUPPORTED;
}

}   // namespace

GSErrCode HostRegisterMenu (const MenuRegistration* reg)
{
    // No context is passed, so this call works while HostContext is still null.
    return CallSlot<HostFn::HostRegisterMenu> (HostSlot::HostRegisterMenu, reg);
}

GSErrCode HostRegisterFinish (Int32 value)
{
    return CallSlot<HostFn::HostRegisterFinish> (HostSlot::HostRegisterFinish, value);
}

GSErrCode HostInstallMenuHandler (Int16 menuStrResID, MenuCommandHandler handler)
{
    return CallSlot<HostFn::HostInstallMenuHandler> (HostSlot::HostInstallMenuHandler, HostContext, menuStrResID, handler);
}

GSErrCode HostKeepLoaded (bool keep)
{
    return CallSlot<HostFn::HostKeepLoaded> (HostSlot::HostKeepLoaded, HostContext, keep);
}

GSErrCode HostOpenChangeBracket (const void* reserved)
{
    return CallSlot<HostFn::HostOpenChangeBracket> (HostSlot::HostOpenChangeBracket, HostContext, reserved);
}

GSErrCode HostCloseChangeBracket (void)
{
    // Nothing here records whether a bracket is open; pairing this call with HostOpenChangeBracket
    // is up to the caller.
    return CallSlot<HostFn::HostCloseChangeBracket> (HostSlot::HostCloseChangeBracket, HostContext);
}

GSErrCode HostReportText (const char* text, bool forUser)
{
    return CallSlot<HostFn::HostReportText> (HostSlot::HostReportText, HostContext, text, forUser);
}

GSErrCode ACAPI_Environment (Int32 selector, void* par1, void* par2, void* par3)
{
    // The void pointers go through untyped. What they must point to depends on the selector, and
    // the compiler cannot check it.
    return CallSlot<HostFn::ACAPI_Environment> (HostSlot::ACAPI_Environment, HostContext, selector, par1, par2, par3);
}

GSErrCode HostInterfaceCall (Int32 selector, void* par1, void* par2, void* par3, void* par4)
{
    return CallSlot<HostFn::HostInterfaceCall> (HostSlot::HostInterfaceCall, HostContext, selector, par1, par2, par3, par4);
}

GSErrCode HostUtilityCall (Int32 selector, void* par1, void* par2)
{
    return CallSlot<HostFn::HostUtilityCall> (HostSlot::HostUtilityCall, HostContext, selector, par1, par2);
}

GSErrCode HostAutomateCall (Int32 selector, void* par1, void* par2, void* par3)
{
    return CallSlot<HostFn::HostAutomateCall> (HostSlot::HostAutomateCall, HostContext, selector, par1, par2, par3);
}

GSErrCode HostAttributeCount (Int32 typeID, Int32* count)
{
    // The count is not written when the slot is empty, so look at the result before using it.
    return CallSlot<HostFn::HostAttributeCount> (HostSlot::HostAttributeCount, HostContext, typeID, count);
}

GSErrCode HostAttributeGet (AttributeRecord* attr)
{
    return CallSlot<HostFn::HostAttributeGet> (HostSlot::HostAttributeGet, HostContext, attr);
}

GSErrCode HostAttributeDefs (Int32 typeID, Int32 index, AttributeDefs* defs)
{
    return CallSlot<HostFn::HostAttributeDefs> (HostSlot::HostAttributeDefs, HostContext, typeID, index, defs);
}

GSErrCode ACAPI_LibPart_Search (LibPartRecord* part, bool warnIfNotFound, bool reserved)
{
    return CallSlot<HostFn::ACAPI_LibPart_Search> (HostSlot::ACAPI_LibPart_Search, HostContext, part, warnIfNotFound, reserved);
}

GSErrCode ACAPI_LibPart_Get (LibPartRecord* part)
{
    return CallSlot<HostFn::ACAPI_LibPart_Get> (HostSlot::ACAPI_LibPart_Get, HostContext, part);
}

GSErrCode HostLibPartParams (Int32 libInd, double* a, double* b, Int32* addParNum, AddParHandle* addPars)
{
    return CallSlot<HostFn::HostLibPartParams> (HostSlot::HostLibPartParams, HostContext, libInd, a, b, addParNum, addPars);
}

GSErrCode ACAPI_Element_GetDefaults (ElementRecord* element, ElementMemo* memo)
{
    return CallSlot<HostFn::ACAPI_Element_GetDefaults> (HostSlot::ACAPI_Element_GetDefaults, HostContext, element, memo);
}

#if SDV_HOST_VERSION >= 17

GSErrCode HostElementList (Int32 typeID, GS::Array<API_Guid>* guids, Int32 filter, Int32 variation, const API_Guid* parent)
{
    // The three extra arguments have no default values, so code that also builds for older hosts
    // needs its own version switch.
    return CallSlot<HostFn::HostElementList> (HostSlot::HostElementList, HostContext, typeID, guids, filter, variation, parent);
}

#else

GSErrCode HostElementList (Int32 typeID, GS::Array<API_Guid>* guids)
{
    return CallSlot<HostFn::HostElementList> (HostSlot::HostElementList, HostContext, typeID, guids);
}

#endif

GSErrCode ACAPI_Element_Get (ElementRecord* element, UInt32 mask)
{
    return CallSlot<HostFn::ACAPI_Element_Get> (HostSlot::ACAPI_Element_Get, HostContext, element, mask);
}

GSErrCode ACAPI_Element_GetMemo (const API_Guid* guid, ElementMemo* memo, UInt32 mask)
{
    return CallSlot<HostFn::ACAPI_Element_GetMemo> (HostSlot::ACAPI_Element_GetMemo, HostContext, guid, memo, mask);
}

GSErrCode ACAPI_Element_Create (ElementRecord* element, ElementMemo* memo)
{
    return CallSlot<HostFn::ACAPI_Element_Create> (HostSlot::ACAPI_Element_Create, HostContext, element, memo);
}

GSErrCode HostChangeElements (ElementHead* heads, Int32 count, const ElementRecord* element, const ElementMemo* memo, const ElementRecord* mask)
{
    // Element and mask have the same pointer type, so swapping them would compile without a
    // warning.
    return CallSlot<HostFn::HostChangeElements> (HostSlot::HostChangeElements, HostContext, heads, count, element, memo, mask);
}

GSErrCode HostChangeElement (ElementRecord* element, const ElementRecord* mask, ElementMemo* memo, UInt32 memoMask, bool withDel)
{
    // Here the mask comes before the memo, the reverse of HostChangeElements.
    return CallSlot<HostFn::HostChangeElement> (HostSlot::HostChangeElement, HostContext, element, mask, memo, memoMask, withDel);
}

GSErrCode ACAPI_Element_Delete (ElementHead* heads, Int32 count)
{
    // Array and count go to the host as given; the count must not exceed the number of heads.
    return CallSlot<HostFn::ACAPI_Element_Delete> (HostSlot::ACAPI_Element_Delete, HostContext, heads, count);
}

GSErrCode ACAPI_Element_Tool (ElementHead* heads, Int32 count, Int32 selector, void* param)
{
    return CallSlot<HostFn::ACAPI_Element_Tool> (HostSlot::ACAPI_Element_Tool, HostContext, heads, count, selector, param);
}

GSErrCode HostSelectElements (const SelectionItem* items, Int32 count, bool add)
{
    return CallSlot<HostFn::HostSelectElements> (HostSlot::HostSelectElements, HostContext, items, count, add);
}

#if SDV_HOST_VERSION >= 18

GSErrCode HostSelectionGet (SelectionInfo* info, SelectionItemHandle* items, bool onlyEditable, bool ignorePartial, Int32 reserved)
{
    return CallSlot<HostFn::HostSelectionGet> (HostSlot::HostSelectionGet, HostContext, info, items, onlyEditable, ignorePartial, reserved);
}

#else

GSErrCode HostSelectionGet (SelectionInfo* info, SelectionItemHandle* items, Int32 onlyEditable)
{
    // A bool given for onlyEditable arrives as 0 or 1 through the usual conversion.
    return CallSlot<HostFn::HostSelectionGet> (HostSlot::HostSelectionGet, HostContext, info, items, onlyEditable);
}

#endif

#if SDV_HOST_VERSION >= 17

GSErrCode HostElement3DInfo (const ElementHead* head, Elem3DInfo* info)
{
    return CallSlot<HostFn::HostElement3DInfo> (HostSlot::HostElement3DInfo, HostContext, head, info);
}

#else

GSErrCode HostElement3DInfo (Int32 typeID, Int32 index, Elem3DInfo* info)
{
    // Type and index are both Int32, so the compiler will not notice them swapped.
    return CallSlot<HostFn::HostElement3DInfo> (HostSlot::HostElement3DInfo, HostContext, typeID, index, info);
}

#endif

GSErrCode Host3DComponent (Component3D* component)
{
    // The pointer is not const: the host may both read the caller's record and write to it.
    return CallSlot<HostFn::Host3DComponent> (HostSlot::Host3DComponent, HostContext, component);
}
