// The GDL runner by its layers: scanner, parser, evaluator, and the
// recording commands with the host's runs of a small part.
#include "Gdl.hpp"
#include "GdlCommands.hpp"
#include "GdlEval.hpp"
#include "GdlParser.hpp"
#include "GdlScanner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <string>
#include <vector>

namespace {

using namespace Gdl;

// ---------------------------------------------------------------- scanner
std::string TokenList (const std::string& src)
{
    // Flattens a scan into one string so that a whole token stream is compared at once. Numbers
    // appear as N(), texts as S(), operators in quotes, a line end as "/" and the end of input as
    // "$". Each token is followed by a space, so the expected strings in the tables end with one
    // too.
    std::vector<Token> toks;
    ScanError err;
    // A failed scan drops the tokens read so far and gives just the line and the message, which
    // lets the fault table below use the same function and the same kind of comparison.
    if (!Scan (src, &toks, &err))
        return "error " + std::to_string (err.line) + ": " + err.text;
    std::string out;
    for (const Token& t : toks) {
        switch (t.kind) {
            case Tok::Number: out += "N(" + Interp::NumberText (t.num) + ")"; break;
            case Tok::String: out += "S(" + t.text + ")"; break;
            case Tok::Name: out += t.text; break;
            case Tok::Op: out += "'" + t.text + "'"; break;
            case Tok::Newline: out += "/"; break;
            case Tok::End: out += "$"; break;
        }
        out += " ";
    }
    return out;
}

TEST (Scanner, TokensOfEachKind)
{
    struct Case { const char* src; const char* tokens; };
    // The expected strings fix what the parser may count on: names arrive in upper case while
    // texts keep their bytes, "**" arrives as "^" and "#" as "<>", and a comment is gone up to its
    // line end. A version suffix such as {3} stays part of the name, and a leading UTF-8 byte
    // order mark gives no token. None of these sources ends with a line break, yet each stream
    // closes with a Newline before End.
    const Case cases[] = {
        { "a = 1.5e2 + .5", "A '=' N(150) '+' N(0.5) / $ " },
        { "PROJECT2{3} 3, x", "PROJECT2{3} N(3) ',' X / $ " },
        { "x ** 2 # y <> z <= w >= v", "X '^' N(2) '#' Y '<>' Z '<=' W '>=' V / $ " },
        { "s = \"a'b\" + 'c\"d' ! comment \"here\"\nt", "S '=' S(a'b) '+' S(c\"d) / T / $ " },
        { "\xEF\xBB\xBFnEdge", "NEDGE / $ " },
        { "\"é\" ~a_1$", "S(é) ~A_1$ / $ " },
        { "label: GOSUB \"x\"", "LABEL ':' GOSUB S(x) / $ " },
    };
    for (const Case& c : cases)
        EXPECT_EQ (TokenList (c.src), c.tokens) << c.src;
}

TEST (Scanner, FaultsGiveTheirLine)
{
    struct Case { const char* src; const char* result; };
    const Case cases[] = {
        { "a = 1\nb = \"open", "error 2: text without its closing quote" },
        { "a = 1\n\nb = 2 ; c", "error 3: unexpected character ';'" },
        { "x = \"a\nb\"", "error 1: text without its closing quote" },
        { "x = 1e999", "error 1: number out of range: 1e999" },
    };
    for (const Case& c : cases)
        EXPECT_EQ (TokenList (c.src), c.result) << c.src;
}

// ---------------------------------------------------------------- parser
std::string Tree (const Expr& e)
{
    // Writes the tree back with one pair of parentheses for each Unary and Binary node, so the
    // grouping the parser chose is visible. Parentheses of the source leave no trace of their own:
    // the (2) in the MAX case comes back as a plain 2.
    switch (e.kind) {
        case ExprKind::Number: return Interp::NumberText (e.num);
        case ExprKind::Text: return "\"" + e.text + "\"";
        case ExprKind::Var: return e.name;
        case ExprKind::Index: {
            std::string s = e.name;
            // Each index is an expression of its own in args, so b[i + 1][2] holds two of them and
            // prints as B[(I + 1)][2].
            for (const ExprPtr& a : e.args)
                s += "[" + Tree (*a) + "]";
            return s;
        }
        case ExprKind::Unary: return "(" + e.text + " " + Tree (*e.args[0]) + ")";
        case ExprKind::Binary: return "(" + Tree (*e.args[0]) + " " + e.text + " " + Tree (*e.args[1]) + ")";
        case ExprKind::Call: {
            std::string s = e.name + "(";
            for (size_t i = 0; i < e.args.size (); ++i)
                s += (i ? ", " : "") + Tree (*e.args[i]);
            return s + ")";
        }
    }
    return "?";
}

TEST (Parser, ExpressionsByPrecedence)
{
    struct Case { const char* src; const char* tree; };
    // "^" binds tighter than the sign before it, so -2 ^ 2 is the negative of 4. AND groups before
    // OR, and an OR standing after EXOR is grouped first. Operators of the same level go from left
    // to right, as in 7 MOD 3 % 2. The short spellings |, & and % come out as OR, AND and MOD, so
    // the evaluator sees one name for each.
    const Case cases[] = {
        { "x = 1 + 2 * 3 ^ 2", "(1 + (2 * (3 ^ 2)))" },
        { "x = -2 ^ 2", "(- (2 ^ 2))" },
        { "x = a OR b AND c = d", "(A OR (B AND (C = D)))" },
        { "x = a EXOR b | c", "(A EXOR (B OR C))" },
        { "x = 7 MOD 3 % 2", "((7 MOD 3) MOD 2)" },
        { "x = NOT (a) & b[i + 1][2]", "((NOT A) AND B[(I + 1)][2])" },
        { "x = MAX (1, STR (a, 1, 0), (2))", "MAX(1, STR(A, 1, 0), 2)" },
        { "x = a <> b # c", "((A <> B) <> C)" },
    };
    for (const Case& c : cases) {
        Program p;
        ParseError err;
        // The lines below read stmts[0], so a failed parse must leave the test here. An ASSERT
        // returns from the whole test function, which also skips the remaining cases of the table.
        ASSERT_TRUE (Parse (c.src, &p, &err)) << c.src << ": " << err.text;
        ASSERT_EQ (p.stmts.size (), 1u);
        ASSERT_EQ (p.stmts[0].kind, StmtKind::Assign);
        EXPECT_EQ (Tree (*p.stmts[0].e), c.tree) << c.src;
    }
}

TEST (Parser, StatementsAndTheirParts)
{
    const char* src =
        "DIM a[3], b[2][4], c[]\n"
        "IF x THEN\n"
        "  y = 1\n"
        "ELSE\n"
        "  y = 2\n"
        "ENDIF\n"
        "IF x THEN y = 3 ELSE y = 4\n"
        "FOR i = 10 TO 1 STEP -2\n"
        "NEXT i\n"
        "VALUES \"p\" 1, 2, RANGE (0, 5], CUSTOM\n"
        "PROJECT2{3} 3, 270, 1, 8 PARAMETERS q = 1, r[2] = 3\n"
        "UI_BUTTON UI_FUNCTION, \"t\",\n"
        "    1, 2, 3, 4, 5 UI_TOOLTIP \"tip\"\n"
        "DEFINE STYLE \"s\" \"Arial\", 2, 5, 0\n"
        "DEL TOP\n"
        "END\n"
        "\"sub\":\n"
        "RETURN\n";
    Program p;
    ParseError err;
    ASSERT_TRUE (Parse (src, &p, &err)) << err.line << ": " << err.text;
    // Eighteen source lines give twelve top-level statements. ELSE, ENDIF, NEXT and the statements
    // inside a block belong to the block's own statement, and the comma at the end of the
    // UI_BUTTON line carries that statement on to the next line.
    ASSERT_EQ (p.stmts.size (), 12u);
    EXPECT_EQ (p.stmts[0].kind, StmtKind::Dim);
    ASSERT_EQ (p.stmts[0].dims.size (), 3u);
    EXPECT_EQ (p.stmts[0].dims[1].dims, 2);
    // c[] is declared without a length, which is kept as an empty list of sizes; the evaluator
    // tests below show such an array growing on assignment.
    EXPECT_TRUE (p.stmts[0].dims[2].sizes.empty ());
    EXPECT_EQ (p.stmts[1].body.size (), 1u);
    EXPECT_EQ (p.stmts[1].elseBody.size (), 1u);
    EXPECT_EQ (p.stmts[2].elseBody.size (), 1u);
    EXPECT_EQ (p.stmts[3].kind, StmtKind::For);
    const Stmt& values = p.stmts[4];
    // The five are the name, the values 1 and 2, the range and CUSTOM. In RANGE (0, 5] the round
    // bracket leaves 0 out and the square one takes 5 in, which is what loOpen and hiOpen record.
    ASSERT_EQ (values.args.size (), 5u);
    EXPECT_EQ (values.args[3].kind, ArgKind::Range);
    EXPECT_TRUE (values.args[3].loOpen);
    EXPECT_FALSE (values.args[3].hiOpen);
    EXPECT_EQ (values.args[4].kind, ArgKind::Custom);
    const Stmt& project = p.stmts[5];
    EXPECT_EQ (project.name, "PROJECT2{3}");
    // Four plain values and the two assignments after PARAMETERS share one argument list in source
    // order. The assignment to r[2] keeps its index in idx.
    ASSERT_EQ (project.args.size (), 6u);
    EXPECT_EQ (project.args[4].kind, ArgKind::Assign);
    EXPECT_EQ (project.args[5].idx.size (), 1u);
    const Stmt& button = p.stmts[6];
    EXPECT_EQ (button.line, 12);
    // Seven values from UI_FUNCTION to 5, and the tooltip as the eighth argument although no comma
    // stands before UI_TOOLTIP.
    ASSERT_EQ (button.args.size (), 8u);
    EXPECT_EQ (button.args[7].kind, ArgKind::Tooltip);
    // Two-word commands are joined into one name, here and for DEL TOP. The two texts after DEFINE
    // STYLE have no comma between them and still count as separate arguments, which makes five.
    EXPECT_EQ (p.stmts[7].name, "DEFINE STYLE");
    EXPECT_EQ (p.stmts[7].args.size (), 5u);
    EXPECT_EQ (p.stmts[8].name, "DEL TOP");
    EXPECT_EQ (p.stmts[10].kind, StmtKind::Label);
    EXPECT_EQ (p.stmts[10].label.text, "sub");
}

TEST (Parser, FaultsGiveTheirLine)
{
    struct Case { const char* src; Int32 line; const char* text; };
    const Case cases[] = {
        { "IF a THEN\n b = 1\n", 3, "IF is not closed" },
        { "FOR i = 1 TO 3\nNEXT j\n", 2, "NEXT j closes the loop of i" },
        { "IF a THEN\n10:\nENDIF\n", 2, "labels belong at the top level of a script" },
        { "DIM a[1][2][3]\n", 1, "arrays have at most two dimensions" },
        { "x = (1 + \n", 1, "expression expected instead of end of line" },
        { "x = 1 2\n", 1, "unexpected 2" },
        { "ELSE\n", 1, "unexpected ELSE" },
        { "LINE2 1, 2 THEN\n", 1, "unexpected THEN" },
        { "WHILE a DO\nx = 1\n", 3, "WHILE is not closed" },
    };
    for (const Case& c : cases) {
        Program p;
        ParseError err;
        EXPECT_FALSE (Parse (c.src, &p, &err)) << c.src;
        EXPECT_EQ (err.line, c.line) << c.src;
        EXPECT_EQ (err.text, c.text) << c.src;
    }
}

TEST (Parser, DeepNestingIsAFaultNotACrash)
{
    // The input here grows along the nesting alone. Parse has to refuse it with a message, since
    // the depth of a script would otherwise be decided by whoever writes it.
    std::string deep = "x = " + std::string (5000, '(') + "1" + std::string (5000, ')');
    Program p;
    ParseError err;
    EXPECT_FALSE (Parse (deep, &p, &err));
    EXPECT_EQ (err.text, "expression nested too deeply");
    std::string ifs;
    for (int i = 0; i < 3000; ++i)
        ifs += "IF a THEN\n";
    EXPECT_FALSE (Parse (ifs, &p, &err));
    // Just a part of the message is compared, so either of the two "nested too deeply" texts
    // passes here, while the REPEAT case below wants the one about statements.
    EXPECT_NE (err.text.find ("nested too deeply"), std::string::npos) << err.text;
    std::string loops;
    for (int i = 0; i < 3000; ++i)
        loops += "REPEAT\n";
    EXPECT_FALSE (Parse (loops, &p, &err));
    EXPECT_EQ (err.text, "statements nested too deeply");
    // Without parentheses: long operator chains and chains of calls.
    std::string chain = "x = 1";
    // Left-to-right grouping makes a chain lean to one side, with one more tree level for each
    // operator. Code that walks the tree by recursion, as Tree does, would go 100000 calls deep,
    // so the length of a chain needs a limit just as parentheses do.
    for (int i = 0; i < 100000; ++i)
        chain += " + 1";
    EXPECT_FALSE (Parse (chain, &p, &err));
    EXPECT_EQ (err.text, "expression too long");
    std::string calls = "x = 1";
    // Each round takes off the leading "x = " with substr (4) and wraps the rest in one more ABS
    // call. No single chain is longer than three operators, but 150 calls with three each stack up
    // to 450 operators on one path. The limit must therefore add up through the arguments of calls
    // instead of starting afresh in each.
    for (int i = 0; i < 150; ++i)
        calls = "x = ABS (" + calls.substr (4) + std::string (" - 1 - 1 - 1)");
    EXPECT_FALSE (Parse (calls, &p, &err));
    EXPECT_EQ (err.text, "expression too long");
    // The counterpart to the refusals: 400 additions are still a valid expression, so the limit
    // cannot be lowered below that without breaking this case.
    std::string fine = "x = 1";
    for (int i = 0; i < 400; ++i)
        fine += " + 1";
    EXPECT_TRUE (Parse (fine, &p, &err)) << err.text;
}

// ---------------------------------------------------------------- evaluator
struct Noted : Builtins {
    // What the interpreter handed over, written as text in the order of the calls, so the tests
    // can compare it without a real drawing behind the interpreter.
    std::vector<std::string> commands;
    std::vector<std::string> params;
    bool Command (Interp&, const std::string& name, std::vector<ArgValue>& args) override
    {
        // Returning false tells the interpreter that the host has no such command. The error table
        // relies on this for its "unknown command BAD" case.
        if (name == "BAD")
            return false;
        std::string s = name;
        // An argument that came as a reference is noted with its variable name before the value,
        // as in P=0, and a plain value stands alone. This is how a test sees which arguments a
        // command could link to a parameter.
        for (const ArgValue& a : args)
            s += " " + (a.isRef ? a.refName + "=" : std::string ()) + (a.value.scalar.isText ? a.value.scalar.text : Interp::NumberText (a.value.scalar.num));
        commands.push_back (s);
        return true;
    }
    void Parameter (Interp&, const std::string& raw, Int32 i1, Int32, const Value& v) override
    {
        // The name is noted as the script spells it, in lower case in the test below, while
        // references carry the upper-case name. An assignment without an index arrives with i1 as
        // 0, so q = 5 is noted as q[0]=5.
        params.push_back (raw + "[" + std::to_string (i1) + "]=" + (v.isArray ? "array" : Interp::NumberText (v.scalar.num)));
    }
    bool Request (Interp&, const std::string& fn, const std::string& what, const std::string&, std::vector<Value>* out, double* result) override
    {
        // Just one request is answered. For others the false return makes REQUEST give 0 to the
        // script, which the "Other" case below checks.
        if (fn != "REQUEST" || what != "Pair")
            return false;
        // The two values go to the variables listed in the script, in this order, and the 2
        // becomes the value of REQUEST itself. With a = 3 the script's n + a is 5, hence the
        // expected "5t".
        out->push_back (Value::Num (3));
        out->push_back (Value::Text ("t"));
        *result = 2;
        return true;
    }
};

// The order of the members matters: noted is constructed before in, which takes its address, and
// destroyed after it. The flag ok has no initial value, so each test sets it from RunSource before
// reading it.
struct Ran {
    bool ok;
    Noted noted;
    Interp in { &noted };
};

std::string Show (const Value* v)
{
    // Gives a value a form that shows its type: a single text is quoted and a number is not, so
    // "3." and 3 cannot be mixed up. An array shows its dimensions before its cells, with 0 as the
    // second dimension of a one-dimensional one. Cells are listed row by row, so m[2][1] = 3 in a
    // 2 by 2 array reads 0 0 3 0.
    if (v == nullptr)
        return "<none>";
    if (v->isArray) {
        std::string s = "[" + std::to_string (v->dim1) + "x" + std::to_string (std::max (v->dim2, 0)) + ":";
        for (const Scalar& c : v->cells)
            s += " " + (c.isText ? c.text : Interp::NumberText (c.num));
        return s + "]";
    }
    return v->scalar.isText ? "\"" + v->scalar.text + "\"" : Interp::NumberText (v->scalar.num);
}

TEST (Evaluator, ValuesOfExpressions)
{
    // Several cases add up partial results with different weights, so one number checks more than
    // one call. ROUND_INT (2.5) + ROUND_INT (-2.5) * 10 is 3 - 30 = -27 and shows that halves go
    // away from zero on both sides.
    struct Case { const char* expr; const char* value; };
    // MOD takes the sign of its left operand, INT goes down and not towards zero, and the small
    // negative CEIL shows 0 without a minus sign. AND and OR leave the right side unevaluated once
    // the left decides, or 1 / 0 would stop the script. Angles are in degrees, text positions
    // count characters from 1 and not UTF-8 bytes, and BITTEST counts bits from 0. The "mm" format
    // turns metres into millimetres, so 0.1234 gives 123.4.
    const Case cases[] = {
        { "1 + 2 * 3 ^ 2", "19" },
        { "-2 ^ 2", "-4" },
        { "7 / 2", "3.5" },
        { "-7 MOD 3", "-1" },
        { "370 MOD 360", "10" },
        { "(1 < 2) + (2 <= 2) + (3 > 4) + (\"a\" = \"a\") + (\"a\" <> \"b\")", "4" },
        { "0 AND (1 / 0)", "0" },
        { "1 OR (1 / 0)", "1" },
        { "1 EXOR 1", "0" },
        { "NOT (0)", "1" },
        { "\"h=\" + STR (\"%.2\", 7.8898) + \"m\"", "\"h=7.89m\"" },
        { "STR (\"%.1mm\", 0.1234)", "\"123.4\"" },
        { "STR (3, 1, 0) + \".\"", "\"3.\"" },
        { "STR (2.5, 6, 2)", "\"  2.50\"" },
        { "ATN (1)", "45" },
        { "ATN (-1) + 360", "315" },
        { "ACS (0.5)", "60" },
        { "ROUND_INT (2.5) + ROUND_INT (-2.5) * 10", "-27" },
        { "INT (-1.5)", "-2" },
        { "CEIL (-0.0001)", "0" },
        { "CEIL (1.2)", "2" },
        { "FRA (2.25)", "0.25" },
        { "SGN (-3) + SGN (0) * 2", "-1" },
        { "SQR (16) + ABS (-1)", "5" },
        { "MIN (4, 2, 8) + MAX (1, 9)", "11" },
        { "STRLEN (\"élő\")", "3" },
        { "STRSUB (\"falcsatlakozás\", 9, 6)", "\"akozás\"" },
        { "STRSTR (\"tetőablak\", \"ablak\")", "5" },
        { "STRSTR (\"eresz\", \"x\")", "0" },
        { "PI > 3.14159 AND PI < 3.1416", "1" },
        { "BITTEST (5, 2) + BITTEST (5, 1)", "1" },
        { "VARTYPE (\"x\") + VARTYPE (1)", "3" },
        { "COS (60) + SIN (30)", "1" },
    };
    for (const Case& c : cases) {
        // A new interpreter for each case, so that no variable or message of an earlier expression
        // is left over.
        Ran r;
        std::string src = std::string ("x = ") + c.expr;
        r.ok = r.in.RunSource (src, ScriptKind::Master);
        ASSERT_TRUE (r.ok) << c.expr << ": " << (r.in.Messages ().empty () ? "" : r.in.Messages ().back ().text);
        EXPECT_EQ (Show (r.in.GetVar ("x")), c.value) << c.expr;
    }
}

TEST (Evaluator, StatementsAndArrays)
{
    // In the loop from 10 down by 3, i takes 10, 7, 4 and 1, and s collects them as two-digit
    // groups: 10, 1007, 100704, 10070401. That one value proves the count, the order and the last
    // pass. The GOSUB case goes 1, 2, 102 and, after both returns, 1020; its END keeps the main
    // script from running on into the subroutine.
    struct Case { const char* script; const char* var; const char* value; };
    // An array declared without sizes grows to the highest index assigned, and the new cells are
    // 0. Growing the second dimension must keep each cell at its place, which m[2][3] followed by
    // m[1][1] checks. A second index of 1 is accepted on a one-dimensional array, and a missing
    // second index reads column 1. FOR tests its limit before the first pass, so 1 TO 0 runs no
    // pass at all. SPLIT stops at the first piece that does not match and returns the number of
    // values found.
    const Case cases[] = {
        { "DIM a[3]\na[2] = 5", "a", "[3x0: 0 5 0]" },
        { "DIM a[]\na[4] = 1", "a", "[4x0: 0 0 0 1]" },
        { "DIM m[][]\nm[2][3] = 7\nm[1][1] = 1", "m", "[2x3: 1 0 0 0 0 7]" },
        { "DIM m[2][2]\nm[2][1] = 3\nb = m", "b", "[2x2: 0 0 3 0]" },
        { "DIM a[2]\na[2] = 4\nx = a[2][1]", "x", "4" },
        { "DIM m[3][1]\nm[2][1] = 6\nx = m[2]", "x", "6" },
        { "s = 0\nFOR i = 10 TO 1 STEP -3\ns = s * 100 + i\nNEXT i", "s", "10070401" },
        { "s = 0\nFOR i = 1 TO 0\ns = 1\nNEXT i", "s", "0" },
        { "s = 0\nFOR i = 0 TO 1 STEP 0.1\ns = s + 1\nNEXT i", "s", "11" },
        { "i = 0\nWHILE i < 5 DO\ni = i + 2\nENDWHILE", "i", "6" },
        { "i = 0\nREPEAT\ni = i + 1\nUNTIL i >= 3", "i", "3" },
        { "x = 1\nIF x = 1 THEN x = 2 ELSE x = 3", "x", "2" },
        { "x = 0\nIF x THEN\nx = 5\nELSE\nx = 6\nENDIF", "x", "6" },
        { "x = 1\nGOSUB \"a\"\nx = x * 10\nEND\n\"a\":\nx = x + 1\nGOSUB 20\nRETURN\n20:\nx = x + 100\nRETURN", "x", "1020" },
        { "x = 1\nGOTO 5\nx = 2\n5:\nx = x + 10", "x", "11" },
        { "x = 1\nIF x GOTO 7\nx = 2\n7:\nx = x + 1", "x", "2" },
        { "x = 1\nEND\nx = 2", "x", "1" },
        { "n = SPLIT (\"7 L -0.5 2\", \"%n %s %n %n\", a, b, c, d)\nx = STR (n, 1, 0) + b + STR (c + d, 3, 1)", "x", "\"4L1.5\"" },
        { "n = SPLIT (\"1 x\", \"%n %n\", a, b)", "n", "1" },
        { "n = REQUEST (\"Pair\", \"\", a, b)\nx = STR (n + a, 1, 0) + b", "x", "\"5t\"" },
        { "n = REQUEST (\"Other\", \"\", a)", "n", "0" },
        { "DIM a[2], b[3][4]\nx = VARDIM1 (a) * 100 + VARDIM1 (b) * 10 + VARDIM2 (b) + VARDIM2 (a)", "x", "234" },
        { "DIM a[]\nx = VARDIM1 (a)", "x", "0" },
        { "x = MAX (3, y)", "x", "3" },
    };
    for (const Case& c : cases) {
        Ran r;
        r.ok = r.in.RunSource (c.script, ScriptKind::Master);
        ASSERT_TRUE (r.ok) << c.script << ": " << (r.in.Messages ().empty () ? "" : MessageText (r.in.Messages ().back ()));
        EXPECT_EQ (Show (r.in.GetVar (c.var)), c.value) << c.script;
    }
}

TEST (Evaluator, CommandsGetValuesAndReferences)
{
    Ran r;
    // The arguments mix the kinds a command can get: a constant, a computed value, an array
    // element and a variable that was not set before.
    r.ok = r.in.RunSource ("DIM p[2]\ni = 2\nHOTSPOT2 1, 2 * 3, p[i], q\nPARAMETERS p[1] = 4, q = 5\nPRINT \"a\", 1.5, p", ScriptKind::TwoD);
    ASSERT_TRUE (r.ok);
    // PARAMETERS and PRINT are not passed to Command. The first goes to the Parameter callback and
    // the second becomes a message, so HOTSPOT2 is the single entry.
    ASSERT_EQ (r.noted.commands.size (), 1u);
    EXPECT_EQ (r.noted.commands[0], "HOTSPOT2 1 6 P=0 Q=0");
    EXPECT_EQ (r.noted.params, (std::vector<std::string> { "p[1]=4", "q[0]=5" }));
    // PARAMETERS also changes the script's own variable, so later lines of the same run see the
    // new value, as the PRINT after it does.
    EXPECT_EQ (Show (r.in.GetVar ("P")), "[2x0: 4 0]");
    ASSERT_FALSE (r.in.Messages ().empty ());
    const Message& print = r.in.Messages ().back ();
    EXPECT_FALSE (print.error);
    EXPECT_EQ (print.text, "a 1.5 4 0");
    EXPECT_EQ (print.line, 5);
    // The unset q was read as 0, with a warning.
    EXPECT_EQ (r.in.Messages ().front ().text, "warning: variable q has no value; 0 is used");
}

TEST (Evaluator, ScriptErrorsStopTheScriptWithTheirLine)
{
    struct Case { const char* script; Int32 line; const char* text; };
    // In nearly all cases z is set after the faulty line, so its absence later proves that the
    // script stopped. The label case is stricter: z = 0 stands before the second "10:" and must
    // still not run, which means that labels are checked before the first statement. The last case
    // is a parse fault, reported where z stands, and nothing of that script runs.
    const Case cases[] = {
        { "x = 1\ny = x / 0\nz = 1", 2, "division by zero" },
        { "DIM a[3]\n\na[4] = 1\nz = 1", 3, "a[4] is beyond the array's 3 elements" },
        { "DIM a[3]\nx = a[0]", 2, "index 0 out of range" },
        { "x = 1\nBAD 1, 2\nz = 1", 2, "unknown command BAD" },
        { "x = NOPE (1)\nz = 1", 1, "unknown function NOPE" },
        { "RETURN\nz = 1", 1, "RETURN without GOSUB" },
        { "GOSUB 99\nz = 1", 1, "no label 99 in this script" },
        { "x = \"a\" + 1\nz = 1", 1, "operator + between a text and a number" },
        { "x = SQR (-1)\nz = 1", 1, "SQR of a negative number" },
        { "x = ACS (2)\nz = 1", 1, "ACS of a number beyond -1 to 1" },
        { "x = 10 ^ 400\nz = 1", 1, "result of ^ out of range" },
        { "a = 1\na[2] = 3\nz = 1", 2, "a is not an array" },
        { "DIM a[2]\na = 1\nz = 1", 2, "a single value cannot replace the array a" },
        { "FOR i = 1 TO 2 STEP 0\nNEXT i\nz = 1", 1, "FOR with STEP 0" },
        { "x = 1\n\"s\":\nGOSUB \"s\"\nz = 1", 3, "GOSUB nested too deeply" },
        { "10:\nz = 0\n10:\n", 3, "label defined twice" },
        { "x = STRSUB (1, 1, 1)\nz = 1", 1, "STRSUB: a number where a text is needed" },
        { "IF \"a\" THEN x = 1\nz = 1", 1, "IF: a text where a number is needed" },
        { "x = (1\nz = 1", 2, "')' expected instead of z" },
    };
    for (const Case& c : cases) {
        Ran r;
        r.ok = r.in.RunSource (c.script, ScriptKind::Parameter);
        EXPECT_FALSE (r.ok) << c.script;
        ASSERT_FALSE (r.in.Messages ().empty ()) << c.script;
        // The error is looked for at the back because warnings, such as the one for an unset
        // variable, may come before it.
        const Message& m = r.in.Messages ().back ();
        EXPECT_TRUE (m.error) << c.script;
        EXPECT_EQ (m.script, ScriptKind::Parameter);
        EXPECT_EQ (m.line, c.line) << c.script;
        EXPECT_EQ (m.text, c.text) << c.script;
        EXPECT_EQ (r.in.GetVar ("z"), nullptr) << c.script << ": the script went on after its error";
    }
}

TEST (Evaluator, EndlessLoopsAndHugeArraysStopWithAnError)
{
    // Small limits bring the endless loops to their end within 10000 steps. With 1000 cells
    // allowed, a[40][40] is refused although each index is small, since it needs 40 * 40 = 1600
    // cells.
    Limits small;
    small.maxSteps = 10000;
    small.maxCells = 1000;
    struct Case { const char* script; const char* text; };
    const Case cases[] = {
        { "1:\nGOTO 1", "the script runs too long (endless loop?)" },
        { "WHILE 1 DO\nENDWHILE", "the script runs too long (endless loop?)" },
        { "x = 0\nREPEAT\nx = x + 1\nUNTIL 0", "the script runs too long (endless loop?)" },
        { "DIM a[2000]", "DIM a: array too large" },
        { "DIM a[]\na[5000] = 1", "index 5000 out of range" },
        { "DIM a[][]\na[40][40] = 1", "a: array too large" },
    };
    for (const Case& c : cases) {
        Noted n;
        Interp in (&n, small);
        EXPECT_FALSE (in.RunSource (c.script, ScriptKind::TwoD)) << c.script;
        ASSERT_FALSE (in.Messages ().empty ());
        EXPECT_EQ (in.Messages ().back ().text, c.text) << c.script;
    }
}

// ---------------------------------------------------------------- commands and runs
Part SmallPart ()
{
    // The part shared by the tests below. Expected values there rest on these: len = 2, count = 1,
    // penA = 3, two zeros in offs and the text "b". Changing one of them shifts results in many
    // tests.
    Part part;
    auto num = [] (const char* name, ParType t, double v) {
        Parameter p;
        p.name = name;
        p.type = t;
        p.value = Value::Num (v);
        return p;
    };
    part.params.push_back (num ("len", ParType::Length, 2.0));
    part.params.push_back (num ("count", ParType::Integer, 1));
    part.params.push_back (num ("penA", ParType::PenCol, 3));
    Parameter arr;
    arr.name = "offs";
    arr.type = ParType::Length;
    arr.value = Value::Array1 ({ 0.0, 0.0 });
    part.params.push_back (arr);
    Parameter txt;
    txt.name = "label";
    txt.type = ParType::String;
    txt.description = "Felirat";
    txt.value = Value::Text ("b");
    part.params.push_back (txt);
    // The master script runs before the script asked for and leaves its variables to it, so half
    // is 1 in the 2D script below.
    part.scripts[int (ScriptKind::Master)] = "half = len / 2\n";
    return part;
}

TEST (Commands, TwoDPrimitivesFollowTheTransformations)
{
    Part part = SmallPart ();
    // Transformations stack up and each one works inside those before it. LINE2 runs under ADD2
    // and ROT2, so its end (half, 0) = (1, 0) turns to (0, 1) and shifts to (1, 1). The arc from 0
    // to 90 is mirrored to 90 to 180 and then turned by 90. DEL 2 takes off MUL2 and ROT2 but
    // leaves ADD2, so the circle lies around (1, 0). DEL TOP empties the stack, and RECT2 is back
    // in plain coordinates.
    part.scripts[int (ScriptKind::TwoD)] =
        "PEN penA\n"
        "DRAWINDEX 10\n"
        "ADD2 1, 0\n"
        "ROT2 90\n"
        "LINE2 0, 0, half, 0\n"
        "MUL2 -1, 1\n"
        "ARC2 0, 0, 1, 0, 90\n"
        "DEL 2\n"
        "CIRCLE2 0, 0, half\n"
        "POLY2_B 2, 7, 5, 6, 0, 0, 901, 1, 360, 4001\n"
        "DEFINE STYLE \"st\" \"Arial\", 2, 5, 1\n"
        "SET STYLE \"st\"\n"
        "ROT2 30\n"
        "TEXT2 1, 0, label\n"
        "HOTSPOT2 0, 1, 7, offs[2], 2\n"
        "DEL TOP\n"
        "RECT2 0, 0, 1, 2\n";
    // The scale is needed for the text height: a style height is in millimetres on paper, and the
    // drawing holds it in model metres.
    Globals g;
    g.globScale = 50;
    Drawing2D d = Run2D (part, part.params, g);
    ASSERT_FALSE (d.HasError ()) << MessageText (d.messages.back ());
    ASSERT_EQ (d.prims.size (), 7u);
    const Prim2D& line = d.prims[0];
    EXPECT_EQ (line.kind, PrimKind::Line);
    EXPECT_EQ (line.pen, 3);
    EXPECT_EQ (line.drawIndex, 10);
    EXPECT_NEAR (line.a.x, 1, 1e-12);
    EXPECT_NEAR (line.b.x, 1, 1e-12);
    EXPECT_NEAR (line.b.y, 1, 1e-12);
    // The mirrored quarter arc runs the other way: 180 to 270 degrees.
    const Prim2D& arc = d.prims[1];
    EXPECT_EQ (arc.kind, PrimKind::Arc);
    EXPECT_NEAR (arc.angle1, 180, 1e-9);
    EXPECT_NEAR (arc.angle2, 270, 1e-9);
    EXPECT_NEAR (arc.radius, 1, 1e-12);
    const Prim2D& circle = d.prims[2];
    EXPECT_EQ (circle.kind, PrimKind::Circle);
    EXPECT_NEAR (circle.centre.x, 1, 1e-12);
    EXPECT_NEAR (circle.radius, 1, 1e-12);
    const Prim2D& poly = d.prims[3];
    EXPECT_EQ (poly.kind, PrimKind::Poly);
    EXPECT_EQ (poly.fillPen, 5);
    EXPECT_EQ (poly.fillBackPen, 6);
    // The two status-coded points describe a full circle of radius 1 around the local origin,
    // which ADD2 has moved to (1, 0). Each point of the resulting outline must lie at distance 1
    // from there.
    for (const Point2& p : poly.points)
        EXPECT_NEAR (std::hypot (p.x - 1, p.y), 1, 1e-9);
    const Prim2D& text = d.prims[4];
    EXPECT_EQ (text.text, "b");
    EXPECT_NEAR (text.textAngle, 30, 1e-9);
    EXPECT_NEAR (text.textHeight, 0.1, 1e-12);      // 2 mm at 1:50
    EXPECT_EQ (text.style.anchor, 5);
    const Prim2D& hs = d.prims[5];
    // The reference is kept as the part's own spelling of the name plus the index, so that a later
    // drag can find the element to change.
    EXPECT_EQ (hs.paramName, "offs");
    EXPECT_EQ (hs.index1, 2);
    EXPECT_EQ (hs.hotspotType, 2);
    // The local point (0, 1) turned by 30 degrees is (-0.5, 0.866), and with the shift of ADD2 its
    // x is 0.5.
    EXPECT_NEAR (hs.at.x, 1 - std::sin (30 * 3.14159265358979 / 180), 1e-9);
    EXPECT_EQ (d.prims[6].kind, PrimKind::Rect);
    EXPECT_NEAR (d.prims[6].points[2].y, 2, 1e-12);
}

TEST (Commands, ProjectionLaysTheThreeDTextIntoThePlan)
{
    Part part = SmallPart ();
    part.scripts[int (ScriptKind::ThreeD)] =
        "DEFINE STYLE \"t\" \"Arial\", 300, 8, 0\n"
        "SET STYLE \"t\"\n"
        "IF count = 2 THEN TEXT 0.001, 0, label\n";
    // The part's count is 1, so its 3D text exists just where a PROJECT2{3} sets count = 2 for its
    // own run. Each projection takes the pen and the 2D transformation in force at its line, hence
    // pens 7 and 8 and the shift to x = 5.
    part.scripts[int (ScriptKind::TwoD)] =
        "ADD2 5, 1\n"
        "PEN 7\n"
        "PROJECT2{3} 3, 270, 3 + 32, 4, 9 PARAMETERS count = 2, label = \"eresz\"\n"
        "PEN 8\n"
        "PROJECT2{3} 3, 270, 1, 8 PARAMETERS count = 2\n";
    Drawing2D d = Run2D (part, part.params, Globals ());
    ASSERT_FALSE (d.HasError ()) << MessageText (d.messages.back ());
    ASSERT_EQ (d.prims.size (), 2u);
    EXPECT_EQ (d.prims[0].kind, PrimKind::Poly);       // the text's box, parts 4
    EXPECT_EQ (d.prims[0].fillBackPen, 9);
    EXPECT_EQ (d.prims[0].pen, 7);
    EXPECT_TRUE (d.prims[0].projected);
    EXPECT_EQ (d.prims[1].kind, PrimKind::Text);       // the text, parts 8
    // The first projection set label to "eresz", but the second one shows "b" again: values after
    // PARAMETERS hold for that projection alone.
    EXPECT_EQ (d.prims[1].text, "b");
    EXPECT_EQ (d.prims[1].pen, 8);
    EXPECT_NEAR (d.prims[1].at.x, 5, 1e-12);
    EXPECT_NEAR (d.prims[1].textHeight, 0.3, 1e-12);
    // The overrides did not reach the part's own values.
    EXPECT_EQ (FindParam (part.params, "count")->value.scalar.num, 1);

    part.scripts[int (ScriptKind::TwoD)] = "PROJECT2{3} 2, 0, 1, 8\n";
    d = Run2D (part, part.params, Globals ());
    ASSERT_TRUE (d.HasError ());
    EXPECT_EQ (d.messages.back ().text, "PROJECT2{3}: projection code 2 is not supported");
}

TEST (Commands, ThreeDPrimitivesUnderTheFrame)
{
    Part part = SmallPart ();
    // ROTX 90 turns local y to z and local z to -y. The line's end (0, 1, 0) becomes (0, 0, 1),
    // and ADD lifts it to z = 4. The hotspot at (0, 0, 1) becomes (0, -1, 0) and lands at y = 2 -
    // 1 = 1. ROTZ 90 inside that frame turns the text's x axis to local y, which points up.
    part.scripts[int (ScriptKind::ThreeD)] =
        "MODEL WIRE\n"
        "ADD 1, 2, 3\n"
        "ROTX 90\n"
        "LIN_ 0, 0, 0, 0, 1, 0\n"
        "HOTSPOT 0, 0, 1, 5, len, 1 + 128\n"
        "ROTZ 90\n"
        "TEXT 0.001, 0, \"x\"\n";
    Drawing3D d = Run3D (part, part.params, Globals ());
    ASSERT_FALSE (d.HasError ());
    EXPECT_EQ (d.model, "WIRE");
    ASSERT_EQ (d.prims.size (), 3u);
    EXPECT_NEAR (d.prims[0].b.z, 4, 1e-12);            // y turned up
    EXPECT_NEAR (d.prims[1].a.y, 1, 1e-12);            // z turned to -y
    // The script passes 1 + 128, and the recorded type is 1 without the added flag, so type
    // comparisons need no masking.
    EXPECT_EQ (d.prims[1].hotspotType, 1);
    EXPECT_EQ (d.prims[1].paramName, "len");
    EXPECT_NEAR (d.prims[2].xAxis.z, 1, 1e-12);
}

TEST (Runs, ParameterScriptRunsUntilTheValuesSettle)
{
    Part part = SmallPart ();
    // Each run moves count one step towards len * 2; len's change is the user's.
    part.scripts[int (ScriptKind::Parameter)] =
        "first = 0\n"
        "r = APPLICATION_QUERY (\"parameter_script\", \"firstoccasion_in_progress\", first)\n"
        "IF count < len * 2 THEN PARAMETERS count = count + 1\n"
        "IF first THEN PARAMETERS penA = penA + 10\n";
    // With len = 3 the script raises count while it is below 6. Five runs take it from 1 to 6 and
    // a sixth changes nothing, which is what settles the loop, so runs is 6. The host may name the
    // parameter in any case, here LEN for len.
    ParamRun run = ChangeParameter (part, part.params, Globals (), "LEN", Scalar::Num (3.0));
    EXPECT_FALSE (run.HasError ());
    EXPECT_TRUE (run.settled);
    EXPECT_EQ (run.runs, 6);
    EXPECT_EQ (FindParam (run.params, "count")->value.scalar.num, 6);
    EXPECT_EQ (FindParam (run.params, "penA")->value.scalar.num, 13);   // the first run only

    part.scripts[int (ScriptKind::Parameter)] = "PARAMETERS count = count + 1\n";
    // Without a condition each run changes count again, so the cap ends the loop. The values
    // reached by then are kept, and the message is a warning and not an error.
    run = RunParameterScript (part, part.params, Globals ());
    EXPECT_FALSE (run.settled);
    EXPECT_EQ (run.runs, MaxParamRuns);
    EXPECT_EQ (FindParam (run.params, "count")->value.scalar.num, 1 + MaxParamRuns);
    EXPECT_EQ (run.messages.back ().text, "warning: the parameter script kept changing parameters");
}

TEST (Runs, ValueListsHoldTheParametersInside)
{
    struct Case { const char* values; const char* param; Scalar start; Scalar settled; };
    // A start value outside the list moves to the nearest allowed one: 6 among 1, 5, 9 gives 5.
    // Texts have no distance, so an unknown one takes the first entry. CUSTOM lets the value stay
    // as it is, and an array in the list stands for its elements.
    const Case cases[] = {
        { "VALUES \"penA\" RANGE [1, 255]", "penA", Scalar::Num (300), Scalar::Num (255) },
        { "VALUES \"penA\" RANGE [1, 255]", "penA", Scalar::Num (0), Scalar::Num (1) },
        // An open end is not in the range: the nearest value inside is the
        // next double, or for a whole-number parameter the next whole number.
        { "VALUES \"len\" RANGE (0, 10)", "len", Scalar::Num (20), Scalar::Num (std::nextafter (10.0, 0.0)) },
        { "VALUES \"len\" RANGE [0, 10)", "len", Scalar::Num (10), Scalar::Num (std::nextafter (10.0, 0.0)) },
        { "VALUES \"len\" RANGE (1, 10]", "len", Scalar::Num (-5), Scalar::Num (std::nextafter (1.0, 2.0)) },
        { "VALUES \"count\" RANGE (0, 10)", "count", Scalar::Num (20), Scalar::Num (9) },
        { "VALUES \"count\" RANGE (0, 10)", "count", Scalar::Num (0), Scalar::Num (1) },
        { "VALUES \"count\" RANGE [0.5, 2.5]", "count", Scalar::Num (7), Scalar::Num (2) },
        // A range with no value inside for the parameter gives none.
        { "VALUES \"count\" RANGE (3, 4), 9", "count", Scalar::Num (1), Scalar::Num (9) },
        { "VALUES \"len\" RANGE (5, 5], 1", "len", Scalar::Num (6), Scalar::Num (1) },
        { "VALUES \"count\" 1, 5, 9", "count", Scalar::Num (6), Scalar::Num (5) },
        { "VALUES \"count\" 1, 5, 9", "count", Scalar::Num (9), Scalar::Num (9) },
        { "VALUES \"count\" 1, 5, CUSTOM", "count", Scalar::Num (7), Scalar::Num (7) },
        { "VALUES \"label\" \"x\", \"y\"", "label", Scalar::Text ("z"), Scalar::Text ("x") },
        { "DIM f[]\nf[1] = \"b\"\nVALUES \"label\" f", "label", Scalar::Text ("b"), Scalar::Text ("b") },
    };
    for (const Case& c : cases) {
        Part part = SmallPart ();
        part.scripts[int (ScriptKind::Parameter)] = c.values;
        ParamList params = part.params;
        // The start value is set on a copy of the list, with indices 0, 0 for a single value. The
        // script then has to correct it during the run, as it would a value typed in by the user.
        ASSERT_TRUE (SetParamElement (&params, c.param, 0, 0, c.start));
        ParamRun run = RunParameterScript (part, params, Globals ());
        EXPECT_FALSE (run.HasError ()) << c.values;
        EXPECT_TRUE (run.settled) << c.values;
        const Scalar& v = FindParam (run.params, c.param)->value.scalar;
        ASSERT_EQ (v.isText, c.settled.isText) << c.values;
        if (v.isText)
            EXPECT_EQ (v.text, c.settled.text) << c.values;
        else
            EXPECT_EQ (v.num, c.settled.num) << c.values << ": " << std::setprecision (17) << v.num;
        // The lists are keyed by the part's spelling of the name, which the lookup through
        // FindParam supplies.
        EXPECT_EQ (run.valueLists.count (FindParam (part.params, c.param)->name), 1u) << c.values;
    }
}

TEST (Runs, ParametersAreStoredByTheirType)
{
    Part part = SmallPart ();
    // A whole-number or pen parameter is rounded when stored, 2.6 to 3 and 4.4 to 4, while a
    // length keeps its fraction. An unknown name in HIDEPARAMETER just gives a warning, and the
    // known names beside it still take effect.
    part.scripts[int (ScriptKind::Parameter)] = "PARAMETERS count = 2.6, penA = 4.4, offs[2] = 0.25\nLOCK \"len\"\nHIDEPARAMETER \"label\", \"nothing\"";
    ParamRun run = RunParameterScript (part, part.params, Globals ());
    EXPECT_EQ (FindParam (run.params, "count")->value.scalar.num, 3);
    EXPECT_EQ (FindParam (run.params, "penA")->value.scalar.num, 4);
    EXPECT_EQ (FindParam (run.params, "offs")->value.NumAt (2), 0.25);
    EXPECT_EQ (run.locked, (std::set<std::string> { "len" }));
    EXPECT_EQ (run.hidden, (std::set<std::string> { "label" }));
    EXPECT_EQ (run.messages.front ().text, "warning: HIDEPARAMETER: no parameter nothing");

    struct Case { const char* script; const char* text; };
    const Case faults[] = {
        { "PARAMETERS label = 1", "PARAMETERS: label takes a text" },
        { "PARAMETERS nope = 1", "PARAMETERS: no parameter nope" },
        { "PARAMETERS offs[3] = 1", "offs[3] is beyond the array's 2 elements" },
        { "PARAMETERS offs = 1", "a single value cannot replace the array offs" },
        { "DIM a[2]\nPARAMETERS len = a", "PARAMETERS: len is not an array" },
    };
    // An error ends the repetition at once. A value of the wrong type or shape would fail in the
    // same way in each further run, so runs stays at 1.
    for (const Case& c : faults) {
        part.scripts[int (ScriptKind::Parameter)] = c.script;
        run = RunParameterScript (part, part.params, Globals ());
        ASSERT_TRUE (run.HasError ()) << c.script;
        EXPECT_EQ (run.messages.back ().text, c.text) << c.script;
        EXPECT_EQ (run.runs, 1);
    }
    // A parameter the part does not have cannot be set by the host.
    run = ChangeParameter (part, part.params, Globals (), "nope", Scalar::Num (1));
    ASSERT_TRUE (run.HasError ());
    EXPECT_EQ (run.messages.back ().text, "no parameter nope");
}

TEST (Runs, AMasterScriptErrorStopsTheRun)
{
    Part part = SmallPart ();
    part.scripts[int (ScriptKind::Master)] = "x = 1 / 0\n";
    part.scripts[int (ScriptKind::TwoD)] = "LINE2 0, 0, 1, 1\n";
    Drawing2D d = Run2D (part, part.params, Globals ());
    // The single message shows that the 2D script was not started after the master script failed,
    // and the empty drawing confirms it. The message names the script as well as the line, since
    // the user has asked for the 2D view and not for the master script.
    ASSERT_EQ (d.messages.size (), 1u);
    EXPECT_EQ (MessageText (d.messages[0]), "master script, line 1: error: division by zero");
    EXPECT_TRUE (d.prims.empty ());
}

TEST (Runs, DraggingAnEditableHotspotMeasuresAlongItsTriple)
{
    Part part = SmallPart ();
    // The triple edits len along a direction turned by 30 degrees.
    part.scripts[int (ScriptKind::TwoD)] =
        "ADD2 2, 1\n"
        "ROT2 30\n"
        "HOTSPOT2 0, 0, 1, len, 1\n"
        "HOTSPOT2 -1, 0, 2, len, 3\n"
        "HOTSPOT2 len, 0, 3, len, 2\n"
        "HOTSPOT2 0, 0, 4, count, 2\n";
    // Runs after a drag has changed len, which shows that a drag goes through the same path as any
    // other parameter change: 0.7 has to bring count to 7.
    part.scripts[int (ScriptKind::Parameter)] = "PARAMETERS count = len * 10\n";
    Drawing2D d = Run2D (part, part.params, Globals ());
    const Prim2D* moving = FindMovingHotspot (d.prims, "LEN");
    ASSERT_NE (moving, nullptr);
    double c = std::cos (30 * 3.14159265358979 / 180), s = std::sin (30 * 3.14159265358979 / 180);
    // Built from the frame's origin (2, 1) and its turned axes: 0.7 along (c, s) plus 0.4 along
    // (-s, c). The part across the direction must drop out, so the dragged value is 0.7 and not
    // the distance to the target, about 0.81.
    Point2 target { 2 + 0.7 * c - 0.4 * s, 1 + 0.7 * s + 0.4 * c };   // 0.7 along, 0.4 across
    double v = 0;
    ASSERT_TRUE (DraggedValue (d.prims, *moving, target, &v));
    EXPECT_NEAR (v, 0.7, 1e-12);
    ParamRun run = DragHotspot (part, part.params, Globals (), d.prims, *moving, target);
    EXPECT_FALSE (run.HasError ());
    EXPECT_NEAR (FindParam (run.params, "len")->value.scalar.num, 0.7, 1e-12);
    EXPECT_EQ (FindParam (run.params, "count")->value.scalar.num, 7);

    // count has a moving hotspot but no base or direction point with it. It can be found, but
    // there is no line to measure along, so the drag must end in an error that names the hotspot
    // by its number.
    const Prim2D* lone = FindMovingHotspot (d.prims, "count");
    ASSERT_NE (lone, nullptr);
    run = DragHotspot (part, part.params, Globals (), d.prims, *lone, target);
    ASSERT_TRUE (run.HasError ());
    EXPECT_EQ (run.messages.back ().text, "hotspot 4 has no complete editing triple");
}

TEST (Runs, UserInterfaceControlsByPage)
{
    Part part = SmallPart ();
    // Page and style are states that hold until they are set again: the first field takes page 1
    // and bold, and the five controls after UI_PAGE 2 belong to page 2. UI_CURRENT_PAGE picks the
    // page shown and does not decide where controls go.
    part.scripts[int (ScriptKind::Ui)] =
        "UI_DIALOG \"Beállítás\"\n"
        "UI_CURRENT_PAGE 2\n"
        "UI_PAGE 1\n"
        "UI_STYLE 0, 1\n"
        "UI_INFIELD \"label\", 1, 2, 3, 4 UI_TOOLTIP \"tip\"\n"
        "UI_STYLE 0, 0\n"
        "UI_PAGE 2\n"
        "UI_INFIELD{3} \"count\", 0, 0, 10, 10, 2, 100, 2, 1, 0, 0, 0, 0, 1, \"egy\", 1, 2, \"kettő\", 2\n"
        "UI_BUTTON UI_FUNCTION, \">>\", 5, 6, 7, 8, 2001\n"
        "UI_PICT_BUTTON UI_LINK, \"\", 41, 1, 1, 2, 2, \"https://x.example/\"\n"
        "UI_OUTFIELD \"mm\", 1, 1, 1, 1, 4\n"
        "UI_PICT 3, 15, 54, 35, 35\n";
    UiDialog ui = RunUi (part, part.params, Globals ());
    ASSERT_FALSE (ui.HasError ()) << MessageText (ui.messages.back ());
    EXPECT_EQ (ui.title, "Beállítás");
    EXPECT_EQ (ui.currentPage, 2);
    ASSERT_EQ (ui.Page (1).size (), 1u);
    const UiControl& field = *ui.Page (1)[0];
    EXPECT_EQ (field.name, "label");
    // The field shows the description of the parameter it edits, which comes from the part and not
    // from the dialog script.
    EXPECT_EQ (field.text, "Felirat");
    EXPECT_TRUE (field.bold);
    EXPECT_EQ (field.tooltip, "tip");
    std::vector<const UiControl*> two = ui.Page (2);
    ASSERT_EQ (two.size (), 5u);
    // The values at the end of the command are read in groups of three: (1, "egy", 1) and (2,
    // "kettő", 2).
    ASSERT_EQ (two[0]->entries.size (), 2u);
    EXPECT_EQ (two[0]->entries[1].text, "kettő");
    EXPECT_EQ (two[0]->picture, 100);
    EXPECT_EQ (two[1]->id, 2001);
    EXPECT_EQ (two[2]->url, "https://x.example/");
    EXPECT_EQ (two[3]->flags, 4);
    EXPECT_EQ (two[4]->picture, 3);

    // The same command cut off after two values of a group. It must be refused as a whole rather
    // than make an entry without its value.
    part.scripts[int (ScriptKind::Ui)] = "UI_INFIELD{3} \"count\", 0, 0, 10, 10, 2, 100, 2, 1, 0, 0, 0, 0, 1, \"egy\"\n";
    ui = RunUi (part, part.params, Globals ());
    ASSERT_TRUE (ui.HasError ());
    EXPECT_EQ (ui.messages.back ().text, "UI_INFIELD{3}: entries come in threes (picture, text, value)");

    // A link's address after its id.
    part.scripts[int (ScriptKind::Ui)] = "UI_BUTTON UI_LINK, \"x\", 1, 1, 2, 2, 0, \"https://y.example/\"\n";
    ui = RunUi (part, part.params, Globals ());
    ASSERT_FALSE (ui.HasError ());
    EXPECT_EQ (ui.controls[0].url, "https://y.example/");
    // The argument list has the same shape as the link above, so it is the button's kind that
    // decides whether an address may follow the id.
    part.scripts[int (ScriptKind::Ui)] = "UI_BUTTON UI_FUNCTION, \"x\", 1, 1, 2, 2, 7, \"https://y.example/\"\n";
    ui = RunUi (part, part.params, Globals ());
    ASSERT_TRUE (ui.HasError ());
    EXPECT_EQ (ui.messages.back ().text, "UI_BUTTON: only a link button takes an address");
}

}   // namespace

namespace {

// Scripts that would take the host down if their work were not bounded:
// each run ends soon, with an error message where it had to stop.
TEST (Runs, RunawayScriptsStopSoonWithAMessage)
{
    // A subroutine that calls itself from inside 150 nested IF blocks. Each call adds 150 open
    // blocks, so a limit on calls has to hold even when each level is this deep.
    std::string nested = "\"s\":\n";
    for (int k = 0; k < 150; ++k)
        nested += "IF 1 THEN\n";
    nested += "GOSUB \"s\"\n";
    for (int k = 0; k < 150; ++k)
        nested += "ENDIF\n";
    // A long script of many labels, looping back to its last one.
    std::string labelled;
    // With 20000 labels and a closing jump to the last of them, the endless loop has the longest
    // possible way to its target. Finding a label must stay quick, or the step limit would take
    // very long to be reached.
    for (int k = 1; k <= 20000; ++k)
        labelled += std::to_string (k) + ":\nx = " + std::to_string (k) + "\n";
    labelled += "GOTO 20000\n";
    struct Case { ScriptKind script; std::string source; const char* error; };
    // Each case multiplies its work in another way: 80 doublings of a two-character text would
    // need 2 to the 81st characters, and a million copies of a million cells would be 10 to the
    // 12th. A null error means that the test expects no certain message; such a case still has to
    // end and to keep within the counts checked below.
    const Case cases[] = {
        { ScriptKind::TwoD, labelled, "the script runs too long (endless loop?)" },
        { ScriptKind::TwoD, "s = \"ab\"\nFOR i = 1 TO 80\ns = s + s\nNEXT i\n", "text too long" },
        { ScriptKind::TwoD, "DIM a[1000000]\nFOR i = 1 TO 1000000\nb = a\nNEXT i\n", "the script runs too long (endless loop?)" },
        { ScriptKind::TwoD, "DIM a[]\nFOR i = 1 TO 3000\na[i][i] = 1\nNEXT i\n", "the script runs too long (endless loop?)" },
        { ScriptKind::TwoD, "FOR i = 1 TO 900000\nLINE2 0, 0, 1, 1\nNEXT i\n", "too many drawing primitives" },
        { ScriptKind::TwoD, "FOR i = 1 TO 90000\nADD2 1, 0\nNEXT i\nFOR i = 1 TO 400000\nDEL 1\nADD2 1, 0\nNEXT i\n", nullptr },
        { ScriptKind::TwoD, "FOR i = 1 TO 1000\nPROJECT2{3} 3, 270, 1, 8\nNEXT i\n", "PROJECT2{3}: too many projections" },
        { ScriptKind::ThreeD, "PROJECT2{3} 3, 270, 1, 8\n", "PROJECT2{3} belongs to the 2D script" },
        { ScriptKind::Parameter, "FOR i = 1 TO 20000\nPRINT i\nNEXT i\n", nullptr },
        { ScriptKind::Parameter, nested, "GOSUB nested too deeply" },
        { ScriptKind::Ui, "FOR i = 1 TO 90000\nUI_OUTFIELD \"x\", 1, 1, 1, 1\nNEXT i\n", "too many dialog controls" },
    };
    for (const Case& c : cases) {
        Part part = SmallPart ();
        // Gives PROJECT2{3} a 3D script with some work in it, so that a thousand projections are a
        // real load. The order of the two assignments matters: a case for the 3D script overwrites
        // this one with its own source.
        part.scripts[int (ScriptKind::ThreeD)] = "FOR i = 1 TO 5000\nx = i\nNEXT i\nLIN_ 0, 0, 0, 1, 1, 1\n";
        part.scripts[int (c.script)] = c.source;
        std::vector<Message> ms;
        size_t prims = 0;
        if (c.script == ScriptKind::TwoD) {
            Drawing2D d = Run2D (part, part.params, Globals ());
            ms = d.messages;
            prims = d.prims.size ();
        } else if (c.script == ScriptKind::ThreeD) {
            ms = Run3D (part, part.params, Globals ()).messages;
        } else if (c.script == ScriptKind::Parameter) {
            ms = RunParameterScript (part, part.params, Globals ()).messages;
        } else {
            UiDialog ui = RunUi (part, part.params, Globals ());
            ms = ui.messages;
            prims = ui.controls.size ();
        }
        // Just the first 60 characters go into the failure text, since the generated sources run
        // to many thousands of lines.
        SCOPED_TRACE (c.source.substr (0, 60));
        EXPECT_LE (ms.size (), Limits ().maxMessages + 2);
        // Counts drawing primitives for the 2D cases and controls for the dialog case. For the
        // other two kinds prims stays 0 and this check says nothing.
        EXPECT_LE (prims, MaxRecorded);
        if (c.error == nullptr)
            continue;
        ASSERT_FALSE (ms.empty ());
        EXPECT_TRUE (ms.back ().error);
        EXPECT_EQ (ms.back ().text, c.error);
        EXPECT_GT (ms.back ().line, 0);
    }
}

}   // namespace

namespace {

// Parameter lists come from outside the runner: arrays whose values do not
// fit their dimensions are refused or reported, never read past.
TEST (Runs, ArraysShortOfTheirValues)
{
    Part part = SmallPart ();
    // Claims five elements but holds two cells, so index 2 can be read and index 4 lies inside the
    // dimensions without a value behind it.
    Value broken;
    broken.isArray = true;
    broken.dim1 = 5;
    broken.cells = { Scalar::Num (1), Scalar::Num (2) };
    std::string error;
    ParamList list = part.params;
    EXPECT_FALSE (SetParamValue (&list, "offs", broken, &error));
    EXPECT_EQ (error, "offs: the array's values do not fit its dimensions");
    // A refused value must leave the list as it was: offs still has its two elements.
    EXPECT_EQ (FindParam (list, "offs")->value.dim1, 2);

    // Writes the array straight into the list, past the check in SetParamValue, so the run itself
    // has to cope with it.
    FindParam (list, "offs")->value = broken;
    part.scripts[int (ScriptKind::TwoD)] = "x = offs[2]\nLINE2 0, 0, x, 0\ny = offs[4]\nLINE2 0, 0, y, 0\n";
    Drawing2D d = Run2D (part, list, Globals ());
    ASSERT_TRUE (d.HasError ());
    EXPECT_EQ (MessageText (d.messages.back ()), "2D script, line 3: error: offs: the array's values are missing");
    EXPECT_EQ (d.prims.size (), 1u);
}

}   // namespace
