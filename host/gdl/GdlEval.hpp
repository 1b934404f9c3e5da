// GDL evaluator: runs a syntax tree over a set of variables. Commands,
// PARAMETERS, requests and text metrics go to a Builtins object, so that
// the evaluator knows nothing of drawing. A fault stops the script with an
// error message; the evaluator never throws to its caller.
#ifndef GDLEVAL_HPP
#define GDLEVAL_HPP

#include "Gdl.hpp"
#include "GdlParser.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Gdl {

// One evaluated command argument. A variable or array element written as an
// argument also carries its name and indices (a parameter reference).
struct ArgValue {
    ArgKind     kind = ArgKind::Expr;
    Value       value;          // range: low bound
    Value       value2;         // range: high bound
    bool        loOpen = false, hiOpen = false;
    bool        isRef = false;
    std::string refName;        // upper case
    std::string refRaw;
    Int32       i1 = 0, i2 = 0;
};

class Interp;

class Builtins {
public:
    virtual ~Builtins () = default;
    // False: the command is unknown.
    virtual bool Command (Interp& in, const std::string& name, std::vector<ArgValue>& args) = 0;
    // PARAMETERS name[i][j] = v, after the variable itself was set.
    virtual void Parameter (Interp& in, const std::string& raw, Int32 i1, Int32 i2, const Value& v);
    // REQUEST and APPLICATION_QUERY: true when answered, with the function's
    // result and the values for its output arguments.
    virtual bool Request (Interp& in, const std::string& function, const std::string& what,
                          const std::string& arg, std::vector<Value>* outputs, double* result);
    // STW: width of a text in the current style, millimetres.
    virtual double TextWidth (Interp& in, const std::string& text);
    // NTR: transformations in effect.
    virtual Int32 TransformCount (Interp& in);
};

struct Limits {
    Int64 maxSteps = 1000000;     // statements and loop turns per interpreter, over
                                  // all the scripts it runs; copying or making 4
                                  // array elements counts as one
    Int32 maxCallDepth = 200;     // GOSUB nesting
    Int32 maxNesting = 1000;      // statements inside statements, GOSUBs included
    Int32 maxCells = 1000000;     // elements of one array
    size_t maxText = 1 << 20;     // bytes of one text
    size_t maxMessages = 200;     // PRINT texts and warnings kept per interpreter;
                                  // past them one note, and the error that stops
                                  // a script is kept as well
};

class Interp {
public:
    explicit Interp (Builtins* builtins, Limits limits = Limits ());

    void         SetVar (const std::string& name, const Value& v);
    const Value* GetVar (const std::string& name) const;

    // Runs a whole script; false when it stopped on an error. Parse errors,
    // and memory running out while parsing, are reported the same way.
    bool Run (const Program& program, ScriptKind kind);
    bool RunSource (const std::string& source, ScriptKind kind);

    std::vector<Message>& Messages () { return messages; }
    // Work done so far, and work done elsewhere on this one's behalf (a
    // projection's 3D run).
    Int64 Steps () const { return steps; }
    Int64 StepsLeft () const { return steps < limits.maxSteps ? limits.maxSteps - steps : 0; }
    void  Spend (Int64 n);
    ScriptKind Kind () const { return kind; }

    // For builtins: stop the script with an error, or note a warning.
    [[noreturn]] void Fail (const std::string& text);
    void Warn (const std::string& text);
    void Print (const std::string& text);

    static std::string NumberText (double v);

private:
    enum class Flow { Normal, Return, End, Goto };

    Builtins*            builtins;
    Limits               limits;
    std::map<std::string, Value> vars;
    std::vector<Message> messages;
    std::set<std::string> warnedNames;
    ScriptKind           kind = ScriptKind::Master;
    const Program*       program = nullptr;
    Int32                line = 0;
    Int64                steps = 0;
    Int32                callDepth = 0;
    Int32                nesting = 0;
    Scalar               gotoTarget;
    std::map<std::string, size_t> labels;     // by LabelKey, into the top level

    void   Step ();
    void   Charge (size_t cells);
    void   Note (const Message& m);

    Flow RunTop (size_t from);
    Flow Exec (const std::vector<Stmt>& block);
    Flow ExecOne (const Stmt& s);
    size_t FindLabel (const Scalar& target);
    static std::string LabelKey (const Scalar& label);

    Value  Eval (const Expr& e);
    double EvalNum (const Expr& e);
    Value  EvalCall (const Expr& e);
    void   EvalIndices (const std::vector<ExprPtr>& idx, Int32* i1, Int32* i2);
    Int32  IndexOf (double v);
    void   Assign (const std::string& name, const std::string& raw, Int32 nIdx, Int32 i1, Int32 i2, const Value& v);
    Scalar& Element (Value& arr, const std::string& raw, Int32 nIdx, Int32 i1, Int32 i2, bool grow);
    void   EvalArgs (const std::vector<CmdArg>& in, std::vector<ArgValue>* out);
};

// Numbers and texts as the scripts see them.
double ScalarNum (Interp& in, const Value& v, const char* what);
std::string ScalarText (Interp& in, const Value& v, const char* what);

}   // namespace Gdl

#endif
