// The stand-in's GDL runner: library parts in our own file format, and the
// runs the host makes of their scripts (parameter script after a change,
// plan and 3D drawing, settings dialog).
//
// Every run starts with the master script in the same variables. A script
// error stops that script (a master script's error, the whole run) and
// becomes a message, never an exception.
// Drawing primitives are in the object's own coordinates: the host's
// placement (position, rotation, mirroring) is not applied.
#ifndef GDL_HPP
#define GDL_HPP

#include "GSRoot.hpp"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gdl {

// ---------------------------------------------------------------- values
struct Scalar {
    bool        isText = false;
    double      num = 0.0;
    std::string text;

    static Scalar Num (double v) { Scalar s; s.num = v; return s; }
    static Scalar Text (const std::string& t) { Scalar s; s.isText = true; s.text = t; return s; }
};

// A number, a text, or a 1-based array of them (dim2 0: one-dimensional).
struct Value {
    bool                isArray = false;
    Scalar              scalar;
    Int32               dim1 = 0;
    Int32               dim2 = 0;
    bool                dynamic = false;
    std::vector<Scalar> cells;          // row by row, dim1 × max (dim2, 1)

    static Value Num (double v) { Value x; x.scalar = Scalar::Num (v); return x; }
    static Value Text (const std::string& t) { Value x; x.scalar = Scalar::Text (t); return x; }
    static Value Array1 (const std::vector<double>& v);
    static Value Array2 (Int32 rows, Int32 cols, const std::vector<double>& rowByRow);
    static Value TextArray (const std::vector<std::string>& v);

    // Element (i) or (i, j) from 1, (i) of a two-dimensional array being
    // (i, 1); null when out of range or not an array.
    const Scalar* At (Int32 i, Int32 j = 0) const;
    Scalar*       At (Int32 i, Int32 j = 0);
    double        NumAt (Int32 i, Int32 j = 0) const;   // 0 when missing or a text
};

// ---------------------------------------------------------------- parts
// Parameter types, numbered as the host's additional-parameter types.
enum class ParType : Int32 {
    Integer = 1, Length = 2, Angle = 3, RealNum = 4, LightSw = 5, ColRGB = 6,
    Intens = 7, LineTyp = 8, Mater = 9, FillPat = 10, PenCol = 11,
    String = 12, Boolean = 13, Separator = 14, Title = 15
};

// Parameter-list flags.
constexpr UInt32 ParFlag_Child  = 0x01;   // indented below the title before it
constexpr UInt32 ParFlag_Bold   = 0x02;
constexpr UInt32 ParFlag_Hidden = 0x04;
constexpr UInt32 ParFlag_08     = 0x08;   // the host's own flag, carried as is

struct Parameter {
    std::string name;
    ParType     type = ParType::RealNum;
    UInt32      flags = 0;
    std::string description;
    Value       value;      // arrays: isArray with their dimensions
};
typedef std::vector<Parameter> ParamList;

enum class ScriptKind : Int32 { Master = 0, TwoD, ThreeD, Parameter, Ui, Property, Count };
const char* ScriptName (ScriptKind kind);

struct Picture {
    Int32                id = 0;
    std::string          format;        // "svg", "pgm", "ppm"
    std::vector<UInt8>   data;
};

struct SubType {
    GS::Guid mainGuid;
    GS::Guid revisionGuid;
};

struct Part {
    GS::Guid             mainGuid;
    GS::Guid             revisionGuid;
    std::vector<SubType> subtypes;
    std::string          fileName;
    std::string          scripts[int (ScriptKind::Count)];   // UTF-8, no byte-order mark
    std::string          comment;
    ParamList            params;
    Picture              preview;
    std::vector<Picture> pictures;

    const std::string& Script (ScriptKind k) const { return scripts[int (k)]; }
    const Picture* FindPicture (Int32 id) const;
};

// Reads a part file of our format (PartFormat.hpp). False with a reason on
// any malformed or truncated content.
bool LoadPart (const UInt8* data, size_t size, Part* part, std::string* error);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, bytes in text order.
std::string GuidText (const GS::Guid& guid);
bool        ParseGuid (const std::string& text, GS::Guid* guid);

// Parameter names compare without regard to case, as in GDL.
const Parameter* FindParam (const ParamList& list, const std::string& name);
Parameter*       FindParam (ParamList& list, const std::string& name);
// Stores a value the way the host stores it for the parameter's type;
// false (list unchanged) when the name, type or index does not fit.
bool SetParamValue (ParamList* list, const std::string& name, const Value& v, std::string* error = nullptr);
bool SetParamElement (ParamList* list, const std::string& name, Int32 i, Int32 j, const Scalar& v, std::string* error = nullptr);
bool SameValue (const Value& a, const Value& b);
// The types whose values the host keeps as whole numbers (rounded when set).
bool IsIntegerType (ParType t);

// ---------------------------------------------------------------- runs
struct Globals {
    double      globScale = 100.0;          // GLOB_SCALE, 1:100
    Int32       symbMirrored = 0;           // SYMB_MIRRORED
    double      symbRotangle = 0.0;         // SYMB_ROTANGLE, degrees
    double      eyeX = 10.0, eyeY = -20.0, eyeZ = 15.0;    // GLOB_EYEPOS_*
    double      targX = 10.0, targY = 5.0, targZ = 0.0;    // GLOB_TARGPOS_*
    Int32       context = 2;                // GLOB_CONTEXT: 1 editor, 2 plan, 3 3D, 4 section, 5 settings
    std::string modparName;                 // GLOB_MODPAR_NAME
    Int32       uiButtonId = 0;             // GLOB_UI_BUTTON_ID
    bool        answersViewRotangle = true; // REQUEST "View_Rotangle"
    double      viewRotangle = 0.0;
    bool        answersFontNames = true;    // REQUEST "FONTNAMES_LIST"
    std::vector<std::string> fontNames = { "Arial", "Arial Narrow", "Courier New", "Times New Roman" };
};

struct Message {
    ScriptKind  script = ScriptKind::Master;
    Int32       line = 0;
    bool        error = false;              // false: PRINT text or a warning
    std::string text;
};
std::string MessageText (const Message& m);   // "2D script, line 12: ..."

struct ValueList {
    std::vector<Scalar> values;
    struct Range { double lo, hi; bool loOpen, hiOpen; };
    std::vector<Range> ranges;
    bool custom = false;
};

struct ParamRun {
    ParamList                        params;
    std::vector<Message>             messages;
    std::map<std::string, ValueList> valueLists;   // by parameter name as listed
    std::set<std::string>            hidden;
    std::set<std::string>            locked;
    Int32                            runs = 0;     // parameter-script runs made
    bool                             settled = true;

    bool HasError () const;
};

// Runs master + parameter script with globals.modparName, then again while
// a run changes parameters (at most MaxParamRuns), applying value lists
// after each; a run that stops on an error is the last.
constexpr Int32 MaxParamRuns = 10;
ParamRun RunParameterScript (const Part& part, const ParamList& params, const Globals& globals);
// The user sets one parameter (an element of it when i > 0): the host stores
// the value and runs the parameter script with that name as GLOB_MODPAR_NAME.
ParamRun ChangeParameter (const Part& part, const ParamList& params, const Globals& globals,
                          const std::string& name, const Scalar& value, Int32 i = 0, Int32 j = 0);

struct Point2 { double x = 0.0, y = 0.0; };
struct Point3 { double x = 0.0, y = 0.0, z = 0.0; };

struct TextStyle {
    std::string name;
    std::string font = "Arial";
    double      size = 2.5;      // millimetres
    Int32       anchor = 1;
    Int32       face = 0;        // 1 bold, 2 italic, 4 underline, 128 strike
};

enum class PrimKind : Int32 { Line, HotLine, Arc, Circle, Poly, Rect, Text, Hotspot };

struct Prim2D {
    PrimKind    kind = PrimKind::Line;
    Int32       pen = 1;
    Int32       drawIndex = 0;
    Point2      a, b;                   // line ends
    Point2      centre;                 // arc, circle
    double      radius = 0.0;
    double      angle1 = 0.0, angle2 = 0.0;   // arc, degrees counter-clockwise, angle2 > angle1
    std::vector<Point2> points;         // poly (arcs as chords), rect corners
    Int32       frameFill = 0, fillType = 0, fillPen = 0, fillBackPen = 0;
    std::string text;                   // text
    TextStyle   style;
    double      textHeight = 0.0;       // model metres
    double      textAngle = 0.0;        // degrees
    Point2      at;                     // text position, hotspot
    Int32       unId = 0;               // hotspot
    std::string paramName;              // editable hotspot: its parameter ("" none)
    Int32       index1 = 0, index2 = 0; // and element
    Int32       hotspotType = 0;        // 1 base, 2 moving, 3 reference (without 128)
    Int32       flags = 0;
    Point2      local;                  // hotspot in the script's frame
    double      frame[6] = { 1, 0, 0, 0, 1, 0 };   // script frame to object: x' = f0 x + f1 y + f2
    bool        projected = false;      // came from PROJECT2{3}
    Int32       projectMethod = 0, projectParts = 0;
};

struct Prim3D {
    PrimKind    kind = PrimKind::Line;  // Line, Text, Hotspot
    Int32       pen = 1;
    Point3      a, b;                   // line ends; text and hotspot position in a
    Point3      xAxis, yAxis;           // text direction and up
    std::string text;
    TextStyle   style;
    Int32       unId = 0;
    std::string paramName;
    Int32       index1 = 0, index2 = 0;
    Int32       hotspotType = 0;
    Int32       flags = 0;
};

struct Drawing2D {
    std::vector<Prim2D>  prims;
    std::vector<Message> messages;
    bool HasError () const;
};

struct Drawing3D {
    std::vector<Prim3D>  prims;
    std::string          model = "SOLID";
    std::vector<Message> messages;
    bool HasError () const;
};

// Runs master + 2D (or 3D) script.
Drawing2D Run2D (const Part& part, const ParamList& params, const Globals& globals);
Drawing3D Run3D (const Part& part, const ParamList& params, const Globals& globals);

// Editable hotspots: the parameter value a moving hotspot takes when dragged
// to 'target' (object coordinates): its distance from the base point along
// the reference-to-base direction, measured in the script's frame. False when
// the triple is incomplete, the moving hotspot's frame is singular or base
// and reference coincide.
bool DraggedValue (const std::vector<Prim2D>& drawing, const Prim2D& moving, Point2 target, double* value);
// The moving hotspot of the triple that edits (name, i), i 0 for any
// element; or null.
const Prim2D* FindMovingHotspot (const std::vector<Prim2D>& drawing, const std::string& name, Int32 i = 0);
// The user drags a moving hotspot: the host stores the value and runs the
// parameter script. Where DraggedValue gives no value, a run with one error
// message and the parameters unchanged.
ParamRun DragHotspot (const Part& part, const ParamList& params, const Globals& globals,
                      const std::vector<Prim2D>& drawing, const Prim2D& moving, Point2 target);

// ---------------------------------------------------------------- settings dialog
enum class UiKind : Int32 { InField, OutField, Button, PictButton, Pict, Separator, GroupBox };
// Button types, as the UI_PREV, UI_NEXT, UI_FUNCTION and UI_LINK constants.
constexpr Int32 UiButton_Prev = 1, UiButton_Next = 2, UiButton_Function = 3, UiButton_Link = 4;

struct UiEntry {
    Int32       image = 0;
    std::string text;
    Scalar      value;
};

struct UiControl {
    UiKind      kind = UiKind::OutField;
    Int32       page = 0;               // 0: before any UI_PAGE
    Int32       x = 0, y = 0, w = 0, h = 0;
    std::string name;                   // in-field: its parameter
    std::string text;                   // out-field text, button text, in-field description
    Int32       buttonType = 0;
    Int32       id = 0;                 // function button id
    std::string url;
    Int32       picture = 0;
    Int32       method = 0;             // UI_INFIELD{3}: 2 pop-up with icons, 5 picture toggle, 7 check box
    Int32       images = 0;
    std::vector<UiEntry> entries;
    Int32       flags = 0;
    bool        bold = false;
    std::string tooltip;
};

struct UiDialog {
    std::string            title;
    Int32                  currentPage = 0;
    std::vector<UiControl> controls;
    std::vector<Message>   messages;
    bool HasError () const;
    std::vector<const UiControl*> Page (Int32 page) const;
};

UiDialog RunUi (const Part& part, const ParamList& params, const Globals& globals);

}   // namespace Gdl

#endif
