// The runs the host makes of a part's scripts.
#include "Gdl.hpp"
#include "GdlCommands.hpp"
#include "GdlEval.hpp"
#include "GdlScanner.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>

namespace Gdl {

namespace {

// Runs a part's scripts for the host and returns what they drew, the dialog they built or the
// parameters they changed. A run sets up a Recorder over its own copy of the parameters, primes an
// interpreter with parameters and globals, and then runs the master script and the wanted script
// in the same variables. The parameter script is repeated until the values settle, and
// ChangeParameter and DragHotspot both end in that loop. PROJECT2{3} leads from a recorder back
// into Run3DAt, one level deeper and on the caller's budget. The cache of syntax trees is the
// state shared between calls.
constexpr int MaxProjectDepth = 2;

// Has to come before the scripts run, as it gives them their starting variables.
void Prime (Interp& in, const ParamList& params, const Globals& g)
{
    for (const Parameter& p : params)
        in.SetVar (p.name, p.value);
    in.SetVar ("GLOB_SCALE", Value::Num (g.globScale));
    in.SetVar ("SYMB_MIRRORED", Value::Num (g.symbMirrored));
    in.SetVar ("SYMB_ROTANGLE", Value::Num (g.symbRotangle));
    in.SetVar ("GLOB_EYEPOS_X", Value::Num (g.eyeX));
    in.SetVar ("GLOB_EYEPOS_Y", Value::Num (g.eyeY));
    in.SetVar ("GLOB_EYEPOS_Z", Value::Num (g.eyeZ));
    in.SetVar ("GLOB_TARGPOS_X", Value::Num (g.targX));
    in.SetVar ("GLOB_TARGPOS_Y", Value::Num (g.targY));
    in.SetVar ("GLOB_TARGPOS_Z", Value::Num (g.targZ));
    in.SetVar ("GLOB_CONTEXT", Value::Num (g.context));
    in.SetVar ("GLOB_MODPAR_NAME", Value::Text (g.modparName));
    in.SetVar ("GLOB_UI_BUTTON_ID", Value::Num (g.uiButtonId));
    // These carry the button constants, so a script can compare GLOB_UI_BUTTON_ID with a name.
    in.SetVar ("UI_PREV", Value::Num (UiButton_Prev));
    in.SetVar ("UI_NEXT", Value::Num (UiButton_Next));
    in.SetVar ("UI_FUNCTION", Value::Num (UiButton_Function));
    in.SetVar ("UI_LINK", Value::Num (UiButton_Link));
}

// A script's syntax tree, kept by its text: the host runs the same scripts
// over and over. The cache holds up to 64 texts and starts afresh when full.
// A text that does not parse, or that memory ran out on while it was parsed
// or kept, is not kept: RunSource parses it again and reports the fault as
// the script's error.
bool RunCached (Interp& in, const std::string& source, ScriptKind kind)
{
    // Shared by all runs and changed without a lock, so runs must not overlap on several threads.
    static std::map<std::string, std::shared_ptr<const Program>> cache;
    // Holds the tree for the length of the run: a nested run for PROJECT2{3} may clear the cache
    // while this script is still executing.
    std::shared_ptr<const Program> keep;
    try {
        auto it = cache.find (source);
        if (it != cache.end ()) {
            keep = it->second;
        } else {
            std::shared_ptr<Program> p (new Program);
            ParseError pe;
            if (Parse (source, p.get (), &pe)) {
                if (cache.size () >= 64)
                    cache.clear ();
                cache.emplace (source, p);
                keep = p;
            }
        }
    } catch (const std::bad_alloc&) {
        // Nothing is kept: RunSource below parses and reports it.
    }
    if (keep == nullptr)
        return in.RunSource (source, kind);
    return in.Run (*keep, kind);
}

// The master script runs first in the same variables; its failure stops
// the run, as the script after it would only fail on what is missing.
bool RunWithMaster (Interp& in, const Part& part, ScriptKind kind)
{
    if (!RunCached (in, part.Script (ScriptKind::Master), ScriptKind::Master))
        return false;
    return RunCached (in, part.Script (kind), kind);
}

// The parameter script may run several times in one call, and this keeps a message repeated by
// each pass from being listed again.
void AddMessages (std::vector<Message>* to, const std::vector<Message>& from)
{
    for (const Message& m : from) {
        bool seen = false;
        for (const Message& o : *to)
            seen = seen || (o.script == m.script && o.line == m.line && o.error == m.error && o.text == m.text);
        if (!seen)
            to->push_back (m);
    }
}

// Files a message of the host itself under the parameter script, with the line left at its
// default.
Message HostMessage (const std::string& text, bool error)
{
    Message m;
    m.script = ScriptKind::Parameter;
    m.error = error;
    m.text = text;
    return m;
}

// Declared ahead because Setup's callback calls Run3DAt, which in turn calls Setup.
Drawing3D Run3DAt (const Part& part, const ParamList& params, const Globals& globals, int depth, Int64 budget, Int64* spent);

// One host call (a drawing, a dialog, the runs after a change) has one
// budget of work for all the scripts it runs.
Limits Budget (Int64 left)
{
    Limits l;
    l.maxSteps = left;
    return l;
}

// The recorder gets pointers to the part, parameters and globals, and the callback refers to them
// as well, so all three must outlive it.
RecorderSetup Setup (const Part& part, ParamList* params, const Globals& globals, ScriptKind run, int depth)
{
    RecorderSetup s;
    s.part = &part;
    s.params = params;
    s.globals = &globals;
    s.run = run;
    s.project = [&part, params, &globals, depth] (Interp& caller, const std::vector<ArgValue>& overrides, Drawing3D* out) {
        // A drawing at depth 0 may project one at depth 1, and that one another at depth 2, where
        // a further call is refused.
        if (depth >= MaxProjectDepth)
            caller.Fail ("PROJECT2{3} nested too deeply");
        // Taken when the command runs, so it includes what the script has changed so far; the
        // overrides then touch only this copy.
        ParamList copy = *params;
        for (const ArgValue& o : overrides) {
            std::string error;
            // An array given for a single element is refused without an error text, which is why
            // the message below falls back on the parameter's name.
            bool ok = o.i1 > 0 ? (!o.value.isArray && SetParamElement (&copy, o.refRaw, o.i1, o.i2, o.value.scalar, &error))
                               : SetParamValue (&copy, o.refRaw, o.value, &error);
            if (!ok)
                caller.Fail ("PROJECT2{3} PARAMETERS: " + (error.empty () ? o.refRaw : error));
        }
        // The nested run may use only the steps the caller has left, and what it used is charged
        // back, so nesting cannot stretch the budget.
        Int64 spent = 0;
        *out = Run3DAt (part, copy, globals, depth + 1, caller.StepsLeft (), &spent);
        caller.Spend (spent);
        return true;
    };
    return s;
}

Drawing3D Run3DAt (const Part& part, const ParamList& params, const Globals& globals, int depth, Int64 budget, Int64* spent)
{
    ParamList copy = params;
    Recorder rec (Setup (part, &copy, globals, ScriptKind::ThreeD, depth));
    Interp in (&rec, Budget (budget));
    Prime (in, params, globals);
    // The result is not needed: after a failure the primitives recorded so far are still returned,
    // with the error among the messages.
    RunWithMaster (in, part, ScriptKind::ThreeD);
    if (spent != nullptr)
        *spent = in.Steps ();
    Drawing3D d;
    d.prims = rec.prims3;
    d.model = rec.model;
    d.messages = in.Messages ();
    return d;
}

// Numbers match within 1e-9, as do the closed ends of a range; an open end is compared exactly.
bool InList (const ValueList& l, double v)
{
    for (const Scalar& s : l.values)
        if (!s.isText && std::fabs (s.num - v) < 1e-9)
            return true;
    for (const ValueList::Range& r : l.ranges) {
        bool lo = r.loOpen ? v > r.lo : v >= r.lo - 1e-9;
        bool hi = r.hiOpen ? v < r.hi : v <= r.hi + 1e-9;
        if (lo && hi)
            return true;
    }
    return false;
}

// The value of a range nearest to v, false when the range holds none. An
// open end is not in the range: the nearest inside is the next whole number
// past it for a parameter kept whole, else the next double past it.
bool NearestInRange (const ValueList::Range& r, double v, bool whole, double* nearest)
{
    double lo = r.lo, hi = r.hi;
    if (whole) {
        // An open low end of 2 gives 3, and so does 2.5, open or closed. The 1e-9 keeps a closed
        // end of 2.0000000001 at 2 instead of moving it up to 3.
        lo = r.loOpen ? std::floor (r.lo) + 1.0 : std::ceil (r.lo - 1e-9);
        hi = r.hiOpen ? std::ceil (r.hi) - 1.0 : std::floor (r.hi + 1e-9);
    } else {
        if (r.loOpen)
            lo = std::nextafter (r.lo, HUGE_VAL);
        if (r.hiOpen)
            hi = std::nextafter (r.hi, -HUGE_VAL);
    }
    // A whole-number range from 2 to 3 with both ends open gives lo 3 and hi 2, so it holds
    // nothing. Written as a negation, the test also rejects a NaN bound.
    if (!(lo <= hi))
        return false;
    *nearest = std::max (lo, std::min (hi, v));
    return true;
}

// A value outside its list becomes the nearest listed number or value of a
// range, or the first listed text, as the host does after the parameter
// script.
void ApplyValueList (ParamList* params, const std::string& name, const ValueList& l)
{
    Parameter* p = FindParam (*params, name);
    // Arrays and custom lists are left alone, as is a list whose name is not a parameter.
    if (p == nullptr || p->value.isArray || l.custom)
        return;
    if (p->value.scalar.isText) {
        bool found = false;
        const Scalar* first = nullptr;
        for (const Scalar& s : l.values) {
            if (!s.isText)
                continue;
            if (first == nullptr)
                first = &s;
            found = found || s.text == p->value.scalar.text;
        }
        // A list without any text in it does not restrict a text parameter.
        if (!found && first != nullptr)
            SetParamElement (params, name, 0, 0, *first);
        return;
    }
    double v = p->value.scalar.num;
    if ((l.values.empty () && l.ranges.empty ()) || InList (l, v))
        return;
    bool any = false;
    double best = 0.0;
    auto consider = [&] (double c) {
        // The comparison is strict, so on a tie the earlier candidate stays: for 5 and the values
        // 4 and 6 the result is 4. Single values are offered before ranges.
        if (!any || std::fabs (c - v) < std::fabs (best - v))
            best = c;
        any = true;
    };
    for (const Scalar& s : l.values)
        if (!s.isText)
            consider (s.num);
    bool whole = IsIntegerType (p->type);
    for (const ValueList::Range& r : l.ranges) {
        double c = 0.0;
        if (NearestInRange (r, v, whole, &c))
            consider (c);
    }
    if (any)
        SetParamElement (params, name, 0, 0, Scalar::Num (best));
}

}   // namespace

ParamRun RunParameterScript (const Part& part, const ParamList& params, const Globals& globals)
{
    ParamRun out;
    out.params = params;
    // All passes draw on this one budget; each gets what the pass before it left.
    Int64 left = Limits ().maxSteps;
    for (Int32 run = 1; run <= MaxParamRuns; ++run) {
        // Serves both to prime the variables and, after the pass, to see whether the script or a
        // value list changed anything.
        ParamList before = out.params;
        RecorderSetup s = Setup (part, &out.params, globals, ScriptKind::Parameter, 0);
        s.firstOccasion = run == 1;
        Recorder rec (s);
        Interp in (&rec, Budget (left));
        Prime (in, before, globals);
        bool ok = RunWithMaster (in, part, ScriptKind::Parameter);
        left = in.StepsLeft ();
        AddMessages (&out.messages, in.Messages ());
        // Applied before the comparison below, so a value corrected by its list counts as a change
        // and brings another pass.
        for (const auto& vl : rec.valueLists)
            ApplyValueList (&out.params, vl.first, vl.second);
        // Lists and the hidden and locked states come from the latest pass alone, while messages
        // add up over the passes.
        out.valueLists = rec.valueLists;
        out.hidden = rec.hidden;
        out.locked = rec.locked;
        out.runs = run;
        if (!ok)
            break;
        bool same = before.size () == out.params.size ();
        for (size_t i = 0; same && i < before.size (); ++i)
            same = SameValue (before[i].value, out.params[i].value);
        if (same) {
            out.settled = true;
            break;
        }
        if (run == MaxParamRuns) {
            out.settled = false;
            out.messages.push_back (HostMessage ("warning: the parameter script kept changing parameters", false));
        }
    }
    return out;
}

ParamRun ChangeParameter (const Part& part, const ParamList& params, const Globals& globals,
                          const std::string& name, const Scalar& value, Int32 i, Int32 j)
{
    ParamList changed = params;
    std::string error;
    const Parameter* p = FindParam (params, name);
    // An unknown name or a refused value returns the parameters unchanged with an error, and no
    // script runs.
    if (p == nullptr || !SetParamElement (&changed, name, i, j, value, &error)) {
        ParamRun r;
        r.params = params;
        r.messages.push_back (HostMessage (p == nullptr ? "no parameter " + name : error, true));
        return r;
    }
    // A copy, so the changed parameter's name is set for this call only. It is spelled as in the
    // parameter list, whatever case the caller used.
    Globals g = globals;
    g.modparName = p->name;
    return RunParameterScript (part, changed, g);
}

Drawing2D Run2D (const Part& part, const ParamList& params, const Globals& globals)
{
    // What the script does to its parameters stays in this copy; the caller's list is not touched.
    ParamList copy = params;
    Recorder rec (Setup (part, &copy, globals, ScriptKind::TwoD, 0));
    Interp in (&rec);
    Prime (in, params, globals);
    RunWithMaster (in, part, ScriptKind::TwoD);
    Drawing2D d;
    d.prims = rec.prims2;
    d.messages = in.Messages ();
    return d;
}

Drawing3D Run3D (const Part& part, const ParamList& params, const Globals& globals)
{
    return Run3DAt (part, params, globals, 0, Limits ().maxSteps, nullptr);
}

UiDialog RunUi (const Part& part, const ParamList& params, const Globals& globals)
{
    ParamList copy = params;
    Recorder rec (Setup (part, &copy, globals, ScriptKind::Ui, 0));
    Interp in (&rec);
    Prime (in, params, globals);
    RunWithMaster (in, part, ScriptKind::Ui);
    UiDialog d = rec.ui;
    // Set after the dialog is copied from the recorder, as the messages come from the interpreter.
    d.messages = in.Messages ();
    return d;
}

// An i of 0 accepts any index, and the first match in drawing order wins. The pointer refers into
// the drawing passed in.
const Prim2D* FindMovingHotspot (const std::vector<Prim2D>& drawing, const std::string& name, Int32 i)
{
    for (const Prim2D& p : drawing)
        if (p.kind == PrimKind::Hotspot && p.hotspotType == 2 && !p.paramName.empty () &&
            Upper (p.paramName) == Upper (name) &&
            (i == 0 || p.index1 == i))
            return &p;
    return nullptr;
}

// Projects the target onto the line through the reference and base points and measures from the
// base, positive on the side away from the reference. With an identity frame, base (0, 0),
// reference (-1, 0) and target (2.5, 1) the value is 2.5; the sideways offset drops out.
bool DraggedValue (const std::vector<Prim2D>& drawing, const Prim2D& moving, Point2 target, double* value)
{
    const Prim2D* base = nullptr;
    const Prim2D* ref = nullptr;
    for (const Prim2D& p : drawing) {
        // The triple belongs together by parameter name and both indices, so hotspots of other
        // array elements are passed over.
        if (p.kind != PrimKind::Hotspot || p.paramName != moving.paramName || p.index1 != moving.index1 || p.index2 != moving.index2)
            continue;
        if (p.hotspotType == 1 && base == nullptr)
            base = &p;
        if (p.hotspotType == 3 && ref == nullptr)
            ref = &p;
    }
    if (base == nullptr || ref == nullptr || moving.paramName.empty ())
        return false;
    // Into the moving hotspot's own frame.
    const double* f = moving.frame;
    // Entries 0, 1, 3 and 4 form the 2 by 2 part of the frame, and 2 and 5 its offset. A
    // determinant near zero means the frame cannot be inverted.
    double det = f[0] * f[4] - f[1] * f[3];
    if (std::fabs (det) < 1e-12)
        return false;
    // Undoes the frame, so a scaled drawing still gives the parameter's own length: with scale 2
    // and an x offset of 1, the point (5, 0) becomes (2, 0).
    auto local = [&] (Point2 q) {
        double x = q.x - f[2], y = q.y - f[5];
        return Point2 { (f[4] * x - f[1] * y) / det, (-f[3] * x + f[0] * y) / det };
    };
    Point2 b = local (base->at), r = local (ref->at), t = local (target);
    double dx = b.x - r.x, dy = b.y - r.y;
    double len = std::hypot (dx, dy);
    // Base and reference on the same spot give no direction to measure along.
    if (len < 1e-12)
        return false;
    *value = ((t.x - b.x) * dx + (t.y - b.y) * dy) / len;
    return true;
}

ParamRun DragHotspot (const Part& part, const ParamList& params, const Globals& globals,
                      const std::vector<Prim2D>& drawing, const Prim2D& moving, Point2 target)
{
    double v = 0.0;
    // Whatever stopped the calculation, the parameters come back unchanged with this one error.
    if (!DraggedValue (drawing, moving, target, &v)) {
        ParamRun r;
        r.params = params;
        r.messages.push_back (HostMessage ("hotspot " + Interp::NumberText (moving.unId) + " has no complete editing triple", true));
        return r;
    }
    return ChangeParameter (part, params, globals, moving.paramName, Scalar::Num (v), moving.index1, moving.index2);
}

}   // namespace Gdl
