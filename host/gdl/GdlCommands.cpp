/*
 * Carries out the commands of GDL scripts by turning their arguments into drawing primitives,
 * dialog controls and parameter changes. Recorder::Command matches the command name, checks the
 * argument count, reads the values and appends a result; names starting with UI_ go on to Ui, and
 * PROJECT2{3} goes to Project, which flattens a finished 3D drawing into 2D primitives. Pen, fill,
 * style, dialog page and the current transformation persist between commands and are copied into
 * what is recorded, so the order of commands decides the result. Mistakes in a script are reported
 * through Interp::Fail, and the code after such a call relies on it not returning.
 */
#include "GdlCommands.hpp"

#include <algorithm>
#include <cmath>

namespace Gdl {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180.0;
constexpr double ArcStepDeg = 5.0;      // chord step of arcs inside polygons

double Deg (double rad)
{
    return rad / DegToRad;
}

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3). The value is clamped before the cast
// because converting an out-of-range double to an integer is undefined; infinities and NaN give 0.
Int32 ToInt (double v)
{
    if (!std::isfinite (v))
        return 0;
    return Int32 (std::max (-2147483648.0, std::min (2147483647.0, std::round (v))));
}

// Changes ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass through intact.
std::string Lower (const std::string& s)
{
    std::string l = s;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z')
            c = char (c - 'A' + 'a');
    return l;
}

// Plain (expression) arguments of a command, apart from its keyword parts.
std::vector<const ArgValue*> Plain (const std::vector<ArgValue>& args)
{
    // The pointers lead into args, so args must not grow or shrink while they are in use.
    // Positions in this list count expressions only; keyword parts such as ranges and tooltips do
    // not shift them.
    std::vector<const ArgValue*> out;
    for (const ArgValue& a : args)
        if (a.kind == ArgKind::Expr)
            out.push_back (&a);
    return out;
}

// Must run before arguments are read by position, since Num and Int index the list without a check
// of their own. An upper limit above 1000 stands for an open-ended list and is worded "or more".
void Need (Interp& in, const std::vector<const ArgValue*>& a, size_t lo, size_t hi, const std::string& name)
{
    if (a.size () < lo || a.size () > hi)
        in.Fail (name + " takes " + Interp::NumberText (double (lo)) +
                 (hi == lo ? "" : hi > 1000 ? " or more" : " to " + Interp::NumberText (double (hi))) + " arguments, not " +
                 Interp::NumberText (double (a.size ())));
}

double Num (Interp& in, const std::vector<const ArgValue*>& a, size_t i, const std::string& name)
{
    return ScalarNum (in, a[i]->value, name.c_str ());
}

Int32 Int (Interp& in, const std::vector<const ArgValue*>& a, size_t i, const std::string& name)
{
    return ToInt (Num (in, a, i, name));
}

// An array gives an empty text instead of an error; a number is written out by NumberText.
std::string TextOf (const Value& v)
{
    if (v.isArray)
        return std::string ();
    return v.scalar.isText ? v.scalar.text : Interp::NumberText (v.scalar.num);
}

}   // namespace

// ---------------------------------------------------------------- matrices
Mat Mat::operator* (const Mat& o) const
{
    // The matrix holds three rows of four, with an implied last row 0 0 0 1; that is why the
    // translation column adds this matrix's own m[i * 4 + 3]. The product applies o first, then
    // this: Translate (1, 0, 0) * Scale (2, 2, 2) takes x = 3 to 2 * 3 + 1 = 7.
    Mat r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k)
                s += m[i * 4 + k] * o.m[k * 4 + j];
            r.m[i * 4 + j] = s + (j == 3 ? m[i * 4 + 3] : 0.0);
        }
    }
    return r;
}

Point3 Mat::Apply (const Point3& p) const
{
    return Point3 { m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3],
                    m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7],
                    m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11] };
}

// Leaves the translation column out, because a direction has no position. The length is not
// normalised, so scaling shows in the result.
Point3 Mat::ApplyDir (const Point3& d) const
{
    return Point3 { m[0] * d.x + m[1] * d.y + m[2] * d.z,
                    m[4] * d.x + m[5] * d.y + m[6] * d.z,
                    m[8] * d.x + m[9] * d.y + m[10] * d.z };
}

// Sets the translation column alone and so depends on a default Mat being the identity, as Scale,
// Rotate and the empty stack in Pop do.
Mat Mat::Translate (double x, double y, double z)
{
    Mat r;
    r.m[3] = x;
    r.m[7] = y;
    r.m[11] = z;
    return r;
}

Mat Mat::Scale (double x, double y, double z)
{
    Mat r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Axis 0, 1, 2 is x, y, z. Taking the next two axes in cyclic order gives the same turning sense
// about each of them: for axis 2 the plane is x, y, and 90 degrees takes (1, 0) to (0, 1).
Mat Mat::Rotate (int axis, double degrees)
{
    double c = std::cos (degrees * DegToRad), s = std::sin (degrees * DegToRad);
    Mat r;
    int a = (axis + 1) % 3, b = (axis + 2) % 3;   // the plane turned
    r.m[a * 4 + a] = c;
    r.m[a * 4 + b] = -s;
    r.m[b * 4 + a] = s;
    r.m[b * 4 + b] = c;
    return r;
}

// An estimate, not a font measurement: each character counts as 0.6 of the style's size, so four
// letters at 2.5 mm give 6 mm. UTF-8 continuation bytes (binary 10xxxxxx) are skipped so that an
// accented letter counts once.
double TextWidthMm (const std::string& text, const TextStyle& st)
{
    size_t letters = 0;
    for (char c : text)
        if ((static_cast<unsigned char> (c) & 0xC0) != 0x80)
            ++letters;
    return double (letters) * st.size * 0.6;
}

// ---------------------------------------------------------------- recorder
Recorder::Recorder (const RecorderSetup& s) : setup (s)
{
    style.name = "";
}

// The stack holds accumulated matrices, not the single steps, so Pop can restore a frame without
// inverting anything. The new step is multiplied on the right and therefore acts in the frame
// already set: ADD2 1, 0 followed by MUL2 2, 2 puts x = 3 at 7.
void Recorder::Push (Interp& in, const Mat& m)
{
    if (stack.size () >= 100000)
        in.Fail ("too many transformations in effect");
    current = current * m;
    stack.push_back (current);
}

// Takes off at most what is there; zero or a negative count does nothing. With the stack empty the
// frame returns to the identity. DEL checks its count beforehand, so the clamping does not hide a
// script's mistake there.
void Recorder::Pop (Int32 n)
{
    if (n <= 0)
        return;
    size_t k = std::min (stack.size (), size_t (n));
    stack.resize (stack.size () - k);
    current = stack.empty () ? Mat () : stack.back ();
}

// Checks that there is room for 'more' items and stores nothing itself, so it has to come before
// the push_back. Dialog controls have their own limit; 2D and 3D primitives share one.
void Recorder::Record (Interp& in, size_t more)
{
    if (setup.run == ScriptKind::Ui) {
        if (ui.controls.size () + more > MaxControls)
            in.Fail ("too many dialog controls");
    } else if (prims2.size () + prims3.size () + more > MaxRecorded) {
        in.Fail ("too many drawing primitives");
    }
}

// Takes the point at z = 0 and drops the z that results, so a rotation about x or y foreshortens
// the 2D drawing.
Point2 Recorder::P2 (double x, double y) const
{
    Point3 p = current.Apply (Point3 { x, y, 0.0 });
    return Point2 { p.x, p.y };
}

// Copies the pen and draw index in effect now; a later PEN or DRAWINDEX leaves recorded primitives
// as they are.
Prim2D Recorder::Base2 (PrimKind k) const
{
    Prim2D p;
    p.kind = k;
    p.pen = pen;
    p.drawIndex = drawIndex;
    return p;
}

Prim3D Recorder::Base3 (PrimKind k) const
{
    Prim3D p;
    p.kind = k;
    p.pen = pen;
    return p;
}

// Counts the entries Push has made that are still in effect, which is also the largest count DEL
// accepts.
Int32 Recorder::TransformCount (Interp&)
{
    return Int32 (stack.size ());
}

double Recorder::TextWidth (Interp&, const std::string& text)
{
    return TextWidthMm (text, style);
}

// False means the request has no answer, and outputs and result are then left untouched. On
// success the answer is appended to outputs and result is 1, or the number of names for the font
// list. Request names compare without regard to case.
bool Recorder::Request (Interp&, const std::string& function, const std::string& what, const std::string& arg,
                        std::vector<Value>* outputs, double* result)
{
    const Globals& g = *setup.globals;
    std::string w = Lower (what);
    if (function == "APPLICATION_QUERY") {
        // Answered in a parameter-script run only; other runs fall through to false.
        if (w == "parameter_script" && Lower (arg) == "firstoccasion_in_progress" && setup.run == ScriptKind::Parameter) {
            outputs->push_back (Value::Num (setup.firstOccasion ? 1.0 : 0.0));
            *result = 1.0;
            return true;
        }
        return false;
    }
    if (w == "view_rotangle") {
        if (!g.answersViewRotangle)
            return false;
        outputs->push_back (Value::Num (g.viewRotangle));
        *result = 1.0;
        return true;
    }
    if (w == "height_of_style") {
        // Styles are stored under their upper-case names by DEFINE STYLE, so the lookup has to
        // fold the case in the same way. The height returned is the style's size in millimetres.
        auto it = styles.find (Upper (arg));
        if (it == styles.end ())
            return false;
        outputs->push_back (Value::Num (it->second.size));
        *result = 1.0;
        return true;
    }
    if (w == "fontnames_list") {
        // An empty font list counts as no answer, so a successful request has a result of at least
        // 1.
        if (!g.answersFontNames || g.fontNames.empty ())
            return false;
        outputs->push_back (Value::TextArray (g.fontNames));
        *result = double (g.fontNames.size ());
        return true;
    }
    return false;
}

// Writes a script's parameter change into the run's own list. Other kinds of run ignore the
// statement without a message. An index i1 above 0 means a single element; otherwise the whole
// value is replaced.
void Recorder::Parameter (Interp& in, const std::string& raw, Int32 i1, Int32 i2, const Value& v)
{
    if (setup.run != ScriptKind::Parameter || setup.params == nullptr)
        return;
    std::string error;
    bool ok = i1 > 0 ? (!v.isArray && SetParamElement (setup.params, raw, i1, i2, v.scalar, &error))
                     : SetParamValue (setup.params, raw, v, &error);
    // When an array is offered for one element, SetParamElement is not called and error stays
    // empty, so the message for that case is made here.
    if (!ok)
        in.Fail ("PARAMETERS: " + (error.empty () ? raw + " takes no array element" : error));
}

// Returns the name as the parameter list spells it, not as the script wrote it, so that later
// lookups by the hotspot's paramName see one spelling. An expression that is not a reference
// fails, since there would be nothing to store a dragged value in.
std::string Recorder::ParamNameOf (Interp& in, const ArgValue& a, const char* command)
{
    if (!a.isRef)
        in.Fail (std::string (command) + ": the edited value must be a parameter");
    const Gdl::Parameter* p = FindParam (setup.part->params, a.refName);
    if (p == nullptr)
        in.Fail (std::string (command) + ": " + a.refRaw + " is not a parameter");
    return p->name;
}

// Returns false when the name is not a command handled here. Branches read and check their
// arguments before they record, so a command that fails on its arguments adds no primitive.
bool Recorder::Command (Interp& in, const std::string& name, std::vector<ArgValue>& args)
{
    std::vector<const ArgValue*> a = Plain (args);
    std::string tooltip;
    bool hasTooltip = false;
    // With several tooltips the last one counts. The flag is kept apart from the text so that an
    // empty tooltip on the wrong command is still reported by Ui.
    for (const ArgValue& x : args) {
        if (x.kind == ArgKind::Tooltip) {
            tooltip = TextOf (x.value);
            hasTooltip = true;
        }
    }
    if (name.compare (0, 3, "UI_") == 0)
        return Ui (in, name, a, tooltip, hasTooltip);

    // ------------------------------------------------ attributes and frames
    if (name == "PEN") {
        Need (in, a, 1, 1, name);
        pen = Int (in, a, 0, name);
        return true;
    }
    if (name == "FILL") {
        Need (in, a, 1, 1, name);
        fill = Int (in, a, 0, name);
        return true;
    }
    if (name == "DRAWINDEX") {
        Need (in, a, 1, 1, name);
        drawIndex = Int (in, a, 0, name);
        return true;
    }
    if (name == "MODEL") {
        Need (in, a, 1, 1, name);
        model = TextOf (a[0]->value);
        return true;
    }
    if (name == "DEFINE STYLE") {
        Need (in, a, 5, 5, name);
        TextStyle st;
        st.name = ScalarText (in, a[0]->value, "DEFINE STYLE");
        st.font = ScalarText (in, a[1]->value, "DEFINE STYLE");
        st.size = Num (in, a, 2, name);
        st.anchor = Int (in, a, 3, name);
        st.face = Int (in, a, 4, name);
        // Project relies on this range when it splits the anchor into a column and a row of a
        // three by three grid.
        if (st.anchor < 1 || st.anchor > 9)
            in.Fail ("DEFINE STYLE: anchor " + Interp::NumberText (st.anchor) + " is not 1 to 9");
        styles[Upper (st.name)] = st;
        return true;
    }
    if (name == "SET STYLE") {
        Need (in, a, 1, 1, name);
        std::string n = ScalarText (in, a[0]->value, "SET STYLE");
        auto it = styles.find (Upper (n));
        if (it == styles.end ())
            in.Fail ("SET STYLE: no style " + n);
        // This is a copy: defining the style again later does not alter the current style until
        // the next SET STYLE.
        style = it->second;
        return true;
    }
    if (name == "ADD2" || name == "MUL2") {
        Need (in, a, 2, 2, name);
        double x = Num (in, a, 0, name), y = Num (in, a, 1, name);
        Push (in, name == "ADD2" ? Mat::Translate (x, y, 0) : Mat::Scale (x, y, 1));
        return true;
    }
    if (name == "ROT2" || name == "ROTX" || name == "ROTY" || name == "ROTZ") {
        Need (in, a, 1, 1, name);
        // ROT2 turns about z, the same as ROTZ.
        int axis = name == "ROTX" ? 0 : name == "ROTY" ? 1 : 2;
        Push (in, Mat::Rotate (axis, Num (in, a, 0, name)));
        return true;
    }
    if (name == "ADD" || name == "MUL") {
        Need (in, a, 3, 3, name);
        double x = Num (in, a, 0, name), y = Num (in, a, 1, name), z = Num (in, a, 2, name);
        Push (in, name == "ADD" ? Mat::Translate (x, y, z) : Mat::Scale (x, y, z));
        return true;
    }
    if (name == "ADDX" || name == "ADDY" || name == "ADDZ" || name == "MULX" || name == "MULY" || name == "MULZ") {
        Need (in, a, 1, 1, name);
        double v = Num (in, a, 0, name);
        // The fourth letter names the axis and the first tells ADD from MUL. The other two axes
        // get the neutral value, 0 for a shift and 1 for a scale.
        char axis = name[3];
        if (name[0] == 'A')
            Push (in, Mat::Translate (axis == 'X' ? v : 0, axis == 'Y' ? v : 0, axis == 'Z' ? v : 0));
        else
            Push (in, Mat::Scale (axis == 'X' ? v : 1, axis == 'Y' ? v : 1, axis == 'Z' ? v : 1));
        return true;
    }
    if (name == "DEL") {
        Need (in, a, 1, 1, name);
        Int32 n = Int (in, a, 0, name);
        // Stricter than Pop: DEL 3 with two transformations in effect is an error here, where Pop
        // would quietly remove two.
        if (n < 0 || size_t (n) > stack.size ())
            in.Fail ("DEL " + Interp::NumberText (n) + ": only " + Interp::NumberText (double (stack.size ())) + " transformations in effect");
        Pop (n);
        return true;
    }
    if (name == "DEL TOP") {
        Pop (Int32 (stack.size ()));
        return true;
    }

    // ------------------------------------------------ 2D
    if (name == "LINE2" || name == "HOTLINE2" || name == "RECT2") {
        Need (in, a, 4, 4, name);
        double x1 = Num (in, a, 0, name), y1 = Num (in, a, 1, name), x2 = Num (in, a, 2, name), y2 = Num (in, a, 3, name);
        Prim2D p = Base2 (name == "LINE2" ? PrimKind::Line : name == "HOTLINE2" ? PrimKind::HotLine : PrimKind::Rect);
        // The four corners are transformed one by one because a rotated frame leaves a rectangle
        // whose sides no longer follow the axes; two opposite corners would not describe it.
        if (p.kind == PrimKind::Rect) {
            p.points = { P2 (x1, y1), P2 (x2, y1), P2 (x2, y2), P2 (x1, y2) };
        } else {
            p.a = P2 (x1, y1);
            p.b = P2 (x2, y2);
        }
        Record (in);
        prims2.push_back (p);
        return true;
    }
    if (name == "CIRCLE2" || name == "ARC2") {
        Need (in, a, name == "ARC2" ? 5 : 3, name == "ARC2" ? 5 : 3, name);
        double x = Num (in, a, 0, name), y = Num (in, a, 1, name), r = Num (in, a, 2, name);
        Prim2D p = Base2 (name == "ARC2" ? PrimKind::Arc : PrimKind::Circle);
        p.centre = P2 (x, y);
        // The determinant is the factor by which the frame changes areas, so its root scales the
        // radius: MUL2 2, 2 gives 4 and doubles it. Under unequal scaling a circle is still
        // stored, with the area of the true ellipse. A negative determinant means the frame
        // mirrors.
        double det = current.m[0] * current.m[5] - current.m[1] * current.m[4];
        p.radius = std::fabs (r) * std::sqrt (std::fabs (det));
        if (p.kind == PrimKind::Arc) {
            double a1 = Num (in, a, 3, name), a2 = Num (in, a, 4, name);
            // Brings the sweep into the range above 0 up to 360, counter-clockwise. From 350 to 10
            // the difference is -340, which becomes 20; equal angles give 0, which becomes a full
            // circle.
            double sweep = a2 - a1;
            if (sweep >= 360.0)
                sweep = 360.0;
            else {
                sweep = std::fmod (sweep, 360.0);
                if (sweep <= 0.0)
                    sweep += 360.0;
            }
            Point2 s = P2 (x + r * std::cos (a1 * DegToRad), y + r * std::sin (a1 * DegToRad));
            Point2 e = P2 (x + r * std::cos ((a1 + sweep) * DegToRad), y + r * std::sin ((a1 + sweep) * DegToRad));
            // The start angle is measured on transformed points, so it includes the frame's
            // rotation. Under MUL2 -1, 1 an arc from 0 to 90 has its end at 90 and its start at
            // 180; starting from the end and adding the sweep gives 90 to 180, still
            // counter-clockwise.
            Point2 from = det < 0 ? e : s;   // a mirrored arc runs the other way
            p.angle1 = Deg (std::atan2 (from.y - p.centre.y, from.x - p.centre.x));
            // atan2 can return negative angles; this moves the start into 0 to 360. The end may
            // then pass 360, which keeps angle2 above angle1.
            if (p.angle1 < 0)
                p.angle1 += 360.0;
            p.angle2 = p.angle1 + sweep;
        }
        Record (in);
        prims2.push_back (p);
        return true;
    }
    if (name == "POLY2" || name == "POLY2_B") {
        // Number of arguments before the points: count and frame/fill for POLY2, and the fill pen
        // and background pen as well for POLY2_B.
        size_t head = name == "POLY2" ? 2 : 4;
        if (a.size () < head)
            Need (in, a, head, head, name);
        Int32 n = Int (in, a, 0, name);
        // The count must match exactly: POLY2 with 3 points needs 2 + 9 = 11 arguments. Testing n
        // < 1 first keeps a negative count from wrapping when it is converted to size_t.
        if (n < 1 || a.size () != head + 3 * size_t (n))
            in.Fail (name + ": " + Interp::NumberText (n) + " points need " + Interp::NumberText (double (head + 3 * size_t (std::max (n, 0)))) + " arguments");
        Prim2D p = Base2 (PrimKind::Poly);
        p.frameFill = Int (in, a, 1, name);
        p.fillType = fill;
        p.fillPen = head == 4 ? Int (in, a, 2, name) : pen;
        p.fillBackPen = head == 4 ? Int (in, a, 3, name) : 0;
        // Points stay in the script's frame until the outline is complete. Arcs need their centre
        // and last point untransformed, and chords transformed afterwards follow unequal scaling
        // correctly.
        std::vector<Point2> local;
        Point2 centre;
        for (Int32 k = 0; k < n; ++k) {
            size_t at = head + 3 * size_t (k);
            double x = Num (in, a, at, name), y = Num (in, a, at + 1, name);
            Int32 s = Int (in, a, at + 2, name);
            // Drops the last two digits, so 901 counts as 900 and 4001 as 4000. Anything below 100
            // is a plain point.
            Int32 code = s >= 100 ? s / 100 * 100 : 0;
            // Sets the centre for the arcs that follow and adds no point itself. Without it the
            // centre is the origin.
            if (code == 900) {
                centre = Point2 { x, y };
            } else if (code == 4000) {
                // Full circle of radius x, or an arc of y degrees from the last point.
                double r = 0.0, start = 0.0, sweep = y;
                // An arc with no point before it has no start, so it is also drawn as a full
                // circle of radius x. The small tolerance lets a sweep that rounding left just
                // under 360 count as full.
                if (std::fabs (y) >= 360.0 - 1e-9 || local.empty ()) {
                    r = std::fabs (x);
                    sweep = 360.0;
                    local.push_back (Point2 { centre.x + r, centre.y });
                } else {
                    // The last point fixes both radius and start angle, so x is not used here.
                    // That point is already in the outline, and the loop below starts at the first
                    // chord's end.
                    Point2 last = local.back ();
                    r = std::hypot (last.x - centre.x, last.y - centre.y);
                    start = std::atan2 (last.y - centre.y, last.x - centre.x) / DegToRad;
                }
                if (std::fabs (sweep) > 3600.0)
                    in.Fail (name + ": an arc of " + Interp::NumberText (sweep) + " degrees");
                // Rounds up so that no chord spans more than the step: 90 degrees give 18 chords,
                // 92 give 19. The minimum of one keeps a zero sweep from dividing by zero. A
                // negative sweep runs clockwise.
                int steps = std::max (1, int (std::ceil (std::fabs (sweep) / ArcStepDeg)));
                for (int t = 1; t <= steps; ++t) {
                    double ang = (start + sweep * t / steps) * DegToRad;
                    local.push_back (Point2 { centre.x + r * std::cos (ang), centre.y + r * std::sin (ang) });
                }
            } else if (code == 0) {
                local.push_back (Point2 { x, y });
            } else {
                in.Fail (name + ": status code " + Interp::NumberText (s) + " is not supported");
            }
        }
        for (const Point2& q : local)
            p.points.push_back (P2 (q.x, q.y));
        Record (in);
        prims2.push_back (p);
        return true;
    }
    if (name == "TEXT2") {
        Need (in, a, 3, 3, name);
        Prim2D p = Base2 (PrimKind::Text);
        p.at = P2 (Num (in, a, 0, name), Num (in, a, 1, name));
        p.text = TextOf (a[2]->value);
        p.style = style;
        // Paper millimetres become model metres through the drawing scale: 2.5 mm at 1:100 gives
        // 2.5 * 100 / 1000 = 0.25 m.
        p.textHeight = style.size * setup.globals->globScale / 1000.0;
        // The first matrix column is where the frame's x axis points, so the text follows the
        // frame's rotation.
        p.textAngle = Deg (std::atan2 (current.m[4], current.m[0]));
        Record (in);
        prims2.push_back (p);
        return true;
    }
    if (name == "HOTSPOT2" || name == "HOTSPOT") {
        bool three = name == "HOTSPOT";
        size_t first = three ? 3 : 2;
        Need (in, a, first, first + 4, name);
        // The optional arguments are the id, the parameter reference and the hotspot type, in that
        // order. An id alone is accepted; a reference without its type is not, since its role in
        // the editing would be unknown.
        if (a.size () == first + 2)
            in.Fail (name + ": a parameter reference needs its hotspot type");
        double x = Num (in, a, 0, name), y = Num (in, a, 1, name), z = three ? Num (in, a, 2, name) : 0.0;
        Int32 unId = a.size () > first ? Int (in, a, first, name) : 0;
        std::string param;
        Int32 i1 = 0, i2 = 0, flags = 0;
        if (a.size () >= first + 3) {
            param = ParamNameOf (in, *a[first + 1], name.c_str ());
            i1 = a[first + 1]->i1;
            i2 = a[first + 1]->i2;
            flags = Int (in, a, first + 2, name);
        }
        if (three) {
            Prim3D p = Base3 (PrimKind::Hotspot);
            p.a = current.Apply (Point3 { x, y, z });
            p.unId = unId;
            p.paramName = param;
            p.index1 = i1;
            p.index2 = i2;
            p.flags = flags;
            // The type without the 128 bit: flags of 130 give type 2, a moving hotspot. The full
            // number stays in flags.
            p.hotspotType = flags & 0x7F;
            Record (in);
            Record (in);
        prims3.push_back (p);
        } else {
            Prim2D p = Base2 (PrimKind::Hotspot);
            p.at = P2 (x, y);
            p.local = Point2 { x, y };
            // Takes the x and y columns and the translation of the first two rows; the z column is
            // left out because the hotspot lies at z = 0. Stored with the local point, this lets a
            // drag be measured in the script's frame after the script has ended.
            const double f[6] = { current.m[0], current.m[1], current.m[3], current.m[4], current.m[5], current.m[7] };
            std::copy (f, f + 6, p.frame);
            p.unId = unId;
            p.paramName = param;
            p.index1 = i1;
            p.index2 = i2;
            p.flags = flags;
            p.hotspotType = flags & 0x7F;
            Record (in);
        prims2.push_back (p);
        }
        return true;
    }
    if (name == "PROJECT2{3}") {
        Project (in, a, args);
        return true;
    }

    // ------------------------------------------------ 3D
    if (name == "LIN_") {
        Need (in, a, 6, 6, name);
        Prim3D p = Base3 (PrimKind::Line);
        p.a = current.Apply (Point3 { Num (in, a, 0, name), Num (in, a, 1, name), Num (in, a, 2, name) });
        p.b = current.Apply (Point3 { Num (in, a, 3, name), Num (in, a, 4, name), Num (in, a, 5, name) });
        Record (in);
        prims3.push_back (p);
        return true;
    }
    if (name == "TEXT") {
        Need (in, a, 3, 3, name);
        Prim3D p = Base3 (PrimKind::Text);
        // The text sits at the origin of the current frame, so a script places it with
        // transformations. The axes keep the frame's scaling, as ApplyDir does not normalise them.
        p.a = current.Apply (Point3 {});
        p.xAxis = current.ApplyDir (Point3 { 1, 0, 0 });
        p.yAxis = current.ApplyDir (Point3 { 0, 1, 0 });
        p.text = TextOf (a[2]->value);
        p.style = style;
        Record (in);
        prims3.push_back (p);
        return true;
    }

    // ------------------------------------------------ parameter script
    if (name == "VALUES") {
        if (a.empty ())
            in.Fail ("VALUES needs a parameter name");
        const Gdl::Parameter* p = FindParam (setup.part->params, ScalarText (in, a[0]->value, "VALUES"));
        if (p == nullptr)
            in.Fail ("VALUES: no parameter " + a[0]->value.scalar.text);
        ValueList list;
        bool skipped = false;
        // Goes through args and not the plain list, which lacks the ranges and the custom mark.
        // The first expression is the parameter's name and is passed over.
        for (const ArgValue& x : args) {
            if (x.kind == ArgKind::Expr && !skipped) {
                skipped = true;         // the name
                continue;
            }
            if (x.kind == ArgKind::Expr) {
                if (x.value.isArray)
                    list.values.insert (list.values.end (), x.value.cells.begin (), x.value.cells.end ());
                else
                    list.values.push_back (x.value.scalar);
            } else if (x.kind == ArgKind::Range) {
                ValueList::Range r;
                r.lo = ScalarNum (in, x.value, "RANGE");
                r.hi = ScalarNum (in, x.value2, "RANGE");
                r.loOpen = x.loOpen;
                r.hiOpen = x.hiOpen;
                list.ranges.push_back (r);
            } else if (x.kind == ArgKind::Custom) {
                list.custom = true;
            }
        }
        // The statement is checked in whichever run meets it but kept in a parameter run only. A
        // later VALUES for the same parameter replaces the earlier list instead of adding to it.
        if (setup.run == ScriptKind::Parameter)
            valueLists[p->name] = list;
        return true;
    }
    if (name == "LOCK" || name == "HIDEPARAMETER") {
        for (const ArgValue* x : a) {
            std::string n = ScalarText (in, x->value, name.c_str ());
            const Gdl::Parameter* p = FindParam (setup.part->params, n);
            // An unknown name gives a warning and the remaining names are still handled, whereas
            // VALUES stops with an error.
            if (p == nullptr) {
                in.Warn (name + ": no parameter " + n);
                continue;
            }
            if (setup.run == ScriptKind::Parameter)
                (name == "LOCK" ? locked : hidden).insert (p->name);
        }
        return true;
    }
    return false;
}

// Has the 3D drawing made through setup.project and adds its lines and texts to the 2D drawing,
// under the current 2D frame, pen and fill. It takes the full argument list too, because the plain
// one lacks the parameter assignments.
void Recorder::Project (Interp& in, std::vector<const ArgValue*>& a, std::vector<ArgValue>& all)
{
    const std::string name = "PROJECT2{3}";
    Need (in, a, 4, 5, name);
    Int32 code = Int (in, a, 0, name);
    Int32 method = Int (in, a, 2, name);
    Int32 parts = Int (in, a, 3, name);
    Int32 backPen = a.size () > 4 ? Int (in, a, 4, name) : 0;
    // Each projection runs the whole 3D script.
    if (setup.run != ScriptKind::TwoD)
        in.Fail ("PROJECT2{3} belongs to the 2D script");
    if (++projections > MaxProjections)
        in.Fail ("PROJECT2{3}: too many projections");
    // Code 3 is the one accepted; the loop below keeps x and y and drops z, which is a view from
    // above.
    if (code != 3)
        in.Fail ("PROJECT2{3}: projection code " + Interp::NumberText (code) + " is not supported");
    std::vector<ArgValue> overrides;
    for (const ArgValue& x : all)
        if (x.kind == ArgKind::Assign)
            overrides.push_back (x);
    Drawing3D model3;
    if (!setup.project || !setup.project (in, overrides, &model3))
        in.Fail ("PROJECT2{3}: the 3D model could not be made");
    // An error in the 3D script becomes an error of the 2D script, before any primitive is added.
    // Its warnings and printed texts are not passed on.
    for (const Message& m : model3.messages)
        if (m.error)
            in.Fail ("PROJECT2{3}: " + MessageText (m));
    // A text can yield two primitives, its box and itself, so twice the model's size is the upper
    // bound. Checking it here fails before a partial projection is recorded.
    Record (in, model3.prims.size () * 2);
    auto mark = [&] (Prim2D p) {
        p.projected = true;
        p.projectMethod = method;
        p.projectParts = parts;
        Record (in);
        prims2.push_back (p);
    };
    for (const Prim3D& q : model3.prims) {
        // Bit 8 of parts selects lines and texts, bit 4 the boxes behind texts, so 12 asks for
        // both. 3D hotspots match neither branch and are left out.
        if (q.kind == PrimKind::Line && (parts & 8) != 0) {
            Prim2D p = Base2 (PrimKind::Line);
            p.a = P2 (q.a.x, q.a.y);
            p.b = P2 (q.b.x, q.b.y);
            mark (p);
        } else if (q.kind == PrimKind::Text) {
            Point2 at = P2 (q.a.x, q.a.y);
            // Projects a second point one text direction further on, so the angle combines the 3D
            // text's own direction with the 2D frame. A text pointing straight up gives two equal
            // points and angle 0.
            Point2 tip = P2 (q.a.x + q.xAxis.x, q.a.y + q.xAxis.y);
            double angle = Deg (std::atan2 (tip.y - at.y, tip.x - at.x));
            // Unlike TEXT2, the drawing scale plays no part: the size is taken as model
            // millimetres, so 250 gives 0.25 m.
            double h = q.style.size / 1000.0;
            if ((parts & 4) != 0) {
                // The text's box, placed by its anchor: 1-3 top, 4-6 middle, 7-9 bottom.
                double w = TextWidthMm (q.text, q.style) / 1000.0;
                // Anchor 5 gives column 1 and row 1, so the box starts at -w/2, -h/2 and is
                // centred on the point. Anchor 1 gives 0, -h, a box hanging down to the right of
                // it.
                Int32 col = (q.style.anchor - 1) % 3, row = (q.style.anchor - 1) / 3;
                double x0 = -w * 0.5 * col, y0 = -h + h * 0.5 * row;
                double c = std::cos (angle * DegToRad), s = std::sin (angle * DegToRad);
                Prim2D p = Base2 (PrimKind::Poly);
                p.frameFill = 2;
                p.fillType = fill;
                p.fillPen = pen;
                p.fillBackPen = backPen;
                const double box[4][2] = { { x0, y0 }, { x0 + w, y0 }, { x0 + w, y0 + h }, { x0, y0 + h } };
                // Corners are turned about the text's point by hand and not sent through P2: the
                // point and angle already include the frame, which would otherwise be applied
                // twice.
                for (const auto& k : box)
                    p.points.push_back (Point2 { at.x + c * k[0] - s * k[1], at.y + s * k[0] + c * k[1] });
                mark (p);
            }
            if ((parts & 8) != 0) {
                Prim2D p = Base2 (PrimKind::Text);
                p.at = at;
                p.text = q.text;
                p.style = q.style;
                p.textHeight = h;
                p.textAngle = angle;
                mark (p);
            }
        }
    }
}

// Handles the settings dialog's commands and returns false for a UI_ name it does not know.
// Positions in a are those of the plain arguments, counted from 0.
bool Recorder::Ui (Interp& in, const std::string& name, std::vector<const ArgValue*>& a, const std::string& tooltip, bool hasTooltip)
{
    // Copies the page and bold setting in effect now, so UI_PAGE and UI_STYLE act on the controls
    // after them and not on earlier ones.
    auto control = [&] (UiKind k) {
        UiControl c;
        c.kind = k;
        c.page = uiPage;
        c.bold = uiBold;
        c.tooltip = tooltip;
        return c;
    };
    auto box = [&] (UiControl* c, size_t at) {
        c->x = Int (in, a, at, name);
        c->y = Int (in, a, at + 1, name);
        c->w = Int (in, a, at + 2, name);
        c->h = Int (in, a, at + 3, name);
    };
    auto picture = [&] (size_t at) {
        if (a[at]->value.scalar.isText || a[at]->value.isArray)
            in.Fail (name + ": pictures are named by their ids");
        return Int (in, a, at, name);
    };
    // Runs before the name is looked up, so a tooltip on an unknown UI_ command fails here and
    // does not reach the final return false.
    if (hasTooltip && name != "UI_INFIELD" && name != "UI_INFIELD{2}" && name != "UI_INFIELD{3}" && name != "UI_OUTFIELD" &&
        name != "UI_BUTTON" && name != "UI_PICT_BUTTON" && name != "UI_PICT")
        in.Fail ("UI_TOOLTIP does not belong to " + name);
    if (name == "UI_DIALOG") {
        Need (in, a, 1, 3, name);
        ui.title = TextOf (a[0]->value);
    } else if (name == "UI_CURRENT_PAGE") {
        Need (in, a, 1, 1, name);
        ui.currentPage = Int (in, a, 0, name);
    } else if (name == "UI_PAGE") {
        Need (in, a, 1, 1, name);
        uiPage = Int (in, a, 0, name);
    } else if (name == "UI_STYLE") {
        Need (in, a, 2, 2, name);
        // Bit 1 of the face is the part that is kept: 3 switches bold on, 2 switches it off.
        uiBold = (Int (in, a, 1, name) & 1) != 0;
    } else if (name == "UI_INFIELD" || name == "UI_INFIELD{2}" || name == "UI_INFIELD{3}") {
        bool full = name == "UI_INFIELD{3}";
        if (full) {
            // Thirteen fixed arguments come first, then triples: 13 means no entries, 16 means
            // one, and 15 is an error. The minimum has to be checked first, or the unsigned
            // subtraction below would wrap.
            Need (in, a, 13, 1000000, name);
            if ((a.size () - 13) % 3 != 0)
                in.Fail (name + ": entries come in threes (picture, text, value)");
        } else {
            Need (in, a, 5, 5, name);
        }
        UiControl c = control (UiKind::InField);
        std::string pname = ScalarText (in, a[0]->value, name.c_str ());
        const Gdl::Parameter* p = FindParam (setup.part->params, pname);
        if (p == nullptr)
            in.Fail (name + ": no parameter " + pname);
        c.name = p->name;
        c.text = p->description;
        box (&c, 1);
        if (full) {
            c.method = Int (in, a, 5, name);
            c.picture = picture (6);
            c.images = Int (in, a, 7, name);
            for (size_t k = 13; k + 2 < a.size (); k += 3) {
                UiEntry e;
                e.image = Int (in, a, k, name);
                e.text = TextOf (a[k + 1]->value);
                e.value = a[k + 2]->value.scalar;
                c.entries.push_back (e);
            }
        }
        Record (in);
        ui.controls.push_back (c);
    } else if (name == "UI_OUTFIELD") {
        Need (in, a, 5, 6, name);
        UiControl c = control (UiKind::OutField);
        c.text = TextOf (a[0]->value);
        box (&c, 1);
        c.flags = a.size () > 5 ? Int (in, a, 5, name) : 0;
        Record (in);
        ui.controls.push_back (c);
    } else if (name == "UI_BUTTON" || name == "UI_PICT_BUTTON") {
        bool pict = name == "UI_PICT_BUTTON";
        // Position of x: a picture button has its picture id ahead of the box, which moves the
        // rest by one. UI_BUTTON thus takes 6 to 8 arguments and UI_PICT_BUTTON 7 to 9.
        size_t at = pict ? 3 : 2;
        Need (in, a, at + 4, at + 6, name);
        UiControl c = control (pict ? UiKind::PictButton : UiKind::Button);
        c.buttonType = Int (in, a, 0, name);
        if (c.buttonType < UiButton_Prev || c.buttonType > UiButton_Link)
            in.Fail (name + ": unknown button type");
        c.text = TextOf (a[1]->value);
        if (pict)
            c.picture = picture (2);
        box (&c, at);
        // [, id [, url]]; a link written with its address in the id's place
        // is taken as well.
        if (a.size () > at + 4) {
            if (c.buttonType == UiButton_Link && a[at + 4]->value.scalar.isText)
                c.url = TextOf (a[at + 4]->value);
            else
                c.id = Int (in, a, at + 4, name);
        }
        // An address in its own place replaces one that was taken from the id's place above.
        if (a.size () > at + 5) {
            if (c.buttonType != UiButton_Link)
                in.Fail (name + ": only a link button takes an address");
            c.url = TextOf (a[at + 5]->value);
        }
        Record (in);
        ui.controls.push_back (c);
    } else if (name == "UI_PICT") {
        Need (in, a, 3, 6, name);
        UiControl c = control (UiKind::Pict);
        c.picture = picture (0);
        c.x = Int (in, a, 1, name);
        c.y = Int (in, a, 2, name);
        // Width and height are read as a pair; without both the size stays 0 by 0.
        if (a.size () > 4) {
            c.w = Int (in, a, 3, name);
            c.h = Int (in, a, 4, name);
        }
        c.flags = a.size () > 5 ? Int (in, a, 5, name) : 0;
        Record (in);
        ui.controls.push_back (c);
    } else if (name == "UI_SEPARATOR") {
        Need (in, a, 4, 4, name);
        UiControl c = control (UiKind::Separator);
        box (&c, 0);
        Record (in);
        ui.controls.push_back (c);
    } else if (name == "UI_GROUPBOX") {
        Need (in, a, 5, 5, name);
        UiControl c = control (UiKind::GroupBox);
        c.text = TextOf (a[0]->value);
        box (&c, 1);
        Record (in);
        ui.controls.push_back (c);
    } else {
        return false;
    }
    return true;
}

}   // namespace Gdl
