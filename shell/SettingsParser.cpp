// The section parser of the settings file. Everything that comes from the
// file is cut to the size of the field that receives it, and no record or
// list entry beyond a table's capacity is ever written.
#include "Settings.hpp"

#include "TextCopy.hpp"

#include <cstdio>
#include <cstring>

// The parser fills each table from index 0. A count is written only by the blank line that ends
// its section, so the last section of the file needs a blank line after it too.
TileType      TileTypes[TileTypeCapacity];
Int32         TileTypeCount = 0;
RidgeType     RidgeTypes[RidgeTypeCapacity + 1];
Int32         RidgeTypeCount = 0;
AccessoryType AccessoryTypes[AccessoryTypeCapacity];
Int32         AccessoryTypeCount = 0;
ColourEntry   ValleyColours[ValleyColourCapacity];
Int32         ValleyColourCount = 0;
CodeEntry     Foils[FoilCapacity];
Int32         FoilCount = 0;
CodeEntry     SnowGuardModes[SnowGuardModeCapacity];
Int32         SnowGuardModeCount = 0;

namespace {

// Table sections fill one of the global tables, one record a line. Child sections fill a list
// inside one record, which their first line names by its code. The lines of PathSection are passed
// over.
enum SettingsSection {
    Outside = 0,
    TileTypesSection = 1,
    ColoursSection = 2,
    RidgeTilesSection = 3,
    AccessoriesSection = 4,
    PathSection = 5,
    LayModesSection = 6,
    RidgeColoursSection = 7,
    RidgeTypesSection = 8,
    ValleyColoursSection = 9,
    AccessoryColoursSection = 10,
    AccessoryTypesSection = 11,
    FoilsSection = 12,
    SnowGuardSection = 13
};

struct Header {
    const char*     text;
    SettingsSection state;
};

// A header has to equal the whole converted line, so a trailing blank or a different case makes it
// an ordinary line, which is ignored outside a section.
const Header Headers[] = {
    { "[Csereptipusok]", TileTypesSection },
    { "[Szinek]", ColoursSection },
    { "[Gerinccserepek]", RidgeTilesSection },
    { "[Kiegeszitok]", AccessoriesSection },
    { "[Utvonal]", PathSection },
    { "[Rakasi mod]", LayModesSection },
    { "[Gerinc szin]", RidgeColoursSection },
    { "[Gerinctipusok]", RidgeTypesSection },
    { "[Vapa szin]", ValleyColoursSection },
    { "[Kiegeszito szin]", AccessoryColoursSection },
    { "[Kiegeszitotipusok]", AccessoryTypesSection },
    { "[Folia]", FoilsSection },
    { "[Hofogas]", SnowGuardSection },
};

constexpr int NumberFieldSize = 64;

// Walks the comma-separated fields of one line. A field that the line does
// not have reads as an empty field.
class Fields {
public:
    // Keeps only the pointer, so the line must outlive the object.
    explicit Fields (const char* line) : at (line) {}

    // Cuts the field to size - 1 bytes, but the walk still passes the whole field, so the rest of
    // a long name does not turn up in the next field. A size of 0 is not allowed.
    void Text (char* dest, size_t size)
    {
        // Take moves the position, so the start is kept first.
        const char* start = at;
        size_t n = Take ();
        if (n >= size)
            n = size - 1;
        std::memcpy (dest, start, n);
        dest[n] = 0;
    }

    // "%d": leading blanks skipped, reading stops at the first character that
    // does not belong to the number; without a number the target stays.
    template <typename T>
    void Integer (T* target)
    {
        char buf[NumberFieldSize];
        Text (buf, sizeof buf);
        int value = 0;
        if (std::sscanf (buf, "%d", &value) == 1)
            *target = T (value);
    }

    // "%f" into a single-precision number, widened; without a number the
    // last real read from the file.
    void Real (double* target, double* lastReal)
    {
        char buf[NumberFieldSize];
        Text (buf, sizeof buf);
        float value = 0.0f;
        // A line "A,B,5,30.5," has an empty fifth field, so tileX and tileY both become 30.5. The
        // value also carries over from one line to the next and starts at 0.0 for each parse.
        if (std::sscanf (buf, "%f", &value) == 1)
            *lastReal = double (value);
        *target = *lastReal;
    }

    // Looks only at the first character: "0" and "01" give 0, while "1", an empty field and a
    // field that is not there give 1.
    void Flag (Int32* target)
    {
        char buf[NumberFieldSize];
        Text (buf, sizeof buf);
        *target = buf[0] == '0' ? 0 : 1;
    }

private:
    // Returns the length of the current field and steps past its comma. On "ab,c" it returns 2,
    // then 1, then 0 from there on, because the position stays on the terminator.
    size_t Take ()
    {
        const char* comma = std::strchr (at, ',');
        size_t n = comma != nullptr ? size_t (comma - at) : std::strlen (at);
        at += comma != nullptr ? n + 1 : n;
        return n;
    }

    const char* at;
};

// What has to survive from one line to the next. The section in progress decides how a line is
// read, and it lasts until a blank line.
struct Parser {
    SettingsSection state = Outside;
    // -1 until the section's first line has been read. In a table section it is then the index of
    // the current record, in a child section the index of the next entry.
    Int32 item = -1;
    // Shared by the four child sections of tile types; each one sets it anew from its first line.
    Int32 tileParent = 0;
    Int32 ridgeParent = 0;
    Int32 accessoryParent = 0;
    double lastReal = 0.0;

    void Line (const char* line);
    void TableLine (const char* line);
    void ChildLine (const char* line);
};

void FillCode (CodeEntry* e, const char* line)
{
    Fields f (line);
    f.Text (e->name, sizeof e->name);
    f.Text (e->code, sizeof e->code);
}

// Both texts are overwritten even when the line lacks them, but the image number keeps its former
// value when the line gives none.
void FillColour (ColourEntry* e, const char* line)
{
    Fields f (line);
    f.Text (e->name, sizeof e->name);
    f.Text (e->code, sizeof e->code);
    f.Integer (&e->imageId);
}

// Clears the record before it is filled, so nothing of an earlier parse remains. For a tile type
// this also empties its colours, accessories and other lists, so child sections have to come after
// their table section. Null means that the index is out of range and the line is skipped.
template <typename Rec>
Rec* TableRecord (Rec* table, int capacity, Int32 index)
{
    if (index < 0 || index >= capacity)
        return nullptr;
    std::memset (&table[index], 0, sizeof (Rec));
    return &table[index];
}

void Parser::TableLine (const char* line)
{
    // Counting before the blank-line test makes the index equal the number of records when the
    // section ends: three records use 0, 1 and 2, and the blank line arrives as 3. With 20 tile
    // types it arrives as 20 and the count is cut to 16.
    ++item;
    Int32* count = nullptr;
    int capacity = 0;
    switch (state) {
        case TileTypesSection:      count = &TileTypeCount; capacity = TileTypeCapacity; break;
        case RidgeTypesSection:     count = &RidgeTypeCount; capacity = RidgeTypeCapacity; break;
        case ValleyColoursSection:  count = &ValleyColourCount; capacity = ValleyColourCapacity; break;
        case AccessoryTypesSection: count = &AccessoryTypeCount; capacity = AccessoryTypeCapacity; break;
        case FoilsSection:          count = &FoilCount; capacity = FoilCapacity; break;
        case SnowGuardSection:      count = &SnowGuardModeCount; capacity = SnowGuardModeCapacity; break;
        default: return;
    }
    if (line[0] == 0) {
        // Lines beyond the capacity were not stored and do not count.
        *count = item < capacity ? item : capacity;
        state = Outside;
        return;
    }
    switch (state) {
        case TileTypesSection:
            if (TileType* t = TableRecord (TileTypes, TileTypeCapacity, item)) {
                Fields f (line);
                f.Text (t->name, sizeof t->name);
                f.Text (t->code, sizeof t->code);
                f.Integer (&t->iconId);
                f.Real (&t->tileX, &lastReal);
                f.Real (&t->tileY, &lastReal);
                f.Text (t->profile, sizeof t->profile);
            }
            break;
        case RidgeTypesSection:
            // The capacity passed here is one less than the array's size, which keeps the spare
            // last record from being filled.
            if (RidgeType* r = TableRecord (RidgeTypes, RidgeTypeCapacity, item)) {
                Fields f (line);
                f.Text (r->name, sizeof r->name);
                f.Text (r->code, sizeof r->code);
            }
            break;
        case AccessoryTypesSection:
            if (AccessoryType* a = TableRecord (AccessoryTypes, AccessoryTypeCapacity, item)) {
                Fields f (line);
                f.Text (a->name, sizeof a->name);
                f.Text (a->code, sizeof a->code);
            }
            break;
        case ValleyColoursSection:
            if (ColourEntry* c = TableRecord (ValleyColours, ValleyColourCapacity, item))
                FillColour (c, line);
            break;
        case FoilsSection:
            if (CodeEntry* c = TableRecord (Foils, FoilCapacity, item))
                FillCode (c, line);
            break;
        case SnowGuardSection:
            if (CodeEntry* c = TableRecord (SnowGuardModes, SnowGuardModeCapacity, item))
                FillCode (c, line);
            break;
        default:
            break;
    }
}

// The parent record of a child section: the first record up to the table's
// count whose code equals the line, else the first unused record. -1 when
// that record lies beyond the table: the section is then ignored.
template <typename Rec>
Int32 FindParent (const Rec* table, Int32 count, int capacity, const char* line)
{
    // With the codes A, B and C and a count of 3, the line "B" gives 1 and "D" gives 3, the record
    // after the last, without raising the count. If all records are used, an unknown code gives
    // -1. The whole line is compared, not its first field, and the first of two equal codes wins.
    Int32 n = count < 0 ? 0 : (count > capacity ? capacity : count);
    Int32 i = 0;
    while (i < n && std::strcmp (table[i].code, line) != 0)
        ++i;
    return i < capacity ? i : -1;
}

// Handles one line of a child section: the first names the parent record, the following ones are
// list entries, and a blank one stores the count and leaves the section.
void Parser::ChildLine (const char* line)
{
    Int32* parent = state == RidgeColoursSection ? &ridgeParent : state == AccessoryColoursSection ? &accessoryParent : &tileParent;
    // Stays null when the parent was not found. Before the section's first line it still points to
    // the parent of an earlier section, or to record 0, which is why the blank-line branch also
    // tests item.
    TileType* tile = state != RidgeColoursSection && state != AccessoryColoursSection && *parent >= 0 ? &TileTypes[*parent] : nullptr;
    RidgeType* typed = state == RidgeColoursSection && *parent >= 0 ? &RidgeTypes[*parent]
                     : state == AccessoryColoursSection && *parent >= 0 ? &AccessoryTypes[*parent] : nullptr;

    Int16* listCount = nullptr;
    int capacity = 0;
    switch (state) {
        case ColoursSection:          if (tile) { listCount = &tile->colourCount; } capacity = TileColourCapacity; break;
        case RidgeTilesSection:       if (tile) { listCount = &tile->ridgeTileCount; } capacity = RidgeTileCapacity; break;
        case AccessoriesSection:      if (tile) { listCount = &tile->accessoryCount; } capacity = TileAccessoryCapacity; break;
        case LayModesSection:         if (tile) { listCount = &tile->layModeCount; } capacity = LayModeCapacity; break;
        case RidgeColoursSection:
        case AccessoryColoursSection: if (typed) { listCount = &typed->colourCount; } capacity = TypeColourCapacity; break;
        default: return;
    }

    // Tested before the parent line is handled, so an empty line is never looked up as a code. The
    // parent line sets item to 0 and each entry adds one, so six lay modes arrive here as 6 and
    // are stored as 4.
    if (line[0] == 0) {
        // A section that never named its parent stores no count.
        if (item >= 0 && listCount != nullptr)
            *listCount = Int16 (item < capacity ? item : capacity);
        state = Outside;
        return;
    }
    if (item == -1) {
        switch (state) {
            case RidgeColoursSection:     *parent = FindParent (RidgeTypes, RidgeTypeCount, RidgeTypeCapacity, line); break;
            case AccessoryColoursSection: *parent = FindParent (AccessoryTypes, AccessoryTypeCount, AccessoryTypeCapacity, line); break;
            default:                      *parent = FindParent (TileTypes, TileTypeCount, TileTypeCapacity, line); break;
        }
        item = 0;
        return;
    }
    // Entries without a parent or beyond the capacity are still consumed, so the section runs on
    // to its blank line.
    if (listCount == nullptr || item >= capacity) {
        ++item;
        return;
    }
    switch (state) {
        case ColoursSection:
            FillColour (&tile->colours[item], line);
            break;
        case RidgeTilesSection:
            FillCode (&tile->ridgeTiles[item], line);
            break;
        case LayModesSection:
            FillCode (&tile->layModes[item], line);
            break;
        case AccessoriesSection: {
            AccessoryEntry* a = &tile->accessories[item];
            Fields f (line);
            f.Text (a->name, sizeof a->name);
            f.Text (a->code, sizeof a->code);
            f.Integer (&a->imageId);
            f.Flag (&a->seriesAllowed);
            f.Flag (&a->countMode);
            f.Integer (&a->defaultCount);
            f.Flag (&a->extraFlag);
            break;
        }
        // Ridge and accessory colours both end up here, since the two record types share one
        // layout.
        default:
            FillColour (&typed->colours[item], line);
            break;
    }
    ++item;
}

// Sends the line to the handler of the current section. Headers are looked for only outside a
// section, so a header that follows without a blank line is read as data.
void Parser::Line (const char* line)
{
    switch (state) {
        case Outside:
            // Reset on every outside line, so the line after a header always meets -1.
            item = -1;
            for (const Header& h : Headers) {
                if (std::strcmp (line, h.text) == 0) {
                    state = h.state;
                    break;
                }
            }
            break;
        case PathSection:
            ++item;
            if (line[0] == 0)
                state = Outside;
            break;
        case TileTypesSection:
        case RidgeTypesSection:
        case ValleyColoursSection:
        case AccessoryTypesSection:
        case FoilsSection:
        case SnowGuardSection:
            TableLine (line);
            break;
        default:
            ChildLine (line);
            break;
    }
}

}   // namespace

void ConvertLineCharset (const char* line, char* dest)
{
    UniChar wide[SettingsLineSize];
    char converted[SettingsLineSize];
    // The second conversion reads what the first one wrote, so it runs only if the first
    // succeeded. If either fails, the line is kept byte for byte.
    if (CHANSI2Unicode (line, -1, wide, SettingsLineSize, CC_UTF8) < 0 ||
        CHUnicode2ANSI (wide, -1, converted, SettingsLineSize, CC_System, true) < 0) {
        CopyText (dest, SettingsLineSize, line);
        return;
    }
    CopyText (dest, SettingsLineSize, converted);
}

// Starts with a fresh parser but does not clear the tables: sections that the text lacks keep
// their former records and counts.
void ParseSettings (const char* data, size_t length)
{
    if (data == nullptr)
        return;
    // The data need not be terminated, so the search for a NUL is bounded by the length.
    const void* nul = std::memchr (data, 0, length);
    size_t end = nul != nullptr ? size_t (static_cast<const char*> (nul) - data) : length;
    Parser parser;
    size_t at = 0;
    while (at < end) {
        // A last line without a newline is still parsed, while a newline at the very end adds no
        // empty line after it: "a\n" gives one line.
        const void* lf = std::memchr (data + at, '\n', end - at);
        size_t lineEnd = lf != nullptr ? size_t (static_cast<const char*> (lf) - data) : end;
        // A line holds at most 255 bytes; the rest of a longer one is dropped.
        char raw[SettingsLineSize];
        size_t n = lineEnd - at;
        if (n > SettingsLineSize - 1)
            n = SettingsLineSize - 1;
        std::memcpy (raw, data + at, n);
        raw[n] = 0;
        char line[SettingsLineSize];
        ConvertLineCharset (raw, line);
        // Splitting at the newline leaves the carriage return of a CRLF file in place. Without
        // this cut no header would match and no blank line would end a section.
        line[std::strcspn (line, "\r\n")] = 0;
        parser.Line (line);
        at = lf != nullptr ? lineEnd + 1 : end;
    }
}

void ClearSettings (void)
{
    // The sizes are those of whole arrays, so the spare ridge record is cleared as well.
    std::memset (TileTypes, 0, sizeof TileTypes);
    std::memset (RidgeTypes, 0, sizeof RidgeTypes);
    std::memset (AccessoryTypes, 0, sizeof AccessoryTypes);
    std::memset (ValleyColours, 0, sizeof ValleyColours);
    std::memset (Foils, 0, sizeof Foils);
    std::memset (SnowGuardModes, 0, sizeof SnowGuardModes);
    TileTypeCount = RidgeTypeCount = AccessoryTypeCount = 0;
    ValleyColourCount = FoilCount = SnowGuardModeCount = 0;
}
