// The table of host operations: one slot per operation, its position and the
// table's size fixed per host version, and the signature of each operation.
#ifndef HOSTFUNCS_HPP
#define HOSTFUNCS_HPP

#include "APIdefs.hpp"

// An untyped pointer, so nothing here can look inside it; the wrappers in HostKit.cpp hand it back
// to the host unchanged.
typedef void* HostContextPtr;
// A neutral type that lets operations with different signatures share one array. A slot must be
// cast back to the operation's own HostFn type before the call, as CallSlot does; calling through
// this type would be undefined behaviour.
typedef void (*HostFuncPtr) (void);

// name, slot in the host-18, 17, 16 and 15 tables
#define SDV_HOST_OPERATIONS(X) \
    X (HostRegisterMenu,            168, 324, 291, 314) \
    X (HostRegisterFinish,           80, 301,  33,  40) \
    X (HostInstallMenuHandler,      205,  34, 319,  63) \
    X (HostKeepLoaded,              336, 298, 108, 265) \
    X (HostOpenChangeBracket,        27, 302, 257, 217) \
    X (HostCloseChangeBracket,       40, 206, 351,  87) \
    X (HostReportText,              423,  28, 275, 178) \
    X (ACAPI_Environment,           277, 116, 221,  80) \
    X (HostInterfaceCall,            51,  26, 400, 253) \
    X (HostUtilityCall,             190, 288, 163, 218) \
    X (HostAutomateCall,            301,  71, 241,  23) \
    X (HostAttributeCount,           32, 151, 302, 345) \
    X (HostAttributeGet,            468, 217, 235,  42) \
    X (HostAttributeDefs,           262,  76, 188, 288) \
    X (ACAPI_LibPart_Search,        112, 279, 156, 296) \
    X (ACAPI_LibPart_Get,            22,  63, 130, 163) \
    X (HostLibPartParams,            47, 295, 409, 177) \
    X (ACAPI_Element_GetDefaults,   225, 160,  95, 182) \
    X (HostElementList,             217, 289, 360, 307) \
    X (ACAPI_Element_Get,            38, 352, 402, 257) \
    X (ACAPI_Element_GetMemo,       126,  95, 127, 299) \
    X (ACAPI_Element_Create,         49,  55,  44, 236) \
    X (HostChangeElements,          285, 300, 297,  38) \
    X (HostChangeElement,           220, 330, 271,  50) \
    X (ACAPI_Element_Delete,         33,  99, 256, 141) \
    X (ACAPI_Element_Tool,          426, 193, 451, 245) \
    X (HostSelectElements,          292,  52, 178, 343) \
    X (HostSelectionGet,             66, 283, 376,  36) \
    X (HostElement3DInfo,           117, 367, 232,  34) \
    X (Host3DComponent,             325,  35, 150, 161)

#if SDV_HOST_VERSION == 18
// Picks one of the four numbers in a row of the list: HostRegisterMenu becomes slot 168 here and
// 324 in a host-17 build. The arguments run from the newest version to the oldest, as in the list.
#  define SDV_SLOT_OF(s18, s17, s16, s15) s18
// Has to exceed the largest slot of its column, here 468 for HostAttributeGet, or Slot would read
// past the table.
constexpr int HostTableSlots = 480;
#elif SDV_HOST_VERSION == 17
#  define SDV_SLOT_OF(s18, s17, s16, s15) s17
// The largest slot used in this column is 367, for HostElement3DInfo.
constexpr int HostTableSlots = 375;
#elif SDV_HOST_VERSION == 16
#  define SDV_SLOT_OF(s18, s17, s16, s15) s16
// The largest slot used in this column is 451, for ACAPI_Element_Tool.
constexpr int HostTableSlots = 465;
#else
// Any version other than 18, 17 and 16 ends up here, not just 15.
#  define SDV_SLOT_OF(s18, s17, s16, s15) s15
// The largest slot used in this column is 345, for HostAttributeCount.
constexpr int HostTableSlots = 354;
#endif

// Each row of the list becomes one enumerator whose value is its table index. The enum is scoped
// because the wrappers carry the same names.
enum class HostSlot : int {
#define SDV_SLOT_ENUM(name, s18, s17, s16, s15) name = SDV_SLOT_OF (s18, s17, s16, s15),
    SDV_HOST_OPERATIONS (SDV_SLOT_ENUM)
#undef SDV_SLOT_ENUM
};

// The host's table as it is handed over: one pointer per slot.
struct HostFuncTable {
    // Must stay the only member: anything ahead of it would shift every slot.
    HostFuncPtr slots[HostTableSlots];
};
// Guarantees that slot n lies n pointer sizes from the start; with 8-byte pointers the host-18
// table takes 480 * 8 = 3840 bytes.
static_assert (sizeof (HostFuncTable) == HostTableSlots * sizeof (void*), "table of plain pointers");

// Signatures. Every operation but the two registration calls takes the host
// context first.
namespace HostFn {
// These types repeat the wrappers' names, which the namespace keeps apart. CallSlot casts to them,
// so the compiler cannot check them against the host's functions, and a wrong parameter would show
// only at run time.
typedef GSErrCode (*HostRegisterMenu) (const MenuRegistration* reg);
typedef GSErrCode (*HostRegisterFinish) (Int32 value);
typedef GSErrCode (*HostInstallMenuHandler) (HostContextPtr ctx, Int16 menuStrResID, MenuCommandHandler handler);
typedef GSErrCode (*HostKeepLoaded) (HostContextPtr ctx, bool keep);
typedef GSErrCode (*HostOpenChangeBracket) (HostContextPtr ctx, const void* reserved);
typedef GSErrCode (*HostCloseChangeBracket) (HostContextPtr ctx);
typedef GSErrCode (*HostReportText) (HostContextPtr ctx, const char* text, bool forUser);
typedef GSErrCode (*ACAPI_Environment) (HostContextPtr ctx, Int32 selector, void* par1, void* par2, void* par3);
typedef GSErrCode (*HostInterfaceCall) (HostContextPtr ctx, Int32 selector, void* par1, void* par2, void* par3, void* par4);
typedef GSErrCode (*HostUtilityCall) (HostContextPtr ctx, Int32 selector, void* par1, void* par2);
typedef GSErrCode (*HostAutomateCall) (HostContextPtr ctx, Int32 selector, void* par1, void* par2, void* par3);
typedef GSErrCode (*HostAttributeCount) (HostContextPtr ctx, Int32 typeID, Int32* count);
typedef GSErrCode (*HostAttributeGet) (HostContextPtr ctx, AttributeRecord* attr);
typedef GSErrCode (*HostAttributeDefs) (HostContextPtr ctx, Int32 typeID, Int32 index, AttributeDefs* defs);
typedef GSErrCode (*ACAPI_LibPart_Search) (HostContextPtr ctx, LibPartRecord* part, bool warnIfNotFound, bool reserved);
typedef GSErrCode (*ACAPI_LibPart_Get) (HostContextPtr ctx, LibPartRecord* part);
typedef GSErrCode (*HostLibPartParams) (HostContextPtr ctx, Int32 libInd, double* a, double* b, Int32* addParNum, AddParHandle* addPars);
typedef GSErrCode (*ACAPI_Element_GetDefaults) (HostContextPtr ctx, ElementRecord* element, ElementMemo* memo);
#if SDV_HOST_VERSION >= 17
// Takes three parameters more than the older form, so calling code depends on the host version
// too.
typedef GSErrCode (*HostElementList) (HostContextPtr ctx, Int32 typeID, GS::Array<API_Guid>* guids, Int32 filter, Int32 variation, const API_Guid* parent);
#else
typedef GSErrCode (*HostElementList) (HostContextPtr ctx, Int32 typeID, GS::Array<API_Guid>* guids);
#endif
typedef GSErrCode (*ACAPI_Element_Get) (HostContextPtr ctx, ElementRecord* element, UInt32 mask);
typedef GSErrCode (*ACAPI_Element_GetMemo) (HostContextPtr ctx, const API_Guid* guid, ElementMemo* memo, UInt32 mask);
typedef GSErrCode (*ACAPI_Element_Create) (HostContextPtr ctx, ElementRecord* element, ElementMemo* memo);
// The memo comes before the mask here; in HostChangeElement the mask comes first.
typedef GSErrCode (*HostChangeElements) (HostContextPtr ctx, ElementHead* heads, Int32 count, const ElementRecord* element, const ElementMemo* memo, const ElementRecord* mask);
typedef GSErrCode (*HostChangeElement) (HostContextPtr ctx, ElementRecord* element, const ElementRecord* mask, ElementMemo* memo, UInt32 memoMask, bool withDel);
typedef GSErrCode (*ACAPI_Element_Delete) (HostContextPtr ctx, ElementHead* heads, Int32 count);
typedef GSErrCode (*ACAPI_Element_Tool) (HostContextPtr ctx, ElementHead* heads, Int32 count, Int32 selector, void* param);
typedef GSErrCode (*HostSelectElements) (HostContextPtr ctx, const SelectionItem* items, Int32 count, bool add);
#if SDV_HOST_VERSION >= 18
typedef GSErrCode (*HostSelectionGet) (HostContextPtr ctx, SelectionInfo* info, SelectionItemHandle* items, bool onlyEditable, bool ignorePartial, Int32 reserved);
#else
// One Int32 stands where the host-18 form has two bools and another Int32.
typedef GSErrCode (*HostSelectionGet) (HostContextPtr ctx, SelectionInfo* info, SelectionItemHandle* items, Int32 onlyEditable);
#endif
#if SDV_HOST_VERSION >= 17
// From host 17 on the element is given by its head, before that by type and index.
typedef GSErrCode (*HostElement3DInfo) (HostContextPtr ctx, const ElementHead* head, Elem3DInfo* info);
#else
typedef GSErrCode (*HostElement3DInfo) (HostContextPtr ctx, Int32 typeID, Int32 index, Elem3DInfo* info);
#endif
typedef GSErrCode (*Host3DComponent) (HostContextPtr ctx, Component3D* component);
}

// How the module's two binding functions are exported.
#if defined(_WIN32)
#  define SDV_EXPORT extern "C" __declspec(dllexport)
#else
// Default visibility keeps the functions exported even when the module is built with hidden
// symbols, and extern "C" leaves their names unmangled.
#  define SDV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// The entry record the add-on fills for the host.
typedef GSErrCode (*EntryAddOnInfoFn) (AddOnInfo* info);
typedef GSErrCode (*EntryRegisterMenusFn) (void);
typedef GSErrCode (*EntryInitializeFn) (HostContextPtr ctx);
typedef GSErrCode (*EntryReleaseFn) (void);

// A binary layout shared with the host: reordering or resizing a field would move the ones after
// it.
struct ExportedFuncAddrs {
    Int32                versionTag;
    EntryAddOnInfoFn     addOnInfo;
    EntryRegisterMenusFn registerMenus;
    EntryInitializeFn    initialize;
    EntryReleaseFn       release;
    Int32                versionNumber;
    // The rest of the record the host reserves; the add-on leaves it 0.
#if SDV_HOST_VERSION == 16
    char                 reserved[60 - 6 * 4];
#else
    // With 8-byte pointers the tag and its padding take bytes 0 to 7, the four pointers 8 to 39
    // and the version number 40 to 43. These 72 bytes then end at 116, and alignment rounds the
    // record up to 120.
    char                 reserved[120 - 48];
#endif
};

// For host 16 the six 4-byte fields and 36 reserved bytes make 60.
constexpr Int32 EntryRecordSize = HostVersion == 16 ? 60 : 120;
// The version sits in the upper half and 1 in the lower: host 18 gives 18 * 65536 + 1 = 1179649.
constexpr Int32 EntryVersionTag = (HostVersion << 16) + 1;
constexpr Int32 EntryVersionNumber = HostVersion * 1000;

// Returns nothing, so a failure to fill the record cannot be reported through the result.
typedef void (*GetExportedFuncAddrsFn) (ExportedFuncAddrs* entries);
typedef GSErrCode (*SetImportedFuncAddrsFn) (const HostFuncTable* table);

#endif
