/*
 * Turns script text into a flat token list in one left-to-right pass. Scan picks a branch from the
 * current character; the branch moves the shared index past what it consumed and pushes at most
 * one token, stamped with the current line. Upper folds names, so spellings that differ only in
 * ASCII case give the same text. A successful scan ends with a Newline and an End token, a failing
 * one stops without them.
 */
#include "GdlScanner.hpp"

#include <cmath>
#include <cstdlib>

namespace Gdl {

namespace {

bool IsNameStart (char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '~';
}

bool IsNameChar (char c)
{
    return IsNameStart (c) || (c >= '0' && c <= '9') || c == '$';
}

bool IsDigit (char c)
{
    return c >= '0' && c <= '9';
}

}   // namespace

std::string Upper (const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = char (c - 'a' + 'A');
    return u;
}

bool Scan (const std::string& src, std::vector<Token>* tokens, ScanError* error)
{
    tokens->clear ();
    Int32 line = 1;
    size_t i = 0;
    const size_t n = src.size ();
    // A byte-order mark may lead the text.
    if (n >= 3 && (unsigned char) src[0] == 0xEF && (unsigned char) src[1] == 0xBB && (unsigned char) src[2] == 0xBF)
        i = 3;
    auto push = [&] (Tok k, const std::string& text) {
        Token t;
        t.kind = k;
        t.text = text;
        t.line = line;
        tokens->push_back (t);
    };
    while (i < n) {
        char c = src[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '\n') {
            // Pushed before the count rises, so the token carries the number of the line it ends.
            push (Tok::Newline, "\n");
            ++line;
            ++i;
        } else if (c == '!') {
            // Stops in front of the newline, so a commented line still gets its Newline token.
            while (i < n && src[i] != '\n')
                ++i;
        } else if (c == '"' || c == '\'' ) {
            size_t start = ++i;
            // A text closes only with the quote that opened it, so the other kind may stand
            // inside.
            while (i < n && src[i] != c && src[i] != '\n')
                ++i;
            if (i >= n || src[i] != c) {
                error->line = line;
                error->text = "text without its closing quote";
                return false;
            }
            push (Tok::String, src.substr (start, i - start));
            ++i;
        } else if (IsDigit (c) || (c == '.' && i + 1 < n && IsDigit (src[i + 1]))) {
            size_t start = i;
            while (i < n && IsDigit (src[i]))
                ++i;
            if (i < n && src[i] == '.') {
                ++i;
                while (i < n && IsDigit (src[i]))
                    ++i;
            }
            // The exponent is taken only when a digit follows: 2e+3 is one number, while 2em gives
            // the number 2 and then the name EM.
            if (i < n && (src[i] == 'e' || src[i] == 'E')) {
                size_t j = i + 1;
                if (j < n && (src[j] == '+' || src[j] == '-'))
                    ++j;
                if (j < n && IsDigit (src[j])) {
                    i = j;
                    while (i < n && IsDigit (src[i]))
                        ++i;
                }
            }
            std::string text = src.substr (start, i - start);
            double v = std::strtod (text.c_str (), nullptr);
            // strtod returns infinity for a value too large for a double, such as 1e999.
            if (!std::isfinite (v)) {
                error->line = line;
                error->text = "number out of range: " + text;
                return false;
            }
            push (Tok::Number, text);
            tokens->back ().num = v;
        } else if (IsNameStart (c)) {
            size_t start = i;
            while (i < n && IsNameChar (src[i]))
                ++i;
            // A version suffix belongs to the command's name: PROJECT2{3}.
            if (i < n && src[i] == '{') {
                size_t j = i + 1;
                while (j < n && IsDigit (src[j]))
                    ++j;
                // Without digits and a closing brace i stays at the '{', which the next round
                // rejects as an unexpected character.
                if (j > i + 1 && j < n && src[j] == '}')
                    i = j + 1;
            }
            std::string raw = src.substr (start, i - start);
            push (Tok::Name, Upper (raw));
            tokens->back ().raw = raw;
        } else {
            static const char* const twoChar[] = { "<=", ">=", "<>", "**" };
            std::string op;
            for (const char* t : twoChar)
                if (i + 1 < n && src[i] == t[0] && src[i + 1] == t[1])
                    op = t;
            if (op.empty ()) {
                static const std::string single = "+-*/^%=#<>&|@()[],:";
                if (single.find (c) == std::string::npos) {
                    error->line = line;
                    error->text = std::string ("unexpected character '") + (c >= 32 && c < 127 ? std::string (1, c) : std::string ("?")) + "'";
                    return false;
                }
                op = std::string (1, c);
            }
            if (op == "**")
                op = "^";
            push (Tok::Op, op);
            // op no longer tells the length in the source, as ** was folded into ^: two characters
            // for **, one for ^.
            i += op == "^" && src[i] == '*' ? 2 : op.size ();
        }
    }
    // Ends a last statement that has no line break; text that already ends in a newline gets a
    // second token.
    push (Tok::Newline, "\n");
    push (Tok::End, "");
    return true;
}

}   // namespace Gdl
