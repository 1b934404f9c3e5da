// The built-in commands of the host's GDL as the stand-in records them:
// 2D and 3D primitives under the current transformation, hotspots with
// their parameter references, value lists, hidden and locked parameters,
// the settings dialog's controls, and the host's requests.
//
// PROJECT2{3} code, angle, method, parts [, background pen] [PARAMETERS ...]
// runs the part's own 3D script (through the setup's 'project') and lays its
// lines and texts into the plan (its hotspots are left out); only the top
// view (code 3) is known. Of the parts bits, 4 gives the fills (a background
// box behind each text, in the background pen) and 8 the edges and texts.
#ifndef GDLCOMMANDS_HPP
#define GDLCOMMANDS_HPP

#include "Gdl.hpp"
#include "GdlEval.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gdl {

// An affine map of 3D space, rows of (x, y, z, translation).
struct Mat {
    double m[12] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 };

    Mat    operator* (const Mat& o) const;
    Point3 Apply (const Point3& p) const;
    Point3 ApplyDir (const Point3& d) const;
    static Mat Translate (double x, double y, double z);
    static Mat Scale (double x, double y, double z);
    static Mat Rotate (int axis, double degrees);
};

struct RecorderSetup {
    const Part*    part = nullptr;
    ParamList*     params = nullptr;            // PARAMETERS writes here in parameter runs
    const Globals* globals = nullptr;
    ScriptKind     run = ScriptKind::TwoD;      // the script this run is for
    bool           firstOccasion = false;       // first run of a RunParameterScript series
    // Runs the 3D script with the PARAMETERS overrides of a PROJECT2{3}.
    std::function<bool (Interp& caller, const std::vector<ArgValue>& overrides, Drawing3D* out)> project;
};

// What one run may record: a script drawing in a loop stops with an error
// instead of filling the host's memory.
constexpr size_t MaxRecorded = 100000;      // drawing primitives
constexpr size_t MaxControls = 10000;       // dialog controls
constexpr Int32  MaxProjections = 16;       // PROJECT2{3} per 2D run

// Text width in millimetres for the stand-in's fonts: 0.6 of the size per
// character (code point), blanks included.
double TextWidthMm (const std::string& text, const TextStyle& style);

class Recorder : public Builtins {
public:
    explicit Recorder (const RecorderSetup& setup);

    bool   Command (Interp& in, const std::string& name, std::vector<ArgValue>& args) override;
    void   Parameter (Interp& in, const std::string& raw, Int32 i1, Int32 i2, const Value& v) override;
    bool   Request (Interp& in, const std::string& function, const std::string& what,
                    const std::string& arg, std::vector<Value>* outputs, double* result) override;
    double TextWidth (Interp& in, const std::string& text) override;
    Int32  TransformCount (Interp& in) override;

    std::vector<Prim2D>              prims2;
    std::vector<Prim3D>              prims3;
    std::string                      model = "SOLID";
    std::map<std::string, ValueList> valueLists;
    std::set<std::string>            hidden, locked;
    UiDialog                         ui;

private:
    RecorderSetup     setup;
    std::vector<Mat>  stack;            // the frame in effect after each transformation
    Mat               current;
    Int32             projections = 0;
    Int32             pen = 1;
    Int32             fill = 0;
    Int32             drawIndex = 0;
    std::map<std::string, TextStyle> styles;
    TextStyle         style;
    Int32             uiPage = 0;
    bool              uiBold = false;

    void   Push (Interp& in, const Mat& m);
    void   Pop (Int32 n);
    void   Record (Interp& in, size_t more = 1);
    Point2 P2 (double x, double y) const;
    Prim2D Base2 (PrimKind k) const;
    Prim3D Base3 (PrimKind k) const;
    std::string ParamNameOf (Interp& in, const ArgValue& a, const char* command);
    bool   Ui (Interp& in, const std::string& name, std::vector<const ArgValue*>& plain, const std::string& tooltip, bool hasTooltip);
    void   Project (Interp& in, std::vector<const ArgValue*>& plain, std::vector<ArgValue>& all);
};

}   // namespace Gdl

#endif
