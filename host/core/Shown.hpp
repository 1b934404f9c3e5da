// A text from the user's input as a message shows it: control bytes and
// bytes that are not valid UTF-8 escaped, and a long text cut short, so that
// binary garbage or a 3 MiB token never floods the terminal.
#ifndef HOST_SHOWN_HPP
#define HOST_SHOWN_HPP

#include <cstddef>
#include <cstdio>
#include <string>

namespace Host {

constexpr std::size_t ShownBytes = 64;   // of the text, before "..." cuts it

// The length of the UTF-8 sequence at 'at', or 0 where none starts.
inline std::size_t Utf8Length (const std::string& t, std::size_t at)
{
    unsigned char c = static_cast<unsigned char> (t[at]);
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || at + n > t.size ())
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char> (t[at + i]) & 0xC0) != 0x80)
            return 0;
    return n;
}

// 'backslashes' false: a backslash stays as it is (a Windows path's), and
// only control bytes and bytes that are not valid UTF-8 are escaped.
inline std::string Shown (const std::string& text, std::size_t maxBytes = ShownBytes, bool backslashes = true)
{
    std::string s;
    std::size_t i = 0;
    for (; i < text.size () && i < maxBytes;) {
        unsigned char c = static_cast<unsigned char> (text[i]);
        if (c >= 0x20 && c < 0x7F && (c != '\\' || !backslashes)) {
            s.push_back (char (c));
            ++i;
        } else if (std::size_t n = c >= 0x80 ? Utf8Length (text, i) : 0) {
            s.append (text, i, n);
            i += n;
        } else {
            char esc[8];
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

// A message that may hold paths or other input as given: escaped as above,
// its backslashes kept, cut only when it is very long.
inline std::string ShownMessage (const std::string& text)
{
    return Shown (text, 4096, false);
}

}   // namespace Host

#endif
