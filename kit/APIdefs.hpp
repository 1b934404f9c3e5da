// The host's add-on interface as this add-on sees it: error codes, selectors,
// type numbers and the records exchanged with the host. Record layouts follow
// the host version the module is built for (SDV_HOST_VERSION).
#ifndef APIDEFS_HPP
#define APIDEFS_HPP

#include "GSRoot.hpp"
#include "InputOutput.hpp"

constexpr int HostVersion = SDV_HOST_VERSION;

// ---------------------------------------------------------------- errors
constexpr GSErrCode NoError                          = 0;
constexpr GSErrCode APIERR_GENERAL                   = GSErrCode (0x81060001u);
constexpr GSErrCode APIERR_MEMFULL                   = GSErrCode (0x81060002u);
constexpr GSErrCode APIERR_CANCEL                    = GSErrCode (0x81060003u);
constexpr GSErrCode APIERR_BADID                     = GSErrCode (0x81060065u);
constexpr GSErrCode APIERR_BADINDEX                  = GSErrCode (0x81060066u);
constexpr GSErrCode APIERR_BADNAME                   = GSErrCode (0x81060067u);
constexpr GSErrCode APIERR_BADPARS                   = GSErrCode (0x81060068u);
constexpr GSErrCode APIERR_BADPOLY                   = GSErrCode (0x81060069u);
constexpr GSErrCode APIERR_BADDATABASE               = GSErrCode (0x8106006Au);
constexpr GSErrCode APIERR_BADWINDOW                 = GSErrCode (0x8106006Bu);
constexpr GSErrCode APIERR_BADKEYCODE                = GSErrCode (0x8106006Cu);
constexpr GSErrCode APIERR_BADPLANE                  = GSErrCode (0x8106006Eu);
constexpr GSErrCode APIERR_BADUSERID                 = GSErrCode (0x8106006Fu);
constexpr GSErrCode APIERR_NO3D                      = GSErrCode (0x810600C9u);
constexpr GSErrCode APIERR_NOMORE                    = GSErrCode (0x810600CAu);
constexpr GSErrCode APIERR_NOPLAN                    = GSErrCode (0x810600CBu);
constexpr GSErrCode APIERR_NOLIB                     = GSErrCode (0x810600CCu);
constexpr GSErrCode APIERR_NOLIBSECT                 = GSErrCode (0x810600CDu);
constexpr GSErrCode APIERR_NOSEL                     = GSErrCode (0x810600CEu);
constexpr GSErrCode APIERR_NOTEDITABLE               = GSErrCode (0x810600CFu);
constexpr GSErrCode APIERR_NOUSERDATA                = GSErrCode (0x810600DCu);
constexpr GSErrCode APIERR_MOREUSER                  = GSErrCode (0x810600DDu);
constexpr GSErrCode APIERR_WINDEXIST                 = GSErrCode (0x810600E0u);
constexpr GSErrCode APIERR_WINDNOTEXIST              = GSErrCode (0x810600E1u);
constexpr GSErrCode APIERR_ATTREXIST                 = GSErrCode (0x8106012Du);
constexpr GSErrCode APIERR_DELETED                   = GSErrCode (0x8106012Eu);
constexpr GSErrCode APIERR_LOCKEDLAY                 = GSErrCode (0x8106012Fu);
constexpr GSErrCode APIERR_HIDDENLAY                 = GSErrCode (0x81060130u);
constexpr GSErrCode APIERR_NOTMINE                   = GSErrCode (0x81060132u);
constexpr GSErrCode APIERR_MODULNOTINSTALLED         = GSErrCode (0x81060191u);
constexpr GSErrCode APIERR_MODULCMDNOTSUPPORTED      = GSErrCode (0x81060193u);
constexpr GSErrCode APIERR_MODULCMDVERSNOTSUPPORTED  = GSErrCode (0x81060194u);
constexpr GSErrCode APIERR_NOTINIT                   = GSErrCode (0x81060385u);
constexpr GSErrCode APIERR_NESTING                   = GSErrCode (0x81060386u);
constexpr GSErrCode APIERR_NOTSUPPORTED              = GSErrCode (0x81060387u);
constexpr GSErrCode APIERR_REFUSEDCMD                = GSErrCode (0x81060388u);
constexpr GSErrCode APIERR_REFUSEDPAR                = GSErrCode (0x81060389u);
// A library part whose file the host cannot find (no name of its own).
constexpr GSErrCode APIERR_LIBPART_MISSING           = GSErrCode (0x810603EAu);

// The names the codes above go by in messages; a code not listed has none.
struct ApiErrorNameEntry {
    GSErrCode   code;
    const char* name;
};

inline constexpr ApiErrorNameEntry ApiErrorNames[] = {
    { APIERR_GENERAL, "APIERR_GENERAL" },
    { APIERR_MEMFULL, "APIERR_MEMFULL" },
    { APIERR_CANCEL, "APIERR_CANCEL" },
    { APIERR_BADID, "APIERR_BADID" },
    { APIERR_BADINDEX, "APIERR_BADINDEX" },
    { APIERR_BADNAME, "APIERR_BADNAME" },
    { APIERR_BADPARS, "APIERR_BADPARS" },
    { APIERR_BADPOLY, "APIERR_BADPOLY" },
    { APIERR_BADDATABASE, "APIERR_BADDATABASE" },
    { APIERR_BADWINDOW, "APIERR_BADWINDOW" },
    { APIERR_BADKEYCODE, "APIERR_BADKEYCODE" },
    { APIERR_BADPLANE, "APIERR_BADPLANE" },
    { APIERR_BADUSERID, "APIERR_BADUSERID" },
    { APIERR_NO3D, "APIERR_NO3D" },
    { APIERR_NOMORE, "APIERR_NOMORE" },
    { APIERR_NOPLAN, "APIERR_NOPLAN" },
    { APIERR_NOLIB, "APIERR_NOLIB" },
    { APIERR_NOLIBSECT, "APIERR_NOLIBSECT" },
    { APIERR_NOSEL, "APIERR_NOSEL" },
    { APIERR_NOTEDITABLE, "APIERR_NOTEDITABLE" },
    { APIERR_NOUSERDATA, "APIERR_NOUSERDATA" },
    { APIERR_MOREUSER, "APIERR_MOREUSER" },
    { APIERR_WINDEXIST, "APIERR_WINDEXIST" },
    { APIERR_WINDNOTEXIST, "APIERR_WINDNOTEXIST" },
    { APIERR_ATTREXIST, "APIERR_ATTREXIST" },
    { APIERR_DELETED, "APIERR_DELETED" },
    { APIERR_LOCKEDLAY, "APIERR_LOCKEDLAY" },
    { APIERR_HIDDENLAY, "APIERR_HIDDENLAY" },
    { APIERR_NOTMINE, "APIERR_NOTMINE" },
    { APIERR_MODULNOTINSTALLED, "APIERR_MODULNOTINSTALLED" },
    { APIERR_MODULCMDNOTSUPPORTED, "APIERR_MODULCMDNOTSUPPORTED" },
    { APIERR_MODULCMDVERSNOTSUPPORTED, "APIERR_MODULCMDVERSNOTSUPPORTED" },
    { APIERR_NOTINIT, "APIERR_NOTINIT" },
    { APIERR_NESTING, "APIERR_NESTING" },
    { APIERR_NOTSUPPORTED, "APIERR_NOTSUPPORTED" },
    { APIERR_REFUSEDCMD, "APIERR_REFUSEDCMD" },
    { APIERR_REFUSEDPAR, "APIERR_REFUSEDPAR" },
};

// ---------------------------------------------------------------- selectors
constexpr Int32 SelectorCode (const char (&s)[5])
{
    return Int32 ((UInt32 (UInt8 (s[0])) << 24) | (UInt32 (UInt8 (s[1])) << 16) | (UInt32 (UInt8 (s[2])) << 8) | UInt32 (UInt8 (s[3])));
}

constexpr Int32 Sel_IsSuspendGroup   = SelectorCode ("ISSG");
constexpr Int32 Sel_GetStoryInfo     = SelectorCode ("GSTO");
constexpr Int32 Sel_GetLibraries     = SelectorCode ("GLIB");
constexpr Int32 Sel_AddLibraries     = SelectorCode ("ALIB");
constexpr Int32 Sel_GetPoint         = SelectorCode ("IPOI");
constexpr Int32 Sel_DrawRubberLine   = SelectorCode ("DRLI");
constexpr Int32 Sel_SetUserControl   = SelectorCode ("SUCC");
constexpr Int32 Sel_NeigToElemType   = SelectorCode ("NTOE");
constexpr Int32 Sel_RebuildParams    = SelectorCode ("RPAS");
constexpr Int32 Sel_Redraw           = SelectorCode ("RDRW");
constexpr Int32 Sel_SuspendGroups    = SelectorCode ("SUSP");
constexpr Int32 Sel_Ungroup          = SelectorCode ("UGRP");
constexpr Int32 Sel_Group            = SelectorCode ("GRUP");
constexpr Int32 Sel_ObjectFrame      = SelectorCode ("OFR0");

// ---------------------------------------------------------------- type numbers
enum ElementType : Int32 {
    ElemType_Zombie = 0,
    ElemType_Wall   = 1,
    ElemType_Object = 6,
    ElemType_Roof   = 9,
    ElemType_Fill   = 18,
    ElemType_Marker = 24
};

// Selection-item types as the host reports them.
constexpr Int32 SelItem_Object = 13;
constexpr Int32 SelItem_Roof   = 17;
constexpr Int32 SelType_Elements = 1;

enum AttributeType : Int32 {
    AttrType_Layer            = 2,
    AttrType_Composite        = 5,
    AttrType_Material         = 6,
    AttrType_BuildingMaterial = 18
};

enum Component3DType : Int32 {
    Comp3D_Body     = 1,
    Comp3D_Polygon  = 2,
    Comp3D_PolyEdge = 3,
    Comp3D_Edge     = 4,
    Comp3D_Vertex   = 5,
    Comp3D_Vector   = 6,
    Comp3D_Material = 7
};

constexpr Int32  LibPartType_Object = 4;
constexpr UInt32 MemoMask_All = 0xEFFFFFFFu;
constexpr Int32  UserControl_Pen = 0;
constexpr Int32  UserControl_Layer = 18;

// Library-part parameter types.
enum AddParType : Int32 {
    APIParT_Integer = 1,
    APIParT_Length  = 2,
    APIParT_Angle   = 3,
    APIParT_RealNum = 4,
    APIParT_LightSw = 5,
    APIParT_ColRGB  = 6,
    APIParT_Intens  = 7,
    APIParT_LineTyp = 8,
    APIParT_Mater   = 9,
    APIParT_FillPat = 10,
    APIParT_PenCol  = 11,
    APIParT_CString = 12,
    APIParT_Boolean = 13,
    APIParT_Separator = 14,
    APIParT_Title   = 15
};

// ---------------------------------------------------------------- basic records
struct API_Guid {
    UInt8 bytes[16];
};

inline bool operator== (const API_Guid& a, const API_Guid& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.bytes[i] != b.bytes[i])
            return false;
    return true;
}
inline bool operator!= (const API_Guid& a, const API_Guid& b) { return !(a == b); }

constexpr API_Guid NullGuid = {};
inline bool GuidIsSet (const API_Guid& g) { return g != NullGuid; }

struct API_Coord { double x, y; };
struct API_Coord3D { double x, y, z; };

struct MenuRegistration {
    Int16 menuStrResID;
    Int16 promptStrResID;
    Int32 firstValue;
    Int32 secondValue;
};

struct MenuParams {
    Int16 menuResID;       // the string-list id the command was registered with
    Int16 itemIndex;
    Int32 reserved[4];
};

typedef GSErrCode (*MenuCommandHandler) (const MenuParams* params);

struct AddOnInfo {
    char name[256];
    char description[512];
};

// ---------------------------------------------------------------- elements
struct ElementHead {
    Int32    typeID;
#if SDV_HOST_VERSION <= 17
    Int32    index;        // the host's element index (hosts 15 to 17)
#endif
    API_Guid guid;
    Int16    layer;
    Int16    floorInd;
    Int32    groupId;
    Int32    reserved[4];
};

struct RoofMaterial {
#if SDV_HOST_VERSION >= 17
    Int16 material;
    UInt8 overridden;
    UInt8 pad;
#else
    Int16 material;        // a plain material index (hosts 15 and 16)
#endif
};

constexpr Int32 RoofLevelMax = 16;

struct RoofPart {
    Int32        structure;        // 0 basic, 1 composite
    Int16        buildingMaterial;
    Int16        composite;
    RoofMaterial topMat, sideMat, botMat;
    Int32        roofKind;         // 0 single plane, 1 multi-level
    double       angle;            // pitch of a single-plane roof, radians
    Int16        levelNum;
    double       levelAngle[RoofLevelMax];
    double       thickness;
    char         idText[64];
};

struct WallPart {
    double height;
    double bottomOffset;
    Int32  polyCoordNum;
    Int32  reservedA;
    Int32  mustBeZero;             // the host requires 0 here
};

struct FillPart {
    Int32 polyCoordNum;
};

struct ObjectPart {
    API_Coord pos;
    double    level;               // above the story
    double    angle;
    bool      reflected;
    bool      hostFlag;            // stored beside the reflected flag
    Int32     libInd;
    double    xRatio;              // size along the object's own x axis
    double    yRatio;
    char      name[64];
};

struct MarkerPart {
    Int16       value;
    API_Coord3D point;
};

struct ElementRecord {
    ElementHead header;
    RoofPart    roof;
    WallPart    wall;
    FillPart    fill;
    ObjectPart  object;
    MarkerPart  marker;
};

// Additional (library-part) parameter.
struct AddParRecord {
    Int32 typeID;
    Int32 typeMod;                 // 0 single value, 2 array
    char  name[32];
    Int32 dim1, dim2;
    union {
        double   real;
        UniChar  uStr[1024];       // texts of at most 1024 units with the terminator
        GSHandle array;            // doubles, or back-to-back UTF-16 texts
    } value;
};
typedef AddParRecord** AddParHandle;

struct ElementMemo {
    API_Coord**   coords;          // plan points, numbered from 1
    Int32**       pends;
    AddParHandle  params;
    Int32         paramCount;
};

struct SelectionInfo {
    Int32 typeID;                  // 1 elements
    Int32 sel_nElem;
    Int32 reserved[4];
};

struct SelectionItem {
#if SDV_HOST_VERSION >= 18
    Int32    typeID;
    API_Guid guid;
    Int32    flags;
#else
    Int16    typeID;               // the older hosts' own layout
    Int16    pad;
    Int32    index;
    API_Guid guid;
#endif
};
typedef SelectionItem** SelectionItemHandle;

struct StoryItem {
    Int16  index;
    double level;
    char   name[64];
};

struct StoryInfo {
    Int16       firstStory;
    Int16       lastStory;
    Int16       actStory;
    StoryItem** data;
};

struct LibPartRecord {
    Int32 typeID;
    Int32 index;
    char  ownUnID[128];            // "{main}-{revision}"
    char  docuName[128];
    char  fileLocation[256];
};

struct API_LibraryInfo {
    IO::Location location;
    char name[128];
};

// 'GLIB' of hosts 15 to 17: a count and a handle of locations.
struct LibraryList {
    Int32          count;
    IO::Location** locations;
};

struct AttributeRecord {
    Int32 typeID;
    Int32 index;
    char  name[256];
    Int16 surfaceMaterial;         // building material
    Int16 skinCount;               // composite
};

struct AttributeDefs {
    Int16** skinBuildingMaterials;
    Int32   skinCount;
};

struct Elem3DInfo {
    Int32 values[6];               // [4] first body, [5] last body
};

struct Component3D {
    Int32 typeID;
    Int32 index;
    // body
    Int32 nPgon;
    // polygon
    Int16 material;
    Int32 normalIndex;             // negative: reversed
    Int32 firstPolyEdge, lastPolyEdge;
    // polygon edge
    Int32 edgeRef;                 // 0 ends a contour, negative reversed
    // edge
    Int32 vert1, vert2;
    // vertex, vector
    double x, y, z;
    // material
    char  name[256];
};

struct PointInput {
    char      prompt[256];
    bool      enableQuickSelection;
    Int32     cursorForms[8];
    API_Coord3D pos;
};

struct RubberLine {
    API_Coord3D c1, c2;
    Int32 reserved[4];
};

struct UserControlBinding {
    Int32 controlType;             // 0 pen, 18 layer
    Int16 dialogID;
    Int16 itemID;
};

// What the host hands a rubber-band callback while the cursor moves during
// a point input; the callback returns the result of its drawing.
struct RubberBandInfo {
    API_Coord3D cursor;
    Int32       reserved[4];
};
typedef GSErrCode (*RubberBandProc) (const RubberBandInfo* info);

#endif
