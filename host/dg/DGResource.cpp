// The 'DLOG' resource: lines of text in the build's 8-bit set.
//   dialog modal|palette "Title" WIDTH HEIGHT
//   item N KIND ARGS... [at X Y W H]
// Kinds and their arguments:
//   button "text"          text "text"           edit ["text"]
//   checkbox ["label"|icon ID]   radio GROUP "label"   separator
//   realedit [MIN MAX]     intedit [MIN MAX]     usercontrol pen|layer
//   popup  listview  list  icon ID  picture ID
// Blank lines and lines starting with # are skipped. Strings are in double
// quotes with the escapes \" \\ \n \r \t. An item without a position
// sits at 0, 0 with the dialog's width and no height.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "DGInternal.hpp"

namespace {

using DGTest::ItemKind;
using DGTest::ItemState;

// One word or string of a line. The quoted flag keeps the string "at" apart from the word at:
// IsWord and the number readers refuse quoted tokens, so a label can never pass for a keyword or a
// number.
struct Token {
    bool        quoted;
    std::string text;
};

// Splits a line into bare words and unescaped strings, appending to tokens. A quote also ends a
// bare word, so text"OK" gives the same two tokens as text "OK". An empty string still yields a
// token, which lets a label be given as empty. On failure the tokens read so far stay in the
// vector.
bool Tokenize (const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    size_t i = 0;
    while (i < line.size ()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            std::string text;
            ++i;
            bool closed = false;
            while (i < line.size ()) {
                char d = line[i++];
                if (d == '"') { closed = true; break; }
                if (d != '\\') { text += d; continue; }
                // A backslash as the last character leaves closed false, so the line is reported
                // as an unterminated string.
                if (i >= line.size ()) break;
                char e = line[i++];
                switch (e) {
                    case '"':  text += '"'; break;
                    case '\\': text += '\\'; break;
                    case 'n':  text += '\n'; break;
                    case 'r':  text += '\r'; break;
                    case 't':  text += '\t'; break;
                    default:   error = std::string ("unknown escape \\") + e; return false;
                }
            }
            if (!closed) { error = "unterminated string"; return false; }
            tokens.push_back ({ true, text });
        } else {
            size_t start = i;
            while (i < line.size () && line[i] != ' ' && line[i] != '\t' && line[i] != '"')
                ++i;
            tokens.push_back ({ false, line.substr (start, i - start) });
        }
    }
    return true;
}

// Accepts a bare token only if the whole of it is a decimal number in range; out is written on
// success alone. 12a fails because parsing stops before the end, and +5 fails because from_chars
// takes no plus sign.
bool ToInt16 (const Token& t, Int16& out)
{
    if (t.quoted || t.text.empty ())
        return false;
    int v = 0;
    const char* end = t.text.data () + t.text.size ();
    auto r = std::from_chars (t.text.data (), end, v);
    // The number is read as an int first, so 40000 parses and is then refused by the range test
    // instead of wrapping when narrowed.
    if (r.ec != std::errc () || r.ptr != end || v < std::numeric_limits<Int16>::min () || v > std::numeric_limits<Int16>::max ())
        return false;
    out = Int16 (v);
    return true;
}

// Works like ToInt16, but out may already be overwritten when this returns false, so callers must
// drop the value on failure.
bool ToDouble (const Token& t, double& out)
{
    if (t.quoted || t.text.empty ())
        return false;
    const char* end = t.text.data () + t.text.size ();
    auto r = std::from_chars (t.text.data (), end, out);
    // from_chars also reads inf and nan; these are refused because limits must be finite for the
    // comparisons in ConstrainValue to mean anything.
    return r.ec == std::errc () && r.ptr == end && std::isfinite (out);
}

bool IsWord (const Token& t, const char* word)
{
    return !t.quoted && t.text == word;
}

struct KindName {
    const char* name;
    ItemKind    kind;
};

// Names are matched exactly, case included. A new kind needs an entry here and a case in
// ParseItemArgs.
const KindName KindNames[] = {
    { "button", ItemKind::Button },       { "text", ItemKind::Text },
    { "edit", ItemKind::Edit },           { "intedit", ItemKind::IntEdit },
    { "realedit", ItemKind::RealEdit },   { "checkbox", ItemKind::CheckBox },
    { "radio", ItemKind::Radio },         { "popup", ItemKind::Popup },
    { "listview", ItemKind::ListView },   { "list", ItemKind::List },
    { "usercontrol", ItemKind::UserControl }, { "icon", ItemKind::Icon },
    { "picture", ItemKind::Picture },     { "separator", ItemKind::Separator },
};

// The arguments after the kind, geometry already taken off.
bool ParseItemArgs (ItemState& item, const std::vector<Token>& args, std::string& error)
{
    auto text = [&] (size_t i) { item.text = GS::UniString (args[i].text.c_str (), CC_Default); };
    switch (item.kind) {
        case ItemKind::Button:
        case ItemKind::Text:
            if (args.size () != 1 || !args[0].quoted) { error = "expects one string"; return false; }
            text (0);
            return true;
        case ItemKind::CheckBox:
            // A check box may show an icon in place of its label.
            if (args.size () == 2 && IsWord (args[0], "icon")) {
                if (!ToInt16 (args[1], item.resourceId)) { error = "expects an icon id"; return false; }
                return true;
            }
            [[fallthrough]];
        case ItemKind::Edit:
            if (args.size () > 1 || (args.size () == 1 && !args[0].quoted)) { error = "expects an optional string"; return false; }
            if (args.size () == 1)
                text (0);
            return true;
        case ItemKind::Radio:
            if (args.size () != 2 || !ToInt16 (args[0], item.group) || !args[1].quoted) { error = "expects a group number and a string"; return false; }
            text (1);
            return true;
        case ItemKind::IntEdit:
        case ItemKind::RealEdit:
            // Without arguments hasMin and hasMax stay false, and the edit is unbounded.
            if (args.empty ())
                return true;
            if (args.size () != 2 || !ToDouble (args[0], item.minValue) || !ToDouble (args[1], item.maxValue)) { error = "expects a minimum and a maximum"; return false; }
            // Equal limits are allowed and pin the value. Crossed limits are refused since no
            // value could satisfy both.
            if (item.minValue > item.maxValue) { error = "minimum above maximum"; return false; }
            item.hasMin = item.hasMax = true;
            return true;
        case ItemKind::UserControl:
            if (args.size () == 1 && IsWord (args[0], "pen")) { item.userControl = DGTest::UserControlType::Pen; return true; }
            if (args.size () == 1 && IsWord (args[0], "layer")) { item.userControl = DGTest::UserControlType::Layer; return true; }
            error = "expects pen or layer";
            return false;
        case ItemKind::Icon:
        case ItemKind::Picture:
            if (args.size () != 1 || !ToInt16 (args[0], item.resourceId)) { error = "expects a resource id"; return false; }
            return true;
        case ItemKind::Popup:
        case ItemKind::ListView:
        case ItemKind::List:
        case ItemKind::Separator:
            if (!args.empty ()) { error = "takes no arguments"; return false; }
            return true;
    }
    return false;
}

// Takes the tokens by value because the position is cut off their end. The dialog must already
// have its header, as its width is the default for the item.
bool ParseItem (std::vector<Token> tokens, const DGTest::DialogState& dialog, Int16& number, ItemState& item, std::string& error)
{
    if (tokens.size () < 3 || !ToInt16 (tokens[1], number) || number < 1) { error = "expects an item number from 1 and a kind"; return false; }
    if (tokens[2].quoted) { error = "expects a kind"; return false; }
    bool kindFound = false;
    for (const KindName& k : KindNames) {
        if (tokens[2].text == k.name) { item.kind = k.kind; kindFound = true; }
    }
    if (!kindFound) { error = "unknown kind " + tokens[2].text; return false; }

    item.width = dialog.width;
    size_t n = tokens.size ();
    // Eight is the shortest line with a position: item, number, kind, at and four numbers. In item
    // 3 button "OK" at 10 20 80 22 there are nine tokens, so at is found at index 4; cutting there
    // leaves four, and "OK" is the only argument.
    if (n >= 8 && IsWord (tokens[n - 5], "at")) {
        if (!ToInt16 (tokens[n - 4], item.x) || !ToInt16 (tokens[n - 3], item.y) ||
            !ToInt16 (tokens[n - 2], item.width) || !ToInt16 (tokens[n - 1], item.height)) {
            error = "bad position";
            return false;
        }
        tokens.resize (n - 5);
    }
    std::vector<Token> args (tokens.begin () + 3, tokens.end ());
    if (!ParseItemArgs (item, args, error))
        return false;
    // Must follow ParseItemArgs, which sets the limits. An edit limited to 5 and 10 therefore
    // starts at 5, one limited to -10 and -2 at -2, and one without limits at 0.
    item.value = DGInternal::ConstrainValue (item, 0.0);
    return true;
}

bool ParseHeader (const std::vector<Token>& tokens, DGTest::DialogState& out, std::string& error)
{
    if (tokens.size () != 5 || !(IsWord (tokens[1], "modal") || IsWord (tokens[1], "palette")) || !tokens[2].quoted ||
        !ToInt16 (tokens[3], out.width) || !ToInt16 (tokens[4], out.height)) {
        error = "expects dialog modal|palette \"title\" width height";
        return false;
    }
    out.modal = IsWord (tokens[1], "modal");
    out.title = GS::UniString (tokens[2].text.c_str (), CC_Default);
    return true;
}

}   // namespace

namespace DGInternal {

// Rounding comes before the limits: with 0 to 10, an integer edit given 12.6 goes to 13 and then
// to 10. Halves round away from zero, so 2.5 becomes 3. Each limit applies only if its flag is
// set, and kinds without a rule keep the value as given.
double ConstrainValue (const ItemState& item, double value)
{
    switch (item.kind) {
        case ItemKind::CheckBox:
        case ItemKind::Radio:
            return value != 0.0 ? 1.0 : 0.0;
        case ItemKind::IntEdit:
            value = std::round (value);
            [[fallthrough]];
        case ItemKind::RealEdit:
            if (item.hasMin && value < item.minValue)
                value = item.minValue;
            if (item.hasMax && value > item.maxValue)
                value = item.maxValue;
            return value;
        default:
            return value;
    }
}

// Reads line by line and stops at the first error. The state is reset first and filled in place,
// so after a failure it may hold the header and some items and should not be used.
bool ParseDialogResource (const char* data, size_t size, DGTest::DialogState& out, std::string& error)
{
    out = DGTest::DialogState ();
    // A resource may carry a terminating NUL.
    while (size > 0 && data[size - 1] == '\0')
        --size;
    bool haveHeader = false;
    size_t pos = 0;
    int lineNo = 0;
    while (pos < size) {
        // The search is bounded by size, so the data needs no terminator and the last line no
        // newline. In that case pos ends up past size, which also ends the loop.
        const char* nl = static_cast<const char*> (std::memchr (data + pos, '\n', size - pos));
        size_t end = nl != nullptr ? size_t (nl - data) : size;
        std::string line (data + pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so that reported numbers match the
        // resource text.
        ++lineNo;
        if (!line.empty () && line.back () == '\r')
            line.pop_back ();
        // A line that passes this test has a character other than a blank, so a successful
        // Tokenize gives at least one token and tokens[0] exists below.
        size_t first = line.find_first_not_of (" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;

        std::vector<Token> tokens;
        std::string why;
        if (!Tokenize (line, tokens, why)) {
            error = "line " + std::to_string (lineNo) + ": " + why;
            return false;
        }

        if (IsWord (tokens[0], "dialog")) {
            if (haveHeader)
                why = "second dialog line";
            else if (ParseHeader (tokens, out, why))
                haveHeader = true;
        } else if (IsWord (tokens[0], "item")) {
            Int16 number = 0;
            ItemState item;
            // The header has to come first because ParseItem uses its width. The map refuses a
            // number it already holds, which is how a repeated item is noticed.
            if (!haveHeader)
                why = "item before the dialog line";
            else if (ParseItem (tokens, out, number, item, why) && !out.items.emplace (number, item).second)
                why = "item " + std::to_string (number) + " given twice";
        } else {
            why = "unknown line";
        }
        if (!why.empty ()) {
            error = "line " + std::to_string (lineNo) + ": " + why;
            return false;
        }
    }
    // Reached with no header when the resource is empty or has only blank and comment lines, hence
    // no line number in the message.
    if (!haveHeader) {
        error = "no dialog line";
        return false;
    }
    return true;
}

}   // namespace DGInternal
