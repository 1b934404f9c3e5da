#include "GdlParser.hpp"

#include <algorithm>

#include <initializer_list>

namespace Gdl {

namespace {

struct Failure {
    Int32       line;
    std::string text;
};

// Words that cannot name a variable.
bool IsReserved (const std::string& n)
{
    static const char* const words[] = {
        "IF", "THEN", "ELSE", "ENDIF", "FOR", "TO", "STEP", "NEXT", "WHILE", "DO", "ENDWHILE",
        "REPEAT", "UNTIL", "GOSUB", "GOTO", "RETURN", "END", "EXIT", "DIM", "AND", "OR", "EXOR",
        "MOD", "NOT", "RANGE", "CUSTOM", "UI_TOOLTIP", "PARAMETERS", "PRINT"
    };
    for (const char* w : words)
        if (n == w)
            return true;
    return false;
}

constexpr int MaxDepth = 200;
// Long operator chains make deep trees without any parenthesis; evaluating
// and freeing them recurses, so their height is bounded as well.
constexpr Int32 MaxHeight = 500;

class Parser {
public:
    explicit Parser (const std::vector<Token>& t) : toks (t) {}

    void ParseProgram (Program* p)
    {
        while (!AtEnd ()) {
            if (Peek ().kind == Tok::Newline) {
                ++pos;
                continue;
            }
            p->stmts.push_back (ParseStatement (true, false));
        }
    }

private:
    const std::vector<Token>& toks;
    size_t pos = 0;
    int depth = 0;

    const Token& Peek (size_t ahead = 0) const
    {
        size_t i = pos + ahead;
        return i < toks.size () ? toks[i] : toks.back ();
    }
    bool AtEnd () const { return Peek ().kind == Tok::End; }
    bool IsOp (const char* op, size_t ahead = 0) const { return Peek (ahead).kind == Tok::Op && Peek (ahead).text == op; }
    bool IsName (const char* n, size_t ahead = 0) const { return Peek (ahead).kind == Tok::Name && Peek (ahead).text == n; }
    [[noreturn]] void Fail (const std::string& text) const { throw Failure { Peek ().line, text }; }
    std::string Describe (const Token& t) const
    {
        switch (t.kind) {
            case Tok::Newline: return "end of line";
            case Tok::End: return "end of script";
            case Tok::String: return "\"" + t.text + "\"";
            case Tok::Name: return t.raw;
            default: return t.text;
        }
    }
    void ExpectOp (const char* op)
    {
        if (!IsOp (op))
            Fail (std::string ("'") + op + "' expected instead of " + Describe (Peek ()));
        ++pos;
    }
    void ExpectName (const char* n)
    {
        if (!IsName (n))
            Fail (std::string (n) + " expected instead of " + Describe (Peek ()));
        ++pos;
    }
    void SkipNewlines ()
    {
        while (Peek ().kind == Tok::Newline)
            ++pos;
    }
    bool AtStatementEnd (bool elseEnds) const
    {
        return Peek ().kind == Tok::Newline || Peek ().kind == Tok::End || (elseEnds && IsName ("ELSE"));
    }
    void EndStatement (bool elseEnds)
    {
        if (!AtStatementEnd (elseEnds))
            Fail ("unexpected " + Describe (Peek ()));
    }

    // ------------------------------------------------------------ expressions
    ExprPtr Make (ExprKind k, Int32 line)
    {
        ExprPtr e (new Expr);
        e->kind = k;
        e->line = line;
        return e;
    }
    void Measure (Expr* e) const
    {
        for (const ExprPtr& a : e->args)
            e->height = std::max (e->height, a->height + 1);
        if (e->height > MaxHeight)
            Fail ("expression too long");
    }
    ExprPtr Binary (const std::string& op, ExprPtr l, ExprPtr r, Int32 line)
    {
        ExprPtr e = Make (ExprKind::Binary, line);
        e->text = op;
        e->args.push_back (std::move (l));
        e->args.push_back (std::move (r));
        Measure (e.get ());
        return e;
    }

    ExprPtr ParseExpr ()
    {
        if (++depth > MaxDepth)
            Fail ("expression nested too deeply");
        ExprPtr e = ParseExor ();
        --depth;
        return e;
    }
    ExprPtr ParseExor ()
    {
        ExprPtr l = ParseOr ();
        while (IsName ("EXOR") || IsOp ("@")) {
            Int32 line = Peek ().line;
            ++pos;
            l = Binary ("EXOR", std::move (l), ParseOr (), line);
        }
        return l;
    }
    ExprPtr ParseOr ()
    {
        ExprPtr l = ParseAnd ();
        while (IsName ("OR") || IsOp ("|")) {
            Int32 line = Peek ().line;
            ++pos;
            l = Binary ("OR", std::move (l), ParseAnd (), line);
        }
        return l;
    }
    ExprPtr ParseAnd ()
    {
        ExprPtr l = ParseCompare ();
        while (IsName ("AND") || IsOp ("&")) {
            Int32 line = Peek ().line;
            ++pos;
            l = Binary ("AND", std::move (l), ParseCompare (), line);
        }
        return l;
    }
    ExprPtr ParseCompare ()
    {
        ExprPtr l = ParseAdd ();
        for (;;) {
            std::string op;
            for (const char* o : { "=", "<>", "#", "<", ">", "<=", ">=" })
                if (IsOp (o))
                    op = o;
            if (op.empty ())
                return l;
            if (op == "#")
                op = "<>";
            Int32 line = Peek ().line;
            ++pos;
            l = Binary (op, std::move (l), ParseAdd (), line);
        }
    }
    ExprPtr ParseAdd ()
    {
        ExprPtr l = ParseMul ();
        while (IsOp ("+") || IsOp ("-")) {
            std::string op = Peek ().text;
            Int32 line = Peek ().line;
            ++pos;
            l = Binary (op, std::move (l), ParseMul (), line);
        }
        return l;
    }
    ExprPtr ParseMul ()
    {
        ExprPtr l = ParseUnary ();
        while (IsOp ("*") || IsOp ("/") || IsOp ("%") || IsName ("MOD")) {
            std::string op = Peek ().kind == Tok::Name || Peek ().text == "%" ? std::string ("MOD") : Peek ().text;
            Int32 line = Peek ().line;
            ++pos;
            l = Binary (op, std::move (l), ParseUnary (), line);
        }
        return l;
    }
    ExprPtr ParseUnary ()
    {
        if (IsOp ("-") || IsOp ("+") || IsName ("NOT")) {
            if (++depth > MaxDepth)
                Fail ("expression nested too deeply");
            ExprPtr e = Make (ExprKind::Unary, Peek ().line);
            e->text = Peek ().kind == Tok::Name ? std::string ("NOT") : Peek ().text;
            ++pos;
            e->args.push_back (ParseUnary ());
            Measure (e.get ());
            --depth;
            return e;
        }
        return ParsePower ();
    }
    ExprPtr ParsePower ()
    {
        ExprPtr base = ParsePrimary ();
        if (IsOp ("^")) {
            Int32 line = Peek ().line;
            ++pos;
            if (++depth > MaxDepth)
                Fail ("expression nested too deeply");
            ExprPtr e = Binary ("^", std::move (base), ParseUnary (), line);
            --depth;
            return e;
        }
        return base;
    }
    ExprPtr ParsePrimary ()
    {
        const Token& t = Peek ();
        if (t.kind == Tok::Number) {
            ExprPtr e = Make (ExprKind::Number, t.line);
            e->num = t.num;
            ++pos;
            return e;
        }
        if (t.kind == Tok::String) {
            ExprPtr e = Make (ExprKind::Text, t.line);
            e->text = t.text;
            ++pos;
            return e;
        }
        if (IsOp ("(")) {
            ++pos;
            SkipNewlines ();
            ExprPtr e = ParseExpr ();
            SkipNewlines ();
            ExpectOp (")");
            return e;
        }
        if (t.kind == Tok::Name && !IsReserved (t.text)) {
            ++pos;
            if (IsOp ("(")) {
                ExprPtr e = Make (ExprKind::Call, t.line);
                e->name = t.text;
                e->raw = t.raw;
                ++pos;
                SkipNewlines ();
                if (!IsOp (")")) {
                    for (;;) {
                        e->args.push_back (ParseExpr ());
                        SkipNewlines ();
                        if (!IsOp (","))
                            break;
                        ++pos;
                        SkipNewlines ();
                    }
                }
                ExpectOp (")");
                Measure (e.get ());
                return e;
            }
            ExprPtr e = Make (ExprKind::Var, t.line);
            e->name = t.text;
            e->raw = t.raw;
            if (IsOp ("[")) {
                e->kind = ExprKind::Index;
                ParseIndices (&e->args);
                Measure (e.get ());
            }
            return e;
        }
        Fail ("expression expected instead of " + Describe (t));
    }
    void ParseIndices (std::vector<ExprPtr>* out)
    {
        while (IsOp ("[")) {
            if (out->size () == 2)
                Fail ("arrays have at most two dimensions");
            ++pos;
            out->push_back (ParseExpr ());
            ExpectOp ("]");
        }
    }
    bool StartsExpr () const
    {
        const Token& t = Peek ();
        if (t.kind == Tok::Number || t.kind == Tok::String)
            return true;
        if (t.kind == Tok::Name)
            return !IsReserved (t.text) || t.text == "NOT";
        return IsOp ("(") || IsOp ("-") || IsOp ("+");
    }

    // ------------------------------------------------------------ statements
    Stmt MakeStmt (StmtKind k)
    {
        Stmt s;
        s.kind = k;
        s.line = Peek ().line;
        return s;
    }

    CmdArg AssignArg ()
    {
        const Token& t = Peek ();
        if (t.kind != Tok::Name || IsReserved (t.text))
            Fail ("parameter name expected instead of " + Describe (t));
        CmdArg a;
        a.kind = ArgKind::Assign;
        a.name = t.text;
        a.raw = t.raw;
        ++pos;
        ParseIndices (&a.idx);
        ExpectOp ("=");
        a.e = ParseExpr ();
        return a;
    }

    // Command arguments: expressions (the comma between two may be left out,
    // as after VALUES "name"), RANGE [a, b], CUSTOM, UI_TOOLTIP text and a
    // PARAMETERS list.
    void ParseArgs (std::vector<CmdArg>* args, bool elseEnds)
    {
        while (!AtStatementEnd (elseEnds)) {
            if (IsName ("RANGE")) {
                ++pos;
                CmdArg a;
                a.kind = ArgKind::Range;
                if (IsOp ("["))
                    a.loOpen = false;
                else if (IsOp ("("))
                    a.loOpen = true;
                else
                    Fail ("'[' or '(' expected after RANGE");
                ++pos;
                a.e = ParseExpr ();
                ExpectOp (",");
                a.e2 = ParseExpr ();
                if (IsOp ("]"))
                    a.hiOpen = false;
                else if (IsOp (")"))
                    a.hiOpen = true;
                else
                    Fail ("']' or ')' expected to close RANGE");
                ++pos;
                args->push_back (std::move (a));
            } else if (IsName ("CUSTOM")) {
                ++pos;
                CmdArg a;
                a.kind = ArgKind::Custom;
                args->push_back (std::move (a));
            } else if (IsName ("UI_TOOLTIP")) {
                ++pos;
                CmdArg a;
                a.kind = ArgKind::Tooltip;
                a.e = ParseExpr ();
                args->push_back (std::move (a));
            } else if (IsName ("PARAMETERS")) {
                ++pos;
                for (;;) {
                    args->push_back (AssignArg ());
                    if (!IsOp (","))
                        break;
                    ++pos;
                    SkipNewlines ();
                }
            } else if (StartsExpr ()) {
                CmdArg a;
                a.e = ParseExpr ();
                args->push_back (std::move (a));
            } else {
                Fail ("unexpected " + Describe (Peek ()));
            }
            if (IsOp (",")) {
                ++pos;
                SkipNewlines ();
            }
        }
    }

    std::vector<Stmt> ParseBlock (std::initializer_list<const char*> ends, const char* what)
    {
        std::vector<Stmt> body;
        for (;;) {
            SkipNewlines ();
            if (AtEnd ())
                Fail (std::string (what) + " is not closed");
            for (const char* e : ends)
                if (IsName (e))
                    return body;
            body.push_back (ParseStatement (false, false));
        }
    }

    Stmt ParseIf (bool elseEnds)
    {
        Stmt s = MakeStmt (StmtKind::If);
        ++pos;
        s.e = ParseExpr ();
        if (IsName ("GOTO") || IsName ("GOSUB")) {
            s.body.push_back (ParseStatement (false, true));
            return s;
        }
        ExpectName ("THEN");
        if (Peek ().kind == Tok::Newline) {
            s.body = ParseBlock ({ "ELSE", "ENDIF" }, "IF");
            if (IsName ("ELSE")) {
                ++pos;
                if (Peek ().kind != Tok::Newline)
                    Fail ("ELSE of a block IF stands alone on its line");
                s.elseBody = ParseBlock ({ "ENDIF" }, "IF");
            }
            ExpectName ("ENDIF");
            EndStatement (elseEnds);
            return s;
        }
        if (Peek ().kind == Tok::Number || Peek ().kind == Tok::String) {
            Stmt g = MakeStmt (StmtKind::Goto);
            g.e = ParsePrimary ();
            s.body.push_back (std::move (g));
        } else {
            s.body.push_back (ParseStatement (false, true));
        }
        if (IsName ("ELSE")) {
            ++pos;
            s.elseBody.push_back (ParseStatement (false, true));
        }
        EndStatement (elseEnds);
        return s;
    }

    Stmt ParseStatement (bool topLevel, bool elseEnds)
    {
        if (++depth > MaxDepth)
            Fail ("statements nested too deeply");
        Stmt s = ParseStatementInner (topLevel, elseEnds);
        --depth;
        return s;
    }

    Stmt ParseStatementInner (bool topLevel, bool elseEnds)
    {
        const Token& t = Peek ();
        if ((t.kind == Tok::Number || t.kind == Tok::String) && IsOp (":", 1)) {
            if (!topLevel)
                Fail ("labels belong at the top level of a script");
            Stmt s = MakeStmt (StmtKind::Label);
            s.label = t.kind == Tok::Number ? Scalar::Num (t.num) : Scalar::Text (t.text);
            pos += 2;
            return s;
        }
        if (t.kind != Tok::Name)
            Fail ("statement expected instead of " + Describe (t));
        const std::string& w = t.text;
        if (w == "IF")
            return ParseIf (elseEnds);
        if (w == "FOR") {
            Stmt s = MakeStmt (StmtKind::For);
            ++pos;
            if (Peek ().kind != Tok::Name || IsReserved (Peek ().text))
                Fail ("loop variable expected");
            s.name = Peek ().text;
            s.raw = Peek ().raw;
            ++pos;
            ExpectOp ("=");
            s.e = ParseExpr ();
            ExpectName ("TO");
            s.e2 = ParseExpr ();
            if (IsName ("STEP")) {
                ++pos;
                s.e3 = ParseExpr ();
            }
            EndStatement (false);
            s.body = ParseBlock ({ "NEXT" }, "FOR");
            ++pos;
            if (Peek ().kind == Tok::Name && !IsReserved (Peek ().text)) {
                if (Peek ().text != s.name)
                    Fail ("NEXT " + Peek ().raw + " closes the loop of " + s.raw);
                ++pos;
            }
            EndStatement (elseEnds);
            return s;
        }
        if (w == "WHILE") {
            Stmt s = MakeStmt (StmtKind::While);
            ++pos;
            s.e = ParseExpr ();
            if (IsName ("DO"))
                ++pos;
            EndStatement (false);
            s.body = ParseBlock ({ "ENDWHILE" }, "WHILE");
            ++pos;
            EndStatement (elseEnds);
            return s;
        }
        if (w == "REPEAT") {
            Stmt s = MakeStmt (StmtKind::Repeat);
            ++pos;
            EndStatement (false);
            s.body = ParseBlock ({ "UNTIL" }, "REPEAT");
            ++pos;
            s.e = ParseExpr ();
            EndStatement (elseEnds);
            return s;
        }
        if (w == "GOSUB" || w == "GOTO") {
            Stmt s = MakeStmt (w == "GOSUB" ? StmtKind::Gosub : StmtKind::Goto);
            ++pos;
            s.e = ParseExpr ();
            EndStatement (elseEnds);
            return s;
        }
        if (w == "RETURN" || w == "END" || w == "EXIT") {
            Stmt s = MakeStmt (w == "RETURN" ? StmtKind::Return : StmtKind::End);
            ++pos;
            EndStatement (elseEnds);
            return s;
        }
        if (w == "DIM") {
            Stmt s = MakeStmt (StmtKind::Dim);
            ++pos;
            for (;;) {
                if (Peek ().kind != Tok::Name || IsReserved (Peek ().text))
                    Fail ("array name expected after DIM");
                DimItem d;
                d.name = Peek ().text;
                d.raw = Peek ().raw;
                ++pos;
                d.dims = 0;
                bool dynamic = false, fixed = false;
                while (IsOp ("[")) {
                    if (++d.dims > 2)
                        Fail ("arrays have at most two dimensions");
                    ++pos;
                    if (IsOp ("]")) {
                        dynamic = true;
                    } else {
                        fixed = true;
                        d.sizes.push_back (ParseExpr ());
                    }
                    ExpectOp ("]");
                }
                if (d.dims == 0)
                    Fail ("DIM " + d.raw + " needs its dimensions");
                if (dynamic && fixed)
                    Fail ("DIM " + d.raw + " mixes fixed and open dimensions");
                s.dims.push_back (std::move (d));
                if (!IsOp (","))
                    break;
                ++pos;
            }
            EndStatement (elseEnds);
            return s;
        }
        if (w == "PRINT" || w == "PARAMETERS") {
            Stmt s = MakeStmt (w == "PRINT" ? StmtKind::Print : StmtKind::Parameters);
            ++pos;
            if (w == "PRINT") {
                ParseArgs (&s.args, elseEnds);
            } else {
                for (;;) {
                    s.args.push_back (AssignArg ());
                    if (!IsOp (","))
                        break;
                    ++pos;
                    SkipNewlines ();
                }
            }
            EndStatement (elseEnds);
            return s;
        }
        if (IsReserved (w))
            Fail ("unexpected " + t.raw);
        // Assignment: name = ..., name[i] = ..., name[i][j] = ...
        size_t save = pos;
        ++pos;
        if (IsOp ("=") || IsOp ("[")) {
            Stmt s = MakeStmt (StmtKind::Assign);
            s.line = t.line;
            s.name = t.text;
            s.raw = t.raw;
            ParseIndices (&s.idx);
            if (IsOp ("=")) {
                ++pos;
                s.e = ParseExpr ();
                EndStatement (elseEnds);
                return s;
            }
            pos = save + 1;
        }
        // A command; two-word commands are joined into one name.
        Stmt s = MakeStmt (StmtKind::Command);
        s.line = t.line;
        s.name = t.text;
        s.raw = t.raw;
        if ((w == "DEFINE" || w == "SET") && Peek ().kind == Tok::Name) {
            s.name += " " + Peek ().text;
            s.raw += " " + Peek ().raw;
            ++pos;
        } else if (w == "MODEL" && Peek ().kind == Tok::Name) {
            CmdArg a;
            a.e = Make (ExprKind::Text, Peek ().line);
            a.e->text = Peek ().text;
            s.args.push_back (std::move (a));
            ++pos;
        } else if (w == "DEL" && IsName ("TOP")) {
            s.name = "DEL TOP";
            ++pos;
        }
        ParseArgs (&s.args, elseEnds);
        EndStatement (elseEnds);
        return s;
    }
};

}   // namespace

bool Parse (const std::string& source, Program* program, ParseError* error)
{
    program->stmts.clear ();
    std::vector<Token> tokens;
    ScanError se;
    if (!Scan (source, &tokens, &se)) {
        error->line = se.line;
        error->text = se.text;
        return false;
    }
    Parser p (tokens);
    try {
        p.ParseProgram (program);
    } catch (const Failure& f) {
        error->line = f.line;
        error->text = f.text;
        program->stmts.clear ();
        return false;
    }
    return true;
}

}   // namespace Gdl
