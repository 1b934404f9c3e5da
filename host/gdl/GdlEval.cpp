/*
 * Runs a parsed script by walking its statement tree against one variable table, and hands drawing
 * commands, PARAMETERS results and host questions to a Builtins object. RunSource parses and
 * passes the program to Run, which collects the labels and lets RunTop step through the top-level
 * statements. ExecOne carries out one statement, Exec a nested block, and both report through a
 * Flow value whether to go on, jump, return or stop. Eval and EvalCall compute values, while
 * Element and Assign keep array shapes and stored cells in step. An error at any depth throws out
 * of the walk and ends as one message in Run, and step, nesting and size limits stop runaway
 * scripts.
 */
#include "GdlEval.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Gdl {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegToRad = Pi / 180.0;

// Not derived from std::exception, so Run needs a handler of its own for it. The text becomes the
// error message as it stands.
struct ScriptFailure {
    std::string text;
};

// An infinite or NaN value gives a NaN difference, fails the comparison and so counts as not
// integral.
bool IsIntegral (double v)
{
    return std::fabs (v - std::round (v)) < 1e-9;
}

// Code points of a UTF-8 text, as byte offsets of each start.
std::vector<size_t> CharStarts (const std::string& s)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so a byte that does not match this pattern
    // starts a character. For "né", bytes 6E C3 A9, the result is 0 and 1.
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size (); ++i)
        if ((static_cast<unsigned char> (s[i]) & 0xC0) != 0x80)
            starts.push_back (i);
    return starts;
}

}   // namespace

// These defaults let a Builtins override just the hooks it supports. A false from Request makes
// the script's REQUEST answer 0 without touching its output variables.
void Builtins::Parameter (Interp&, const std::string&, Int32, Int32, const Value&) {}
bool Builtins::Request (Interp&, const std::string&, const std::string&, const std::string&, std::vector<Value>*, double*) { return false; }
double Builtins::TextWidth (Interp&, const std::string&) { return 0.0; }
Int32 Builtins::TransformCount (Interp&) { return 0; }

// There is no conversion between texts and numbers: a wrong kind stops the script, with the
// caller's word for the place put in front of the message.
double ScalarNum (Interp& in, const Value& v, const char* what)
{
    if (v.isArray)
        in.Fail (std::string (what) + ": an array where a number is needed");
    if (v.scalar.isText)
        in.Fail (std::string (what) + ": a text where a number is needed");
    return v.scalar.num;
}

std::string ScalarText (Interp& in, const Value& v, const char* what)
{
    if (v.isArray)
        in.Fail (std::string (what) + ": an array where a text is needed");
    if (!v.scalar.isText)
        in.Fail (std::string (what) + ": a number where a text is needed");
    return v.scalar.text;
}

Interp::Interp (Builtins* b, Limits l) : builtins (b), limits (l) {}

// Stored under the upper-case name. Eval and Assign look names up exactly as the parsed program
// holds them, so those must already be in upper case to meet this entry.
void Interp::SetVar (const std::string& name, const Value& v)
{
    vars[Upper (name)] = v;
}

// Null for an unknown name. The pointer leads into the variable table, so an assignment to the
// same variable changes what it shows.
const Value* Interp::GetVar (const std::string& name) const
{
    auto it = vars.find (Upper (name));
    return it == vars.end () ? nullptr : &it->second;
}

// Always throws. Code after a call relies on that, for instance FindLabel, which has no return
// after its call.
void Interp::Fail (const std::string& text)
{
    throw ScriptFailure { text };
}

// A script printing in a loop must not fill the host's memory: past the
// limit one note stands for the rest.
void Interp::Note (const Message& m)
{
    if (messages.size () < limits.maxMessages) {
        messages.push_back (m);
    } else if (messages.size () == limits.maxMessages) {
        // The note takes the place and line of the first message left out. It brings the count to
        // one above the limit, so neither branch matches from then on.
        Message more = m;
        more.error = false;
        more.text = "warning: further messages left out";
        messages.push_back (more);
    }
}

void Interp::Warn (const std::string& text)
{
    Message m;
    m.script = kind;
    m.line = line;
    m.error = false;
    m.text = "warning: " + text;
    Note (m);
}

void Interp::Print (const std::string& text)
{
    Message m;
    m.script = kind;
    m.line = line;
    m.text = text;
    Note (m);
}

// The count is not reset by Run, so scripts run one after another on the same interpreter draw on
// one budget.
void Interp::Step ()
{
    if (++steps > limits.maxSteps)
        Fail ("the script runs too long (endless loop?)");
}

// Lets a costly operation use up several steps at once. A negative n counts as 0, so it cannot
// give steps back.
void Interp::Spend (Int64 n)
{
    steps += std::max (n, Int64 (0));
    if (steps > limits.maxSteps)
        Fail ("the script runs too long (endless loop?)");
}

// Copying or making array elements is work like running statements.
void Interp::Charge (size_t cells)
{
    // Four cells cost one step: copying 400 cells costs 100, and fewer than four cost nothing.
    steps += Int64 (cells / 4);
    if (steps > limits.maxSteps)
        Fail ("the script runs too long (endless loop?)");
}

std::string Interp::NumberText (double v)
{
    char buf[64];
    // Rounding a tiny negative number gives negative zero, which would print as "-0"; the inner
    // test replaces it with plain 0.
    if (IsIntegral (v) && std::fabs (v) < 1e15)
        std::snprintf (buf, sizeof buf, "%.0f", std::round (v) == 0.0 ? 0.0 : std::round (v));
    else
        std::snprintf (buf, sizeof buf, "%.10g", v);
    return buf;
}

bool Interp::RunSource (const std::string& source, ScriptKind k)
{
    Program p;
    ParseError pe;
    bool parsed = false;
    try {
        parsed = Parse (source, &p, &pe);
    } catch (const std::bad_alloc&) {
        // Out of memory while parsing: an error of the script's, at no line.
        pe.line = 0;
        pe.text = "out of memory";
    }
    if (!parsed) {
        Message m;
        m.script = k;
        m.line = pe.line;
        m.error = true;
        m.text = pe.text;
        // Added directly and not through Note, so the error still appears when the script has used
        // up its message limit.
        messages.push_back (m);
        return false;
    }
    return Run (p, k);
}

// Variables, step count and messages carry over from earlier runs; only the position, depth
// counters and labels start afresh. Returns false after adding exactly one error message for the
// failure that stopped the script.
bool Interp::Run (const Program& p, ScriptKind k)
{
    kind = k;
    // Just a pointer for RunTop to read, so the program must live until the run ends; it is
    // cleared afterwards on both the good and the failed path.
    program = &p;
    line = 0;
    callDepth = 0;
    nesting = 0;
    std::string failure;
    try {
        // Labels must be unique to be found.
        labels.clear ();
        // Only top-level statements are scanned. A label inside an IF or loop body is therefore no
        // target, and a jump cannot land in the middle of a block.
        for (size_t i = 0; i < p.stmts.size (); ++i) {
            if (p.stmts[i].kind != StmtKind::Label)
                continue;
            line = p.stmts[i].line;
            if (!labels.emplace (LabelKey (p.stmts[i].label), i).second)
                Fail ("label defined twice");
        }
        Flow f = RunTop (0);
        if (f == Flow::Return)
            Fail ("RETURN without GOSUB");
    } catch (const ScriptFailure& sf) {
        failure = sf.text;
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (const std::exception& ex) {
        failure = ex.what ();
    }
    program = nullptr;
    if (failure.empty ())
        return true;
    Message m;
    m.script = k;
    // The line still holds the statement that was being carried out when the exception was thrown,
    // since unwinding does not change it.
    m.line = line;
    m.error = true;
    m.text = failure;
    messages.push_back (m);
    return false;
}

// The leading quote keeps text and number labels apart: the text label 10 becomes "10 with a quote
// in front, the number 10 plain 10. A computed 10.0 finds the number label as well.
std::string Interp::LabelKey (const Scalar& label)
{
    return label.isText ? "\"" + label.text : NumberText (label.num);
}

size_t Interp::FindLabel (const Scalar& target)
{
    auto it = labels.find (LabelKey (target));
    if (it != labels.end ())
        return it->second;
    Fail ("no label " + (target.isText ? "\"" + target.text + "\"" : NumberText (target.num)) + " in this script");
}

// Runs from the given top-level index to the end of the script. GOSUB calls it again for the
// subroutine, so jumps inside a subroutine are resolved by that inner call. The result is Return
// or End, never Normal or Goto.
Interp::Flow Interp::RunTop (size_t from)
{
    const std::vector<Stmt>& top = program->stmts;
    size_t i = from;
    while (i < top.size ()) {
        Flow f = ExecOne (top[i]);
        if (f == Flow::Goto) {
            // Execution goes on after the label, since the label statement itself does nothing.
            i = FindLabel (gotoTarget) + 1;
            continue;
        }
        if (f != Flow::Normal)
            return f;
        ++i;
    }
    return Flow::End;
}

// Stops at the first statement that does not end normally and passes its flow up unchanged, which
// is how a GOTO or RETURN leaves any number of nested blocks.
Interp::Flow Interp::Exec (const std::vector<Stmt>& block)
{
    for (const Stmt& s : block) {
        Flow f = ExecOne (s);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

// Each statement costs a step, including labels. The line is set first so that a failure, even of
// the step limit, is reported at this statement.
Interp::Flow Interp::ExecOne (const Stmt& s)
{
    line = s.line;
    Step ();
    // Deep blocks under deep GOSUBs would exhaust the host's stack.
    struct Nest {
        Int32& n;
        explicit Nest (Int32& c) : n (c) { ++n; }
        ~Nest () { --n; }
    } nest (nesting);
    if (nesting > limits.maxNesting)
        Fail ("GOSUB nested too deeply");
    switch (s.kind) {
        case StmtKind::Label:
            return Flow::Normal;
        case StmtKind::Assign: {
            Int32 i1 = 0, i2 = 0;
            // The indices are settled before the right side runs, so a SPLIT or REQUEST there that
            // changes an index variable does not move the target element.
            EvalIndices (s.idx, &i1, &i2);
            Value v = Eval (*s.e);
            Assign (s.name, s.raw, Int32 (s.idx.size ()), i1, i2, v);
            return Flow::Normal;
        }
        case StmtKind::If: {
            Value c = Eval (*s.e);
            bool cond = ScalarNum (*this, c, "IF") != 0.0;
            return Exec (cond ? s.body : s.elseBody);
        }
        // Limit and step are computed once, before the first pass. The test comes before the body,
        // so FOR i = 5 TO 1 with the default step of 1 runs no pass but leaves i at 5.
        case StmtKind::For: {
            double from = EvalNum (*s.e);
            double to = EvalNum (*s.e2);
            double step = s.e3 ? EvalNum (*s.e3) : 1.0;
            if (step == 0.0)
                Fail ("FOR with STEP 0");
            // Absorbs rounding in repeated additions: from 0.1 to 0.3 by 0.1, the third value is
            // 0.30000000000000004, and without the slack that last pass would be lost.
            double slack = std::fabs (step) * 1e-9;
            Assign (s.name, s.raw, 0, 0, 0, Value::Num (from));
            for (;;) {
                // The variable is read back from the table on each pass, so a body that assigns to
                // it changes the course of the loop. If the body turned it into an array or a
                // text, the script fails here.
                const Value* cur = GetVar (s.name);
                double v = cur != nullptr ? ScalarNum (*this, *cur, "FOR") : from;
                if (step > 0 ? v > to + slack : v < to - slack)
                    break;
                Flow f = Exec (s.body);
                if (f != Flow::Normal)
                    return f;
                // The body has moved the line on, so it is set back for errors in the counting.
                // The extra step makes a loop with an empty body run into the limit too.
                line = s.line;
                Step ();
                cur = GetVar (s.name);
                v = cur != nullptr ? ScalarNum (*this, *cur, "NEXT") : from;
                Assign (s.name, s.raw, 0, 0, 0, Value::Num (v + step));
            }
            return Flow::Normal;
        }
        case StmtKind::While:
            for (;;) {
                line = s.line;
                if (ScalarNum (*this, Eval (*s.e), "WHILE") == 0.0)
                    return Flow::Normal;
                Flow f = Exec (s.body);
                if (f != Flow::Normal)
                    return f;
                // Counted per pass, because an empty body would otherwise cost nothing and the
                // loop could run forever.
                Step ();
            }
        // The condition is tested after the body, so the body runs at least once, and a value
        // other than 0 ends the loop.
        case StmtKind::Repeat:
            for (;;) {
                Flow f = Exec (s.body);
                if (f != Flow::Normal)
                    return f;
                line = s.line;
                Step ();
                if (ScalarNum (*this, Eval (*s.e), "UNTIL") != 0.0)
                    return Flow::Normal;
            }
        case StmtKind::Gosub: {
            Value t = Eval (*s.e);
            if (t.isArray)
                Fail ("GOSUB needs a label");
            size_t at = FindLabel (t.scalar);
            if (++callDepth > limits.maxCallDepth)
                Fail ("GOSUB nested too deeply");
            // Runs the subroutine on the native stack, starting after its label. RETURN brings
            // control back to the statement after the GOSUB.
            Flow f = RunTop (at + 1);
            --callDepth;
            // A subroutine that meets END or the end of the script without a RETURN ends the whole
            // script, not just the call.
            return f == Flow::Return ? Flow::Normal : Flow::End;
        }
        case StmtKind::Goto: {
            Value t = Eval (*s.e);
            if (t.isArray)
                Fail ("GOTO needs a label");
            // Flow carries no data, so the target waits in this member until the enclosing RunTop
            // picks it up. The lookup that follows makes a missing label fail before any block is
            // left.
            gotoTarget = t.scalar;
            FindLabel (gotoTarget);
            return Flow::Goto;
        }
        case StmtKind::Return:
            if (callDepth == 0)
                Fail ("RETURN without GOSUB");
            return Flow::Return;
        case StmtKind::End:
            return Flow::End;
        case StmtKind::Dim:
            for (const DimItem& d : s.dims) {
                Value arr;
                arr.isArray = true;
                if (d.sizes.empty ()) {
                    arr.dynamic = true;
                    arr.dim1 = 0;
                    arr.dim2 = d.dims == 2 ? -1 : 0;    // -1: two-dimensional, no columns yet
                } else {
                    double n1 = EvalNum (*d.sizes[0]);
                    double n2 = d.sizes.size () > 1 ? EvalNum (*d.sizes[1]) : 0.0;
                    // Written as a negated comparison so that a NaN size is refused as well.
                    if (!(n1 >= 1) || (d.sizes.size () > 1 && !(n2 >= 1)))
                        Fail ("DIM " + d.raw + ": dimensions start at 1");
                    if (n1 * std::max (n2, 1.0) > limits.maxCells)
                        Fail ("DIM " + d.raw + ": array too large");
                    // Paid before the cells are allocated, so an array beyond the remaining step
                    // budget fails without taking the memory.
                    Charge (size_t (n1 * std::max (n2, 1.0)));
                    arr.dim1 = Int32 (n1);
                    arr.dim2 = d.sizes.size () > 1 ? Int32 (n2) : 0;
                    arr.cells.assign (size_t (arr.dim1) * size_t (std::max (arr.dim2, 1)), Scalar::Num (0.0));
                }
                // Replaces whatever the name held, without the check in Assign: carrying out a DIM
                // again gives a fresh array and drops the old values.
                vars[d.name] = arr;
            }
            return Flow::Normal;
        case StmtKind::Print: {
            std::string text;
            for (const CmdArg& a : s.args) {
                if (a.kind != ArgKind::Expr)
                    Fail ("PRINT takes values only");
                Value v = Eval (*a.e);
                std::string part;
                if (v.isArray) {
                    for (size_t k = 0; k < v.cells.size (); ++k)
                        part += (k ? " " : "") + (v.cells[k].isText ? v.cells[k].text : NumberText (v.cells[k].num));
                } else {
                    part = v.scalar.isText ? v.scalar.text : NumberText (v.scalar.num);
                }
                // Items are joined by one blank, so PRINT 1, 2.5 gives "1 2.5". Array cells are
                // joined the same way, row after row.
                text += (text.empty () ? "" : " ") + part;
            }
            Print (text);
            return Flow::Normal;
        }
        case StmtKind::Parameters:
            for (const CmdArg& a : s.args) {
                Int32 i1 = 0, i2 = 0;
                EvalIndices (a.idx, &i1, &i2);
                Value v = Eval (*a.e);
                // The script's own variable changes before the host hears of it, and items are
                // handled in order, so a later item already sees the new value of an earlier one.
                Assign (a.name, a.raw, Int32 (a.idx.size ()), i1, i2, v);
                builtins->Parameter (*this, a.raw, i1, i2, v);
            }
            return Flow::Normal;
        case StmtKind::Command: {
            std::vector<ArgValue> args;
            EvalArgs (s.args, &args);
            // A false result means that the name is not known. A known command with bad arguments
            // has to call Fail itself to get a different message.
            if (!builtins->Command (*this, s.name, args))
                Fail ("unknown command " + s.raw);
            return Flow::Normal;
        }
    }
    return Flow::Normal;
}

// Evaluates a command's arguments from left to right. Optional parts that are absent leave the
// matching fields of ArgValue at their defaults.
void Interp::EvalArgs (const std::vector<CmdArg>& in, std::vector<ArgValue>* out)
{
    for (const CmdArg& a : in) {
        ArgValue v;
        v.kind = a.kind;
        v.loOpen = a.loOpen;
        v.hiOpen = a.hiOpen;
        if (a.kind == ArgKind::Assign) {
            EvalIndices (a.idx, &v.i1, &v.i2);
            v.refName = a.name;
            v.refRaw = a.raw;
            v.isRef = true;
        }
        if (a.e) {
            const Expr& e = *a.e;
            // A plain variable or array element keeps its name and indices beside its value, so
            // that the command can tell which parameter it came from. An expression such as a + 0
            // passes only the value.
            if (a.kind == ArgKind::Expr && (e.kind == ExprKind::Var || e.kind == ExprKind::Index)) {
                v.isRef = true;
                v.refName = e.name;
                v.refRaw = e.raw;
                EvalIndices (e.args, &v.i1, &v.i2);
            }
            v.value = Eval (e);
        }
        if (a.e2)
            v.value2 = Eval (*a.e2);
        out->push_back (std::move (v));
    }
}

// Turns a computed number into a 1-based index. The range test comes before the cast, and its
// negated form also refuses NaN.
Int32 Interp::IndexOf (double v)
{
    // The small addition makes up for rounding, so 2.9999999999 is taken as 3, while 2.7 still
    // becomes 2.
    double f = std::floor (v + 1e-7);
    if (!(f >= 1.0) || f > double (limits.maxCells))
        Fail ("index " + NumberText (v) + " out of range");
    return Int32 (f);
}

// 0 stands for an index that is not given; IndexOf never yields it, so the two cannot be confused.
void Interp::EvalIndices (const std::vector<ExprPtr>& idx, Int32* i1, Int32* i2)
{
    *i1 = 0;
    *i2 = 0;
    if (idx.size () > 0)
        *i1 = IndexOf (EvalNum (*idx[0]));
    if (idx.size () > 1)
        *i2 = IndexOf (EvalNum (*idx[1]));
}

// Finds one cell, for reading with grow false and for writing with grow true. Only an array
// declared without sizes may grow, and new cells start as the number 0. The reference holds only
// until the array is next resized or replaced.
Scalar& Interp::Element (Value& arr, const std::string& raw, Int32 nIdx, Int32 i1, Int32 i2, bool grow)
{
    if (!arr.isArray)
        Fail (raw + " is not an array");
    // A dim2 of 0 means one dimension, a positive one the number of columns, and -1 two dimensions
    // without columns yet.
    bool twoD = arr.dim2 > 0 || arr.dim2 < 0;
    // Needs existing elements: on a still empty dynamic array, a first write to a[1][1] must fall
    // through and make the array two-dimensional.
    if (nIdx == 2 && !twoD && arr.dim1 > 0 && i2 == 1)
        nIdx = 1;                       // a[i][1] of a one-dimensional array
    if (nIdx == 1 && twoD) {
        if (arr.dim2 == 1)
            i2 = 1;                     // a[i] of an n x 1 array
        else
            Fail (raw + " needs two indices");
    } else if (nIdx == 2 && !twoD) {
        // An empty dynamic array declared with one dimension may still become two-dimensional on
        // its first write. Once it has elements, its number of dimensions is fixed.
        if (!grow || !(arr.dynamic && arr.dim1 == 0))
            Fail (raw + " has one dimension");
        arr.dim2 = -1;
        twoD = true;
    }
    if (!twoD) {
        if (i1 > arr.dim1) {
            if (!grow || !arr.dynamic)
                Fail (raw + "[" + NumberText (i1) + "] is beyond the array's " + NumberText (arr.dim1) + " elements");
            if (i1 > limits.maxCells)
                Fail (raw + ": array too large");
            Charge (size_t (i1 - arr.dim1));
            arr.cells.resize (size_t (i1), Scalar::Num (0.0));
            arr.dim1 = i1;
        }
        // The dimensions of a value put in through SetVar are not checked there, so they can
        // promise more cells than the value holds.
        if (size_t (i1) > arr.cells.size ())
            Fail (raw + ": the array's values are missing");
        return arr.cells[size_t (i1 - 1)];
    }
    Int32 cols = std::max (arr.dim2, 0);
    if (i1 > arr.dim1 || i2 > cols) {
        if (!grow || !arr.dynamic)
            Fail (raw + "[" + NumberText (i1) + "][" + NumberText (i2) + "] is beyond the array's " +
                  NumberText (arr.dim1) + " x " + NumberText (cols) + " elements");
        // Growing in one direction never shrinks the other: writing to [1][4] of a 3 x 2 array
        // gives 3 x 4.
        Int32 rows = std::max (arr.dim1, i1);
        Int32 ncols = std::max (cols, i2);
        if (double (rows) * double (ncols) > limits.maxCells)
            Fail (raw + ": array too large");
        Charge (size_t (rows) * size_t (ncols));
        std::vector<Scalar> cells (size_t (rows) * size_t (ncols), Scalar::Num (0.0));
        // Cells lie row after row, so more columns shift each later row. Growing 2 x 2 to 3 x 3
        // moves the cell [2][1] from offset 2 to offset 3; a plain resize would mix up the rows.
        for (Int32 r = 0; r < arr.dim1; ++r)
            for (Int32 c = 0; c < cols; ++c)
                cells[size_t (r) * size_t (ncols) + size_t (c)] = arr.cells[size_t (r) * size_t (cols) + size_t (c)];
        arr.cells.swap (cells);
        arr.dim1 = rows;
        arr.dim2 = ncols;
        cols = ncols;
    }
    size_t at = size_t (i1 - 1) * size_t (cols) + size_t (i2 - 1);
    if (at >= arr.cells.size ())
        Fail (raw + ": the array's values are missing");
    return arr.cells[at];
}

// With nIdx 0 the whole variable is set and created if need be; otherwise one cell of an existing
// array is written, growing it where Element allows.
void Interp::Assign (const std::string& name, const std::string& raw, Int32 nIdx, Int32 i1, Int32 i2, const Value& v)
{
    if (nIdx == 0) {
        auto it = vars.find (name);
        // Only this direction is refused: an array may replace a single value or another array.
        if (it != vars.end () && it->second.isArray && !v.isArray)
            Fail ("a single value cannot replace the array " + raw);
        vars[name] = v;
        return;
    }
    if (v.isArray)
        Fail ("an array cannot be stored in one element of " + raw);
    auto it = vars.find (name);
    if (it == vars.end ())
        Fail (raw + " is not an array (DIM it first)");
    Element (it->second, raw, nIdx, i1, i2, true) = v.scalar;
}

double Interp::EvalNum (const Expr& e)
{
    Value v = Eval (e);
    return ScalarNum (*this, v, "expression");
}

// Computes an expression by recursion and returns the value as a copy. Truth values are the
// numbers 1 and 0, and in conditions any number other than 0 counts as true.
Value Interp::Eval (const Expr& e)
{
    switch (e.kind) {
        case ExprKind::Number:
            return Value::Num (e.num);
        case ExprKind::Text:
            return Value::Text (e.text);
        case ExprKind::Var: {
            auto it = vars.find (e.name);
            if (it != vars.end ()) {
                // The array is copied on return, so the copy is paid for; otherwise a loop naming
                // a large array would cost far more than its steps show.
                if (it->second.isArray)
                    Charge (it->second.cells.size ());
                return it->second;
            }
            // Reached only if no variable has this name, so a script's own PI takes precedence
            // over the constant.
            if (e.name == "PI")
                return Value::Num (Pi);
            // The insertion succeeds only the first time, which limits the warning to one per name
            // even inside a loop.
            if (warnedNames.insert (e.name).second)
                Warn ("variable " + e.raw + " has no value; 0 is used");
            return Value::Num (0.0);
        }
        case ExprKind::Index: {
            Int32 i1 = 0, i2 = 0;
            EvalIndices (e.args, &i1, &i2);
            auto it = vars.find (e.name);
            if (it == vars.end ())
                Fail (e.raw + " is not an array");
            // Reading never grows the array, so the element is taken in place.
            Value& arr = it->second;
            Value out;
            out.scalar = Element (arr, e.raw, Int32 (e.args.size ()), i1, i2, false);
            return out;
        }
        case ExprKind::Unary: {
            Value a = Eval (*e.args[0]);
            double x = ScalarNum (*this, a, e.text == "NOT" ? "NOT" : "sign");
            if (e.text == "-")
                return Value::Num (-x);
            if (e.text == "NOT")
                return Value::Num (x == 0.0 ? 1.0 : 0.0);
            return Value::Num (x);
        }
        case ExprKind::Binary: {
            const std::string& op = e.text;
            Value a = Eval (*e.args[0]);
            // AND and OR look at their right side only when they must.
            if (op == "AND" || op == "OR") {
                // With i at 0, i <> 0 AND 1 / i > 2 gives 0 without reaching the division. The
                // skipped side may also be of a wrong kind without an error.
                bool l = ScalarNum (*this, a, op.c_str ()) != 0.0;
                if (op == "AND" && !l)
                    return Value::Num (0.0);
                if (op == "OR" && l)
                    return Value::Num (1.0);
                Value b = Eval (*e.args[1]);
                return Value::Num (ScalarNum (*this, b, op.c_str ()) != 0.0 ? 1.0 : 0.0);
            }
            Value b = Eval (*e.args[1]);
            if (a.isArray || b.isArray)
                Fail ("operator " + op + " does not take arrays");
            if (a.scalar.isText || b.scalar.isText) {
                // Mixing kinds fails for = and <> too, so comparing a text with a number stops the
                // script instead of giving 0.
                if (!a.scalar.isText || !b.scalar.isText)
                    Fail ("operator " + op + " between a text and a number");
                const std::string& x = a.scalar.text;
                const std::string& y = b.scalar.text;
                if (op == "+") {
                    if (x.size () + y.size () > limits.maxText)
                        Fail ("text too long");
                    return Value::Text (x + y);
                }
                // Texts compare byte by byte, so upper and lower case differ and "10" comes before
                // "9".
                if (op == "=") return Value::Num (x == y);
                if (op == "<>") return Value::Num (x != y);
                if (op == "<") return Value::Num (x < y);
                if (op == ">") return Value::Num (x > y);
                if (op == "<=") return Value::Num (x <= y);
                if (op == ">=") return Value::Num (x >= y);
                Fail ("operator " + op + " does not take texts");
            }
            double x = a.scalar.num, y = b.scalar.num, r = 0.0;
            if (op == "+") r = x + y;
            else if (op == "-") r = x - y;
            else if (op == "*") r = x * y;
            else if (op == "/") {
                if (y == 0.0)
                    Fail ("division by zero");
                r = x / y;
            } else if (op == "MOD") {
                if (y == 0.0)
                    Fail ("MOD by zero");
                r = std::fmod (x, y);
            } else if (op == "^") r = std::pow (x, y);
            else if (op == "=") r = x == y;
            else if (op == "<>") r = x != y;
            else if (op == "<") r = x < y;
            else if (op == ">") r = x > y;
            else if (op == "<=") r = x <= y;
            else if (op == ">=") r = x >= y;
            else if (op == "EXOR") r = (x != 0.0) != (y != 0.0);
            else Fail ("unknown operator " + op);
            // Catches overflow and undefined powers, such as -8 ^ 0.5, at the operator that
            // produced them, before they spread into later results.
            if (!std::isfinite (r))
                Fail ("result of " + op + " out of range");
            return Value::Num (r);
        }
        case ExprKind::Call:
            return EvalCall (e);
    }
    Fail ("bad expression");
}

// Each function evaluates its own arguments, because REQUEST, SPLIT and VARDIM need some of them
// as variables and not as values.
Value Interp::EvalCall (const Expr& e)
{
    const std::string& f = e.name;
    const size_t n = e.args.size ();
    auto need = [&] (size_t lo, size_t hi) {
        if (n < lo || n > hi)
            Fail (e.raw + " takes " + (lo == hi ? NumberText (double (lo)) : NumberText (double (lo)) + " to " + NumberText (double (hi))) + " arguments");
    };
    auto num = [&] (size_t i) { return EvalNum (*e.args[i]); };
    auto checked = [&] (double r) {
        if (!std::isfinite (r))
            Fail (e.raw + ": result out of range");
        return Value::Num (r);
    };

    if (f == "REQUEST" || f == "APPLICATION_QUERY") {
        need (2, 64);
        std::string what = ScalarText (*this, Eval (*e.args[0]), e.raw.c_str ());
        std::string arg = ScalarText (*this, Eval (*e.args[1]), e.raw.c_str ());
        // Checked before the host is asked, so a call with an unusable output argument fails
        // without any variable being changed.
        for (size_t i = 2; i < n; ++i)
            if (e.args[i]->kind != ExprKind::Var && e.args[i]->kind != ExprKind::Index)
                Fail (e.raw + ": argument " + NumberText (double (i + 1)) + " must be a variable");
        std::vector<Value> outputs;
        double result = 0.0;
        if (!builtins->Request (*this, f, what, arg, &outputs, &result))
            return Value::Num (0.0);
        // The shorter list decides: variables without an output keep their values, and surplus
        // outputs are dropped.
        for (size_t i = 2; i < n && i - 2 < outputs.size (); ++i) {
            const Expr& t = *e.args[i];
            Int32 i1 = 0, i2 = 0;
            EvalIndices (t.args, &i1, &i2);
            Assign (t.name, t.raw, Int32 (t.args.size ()), i1, i2, outputs[i - 2]);
        }
        return Value::Num (result);
    }
    if (f == "SPLIT") {
        // SPLIT (text, format, var1, ...): %n reads a number, %s a word;
        // a blank in the format skips blanks, other letters must match.
        need (3, 64);
        std::string s = ScalarText (*this, Eval (*e.args[0]), "SPLIT");
        std::string fmt = ScalarText (*this, Eval (*e.args[1]), "SPLIT");
        for (size_t i = 2; i < n; ++i)
            if (e.args[i]->kind != ExprKind::Var && e.args[i]->kind != ExprKind::Index)
                Fail ("SPLIT: argument " + NumberText (double (i + 1)) + " must be a variable");
        // at is the place reached in the text, out the next argument to fill. With "3 x 4" and the
        // format "%n x %n", the result is 2 and the variables get 3 and 4.
        size_t at = 0, out = 2;
        double got = 0.0;
        auto blank = [] (char c) { return c == ' ' || c == '\t'; };
        for (size_t k = 0; k < fmt.size () && out < n; ++k) {
            if (blank (fmt[k])) {
                while (at < s.size () && blank (s[at]))
                    ++at;
                continue;
            }
            // A percent sign before another letter is not special and must match the text like any
            // other character.
            if (fmt[k] == '%' && k + 1 < fmt.size () && (fmt[k + 1] == 'n' || fmt[k + 1] == 's')) {
                ++k;
                while (at < s.size () && blank (s[at]))
                    ++at;
                size_t end = at;
                // A word runs to the next blank and pays no heed to what follows in the format:
                // "%s,%s" on "a,b" puts all of "a,b" into the first variable and then stops at the
                // comma.
                while (end < s.size () && !blank (s[end]))
                    ++end;
                if (end == at)
                    break;
                std::string word = s.substr (at, end - at);
                Value v;
                if (fmt[k] == 'n') {
                    char* stop = nullptr;
                    double d = std::strtod (word.c_str (), &stop);
                    if (stop == word.c_str () || !std::isfinite (d))
                        break;
                    // Only the part that was read as a number is used up, so in "12mm" the next
                    // format letter is compared with the first m.
                    end = at + size_t (stop - word.c_str ());
                    v = Value::Num (d);
                } else {
                    v = Value::Text (word);
                }
                const Expr& t = *e.args[out++];
                Int32 i1 = 0, i2 = 0;
                EvalIndices (t.args, &i1, &i2);
                Assign (t.name, t.raw, Int32 (t.args.size ()), i1, i2, v);
                got += 1.0;
                at = end;
                continue;
            }
            // A mismatch ends the reading but is no error: variables filled so far keep their
            // values, and the count tells the script how far it got.
            if (at >= s.size () || s[at] != fmt[k])
                break;
            ++at;
        }
        return Value::Num (got);
    }
    if (f == "MIN" || f == "MAX") {
        if (n == 0)
            Fail (e.raw + " needs arguments");
        bool any = false;
        double best = 0.0;
        for (size_t i = 0; i < n; ++i) {
            Value v = Eval (*e.args[i]);
            // Arrays and single values can be mixed; each cell of an array counts as an argument
            // of its own.
            std::vector<Scalar> items = v.isArray ? v.cells : std::vector<Scalar> { v.scalar };
            for (const Scalar& s : items) {
                if (s.isText)
                    Fail (e.raw + " takes numbers");
                if (!any || (f == "MIN" ? s.num < best : s.num > best))
                    best = s.num;
                any = true;
            }
        }
        if (!any)
            Fail (e.raw + " of an empty array");
        return Value::Num (best);
    }
    // Two arguments are a format and a number, three are a number, a width and a precision.
    if (f == "STR") {
        need (2, 3);
        Value first = Eval (*e.args[0]);
        char buf[128];
        if (n == 2) {
            std::string fmt = ScalarText (*this, first, "STR");
            double v = num (1);
            // "%[flags][width][.precision][unit]": units m, dm, cm, mm.
            size_t i = 0;
            if (i < fmt.size () && fmt[i] == '%')
                ++i;
            // Flags are read before the width, so in "%05.1" the 0 is a flag and 5 the width.
            std::string flags;
            while (i < fmt.size () && (fmt[i] == '-' || fmt[i] == '+' || fmt[i] == ' ' || fmt[i] == '#' || fmt[i] == '0'))
                flags += fmt[i++];
            Int32 width = 0, prec = 2;
            // The bound keeps a long run of digits from overflowing the width.
            while (i < fmt.size () && fmt[i] >= '0' && fmt[i] <= '9' && width < 100)
                width = width * 10 + (fmt[i++] - '0');
            if (i < fmt.size () && fmt[i] == '.') {
                ++i;
                prec = 0;
                while (i < fmt.size () && fmt[i] >= '0' && fmt[i] <= '9' && prec < 20)
                    prec = prec * 10 + (fmt[i++] - '0');
            }
            // The number is taken as metres. With "%-8.1cm", 0.256 becomes 25.6, padded with
            // blanks on the right to eight characters; a unit other than mm, cm or dm leaves the
            // number unscaled.
            std::string unit = fmt.substr (i);
            if (unit == "mm") v *= 1000.0;
            else if (unit == "cm") v *= 100.0;
            else if (unit == "dm") v *= 10.0;
            // Only flag characters from the fixed set enter the format, and width and precision go
            // in as arguments, so no other script text is read as a conversion.
            std::string spec = "%" + flags + "*.*f";
            std::snprintf (buf, sizeof buf, spec.c_str (), int (std::min (width, 60)), int (std::min (prec, 20)), v);
        } else {
            double v = ScalarNum (*this, first, "STR");
            double w = num (1), p = num (2);
            // Limited while still a double, since casting a number outside the range of int is
            // undefined.
            int width = int (std::max (0.0, std::min (w, 60.0)));
            int prec = int (std::max (0.0, std::min (p, 20.0)));
            std::snprintf (buf, sizeof buf, "%*.*f", width, prec, v);
        }
        return Value::Text (buf);
    }
    if (f == "STRLEN") {
        need (1, 1);
        return Value::Num (double (CharStarts (ScalarText (*this, Eval (*e.args[0]), "STRLEN")).size ()));
    }
    if (f == "STRSUB") {
        need (3, 3);
        std::string s = ScalarText (*this, Eval (*e.args[0]), "STRSUB");
        double start = num (1), len = num (2);
        std::vector<size_t> starts = CharStarts (s);
        double count = double (starts.size ());
        // Positions are 1-based characters, and those before the text still use up length: start 0
        // with length 3 covers 0 to 2 and returns the first two. An empty text leaves from above
        // to and gives "".
        double from = std::max (1.0, std::floor (start));
        double to = std::min (count, std::floor (start) + std::floor (len) - 1.0);
        if (from > to)
            return Value::Text ("");
        // Character positions become byte offsets here. For "héllo", start 2 and length 3,
        // characters 2 to 4 are bytes 1 to 4, which gives "éll" without cutting the é in half.
        size_t b = starts[size_t (from) - 1];
        size_t end = size_t (to) < starts.size () ? starts[size_t (to)] : s.size ();
        return Value::Text (s.substr (b, end - b));
    }
    if (f == "STRSTR") {
        need (2, 2);
        std::string s = ScalarText (*this, Eval (*e.args[0]), "STRSTR");
        std::string sub = ScalarText (*this, Eval (*e.args[1]), "STRSTR");
        size_t at = s.find (sub);
        // An empty search text would be found at the very start, so it is ruled out and answers 0
        // like a text not found.
        if (sub.empty () || at == std::string::npos)
            return Value::Num (0.0);
        // find gives a byte offset, so the characters before it are counted: "ve" in "naïve" is at
        // byte 4, after three characters, and the result is 4.
        return Value::Num (double (CharStarts (s.substr (0, at)).size () + 1));
    }
    if (f == "STW") {
        need (1, 1);
        return Value::Num (builtins->TextWidth (*this, ScalarText (*this, Eval (*e.args[0]), "STW")));
    }
    if (f == "NTR") {
        need (0, 0);
        return Value::Num (double (builtins->TransformCount (*this)));
    }
    if (f == "VARDIM1" || f == "VARDIM2") {
        need (1, 1);
        // An array variable is measured where it is, not copied.
        if (e.args[0]->kind == ExprKind::Var) {
            auto it = vars.find (e.args[0]->name);
            if (it != vars.end ()) {
                const Value& v = it->second;
                if (!v.isArray)
                    return Value::Num (0.0);
                // The marker -1 for no columns yet is shown to the script as 0.
                return Value::Num (double (f == "VARDIM1" ? v.dim1 : std::max (v.dim2, 0)));
            }
        }
        Value v = Eval (*e.args[0]);
        if (!v.isArray)
            return Value::Num (0.0);
        return Value::Num (double (f == "VARDIM1" ? v.dim1 : std::max (v.dim2, 0)));
    }
    if (f == "VARTYPE") {
        need (1, 1);
        Value v = Eval (*e.args[0]);
        // An array is judged by its first cell alone, and an empty one counts as numeric.
        bool text = v.isArray ? (!v.cells.empty () && v.cells[0].isText) : v.scalar.isText;
        return Value::Num (text ? 2.0 : 1.0);
    }
    // Functions of one number (BITTEST: two), angles in degrees.
    need (f == "BITTEST" ? 2 : 1, f == "BITTEST" ? 2 : 1);
    double x = num (0);
    if (f == "ABS") return Value::Num (std::fabs (x));
    if (f == "SGN") return Value::Num (x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
    if (f == "INT") return checked (std::floor (x));
    if (f == "CEIL") return checked (std::ceil (x));
    // Measured from the next lower whole number, so it is never negative: -1.25 gives 0.75.
    if (f == "FRA") return checked (x - std::floor (x));
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3, where rounding up would give
    // -2.
    if (f == "ROUND_INT") return checked (x < 0 ? -std::floor (-x + 0.5) : std::floor (x + 0.5));
    if (f == "NOT") return Value::Num (x == 0.0 ? 1.0 : 0.0);
    if (f == "SQR") {
        if (x < 0)
            Fail ("SQR of a negative number");
        return Value::Num (std::sqrt (x));
    }
    if (f == "SIN") return Value::Num (std::sin (x * DegToRad));
    if (f == "COS") return Value::Num (std::cos (x * DegToRad));
    if (f == "TAN") return checked (std::tan (x * DegToRad));
    if (f == "ATN") return Value::Num (std::atan (x) / DegToRad);
    if (f == "ASN" || f == "ACS") {
        // Lets a result such as 1.0000000001 pass as rounding; the clamp that follows is needed
        // because asin and acos give NaN beyond 1.
        if (std::fabs (x) > 1.0 + 1e-9)
            Fail (e.raw + " of a number beyond -1 to 1");
        x = std::max (-1.0, std::min (1.0, x));
        return Value::Num ((f == "ASN" ? std::asin (x) : std::acos (x)) / DegToRad);
    }
    if (f == "EXP") return checked (std::exp (x));
    if (f == "LOG" || f == "LGT") {
        if (x <= 0)
            Fail (e.raw + " of a number not above 0");
        return Value::Num (f == "LOG" ? std::log (x) : std::log10 (x));
    }
    if (f == "BITTEST") {
        double b = num (1);
        // Both limits keep the cast and the shift defined, and the negated tests also refuse NaN.
        // For x = 5, binary 101, bit 2 gives 1 and bit 1 gives 0.
        if (!(b >= 0 && b < 31) || !(std::fabs (x) < 2147483647.0))
            Fail ("BITTEST out of range");
        return Value::Num (double ((Int32 (x) >> Int32 (b)) & 1));
    }
    Fail ("unknown function " + e.raw);
}

}   // namespace Gdl
