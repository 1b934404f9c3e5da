// A text from the user's input as a message shows it: control bytes (C0,
// DEL and the C1 controls U+0080 to U+009F) and bytes that are not
// well-formed UTF-8 escaped, and a long text cut short, so that binary
// garbage, a terminal's escape sequence or a 3 MiB token never reaches the
// terminal raw.
#ifndef HOST_SHOWN_HPP
#define HOST_SHOWN_HPP

#include <cstddef>
#include <cstdio>
#include <string>

namespace Host {

constexpr std::size_t ShownBytes = 64;   // of the text, before "..." cuts it

// The length of the well-formed UTF-8 sequence of two to four bytes at
// 'at', or 0 where none starts: no overlong form, no surrogate (U+D800 to
// U+DFFF), nothing beyond U+10FFFF.
inline std::size_t Utf8Length (const std::string& t, std::size_t at)
{
    auto byte = [&] (std::size_t i) { return static_cast<unsigned char> (t[at + i]); };
    unsigned char c = byte (0);
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > t.size ())
        return 0;
    // The second byte's range depends on the first; the others are 80 to BF.
    unsigned char lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned char hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (byte (1) < lo || byte (1) > hi)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if ((byte (i) & 0xC0) != 0x80)
            return 0;
    return n;
}

// 'backslashes' false: a backslash stays as it is (a Windows path's), and
// only control bytes and bytes that are not well-formed UTF-8 are escaped.
// A C1 control shows as its code point (\u009B), any other byte as \xNN.
inline std::string Shown (const std::string& text, std::size_t maxBytes = ShownBytes, bool backslashes = true)
{
    std::string s;
    std::size_t i = 0;
    for (; i < text.size () && i < maxBytes;) {
        unsigned char c = static_cast<unsigned char> (text[i]);
        std::size_t n = c >= 0x80 ? Utf8Length (text, i) : 0;
        char esc[8];
        if (c >= 0x20 && c < 0x7F && (c != '\\' || !backslashes)) {
            s.push_back (char (c));
            ++i;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char> (text[i + 1]) <= 0x9F) {
            std::snprintf (esc, sizeof esc, "\\u%04X", unsigned (static_cast<unsigned char> (text[i + 1])));
            s += esc;
            i += 2;
        } else if (n != 0) {
            s.append (text, i, n);
            i += n;
        } else {
            const char* named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\\' ? "\\\\" : nullptr;
            if (named == nullptr)
                std::snprintf (esc, sizeof esc, "\\x%02X", unsigned (c));
            s += named != nullptr ? named : esc;
            ++i;
        }
    }
    if (i < text.size ())
        s += "... (" + std::to_string (text.size ()) + " bytes)";
    return s;
}

// A word of the input as a message quotes it: shown as above, in quotes.
inline std::string Quoted (const std::string& word)
{
    return "\"" + Shown (word) + "\"";
}

// A word of the command line as a message quotes it: escaped as above but
// never cut, since the system bounds it and the user wrote all of it.
inline std::string QuotedArgument (const std::string& word)
{
    return "\"" + Shown (word, std::string::npos) + "\"";
}

// A message that may hold paths or other input as given: escaped as above,
// its backslashes kept, cut only when it is very long.
inline std::string ShownMessage (const std::string& text)
{
    return Shown (text, 4096, false);
}

// A line of the add-on's own output (the report log, an alert, a listing)
// that may carry input, such as a settings file's texts: escaped as a
// message is, but never cut.
inline std::string ShownLine (const std::string& text)
{
    return Shown (text, std::string::npos, false);
}

}   // namespace Host

#endif
