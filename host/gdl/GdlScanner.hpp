// GDL scanner: script text to tokens. '!' starts a comment; a newline ends
// a statement; names are case-insensitive and keep a "{n}" version suffix.
#ifndef GDLSCANNER_HPP
#define GDLSCANNER_HPP

#include "GSRoot.hpp"

#include <string>
#include <vector>

namespace Gdl {

enum class Tok : Int32 { Number, String, Name, Op, Newline, End };

struct Token {
    Tok         kind = Tok::End;
    std::string text;       // name in upper case, operator, string contents
    std::string raw;        // name as written
    double      num = 0.0;
    Int32       line = 1;
};

struct ScanError {
    Int32       line = 0;
    std::string text;
};

// False on a character the language does not know, an open string or a
// number out of range; the tokens up to the fault are kept.
bool Scan (const std::string& source, std::vector<Token>* tokens, ScanError* error);

std::string Upper (const std::string& s);

}   // namespace Gdl

#endif
