// The stand-in host: its state, its table of host operations, fault
// injection, and the loader that binds an add-on module.
#ifndef HOST_HPP
#define HOST_HPP

#include "HostFuncs.hpp"
#include "Gdl.hpp"

#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Host {

struct ReportLine {
    std::string text;       // as the add-on passed it (8-bit)
    bool        forUser;
};

struct CallRecord {
    std::string operation;
    std::string selector;   // four characters, or empty
    bool        contextOk;  // the call carried the host's context (true where none is needed)
    GSErrCode   answer = NoError;   // what the operation returned (Answering notes it)
};

struct MenuRecord {
    Int16 menuStrResID;
    Int16 promptStrResID;
    Int32 firstValue;
    Int32 secondValue;
};

struct Fault {
    std::string operation;  // "ACAPI_Environment" or "ACAPI_Environment:GLIB"
    int         nth;        // fails the n-th matching call from now (see Enter); 0 or less: never
    GSErrCode   code;
};

struct Story {
    Int16       index;
    double      level;
    std::string name;
};

struct Layer {
    Int16       index;
    std::string name;
};

// One planar part of a roof's top surface: its outer contour and its holes,
// each an open ring of 3D points.
struct RoofTopPlane {
    std::vector<std::vector<API_Coord3D>> contours;
};

struct Element {
    ElementRecord             record;      // the header holds type, GUID, layer, story and group
    Int32                     index = 0;   // among the elements of its type, from 1 (hosts 15 to 17)
    std::vector<RoofTopPlane> topPlanes;   // roofs: the top surface; the thickness is in the record
    std::vector<API_Coord>    outline;     // walls and fills: the plan outline
    Gdl::ParamList            params;      // library-part objects: their parameter values

    const API_Guid& Guid () const { return record.header.guid; }
    Int32 Type () const { return record.header.typeID; }
};

struct Material {
    Int16       index;
    std::string name;
};

struct BuildingMaterial {
    Int16       index;
    std::string name;
    Int16       surfaceMaterial;
};

struct Composite {
    Int16              index;
    std::string        name;
    std::vector<Int16> skins;              // building material of each skin
};

struct GuidHash {
    size_t operator() (const API_Guid& g) const
    {
        UInt64 a, b;
        std::memcpy (&a, g.bytes, 8);
        std::memcpy (&b, g.bytes + 8, 8);
        return size_t (a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};

// Where each element stands in the project's list, and the highest index of
// each element type. The host's own operations keep it current; for tests
// that edit the list directly, a lookup rebuilds it when the list's length
// no longer matches or the element found is not the one asked for. (A GUID
// changed in place, with the length kept, is not found.)
struct ElementLookup {
    std::unordered_map<API_Guid, size_t, GuidHash> position;
    std::map<Int32, Int32> highestIndex;
};

// The user's project as the host holds it.
struct Project {
    std::vector<Story>        stories;            // in index order; the first may be negative
    Int16                     activeStory = 0;
    std::vector<Layer>        layers;
    std::vector<Material>     materials;
    std::vector<BuildingMaterial> buildingMaterials;
    std::vector<Composite>    composites;
    Int16                     defaultRoofLayer = 1;
    std::vector<Element>      elements;           // in creation order
    ElementLookup             lookup;             // of 'elements'
    std::vector<API_Guid>     selection;
    bool                      groupsSuspended = false;
    std::vector<IO::Location> libraries;          // the active libraries
};

// Everything the host knows; tests and the front end read it.
struct State {
    Project project;
    std::vector<ReportLine> reports;
    std::vector<CallRecord> calls;
    std::vector<MenuRecord> menus;
    bool registrationFinished = false;
    std::map<Int16, MenuCommandHandler> menuHandlers;   // by menu string-list id
    int keepLoadedCalls = 0;
    int rebuiltObjects = 0;                            // 'RPAS' calls that named an element
    // The heads' GUIDs of each 'GRUP' call that got past entry and the
    // parameter check and whose heads all name elements, as they came
    // (calls then refused for fewer than two heads included).
    std::vector<std::vector<API_Guid>> groupCalls;
    int builtRoofModels = 0;                           // times a roof's 3D bodies were (re)built
    int openBrackets = 0;
    int closedBrackets = 0;
    std::vector<std::string> errors;                   // misuse of the host interface
    std::vector<Fault> faults;
    std::vector<std::string> emptySlots;               // operations left out of the table (LeaveSlotEmpty)
};

State& St ();
// A fresh host: empty state, no faults, counters of GSRoot untouched.
void Reset ();

// The table of host operations for this host version.
const HostFuncTable& Table ();
// Leaves an operation out of tables built after the call: its slot keeps
// the stub of every slot without an operation, which answers
// APIERR_NOTSUPPORTED and logs nothing.
void LeaveSlotEmpty (const std::string& operation);
void FailOn (const std::string& operation, int nth, GSErrCode code);

// Building the project (tests and the front end).
void          AddStory (Int16 index, double level, const std::string& name);
void          AddLayer (Int16 index, const std::string& name);
API_Guid      AddElement (Int32 type, Int16 layer = 1, Int16 story = 0);
// A roof of the given top planes and thickness, its pitches taken from the
// planes; its materials go into the element's record afterwards
// (FindElementToChange).
API_Guid      AddRoof (const std::vector<RoofTopPlane>& planes, double thickness = 0.3, Int16 layer = 1, Int16 story = 0);
const Element* FindElement (const API_Guid& guid);
// Call after removing elements from the project's list.
void          ElementsRemoved ();
// The slope of a top plane, radians.
double        PlanePitch (const RoofTopPlane& plane);
Element*      FindElementToChange (const API_Guid& guid);
// A change of an element's record: the bytes the mask marks are taken from
// 'from'; the element's GUID, type, group and (hosts 15 to 17) index stay
// the host's.
void          ApplyMasked (Element* e, const ElementRecord* from, const ElementRecord* mask);
// Gives a roof a basic structure of building material 1 and surface
// materials top 1, sides 2, bottom 3, so that the reader can tell its top
// apart. Only the top is marked overridden: on hosts 17 and 18 the sides and
// the bottom show building material 1's surface instead.
void          GiveRoofDistinctTop (const API_Guid& roof);
void          AddMaterial (Int16 index, const std::string& name);
void          AddBuildingMaterial (Int16 index, const std::string& name, Int16 surfaceMaterial);
void          AddComposite (Int16 index, const std::string& name, const std::vector<Int16>& skins);
void          Select (const std::vector<API_Guid>& guids);
// The host's selection-item type of an element type.
Int32         SelectionItemType (Int32 elementType);

// The context pointer the host hands to the initialisation entry.
HostContextPtr Context ();

// Called by every host operation on entry: logs the call, then returns
// APIERR_NOTINIT (and records a misuse) when the call lacks the host context
// it needs, else the code of an injected fault that falls due, or 0. A fault
// counts only matching calls that carry the context; one call makes at most
// one fault fail, and faults added after that one do not count the call.
GSErrCode Enter (const char* operation, HostContextPtr ctx, Int32 selector = 0, bool needsContext = true);
std::string SelectorText (Int32 selector);
// An error code as the host's interface names it ("APIERR_BADINDEX"), or in
// hex where it has no name.
std::string ErrorText (GSErrCode code);

// Counts calls of an operation (with a selector: only those).
int CallCount (const std::string& operation, const std::string& selector = std::string ());

// An add-on module bound through its two exports.
class Module {
public:
    Module () = default;
    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;
    ~Module ();

    bool Open (const std::string& path, std::string* error);
    void Close ();
    bool IsOpen () const { return handle != nullptr; }
    const std::string& Path () const { return path; }

    // The two exports, called as the host calls them.
    void      GetExportedFuncAddrs (ExportedFuncAddrs* record, size_t recordSize);
    GSErrCode SetImportedFuncAddrs (const HostFuncTable* table);

    // Binds the usual way: entry record, then the host's table, then the
    // module's library parts. False when the record's version is not ours or
    // the module refuses the table.
    bool Bind ();
    const ExportedFuncAddrs& Entries () const { return entries; }

    GSErrCode AddOnInfo (::AddOnInfo* info);
    GSErrCode RegisterMenus ();
    GSErrCode Initialize ();
    GSErrCode Release ();

    GSResModule Resources ();

private:
    void*             handle = nullptr;
    std::string       path;
    ExportedFuncAddrs entries = {};
    GetExportedFuncAddrsFn getExported = nullptr;
    SetImportedFuncAddrsFn setImported = nullptr;
};

// The user chooses a menu command: the handler installed for the command's
// list is called. Returns its result; APIERR_GENERAL when none is installed.
GSErrCode RunMenuCommand (Int16 menuStrResID, Int16 itemIndex = 1);

// The default place of the module of this host version: the build tree's, or
// on Windows the same file name beside the running program.
std::string DefaultModulePath ();

}   // namespace Host

#endif
