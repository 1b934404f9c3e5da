// The add-on's side of the host binding: its copy of the host's table, the
// host context, and one wrapper per host operation that calls through the
// operation's slot. The add-on reaches the host only through these.
#ifndef HOSTKIT_HPP
#define HOSTKIT_HPP

#include "HostFuncs.hpp"

// The array's size follows SDV_HOST_VERSION, so all files sharing this table must be built with
// the same value.
extern HostFuncTable  ImportedFuncAddrs;
extern bool           TableSetFlag;
// One context serves all wrappers, which is why none of them takes it as a parameter.
extern HostContextPtr HostContext;

// Like the other wrappers, returns the host's own code, or APIERR_NOTSUPPORTED when the slot is
// empty.
GSErrCode HostRegisterMenu (const MenuRegistration* reg);
GSErrCode HostRegisterFinish (Int32 value);
GSErrCode HostInstallMenuHandler (Int16 menuStrResID, MenuCommandHandler handler);
GSErrCode HostKeepLoaded (bool keep);
GSErrCode HostOpenChangeBracket (const void* reserved);
GSErrCode HostCloseChangeBracket (void);
GSErrCode HostReportText (const char* text, bool forUser);
GSErrCode ACAPI_Environment (Int32 selector, void* par1, void* par2, void* par3);
GSErrCode HostInterfaceCall (Int32 selector, void* par1, void* par2, void* par3, void* par4);
GSErrCode HostUtilityCall (Int32 selector, void* par1, void* par2);
GSErrCode HostAutomateCall (Int32 selector, void* par1, void* par2, void* par3);
GSErrCode HostAttributeCount (Int32 typeID, Int32* count);
GSErrCode HostAttributeGet (AttributeRecord* attr);
GSErrCode HostAttributeDefs (Int32 typeID, Int32 index, AttributeDefs* defs);
GSErrCode ACAPI_LibPart_Search (LibPartRecord* part, bool warnIfNotFound, bool reserved);
GSErrCode ACAPI_LibPart_Get (LibPartRecord* part);
GSErrCode HostLibPartParams (Int32 libInd, double* a, double* b, Int32* addParNum, AddParHandle* addPars);
GSErrCode ACAPI_Element_GetDefaults (ElementRecord* element, ElementMemo* memo);
#if SDV_HOST_VERSION >= 17
// Declared under the same version condition as the function type in HostFuncs.hpp; the two have to
// change together.
GSErrCode HostElementList (Int32 typeID, GS::Array<API_Guid>* guids, Int32 filter, Int32 variation, const API_Guid* parent);
#else
GSErrCode HostElementList (Int32 typeID, GS::Array<API_Guid>* guids);
#endif
GSErrCode ACAPI_Element_Get (ElementRecord* element, UInt32 mask);
GSErrCode ACAPI_Element_GetMemo (const API_Guid* guid, ElementMemo* memo, UInt32 mask);
GSErrCode ACAPI_Element_Create (ElementRecord* element, ElementMemo* memo);
GSErrCode HostChangeElements (ElementHead* heads, Int32 count, const ElementRecord* element, const ElementMemo* memo, const ElementRecord* mask);
GSErrCode HostChangeElement (ElementRecord* element, const ElementRecord* mask, ElementMemo* memo, UInt32 memoMask, bool withDel);
GSErrCode ACAPI_Element_Delete (ElementHead* heads, Int32 count);
GSErrCode ACAPI_Element_Tool (ElementHead* heads, Int32 count, Int32 selector, void* param);
GSErrCode HostSelectElements (const SelectionItem* items, Int32 count, bool add);
#if SDV_HOST_VERSION >= 18
// Calls written for the older three-argument form do not compile against this one.
GSErrCode HostSelectionGet (SelectionInfo* info, SelectionItemHandle* items, bool onlyEditable, bool ignorePartial, Int32 reserved);
#else
GSErrCode HostSelectionGet (SelectionInfo* info, SelectionItemHandle* items, Int32 onlyEditable);
#endif
#if SDV_HOST_VERSION >= 17
GSErrCode HostElement3DInfo (const ElementHead* head, Elem3DInfo* info);
#else
GSErrCode HostElement3DInfo (Int32 typeID, Int32 index, Elem3DInfo* info);
#endif
GSErrCode Host3DComponent (Component3D* component);

// Kit services of the add-on's own module.
GSResModule OwnResourceModule (void);
// Returns APIERR_BADPARS for a null pointer and APIERR_GENERAL when the module's path cannot be
// found. In the second case the location has already been overwritten, with one made from an empty
// path.
GSErrCode   OwnFileLocation (IO::Location* location);
// Item 'index' of string list 'resID' into 'str' (maxLen bytes with the terminator).
#if SDV_HOST_VERSION >= 18
bool ReadResourceString (char* str, Int32 maxLen, GSResID resID, Int32 index, GSResModule module);
#else
// Takes no module and reads from the active one, so the caller must have the right resource module
// active.
bool ReadResourceString (char* str, Int32 maxLen, GSResID resID, Int32 index);
#endif
// Releases the coords, pends and params handles and sets the parameter count to 0. The memo record
// itself stays with the caller, and null is accepted.
void DisposeElementMemo (ElementMemo* memo);
// Also releases the arrays that single parameters own, which killing the outer handle alone would
// leak.
void DisposeAddParams (AddParHandle* params);
// Accepts null; the record itself is not freed.
void DisposeAttributeDefs (AttributeDefs* defs);

#endif
