// GDL parser: tokens to a syntax tree. Statements end at a newline; a
// comma at the end of a line continues the arguments of a command, PRINT
// or a call and a PARAMETERS list (not a DIM list or a RANGE), and a line
// break just inside parentheses is skipped. Labels ("name": or 100:) stand
// at the top level of a script, where GOSUB and GOTO find them.
#ifndef GDLPARSER_HPP
#define GDLPARSER_HPP

#include "Gdl.hpp"
#include "GdlScanner.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Gdl {

enum class ExprKind : Int32 { Number, Text, Var, Index, Unary, Binary, Call };

struct Expr;
typedef std::unique_ptr<Expr> ExprPtr;

struct Expr {
    ExprKind    kind = ExprKind::Number;
    Int32       line = 0;
    double      num = 0.0;
    std::string text;           // text literal, or operator: + - * / ^ MOD = <> < > <= >= AND OR EXOR NOT
    std::string name;           // variable or function, upper case
    std::string raw;            // as written
    std::vector<ExprPtr> args;  // index expressions, operands, call arguments
    Int32       height = 1;     // of the tree below, the node itself included
};

enum class ArgKind : Int32 { Expr, Range, Custom, Tooltip, Assign };

struct CmdArg {
    ArgKind     kind = ArgKind::Expr;
    ExprPtr     e;              // the value; range: low bound; tooltip: text; assign: value
    ExprPtr     e2;             // range: high bound
    bool        loOpen = false, hiOpen = false;
    std::string name, raw;      // assign: target
    std::vector<ExprPtr> idx;   // assign: indices of the target
};

struct DimItem {
    std::string name, raw;
    Int32       dims = 1;
    std::vector<ExprPtr> sizes; // empty: dynamic
};

enum class StmtKind : Int32 { Assign, Command, If, For, While, Repeat, Gosub, Goto, Return, End, Label, Dim, Print, Parameters };

struct Stmt {
    StmtKind    kind = StmtKind::Command;
    Int32       line = 0;
    std::string name, raw;      // command name ("DEFINE STYLE", "DEL TOP"), assigned or loop variable
    std::vector<ExprPtr> idx;   // assignment target indices
    ExprPtr     e, e2, e3;      // value / condition / target; FOR: from, to, step
    std::vector<CmdArg> args;   // command, PRINT and PARAMETERS arguments
    std::vector<Stmt> body, elseBody;
    std::vector<DimItem> dims;
    Scalar      label;
};

struct Program {
    std::vector<Stmt> stmts;
};

struct ParseError {
    Int32       line = 0;
    std::string text;
};

bool Parse (const std::string& source, Program* program, ParseError* error);

}   // namespace Gdl

#endif
