/*
 * Turns a session script into Steps and plays them in order against the host, gathering a
 * SessionResult. ParseSession cuts each line into words and ParseLine fills one Step from them;
 * the first bad line rejects the whole script. RunSession then hands each Step to a Runner, which
 * stores dialog actions until a command step queues them, because the dialogs open while the
 * command runs. The host keeps global logs that grow, so marks taken before a step let the Runner
 * look only at what that step added. From those tails it learns whether the script ran out of
 * input or the add-on reported a failure, and either one ends the session.
 */
#include "Session.hpp"

#include "EdgeTypes.hpp"
#include "Host.hpp"
#include "HostInput.hpp"
#include "HostSession.hpp"
#include "Outputs.hpp"
#include "Shown.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <sstream>

namespace FrontEnd {

namespace {

using DGTest::Action;

constexpr double Pi = 3.14159265358979323846;

using Host::Quoted;

// Holds the words of the current line and the first error found. Every check returns false after
// recording its message, so callers can chain checks with || and simply return false.
struct Parser {
    int                      line = 0;
    std::vector<std::string> words;
    std::string              error;

    // The result is always false, so a caller can write "return p.Fail (...)". A later message
    // never replaces the first one.
    bool Fail (const std::string& why)
    {
        if (error.empty ())
            error = "line " + std::to_string (line) + ": " + why;
        return false;
    }

    // Both bounds are inclusive and the step's own name counts as a word, so "story 3" has two.
    // The other checks index 'words' without a bounds test, so this one has to come before them.
    bool Count (size_t lo, size_t hi, const char* usage)
    {
        if (words.size () < lo || words.size () > hi)
            return Fail (std::string ("expected \"") + usage + "\"");
        return true;
    }

    // strtod must use up the whole word, so "3m" is refused. The finite test also turns away
    // "inf", "nan" and a value too large for a double. *v is written even when the word is
    // refused, so callers use it only on success.
    bool Number (size_t i, double* v)
    {
        const std::string& w = words[i];
        char* end = nullptr;
        *v = std::strtod (w.c_str (), &end);
        if (w.empty () || end == nullptr || *end != '\0' || !std::isfinite (*v))
            return Fail (Quoted (w) + " is not a number");
        return true;
    }

    // The base is fixed at 10, so "010" reads as 10, and "3.5" fails because reading stops at the
    // point. A number too large for a long comes back as the type's limit, which the range test
    // then refuses for the ranges used here.
    bool Integer (size_t i, long lo, long hi, long* v)
    {
        const std::string& w = words[i];
        char* end = nullptr;
        *v = std::strtol (w.c_str (), &end, 10);
        if (w.empty () || end == nullptr || *end != '\0')
            return Fail (Quoted (w) + " is not a whole number");
        if (*v < lo || *v > hi)
            return Fail (Host::Shown (w) + " is not between " + std::to_string (lo) + " and " + std::to_string (hi));
        return true;
    }

    // The range is tested on the long before it is narrowed, so 40000 is an error and does not
    // wrap to a negative Int16. Negative item numbers pass unless the caller raises 'lo'. *v stays
    // untouched on failure.
    bool Item (size_t i, Int16* v, long lo = -32768)
    {
        long n = 0;
        if (!Integer (i, lo, 32767, &n))
            return false;
        *v = Int16 (n);
        return true;
    }

    // Pop-up entries and list rows (a list click's included) count from 1.
    bool Row (size_t i, Int16* v)
    {
        return Item (i, v, 1);
    }
};

// Whether a whole word reads as a number (a parameter value is a number
// then, else a text).
bool ReadsAsNumber (const std::string& w, double* v)
{
    // Unlike Parser::Number this accepts "inf" and "nan" as numbers. ParseSetter refuses them
    // before a step is made, so the Runner can use the same test later without checking again.
    char* end = nullptr;
    *v = std::strtod (w.c_str (), &end);
    return !w.empty () && end != nullptr && *end == '\0';
}

// Words of a line: blanks separate them, a quoted text keeps its blanks
// (with backslash escapes for quotes and backslashes), # starts a comment.
bool SplitWords (const std::string& text, std::vector<std::string>* words, std::string* why)
{
    // The caller reuses one vector for all lines, so the words of the line before must go first.
    words->clear ();
    size_t i = 0;
    while (i < text.size ()) {
        char c = text[i];
        // The carriage return counts as a blank, so a script with Windows line ends gives the same
        // words as one without.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Only a # where a word would begin starts a comment; in "a#b" it is part of the word.
            break;
        } else if (c == '"') {
            // A quoted text becomes a word even when it is empty, so "" can be given as a value.
            // The closing quote ends the word without a blank after it: "a"b gives the two words a
            // and b.
            std::string w;
            ++i;
            bool closed = false;
            while (i < text.size ()) {
                char d = text[i++];
                // A backslash is dropped only before a quote or another backslash. Before anything
                // else it stays, so "C:\new" keeps its backslash. The index test keeps a backslash
                // at the line's end from reading past the text.
                if (d == '\\' && i < text.size () && (text[i] == '"' || text[i] == '\\')) {
                    w.push_back (text[i++]);
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    w.push_back (d);
                }
            }
            if (!closed) {
                *why = "a quoted text is not closed";
                return false;
            }
            words->push_back (w);
        } else {
            // The word runs to the next blank, so quotes and backslashes inside an unquoted word
            // are ordinary characters.
            size_t j = i;
            while (j < text.size () && text[j] != ' ' && text[j] != '\t' && text[j] != '\r')
                ++j;
            words->push_back (text.substr (i, j - i));
            i = j;
        }
    }
    return true;
}

// Reads the action of a "dialog ID ACTION ..." line into s->action. words[2] can be read at once
// because ParseLine has already asked for at least three words; each action then checks its own
// exact count.
bool ParseDialogAction (Parser& p, Step* s)
{
    const std::string& a = p.words[2];
    Action& act = s->action;
    if (a == "value" || a == "text" || a == "popup" || a == "row") {
        // The item is read into act.item first, and the whole action is then built from it and
        // assigned over act, so no field set earlier survives.
        if (!p.Count (5, 5, "dialog ID value|text|popup|row ITEM VALUE") || !p.Item (3, &act.item))
            return false;
        // The word is taken as it stands, so "text 5 12" enters the characters 12 and not a
        // number.
        if (a == "text") {
            act = DGTest::SetText (act.item, p.words[4]);
            return true;
        }
        if (a == "value") {
            double v = 0;
            if (!p.Number (4, &v))
                return false;
            act = DGTest::SetValue (act.item, v);
            return true;
        }
        Int16 row = 0;
        if (!p.Row (4, &row))
            return false;
        act = a == "popup" ? DGTest::SelectPopup (act.item, row) : DGTest::SelectListRow (act.item, row);
        return true;
    }
    if (a == "click") {
        if (!p.Count (4, 4, "dialog ID click ITEM") || !p.Item (3, &act.item))
            return false;
        act = DGTest::Click (act.item);
        return true;
    }
    if (a == "listclick") {
        Int16 item = 0, row = 0, x = 0, y = 0;
        if (!p.Count (7, 7, "dialog ID listclick ITEM ROW X Y") || !p.Item (3, &item) || !p.Row (4, &row) ||
            !p.Item (5, &x) || !p.Item (6, &y))
            return false;
        act = DGTest::ListClick (item, row, x, y);
        return true;
    }
    if (a == "track") {
        Int16 item = 0;
        if (!p.Count (4, 5, "dialog ID track ITEM [VALUE]") || !p.Item (3, &item))
            return false;
        double v = 0;
        // The value is optional, and the two forms of Track keep apart a track without a value and
        // a track to 0. ActionText shows the value only when hasValue is set.
        if (p.words.size () == 5) {
            if (!p.Number (4, &v))
                return false;
            act = DGTest::Track (item, v);
        } else {
            act = DGTest::Track (item);
        }
        return true;
    }
    if (a == "closebox" || a == "hostclose") {
        if (!p.Count (3, 3, "dialog ID closebox|hostclose"))
            return false;
        act = a == "closebox" ? DGTest::CloseBox () : DGTest::HostClose ();
        return true;
    }
    return p.Fail ("unknown dialog action " + Quoted (a));
}

// Reads every "setter" line. "place" is tested first because it has no setter number; all other
// forms begin with a number from 1 and the edit's name. Arguments go to s->numbers and s->texts in
// script order, and Runner::Setter picks them up by position.
bool ParseSetter (Parser& p, Step* s)
{
    if (p.words.size () >= 2 && p.words[1] == "place") {
        s->kind = Step::PlaceSetter;
        if (!p.Count (4, 4, "setter place X Y"))
            return false;
        for (size_t i = 2; i < p.words.size (); ++i) {
            double v = 0;
            if (!p.Number (i, &v))
                return false;
            s->numbers.push_back (v);
        }
        return true;
    }
    // Each edit counts its own words.
    long n = 0;
    // The upper bound is the line's own length, so only a line that is too short fails here; the
    // edits below check for extra words.
    if (!p.Count (3, p.words.size (), "setter N EDIT ...") || !p.Integer (1, 1, 100000, &n))
        return false;
    s->setter = Int32 (n);
    s->word = p.words[2];
    const std::string& w = s->word;
    // These limits stand for "mirror" and "delete", which take no arguments. The longer edits set
    // their own limits before the common count further down.
    size_t lo = 3, hi = 3;
    const char* usage = "";
    if (w == "status" || w == "drag") {
        if (!p.Count (5, 5, "setter N status|drag EDGE STATUS"))
            return false;
        long edge = 0;
        if (!p.Integer (3, 1, 100000, &edge))
            return false;
        // A result of 0 means the text names no status. Because the word is turned into its number
        // here, the Runner and Step::Text deal with numbers only.
        int status = StatusFromText (p.words[4]);
        if (status == 0)
            return p.Fail (Quoted (p.words[4]) + " is not a status (1 to 14, or eaves, ridge, ...)");
        s->numbers = { double (edge), double (status) };
        return true;
    }
    if (w == "param") {
        if (!p.Count (5, 7, "setter N param NAME VALUE [I [J]]"))
            return false;
        // The value stays a text at this point. Runner::Setter decides whether it is a number,
        // with the same ReadsAsNumber used below.
        s->texts = { p.words[3], p.words[4] };
        double v = 0;
        // A word such as "nan" would be taken for a number when the step runs, so it is refused
        // here while the line number is still at hand.
        if (ReadsAsNumber (p.words[4], &v) && !std::isfinite (v))
            return p.Fail (Quoted (p.words[4]) + " is not a finite number");
        // Up to two indices may follow, each counted from 1. Those left out are not stored, and
        // Runner::Setter passes 0 in their place.
        for (size_t i = 5; i < p.words.size (); ++i) {
            long k = 0;
            if (!p.Integer (i, 1, 100000, &k))
                return false;
            s->numbers.push_back (double (k));
        }
        return true;
    }
    if (w == "palette") {
        long edge = 0;
        double distance = 0;
        if (!p.Count (5, 5, "setter N palette EDGE DISTANCE") || !p.Integer (3, 1, 100000, &edge) || !p.Number (4, &distance))
            return false;
        // Edge numbers share a vector of doubles with the distances. Up to 100000 they are held
        // exactly, so the later cast to Int32 loses nothing.
        s->numbers = { double (edge), distance };
        return true;
    }
    if (w == "move") {
        lo = 5; hi = 6; usage = "setter N move DX DY [DZ]";
    } else if (w == "turn") {
        lo = 4; hi = 4; usage = "setter N turn DEGREES";
    } else if (w == "copy") {
        lo = 3; hi = 5; usage = "setter N copy [DX DY]";
    } else if (w == "mirror" || w == "delete") {
        usage = "setter N mirror|delete";
    } else {
        return p.Fail ("unknown edge-setter edit " + Quoted (w));
    }
    if (!p.Count (lo, hi, usage))
        return false;
    // The limits 3 to 5 also let through four words, which would be a DX without a DY, so that
    // case is refused on its own.
    if (w == "copy" && p.words.size () == 4)
        return p.Fail (std::string ("expected \"") + usage + "\"");
    // The arguments are stored in order, so "setter 2 move 1 0.5" gives { 1, 0.5 } and the Runner
    // takes a missing third number as 0. For "mirror" and "delete" the loop has nothing to read.
    for (size_t i = 3; i < p.words.size (); ++i) {
        double v = 0;
        if (!p.Number (i, &v))
            return false;
        s->numbers.push_back (v);
    }
    return true;
}

// Chooses the step's kind by the first word and checks the rest of the line. There must be at
// least one word; ParseSession skips empty lines before calling.
bool ParseLine (Parser& p, Step* s)
{
    const std::string& w = p.words[0];
    s->line = p.line;
    if (w == "select") {
        s->kind = Step::Select;
        if (p.words.size () < 2)
            return p.Fail ("expected \"select all|none|roofs|walls|fills|objects\" or \"select id|name TEXT...\"");
        s->word = p.words[1];
        if (s->word == "id" || s->word == "name") {
            if (p.words.size () < 3)
                return p.Fail ("expected \"select id|name TEXT...\"");
            // Every further word is a text of its own, so a name with blanks in it has to be
            // quoted in the script.
            s->texts.assign (p.words.begin () + 2, p.words.end ());
            return true;
        }
        if (s->word != "all" && s->word != "none" && s->word != "roofs" && s->word != "walls" && s->word != "fills" && s->word != "objects")
            return p.Fail ("cannot select " + Quoted (s->word));
        return p.Count (2, 2, "select all|none|roofs|walls|fills|objects");
    }
    if (w == "dialog") {
        // 99 is only a loose upper limit; "next" and each action check their exact number of words
        // afterwards.
        if (!p.Count (3, 99, "dialog ID ACTION ...") || !p.Item (1, &s->id))
            return false;
        if (p.words[2] == "next") {
            s->kind = Step::DialogNext;
            return p.Count (3, 3, "dialog ID next");
        }
        s->kind = Step::Dialog;
        return ParseDialogAction (p, s);
    }
    if (w == "alert") {
        s->kind = Step::Alert;
        long b = 0;
        if (!p.Count (2, 2, "alert BUTTON") || !p.Integer (1, 1, 3, &b))
            return false;
        s->id = Int16 (b);
        return true;
    }
    if (w == "command") {
        s->kind = Step::Command;
        if (!p.Count (2, 2, "command tiles|accessories|delete-accessories|cutting-loss"))
            return false;
        // CommandId answers 0 for an unknown word, and the line below turns that into an error.
        s->id = CommandId (p.words[1]);
        return s->id != 0 || p.Fail ("unknown command " + Quoted (p.words[1]));
    }
    if (w == "palette") {
        s->kind = Step::Palette;
        if (!p.Count (2, 2, "palette finalise|close|closebox"))
            return false;
        s->word = p.words[1];
        // Both spellings end up as one word, so Runner::Palette has a single word to compare with.
        if (s->word == "finalize")
            s->word = "finalise";
        return s->word == "finalise" || s->word == "close" || s->word == "closebox" ||
               p.Fail ("unknown palette action " + Quoted (s->word));
    }
    if (w == "setter") {
        s->kind = Step::Setter;
        return ParseSetter (p, s);
    }
    if (w == "story") {
        s->kind = Step::Story;
        long n = 0;
        if (!p.Count (2, 2, "story INDEX") || !p.Integer (1, -32768, 32767, &n))
            return false;
        s->numbers = { double (n) };
        return true;
    }
    if (w == "pick" || w == "cursor") {
        s->kind = Step::Pick;
        s->word = w;
        // Only "pick" can be cancelled. "cursor cancel" goes on to the count below and fails
        // there, since it has two words where three are needed.
        if (w == "pick" && p.words.size () == 2 && p.words[1] == "cancel") {
            s->word = "cancel";
            return true;
        }
        if (!p.Count (3, 3, "pick|cursor X Y"))
            return false;
        for (size_t i = 1; i < p.words.size (); ++i) {
            double v = 0;
            if (!p.Number (i, &v))
                return false;
            s->numbers.push_back (v);
        }
        return true;
    }
    if (w == "list") {
        s->kind = Step::List;
        return p.Count (1, 1, "list");
    }
    return p.Fail ("unknown step " + Quoted (w));
}

// A stream's default precision is six significant digits, so 1234567 becomes 1.23457e+06. That
// suits a text for reading, not one from which a value must be recovered exactly.
std::string Num (double v)
{
    std::ostringstream o;
    o << v;
    return o.str ();
}

std::string ActionText (const Action& a)
{
    switch (a.kind) {
        case Action::SetValue:      return "value " + std::to_string (a.item) + " " + Num (a.value);
        case Action::SetText:       return "text " + std::to_string (a.item) + " \"" + a.text + "\"";
        case Action::SelectPopup:   return "popup " + std::to_string (a.item) + " " + std::to_string (a.row);
        case Action::SelectListRow: return "row " + std::to_string (a.item) + " " + std::to_string (a.row);
        case Action::Click:         return "click " + std::to_string (a.item);
        case Action::ListClick:     return "listclick " + std::to_string (a.item) + " " + std::to_string (a.row) + " " +
                                           std::to_string (a.x) + " " + std::to_string (a.y);
        case Action::Track:         return "track " + std::to_string (a.item) + (a.hasValue ? " " + Num (a.value) : std::string ());
        case Action::CloseBox:      return "closebox";
        case Action::HostClose:     return "hostclose";
    }
    // Reached only if 'kind' holds a value outside the cases above.
    return "?";
}

}   // namespace

// Accepts a command's name or its ID in digits, and answers 0 when neither matches. ParseLine
// relies on 0 not being a command.
Int16 CommandId (const std::string& w)
{
    if (w == "tiles")
        return TilesCommand;
    if (w == "accessories")
        return PlaceAccessoriesCommand;
    if (w == "delete-accessories")
        return DeleteAccessoriesCommand;
    if (w == "cutting-loss")
        return CuttingLossCommand;
    // The word is compared with the written form of each ID, so a leading zero does not match. The
    // loop takes the IDs from TilesCommand to CuttingLossCommand as one unbroken range.
    for (Int16 id = TilesCommand; id <= CuttingLossCommand; ++id)
        if (w == std::to_string (id))
            return id;
    return 0;
}

// Rebuilds a line for the echo and for messages from the step's fields, not from the script's own
// text. A command is therefore shown by its ID even if the script used its name.
std::string Step::Text () const
{
    std::string t;
    switch (kind) {
        case Select:
            t = "select " + word;
            for (const std::string& x : texts)
                t += " " + x;
            return t;
        case Dialog:      return "dialog " + std::to_string (id) + " " + ActionText (action);
        case DialogNext:  return "dialog " + std::to_string (id) + " next";
        case Alert:       return "alert " + std::to_string (id);
        case Command:     return "command " + std::to_string (id);
        case Palette:     return "palette " + word;
        case Setter:
            t = "setter " + std::to_string (setter) + " " + word;
            for (const std::string& x : texts)
                t += " " + x;
            break;
        // The kinds that leave the switch by a break get their numbers appended below; the others
        // return a finished text.
        case PlaceSetter: t = "setter place"; break;
        case Story:       t = "story"; break;
        case Pick:        t = word == "cancel" ? "pick cancel" : word; break;
        case List:        return "list";
    }
    // For "status" and "drag" the second number is a status and is shown by its name. With { 3, 2
    // } the text ends in "3" and the name of status 2. All other numbers are printed as they are.
    for (size_t i = 0; i < numbers.size (); ++i)
        t += " " + (kind == Setter && (word == "status" || word == "drag") && i == 1 ? std::string (StatusName (int (numbers[i]))) : Num (numbers[i]));
    return t;
}

// Either gives all the steps or none: on the first bad line it sets *error and empties *steps. On
// success *error is left as it was. A script without any step is accepted.
bool ParseSession (const std::string& text, std::vector<Step>* steps, std::string* error)
{
    steps->clear ();
    Parser p;
    // One byte-order mark before the first line, as some editors write it.
    const std::string bom = "\xEF\xBB\xBF";
    // compare is also valid for a text shorter than the mark. If the mark stayed in, it would
    // become part of the first word and that step would be unknown.
    std::istringstream in (text.compare (0, bom.size (), bom) == 0 ? text.substr (bom.size ()) : text);
    std::string line;
    while (std::getline (in, line)) {
        // Counted before empty and comment lines are skipped, so messages give the line as an
        // editor numbers it.
        ++p.line;
        std::string why;
        if (!SplitWords (line, &p.words, &why)) {
            p.Fail (why);
            break;
        }
        if (p.words.empty ())
            continue;
        Step s;
        if (!ParseLine (p, &s))
            break;
        steps->push_back (s);
    }
    // Both early exits of the loop have recorded an error, so this one test tells them from a
    // normal end of the text.
    if (!p.error.empty ()) {
        *error = p.error;
        steps->clear ();
        return false;
    }
    return true;
}

// Built without a script: no step is given a line, and Runner::Where names such a step by
// 'origin'. The two dialog steps join into one script for the tile dialog, and they and the alert
// answer come before the command because the command uses them up while it runs.
std::vector<Step> DefaultSession ()
{
    std::vector<Step> s (6);
    s[0].kind = Step::Select;
    s[0].word = "all";
    s[1].kind = Step::Dialog;
    s[1].id = TileDialog;
    s[1].action = DGTest::SelectPopup (TileDialogSnowGuard, 2);
    s[2].kind = Step::Dialog;
    s[2].id = TileDialog;
    s[2].action = DGTest::Click (TileDialogOk);
    s[3].kind = Step::Alert;
    s[3].id = 2;                                   // "Igen" to a foil warning
    s[4].kind = Step::Command;
    s[4].id = TilesCommand;
    s[5].kind = Step::Palette;
    s[5].word = "finalise";
    // Without this a run in which the edge palette did not open would end in an error; with it the
    // step only leaves a warning.
    s[5].optional = true;
    return s;
}

namespace {

// A dialog's actions for one of its openings, from the step that began them.
struct DialogScript {
    // Scripts for the same dialog are kept apart, one for each opening, and 'line' belongs to the
    // step that began the script, not to those that added to it.
    Int16               dialId = 0;
    int                 line = 0;
    std::vector<Action> actions;
};

// What a command can change in the project: its elements (their records,
// groups included, top planes, outlines and parameters) and the selection.
// Records are compared field by field, never by their padding. Group
// suspension is no change of the project: the tiling switches it as its
// work needs.
class ProjectSnapshot {
public:
    // Takes the state at the moment of construction. Each element becomes one string of bytes, in
    // the project's order, so two snapshots also differ when an element was added, removed or
    // moved in the list.
    ProjectSnapshot ()
    {
        const Host::Project& p = Host::St ().project;
        for (const Host::Element& e : p.elements)
            elements.push_back (Key (e));
        selection = p.selection;
    }

    bool operator== (const ProjectSnapshot& o) const { return elements == o.elements && selection == o.selection; }
    bool operator!= (const ProjectSnapshot& o) const { return !(*this == o); }

private:
    // Copies the raw bytes of a value, so it suits only types without padding, whose bytes could
    // differ between equal values. Structures with padding need an overload that adds their fields
    // one by one. Being a byte comparison, it tells 0.0 from -0.0.
    template <class T> static void Add (std::string& k, const T& v) { k.append (reinterpret_cast<const char*> (&v), sizeof v); }
    // The length goes first so that neighbouring texts cannot run together: "ab" then "c" must
    // give another key than "a" then "bc".
    static void Add (std::string& k, const std::string& v) { Add (k, v.size ()); k += v; }
    static void Add (std::string& k, const API_Coord& c) { Add (k, c.x); Add (k, c.y); }
    static void Add (std::string& k, const API_Coord3D& c) { Add (k, c.x); Add (k, c.y); Add (k, c.z); }
    static void Add (std::string& k, const RoofMaterial& m)
    {
        Add (k, m.material);
#if SDV_HOST_VERSION >= 17
        Add (k, m.overridden);
#endif
    }
    static void Add (std::string& k, const Gdl::Scalar& s) { Add (k, s.isText); Add (k, s.num); Add (k, s.text); }

    static std::string Key (const Host::Element& e)
    {
        std::string k;
        const ElementRecord& r = e.record;
        Add (k, r.header.typeID);
        Add (k, r.header.guid);
        Add (k, r.header.layer);
        Add (k, r.header.floorInd);
        Add (k, r.header.groupId);
        Add (k, e.index);
        const RoofPart& roof = r.roof;
        Add (k, roof.structure); Add (k, roof.buildingMaterial); Add (k, roof.composite);
        Add (k, roof.topMat); Add (k, roof.sideMat); Add (k, roof.botMat);
        Add (k, roof.roofKind); Add (k, roof.angle); Add (k, roof.levelNum); Add (k, roof.levelAngle); Add (k, roof.thickness);
        // Only the characters before the terminator count, so leftovers after it make no
        // difference. strnlen also stops at the array's end if no terminator is there.
        Add (k, std::string (roof.idText, strnlen (roof.idText, sizeof roof.idText)));
        Add (k, r.wall.height); Add (k, r.wall.bottomOffset); Add (k, r.wall.polyCoordNum); Add (k, r.wall.mustBeZero);
        Add (k, r.fill.polyCoordNum);
        const ObjectPart& o = r.object;
        Add (k, o.pos); Add (k, o.level); Add (k, o.angle); Add (k, o.reflected); Add (k, o.hostFlag); Add (k, o.libInd); Add (k, o.xRatio); Add (k, o.yRatio);
        Add (k, std::string (o.name, strnlen (o.name, sizeof o.name)));
        Add (k, r.marker.value); Add (k, r.marker.point);
        for (const Host::RoofTopPlane& plane : e.topPlanes)
            for (const std::vector<API_Coord3D>& contour : plane.contours) {
                // The number of points marks where a contour ends, so moving a point from one
                // contour to the next changes the key.
                Add (k, contour.size ());
                for (const API_Coord3D& c : contour)
                    Add (k, c);
            }
        for (const API_Coord& c : e.outline)
            Add (k, c);
        for (const Gdl::Parameter& q : e.params) {
            Add (k, q.name);
            Add (k, q.value.scalar);
            Add (k, q.value.dim1);
            Add (k, q.value.dim2);
            for (const Gdl::Scalar& s : q.value.cells)
                Add (k, s);
        }
        return k;
    }

    std::vector<std::string> elements;
    std::vector<API_Guid>    selection;
};

// Where the host's logs stood before a step.
struct LogMarks {
    // The initialisers run when the object is made, so declaring a LogMarks is what takes the
    // marks. It has to be declared before the step runs.
    size_t alerts = DGTest::Alerts ().size ();
    size_t points = HostInput::Unanswered ().size ();
    size_t problems = DGTest::Problems ().size ();
    size_t reports = Host::St ().reports.size ();
    size_t messages = DGTest::Messages ().size ();
};

// Carries the state that lasts from one step to the next: dialog scripts and cursor moves still
// waiting for use, counts about the tiling commands, and the result. Run plays one step; Shortfall
// and NotDone then judge it by the logs.
struct Runner {
    SessionResult                              result;
    std::vector<DialogScript>                  pending;          // dialog scripts not yet queued
    // The lines of the scripts queued for each dialog, in the order its
    // openings take them.
    std::vector<std::pair<Int16, std::vector<int>>> queued;
    std::vector<API_Coord>                     moves;            // cursor positions of the next point input
    int                                        silentTilings = 0; // tiling commands that showed and changed nothing
    bool                                       tilingWorked = false;
    // Any command other than the tiling sets this, and TilingSilent then no longer calls the
    // session silent.
    bool                                       otherCommands = false;
    std::FILE*                                 out = stdout;
    std::string                                origin;           // what the built-in steps are called

    // Where a step of the session stands, as a message names it.
    std::string Where (int line) const
    {
        return line > 0 ? "line " + std::to_string (line) : origin;
    }

    // Finds the script that a dialog's next action belongs to, newest first, or begins one. With
    // "dialog 5 click 1", "dialog 5 next", "dialog 5 click 2" there are two scripts of one action
    // each. The reference holds only until 'pending' grows again, so it is used at once.
    std::vector<Action>& ScriptOf (Int16 dialId, bool fresh, int line)
    {
        for (auto it = pending.rbegin (); it != pending.rend () && !fresh; ++it)
            if (it->dialId == dialId)
                return it->actions;
        pending.push_back (DialogScript { dialId, line, {} });
        return pending.back ().actions;
    }

    void QueuePending ()
    {
        // The line numbers go into 'queued' in the same order as the scripts go to the host.
        // WarnUnusedScripts depends on the two staying in step.
        for (DialogScript& p : pending) {
            DGTest::QueueDialog (p.dialId, p.actions);
            auto it = std::find_if (queued.begin (), queued.end (), [&] (const auto& q) { return q.first == p.dialId; });
            if (it == queued.end ())
                it = queued.insert (queued.end (), { p.dialId, {} });
            it->second.push_back (p.line);
        }
        pending.clear ();
    }

    // Once the session is over nothing takes a dialog's scripts any more:
    // each that no opening took is warned of once, with the step that began
    // it. An opening takes the oldest script of its dialog, so those left are
    // the newest.
    void WarnUnusedScripts ()
    {
        for (const auto& q : queued) {
            // With three scripts queued and one still waiting, left is 1 and only the third line
            // is warned of. The two limits keep a negative or too large count from upsetting the
            // unsigned subtraction in the loop.
            size_t left = std::min (q.second.size (), size_t (std::max (DGTest::PendingScriptCount (q.first), Int32 (0))));
            for (size_t i = q.second.size () - left; i < q.second.size (); ++i)
                result.warnings.push_back (Where (q.second[i]) + ": dialog " + std::to_string (q.first) +
                                           " did not open for these actions");
        }
        // Only a command step queues scripts, so what is still here was written after the last
        // command that ran.
        for (const DialogScript& p : pending)
            result.warnings.push_back (Where (p.line) + ": the actions for dialog " + std::to_string (p.dialId) +
                                       " were followed by no command");
        pending.clear ();
    }

    // select id and name: every text given must name an element, and an
    // element named twice is selected once.
    bool Select (const Step& s, std::string* error)
    {
        Host::Project& p = Host::St ().project;
        std::vector<API_Guid> chosen;
        std::vector<bool> named (s.texts.size (), false);
        for (const Host::Element& e : p.elements) {
            Int32 t = e.Type ();
            // Markers are left out even for "all". "none", "id" and "name" start from false; the
            // last two are decided by the texts below.
            bool take = s.word == "all" ? t != ElemType_Marker :
                        s.word == "roofs" ? t == ElemType_Roof :
                        s.word == "walls" ? t == ElemType_Wall :
                        s.word == "fills" ? t == ElemType_Fill :
                        s.word == "objects" ? t == ElemType_Object : false;
            bool byId = s.word == "id" && t == ElemType_Roof, byName = s.word == "name" && t == ElemType_Object;
            const char* text = byId ? e.record.roof.idText : e.record.object.name;
            std::string own (text, strnlen (text, byId ? sizeof e.record.roof.idText : sizeof e.record.object.name));
            // The loop does not stop at the first match, so a text given twice is marked as found
            // both times. One text can also take several elements that share it.
            for (size_t i = 0; i < s.texts.size (); ++i)
                if ((byId || byName) && s.texts[i] == own)
                    take = named[i] = true;
            if (take)
                chosen.push_back (e.Guid ());
        }
        // Checked before the host's selection is touched, so an unknown name leaves the earlier
        // selection in place.
        for (size_t i = 0; i < s.texts.size (); ++i)
            if (!named[i]) {
                *error = Quoted (s.texts[i]) + (s.word == "id" ? " names no roof of the project" : " names no object of the project");
                return false;
            }
        Host::Select (chosen);
        return true;
    }

    // The planes the tiling reads: those of the selected roofs, unless the
    // selection holds tile objects (then the command changes those).
    void PlanesToRead (int* roofs, int* planes)
    {
        *roofs = *planes = 0;
        for (const API_Guid& g : Host::St ().project.selection) {
            const Host::Element* e = Host::FindElement (g);
            // One tile object is enough to bring both counts back to 0, wherever it stands in the
            // selection. A GUID that no longer finds an element is passed over.
            if (e != nullptr && IsTileObject (*e)) {
                *roofs = *planes = 0;
                return;
            }
            if (e != nullptr && e->Type () == ElemType_Roof) {
                ++*roofs;
                *planes += int (e->topPlanes.size ());
            }
        }
    }

    // Runs one host command and notes how the tiling fared. The command's own error code is only
    // echoed and does not fail the step; RunSession judges the step by the logs.
    bool Command (const Step& s, std::FILE* echo)
    {
        // The dialogs open inside RunCommand, so their scripts must be with the host before it is
        // called.
        QueuePending ();
        size_t reports = Host::St ().reports.size ();
        size_t alerts = DGTest::Alerts ().size ();
        size_t messages = DGTest::Messages ().size ();
        size_t calls = Host::St ().calls.size ();
        // The snapshot and the log sizes have to be taken before the command runs, since its
        // effect is judged by comparing with them afterwards.
        ProjectSnapshot before;
        int roofs = 0, planes = 0;
        // Counted before the command, while the selection is still the one it starts from.
        PlanesToRead (&roofs, &planes);
        auto start = std::chrono::steady_clock::now ();
        GSErrCode err = Host::RunCommand (s.id);
        double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
        // Whether the tile dialog opened in this command and closed with OK.
        bool opened = false;
        for (size_t i = messages; i < DGTest::Messages ().size (); ++i)
            opened = opened || (DGTest::Messages ()[i].dialId == TileDialog && DGTest::Messages ()[i].message == DG_MSG_INIT);
        const DGTest::DialogState* tile = DGTest::LastDialog (TileDialog);
        // LastDialog alone could show a tile dialog from an earlier command, so the opening must
        // have been logged in this one too.
        bool ok = opened && tile != nullptr && tile->result == TileDialogOk;
        if (s.id == TilesCommand && ok) {
            // Only tilings confirmed with OK are timed and counted. The time of PressFinalise is
            // added later by Palette, without raising tilingRuns.
            result.tilingSeconds += seconds;
            ++result.tilingRuns;
            // The add-on reads every selected roof before it opens the edge
            // palette, and stops at the first it cannot read.
            if (Host::EdgePaletteOpen ()) {
                result.roofsRead += roofs;
                result.planesRead += planes;
            }
        }
        // A tiling that shows and changes nothing beside its tile dialog and
        // the foil warning is silent (a host call that failed where the
        // add-on stops without a word); a cancelled tile dialog says nothing
        // either way.
        if (s.id != TilesCommand)
            otherCommands = true;
        else if (Showed (reports, alerts, messages) || ProjectSnapshot () != before)
            tilingWorked = true;
        else if (ok || !opened) {
            ++silentTilings;
            NoteFailedCalls (calls);
        }
        if (echo != nullptr)
            std::fprintf (echo, "  result %d\n", int (err));
        return true;
    }

    // The host calls since 'from' that answered an error, each once.
    void NoteFailedCalls (size_t from)
    {
        // The list belongs to the result, so a failure that repeats in a later silent tiling is
        // not listed again either.
        const std::vector<Host::CallRecord>& log = Host::St ().calls;
        std::vector<std::string>& failed = result.silentTilingFailures;
        for (size_t i = from; i < log.size (); ++i) {
            if (log[i].answer == NoError)
                continue;
            std::string call = log[i].selector.empty () ? log[i].operation : log[i].operation + ":" + log[i].selector;
            call += " answered " + Host::ErrorText (log[i].answer);
            if (std::find (failed.begin (), failed.end (), call) == failed.end ())
                failed.push_back (call);
        }
    }

    // One tiling that showed or changed something is enough to clear the session, however many
    // others were silent.
    bool TilingSilent () const
    {
        return silentTilings > 0 && !tilingWorked && !otherCommands;
    }

    // What a command showed beside its tile dialog: the palette, a report,
    // an alert other than the foil warning, or another dialog.
    static bool Showed (size_t reports, size_t alerts, size_t messages)
    {
        if (Host::EdgePaletteOpen () || Host::St ().reports.size () > reports)
            return true;
        // The foil warning is known by its second button, so that text must match the add-on's.
        // Any other alert counts as something shown.
        for (size_t i = alerts; i < DGTest::Alerts ().size (); ++i)
            if (DGTest::Alerts ()[i].button2 != "Igen")
                return true;
        for (size_t i = messages; i < DGTest::Messages ().size (); ++i)
            if (DGTest::Messages ()[i].dialId != TileDialog && DGTest::Messages ()[i].message == DG_MSG_INIT)
                return true;
        return false;
    }

    bool Palette (const Step& s, std::string* error)
    {
        if (!Host::EdgePaletteOpen () && s.optional) {
            result.warnings.push_back ("the edge palette is not open: nothing to finalise");
            return true;
        }
        // ParseLine lets through only three words, so this is "close" or "closebox", and the flag
        // tells the host which of the two.
        if (s.word != "finalise")
            return Host::CloseEdgePalette (s.word == "closebox", error);
        // Finalising is timed as part of the tiling, and the time is added even if the press
        // fails.
        auto start = std::chrono::steady_clock::now ();
        bool done = Host::PressFinalise (error);
        result.tilingSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now () - start).count ();
        return done;
    }

    bool Setter (const Step& s, std::string* error)
    {
        const std::vector<double>& n = s.numbers;
        if (s.kind == Step::PlaceSetter)
            return Host::PlaceEdgeSetterByHand (n[0], n[1], nullptr, error);
        // The list is fetched anew for every step, so N means the place in the list as it is now.
        // After an earlier copy or delete the same number may stand for another edge-setter.
        std::vector<API_Guid> setters = Host::EdgeSetterObjects ();
        // Only the upper limit needs a test, because ParseSetter has already refused numbers below
        // 1. In an empty list every number fails here.
        if (size_t (s.setter) > setters.size ()) {
            *error = "there are " + std::to_string (setters.size ()) + " edge-setters, not " + std::to_string (s.setter);
            return false;
        }
        const API_Guid& g = setters[size_t (s.setter - 1)];
        if (s.word == "status")
            return Host::SetStatusInSettings (g, Int32 (n[0]), Int32 (n[1]), error);
        if (s.word == "drag")
            return Host::DragStatusTo (g, Int32 (n[0]), Int32 (n[1]), error);
        if (s.word == "palette")
            return Host::DragPaletteHotspot (g, Int32 (n[0]), n[1], error);
        if (s.word == "param") {
            double v = 0;
            Gdl::Scalar value = ReadsAsNumber (s.texts[1], &v) ? Gdl::Scalar::Num (v) : Gdl::Scalar::Text (s.texts[1]);
            return Host::SetObjectParameter (g, s.texts[0], value, n.size () > 0 ? Int32 (n[0]) : 0, n.size () > 1 ? Int32 (n[1]) : 0, error);
        }
        if (s.word == "move")
            return Host::MoveElement (g, n[0], n[1], n.size () > 2 ? n[2] : 0.0, error);
        // The script gives degrees and the host gets radians, so 90 is passed as about 1.5708.
        if (s.word == "turn")
            return Host::TurnElement (g, n[0] * Pi / 180.0, error);
        if (s.word == "mirror")
            return Host::MirrorElement (g, error);
        if (s.word == "delete")
            return Host::DeleteElement (g, error);
        // "copy" is the one edit left at this point. Its offsets come as a pair or not at all, and
        // without them the copy is made with an offset of 0, 0.
        return Host::CopyElement (g, n.size () > 1 ? n[0] : 0.0, n.size () > 1 ? n[1] : 0.0, nullptr, error);
    }

    bool Story (const Step& s, std::string* error)
    {
        return Host::SetActiveStory (Int16 (s.numbers[0]), error);
    }

    // Point input for the next 'IPOI': the cursor's way, then a click or Esc.
    void Pick (const Step& s)
    {
        // Moves pile up over several "cursor" steps until a pick or cancel takes them along.
        if (s.word == "cursor") {
            moves.push_back (API_Coord { s.numbers[0], s.numbers[1] });
            return;
        }
        if (s.word == "cancel")
            HostInput::QueueCancel (moves);
        else
            HostInput::QueuePick (moves, API_Coord { s.numbers[0], s.numbers[1] });
        // Handed over with this input, so the next one starts without them. Moves still here at
        // the session's end lead to a warning.
        moves.clear ();
    }

    // Dialog, alert and pick steps only store input for a later command and so succeed at once;
    // the others act on the project or print. Where a step can fail, the method called here puts
    // the reason in *error.
    bool Run (const Step& s, std::FILE* echo, std::string* error)
    {
        switch (s.kind) {
            case Step::Select:      return Select (s, error);
            case Step::Dialog:      ScriptOf (s.id, false, s.line).push_back (s.action); return true;
            case Step::DialogNext:  ScriptOf (s.id, true, s.line); return true;
            case Step::Alert:
                DGTest::QueueAlertAnswer (s.id);
                return true;
            case Step::Command:     return Command (s, echo);
            case Step::Palette:     return Palette (s, error);
            case Step::Setter:
            case Step::PlaceSetter: return Setter (s, error);
            case Step::Story:       return Story (s, error);
            case Step::Pick:        Pick (s); return true;
            // The listing goes to 'out', the session's real output, and not to 'echo', which may
            // be null.
            case Step::List:        PrintEdgeListing (out); return true;
        }
        return false;
    }

    // What the step asked of the script beyond what it had left: a point
    // input that found no pick (the host cancelled it), an alert that
    // asks a question (two or three buttons) that found no answer (the
    // host pressed its first button), or a modal dialog that was still
    // open when its actions ran out, or that had none (it closed with 0).
    // An alert of one button needs no answer. Alerts take the queued
    // answers in the order they come.
    bool Shortfall (const LogMarks& before, std::string* why) const
    {
        const std::vector<DGTest::AlertRecord>& alerts = DGTest::Alerts ();
        const std::vector<std::string>& points = HostInput::Unanswered ();
        // The first unanswered input since the mark is the one named. Points are looked at before
        // alerts and dialogs, so only one reason is given even if several apply.
        if (points.size () > before.points) {
            std::string prompt = GS::UniString (points[before.points].c_str (), CC_Default).ToUtf8 ();
            *why = "the command asked for a point (\"" + Host::Shown (prompt) + "\") and the script has no pick left";
            return true;
        }
        for (size_t i = before.alerts; i < alerts.size (); ++i) {
            const DGTest::AlertRecord& a = alerts[i];
            // An alert that took its answer from the script is no shortfall, whatever its buttons.
            if (a.scripted)
                continue;
            std::string buttons;
            int n = 0;
            // A button without a text is not counted. The same loop builds the list for the
            // message, so two buttons come out as "first, second".
            for (const std::string* b : { &a.button1, &a.button2, &a.button3 })
                if (!b->empty ())
                    buttons += (n++ == 0 ? "" : ", ") + Host::Shown (*b);
            if (n > 1) {
                *why = "the alert \"" + Host::Shown (a.text) + "\" asks (" + buttons + ") and the script has no answer left";
                return true;
            }
        }
        const std::vector<DGTest::Problem>& problems = DGTest::Problems ();
        // Only the entries called "failure" count here; other entries in this log do not stop the
        // session.
        for (size_t i = before.problems; i < problems.size (); ++i)
            if (problems[i].call == "failure") {
                // The add-on's texts are shown whole, as the report log shows them.
                *why = "dialog " + std::to_string (problems[i].dialId) + " asks " + Host::ShownLine (problems[i].asks) +
                       ", and the script has no action left for it";
                return true;
            }
        return false;
    }

    // What the add-on told the user since 'before' that says the step's
    // work was not done: one of its failure reports, its error alert, or
    // a dialog that tells of a faulty element.
    static bool NotDone (const LogMarks& before, const FailureTexts& failures, std::string* what)
    {
        const std::vector<Host::ReportLine>& reports = Host::St ().reports;
        for (size_t i = before.reports; i < reports.size (); ++i) {
            std::string text = GS::UniString (reports[i].text.c_str (), CC_Default).ToUtf8 ();
            // The whole text has to match, in UTF-8, which is why the report is converted first.
            // Reports not meant for the user are passed over even if their text is the same.
            if (reports[i].forUser && std::find (failures.reports.begin (), failures.reports.end (), text) != failures.reports.end ()) {
                *what = "the report \"" + Host::ShownLine (text) + "\"";
                return true;
            }
        }
        const std::vector<DGTest::AlertRecord>& alerts = DGTest::Alerts ();
        // An empty title switches this test off, or every untitled alert with one button would
        // match. An alert with a second button is a question and does not count as the error
        // alert.
        for (size_t i = before.alerts; i < alerts.size (); ++i)
            if (!failures.errorAlertTitle.empty () && alerts[i].title == failures.errorAlertTitle && alerts[i].button2.empty ()) {
                *what = "the error alert \"" + Host::ShownLine (alerts[i].text) + "\"";
                return true;
            }
        const std::vector<DGTest::MessageRecord>& messages = DGTest::Messages ();
        for (size_t i = before.messages; i < messages.size (); ++i) {
            const DGTest::MessageRecord& m = messages[i];
            if (m.message == DG_MSG_INIT && std::find (failures.dialogs.begin (), failures.dialogs.end (), m.dialId) != failures.dialogs.end ()) {
                // The opening is what counts, so the step is not done even when the dialog's state
                // cannot be found; the message then gives just its number.
                const DGTest::DialogState* d = DGTest::LastDialog (m.dialId);
                *what = "dialog " + std::to_string (m.dialId) + (d != nullptr ? " " + Host::ShownLine (DGTest::WhatItAsks (*d)) : "");
                return true;
            }
        }
        return false;
    }
};

}   // namespace

// Plays the steps until one fails, runs short or is reported as not done, then gathers the
// warnings. A null 'echo' turns off the step echo. The host's state is not put back here, so what
// the steps did to the project remains for the caller to show or write.
SessionResult RunSession (const std::vector<Step>& steps, std::FILE* echo, std::FILE* out, const std::string& origin,
                          const FailureTexts& failures)
{
    Runner r;
    r.out = out;
    r.origin = origin;
    for (const Step& s : steps) {
        // Texts of the script are shown escaped and cut short.
        std::string shown = Host::Shown (s.Text (), 200);
        if (echo != nullptr)
            std::fprintf (echo, "> %s\n", shown.c_str ());
        std::string why;
        // Must stand before Run, or the step's own alerts, reports and dialogs would count as old
        // and go unnoticed.
        LogMarks before;
        bool done = r.Run (s, echo, &why);
        std::string shortOf;
        // Asked only when the step itself succeeded, so a step's own error is not replaced by a
        // message about the script.
        if (done && r.Shortfall (before, &shortOf)) {
            done = false;
            why = shortOf;
            r.result.scriptShort = true;
        }
        if (!done) {
            r.result.ok = false;
            r.result.error = r.Where (s.line) + " (" + shown + "): " + why;
            break;
        }
        // A step the add-on said it could not do ends the session: what
        // the project then holds is what the run leaves.
        std::string what;
        // This ending sets notDone but leaves 'ok' and 'error' alone, so a caller has to look at
        // notDone as well.
        if (Runner::NotDone (before, failures, &what)) {
            r.result.notDone = r.Where (s.line) + " (" + shown + "): " + what;
            break;
        }
    }
    // From here on everything also runs after an early end, so the warnings cover sessions that
    // stopped halfway.
    r.result.tilingSilent = r.TilingSilent ();
    r.WarnUnusedScripts ();
    // A script's answers that no alert took (the default session's "Igen"
    // is there only in case the foil warning comes).
    bool scripted = !steps.empty () && steps.front ().line > 0;
    if (scripted && DGTest::PendingAlertAnswers () > 0)
        r.result.warnings.push_back (std::to_string (DGTest::PendingAlertAnswers ()) + " alert answer(s) unused: fewer alerts came");
    if (HostInput::PendingPointScripts () > 0)
        r.result.warnings.push_back (std::to_string (HostInput::PendingPointScripts ()) + " point input(s) unused: no command asked for a point");
    // Only the Pick step that ends a point input clears the moves, so any left here never reached
    // the host.
    if (!r.moves.empty ())
        r.result.warnings.push_back ("cursor positions without a pick or cancel after them");
    return r.result;
}

}   // namespace FrontEnd
