/*
 * Edits the accessory lists stored in the parameters of a tile surface object: it reads them into
 * a global working copy, adds or removes entries, and writes them back before asking for a
 * parameter rebuild. ProperSelection records the surface that EditAccessories then works on.
 * Dialogs report through shared globals, and the point input and its rubber bands share the picked
 * position and series end. In the object, rows are numeric arrays and texts are Unicode arrays; in
 * the working copy, texts lie end to end in fixed char areas, and row k belongs with text k of
 * both areas.
 */
#include "Accessories.hpp"

#include "AccessoryDialogs.hpp"
#include "DialogText.hpp"
#include "Messages.hpp"
#include "ObjectParams.hpp"
#include "Settings.hpp"
#include "TextCopy.hpp"
#include "TilePlacement.hpp"
#include "../geometry/Vectors.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// ReadSurface refills this working copy at the start of an edit. Place and Compact change it
// before WriteBack copies it into the memo, so its contents belong to the surface read last.
SurfaceAccessoryParamsRecord SurfaceAccessoryParams = {};
AccessoryChoiceRecord        AccessoryChoice = {};
Int32                        AccessoryChosen = 0;
// Entry k belongs to accessory k. Compact keeps an accessory when its flag is exactly 1; other
// values drop it.
Int32                        AccessoryKeepFlags[AccessoryCapacity] = {};
// Index into TileTypes, set by ReadSurface from the surface's "fam" text and read through
// CurrentTileType.
Int16                        CurrentTileIndex = 0;

API_Guid  SelectedSurfaceGuid = {};
// The rubber bands overwrite this while the cursor moves, so it is a picked point only after the
// input call has returned NoError.
API_Coord AccessoryPoint = {};
API_Coord SeriesEnd = {};
// Direction of a series along the surface's x axis: 1.0 forwards, -1.0 backwards. Place multiplies
// it by the unsigned distance to SeriesEnd.
double    SeriesFactor = 0.0;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 6.283185307179586;
constexpr Int32 RebuildFlag = 0x10000000;
constexpr Int32 TextUnits = 1024;
constexpr Int32 CursorForms[8] = { 12, 13, 15, 14, 16, 17, 18, 19 };

RubberLine DrawnLine;

// The surface being edited: its record as read and its parameters.
struct Surface {
    ElementRecord element;
    // Owns handles after a read; EditSurfaceParams disposes of it on each of its exits.
    ElementMemo   memo;
};

double Distance (const API_Coord& a, const API_Coord& b)
{
    return std::sqrt ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

Int32 TruncatedCount (double v)
{
    // The first test catches NaN, which differs from itself. The limit is applied before the cast
    // because converting an out-of-range double to an integer is undefined. 3.9 gives 3, -2.0
    // gives 0.
    if (!(v == v) || v <= 0.0)
        return 0;
    return v >= double (AccessoryCapacity) ? AccessoryCapacity : Int32 (v);
}

// The position just after the first k texts of an area.
size_t TextOffset (const char* texts, size_t size, Int32 k)
{
    // Steps over each text and its terminator: in "ab", "c" the offsets for k = 0, 1, 2 are 0, 3,
    // 5. A text without a terminator takes the result to size + 1, so callers must test for pos >=
    // size before using it.
    size_t pos = 0;
    for (Int32 i = 0; i < k && pos < size; ++i)
        pos += strnlen (texts + pos, size - pos) + 1;
    return pos;
}

// Writes 'text' as text k of an area; false when it does not fit.
bool PutText (char* texts, size_t size, Int32 k, const char* text)
{
    size_t pos = TextOffset (texts, size, k);
    size_t n = std::strlen (text);
    // The order matters: size - pos is unsigned and would wrap if pos were beyond the area. The
    // extra byte is for the terminator. With 3 bytes left, "ab" fits and "abc" does not.
    if (pos >= size || n + 1 > size - pos)
        return false;
    // Overwrites from text k onwards without moving later texts, so texts are to be put in
    // ascending order, as Place and Compact do.
    std::memcpy (texts + pos, text, n + 1);
    return true;
}

// A text-array parameter's values: a new handle, the old one released.
void ReplaceArray (AddParRecord& par, GSHandle value, Int32 rows, Int32 cols)
{
    if (IsArrayParam (par))
        BMKillHandle (&par.value.array);
    // From here the parameter owns the new handle, and the caller must not release it.
    par.typeMod = 2;
    par.dim1 = rows;
    par.dim2 = cols;
    par.value.array = value;
}

// A failed read of the surface: APIERR_GENERAL, or APIERR_MEMFULL when the
// memory ran out.
GSErrCode ReadFailure (GSErrCode err)
{
    return err == APIERR_MEMFULL ? err : APIERR_GENERAL;
}

// Reads the surface object and its accessory parameters into the working
// copy; an error when any part of it cannot be read.
GSErrCode ReadSurface (const API_Guid& guid, Surface* s)
{
    // Clearing comes first because the caller disposes of the memo even when the read fails before
    // the memo was fetched.
    std::memset (s, 0, sizeof *s);
    s->element.header.typeID = ElemType_Object;
    s->element.header.guid = guid;
    GSErrCode err = ACAPI_Element_Get (&s->element, 0);
    if (err != NoError)
        return ReadFailure (err);
    err = ACAPI_Element_GetMemo (&guid, &s->memo, MemoMask_All);
    if (err != NoError)
        return ReadFailure (err);
    LibPartRecord part;
    std::memset (&part, 0, sizeof part);
    SetPartSearchText (&part, TileSurfaceGuidText);
    err = ACAPI_LibPart_Search (&part, false, false);
    if (err != NoError)
        return ReadFailure (err);
    double a = 0.0, b = 0.0;
    Int32 partParams = 0;
    AddParHandle list = nullptr;
    err = HostLibPartParams (part.index, &a, &b, &partParams, &list);
    // Released before the error test, so that both outcomes free the list.
    DisposeAddParams (&list);
    if (err != NoError)
        return ReadFailure (err);

    SurfaceAccessoryParamsRecord& w = SurfaceAccessoryParams;
    char fam[64] = "";
    Int32 num = 0;
    Int32 rowsHeld = 0;
    // Rows and texts the object does not hold are no one's accessories.
    std::memset (w.acces, 0, sizeof w.acces);
    std::memset (w.cod_acc, 0, sizeof w.cod_acc);
    std::memset (w.mat_acc, 0, sizeof w.mat_acc);
    Int32 n = ParamCount (s->memo);
    for (Int32 i = 0; i < n; ++i) {
        const AddParRecord& par = (*s->memo.params)[i];
        if (ParamNamed (par, "fam") && IsTextParam (par)) {
            ParamText (par, fam, Int32 (sizeof fam));
        } else if (ParamNamed (par, "num_acc") && !IsArrayParam (par)) {
            // A count kept as a real number; TruncatedCount brings it into 0 to AccessoryCapacity.
            num = TruncatedCount (par.value.real);
        } else if (ParamNamed (par, "acces") && IsArrayParam (par) && par.value.array != nullptr) {
            // The product is formed in 64 bits so that large dimensions cannot overflow, and
            // negative dimensions count as zero. The copy is then limited by the stated cells, by
            // the doubles the handle really holds and by the room in the working copy.
            Int64 cells = Int64 (par.dim1 > 0 ? par.dim1 : 0) * Int64 (par.dim2 > 0 ? par.dim2 : 0);
            Int64 held = BMGetHandleSize (par.value.array) / Int32 (sizeof (double));
            Int64 limit = Int64 (AccessoryCapacity * AccessoryRowValues);
            Int64 take = cells < held ? cells : held;
            take = take < limit ? take : limit;
            std::memcpy (w.acces, *par.value.array, size_t (take) * sizeof (double));
            // Whole rows only: the division drops an incomplete last row from the count.
            rowsHeld = Int32 (take / AccessoryRowValues);
        } else if ((ParamNamed (par, "cod_acc") || ParamNamed (par, "mat_acc")) && IsArrayParam (par)) {
            char* area = ParamNamed (par, "cod_acc") ? w.cod_acc : w.mat_acc;
            std::memset (area, 0, AccessoryTextArea);
            // A column count of zero or less is taken as one column, unlike for the rows above, so
            // a plain list of texts is still read.
            Int64 texts = Int64 (par.dim1 > 0 ? par.dim1 : 0) * Int64 (par.dim2 > 0 ? par.dim2 : 1);
            ReadStringArray (area, AccessoryTextArea, par.value.array, Int32 (texts < AccessoryCapacity ? texts : AccessoryCapacity));
        }
    }
    // The count may not exceed the rows actually read. A num_acc of 5 with 3 rows held becomes 3,
    // so later loops do not treat zeroed rows as accessories.
    w.num_acc = num < rowsHeld ? num : rowsHeld;

    // Entry 0 stays in force when no tile type matches the family text; otherwise the first match
    // wins.
    CurrentTileIndex = 0;
    for (Int16 k = 0; k < TileTypeCapacity; ++k) {
        // The comparison is bounded by the code field, so a code that fills the field needs no
        // terminator.
        if (std::strncmp (TileTypes[k].code, fam, sizeof TileTypes[k].code) == 0) {
            CurrentTileIndex = k;
            break;
        }
    }
    return NoError;
}

// The first n rows and texts of the given lists into the accessory
// parameters of a memo, the count numAcc.
GSErrCode PutAccessoryParams (ElementMemo* memo, const char* codes, const char* colours, const double* rows, Int32 n, Int32 numAcc)
{
    // n sizes the arrays while numAcc is the stated count; they differ for an empty list, which
    // has n = 1 and numAcc = 0. On APIERR_MEMFULL some parameters may already be replaced, so the
    // memo must then be disposed of and not written.
    Int32 count = ParamCount (*memo);
    for (Int32 i = 0; i < count; ++i) {
        AddParRecord& par = (*memo->params)[i];
        if (ParamNamed (par, "num_acc")) {
            if (!IsArrayParam (par))
                par.value.real = double (numAcc);
        } else if (ParamNamed (par, "cod_acc") || ParamNamed (par, "mat_acc")) {
            GSHandle h = MakeStringArrayHandle (ParamNamed (par, "cod_acc") ? codes : colours, AccessoryTextArea, n);
            if (h == nullptr)
                return APIERR_MEMFULL;
            ReplaceArray (par, h, n, 1);
        } else if (ParamNamed (par, "acces")) {
            double* v = SetParamArray (par, UInt32 (n), UInt32 (AccessoryRowValues));
            if (v == nullptr)
                return APIERR_MEMFULL;
            std::memcpy (v, rows, size_t (n * AccessoryRowValues) * sizeof (double));
        }
    }
    return NoError;
}

// The working copy's first n rows and texts into the object, which then
// gets its parameters rebuilt.
GSErrCode WriteBack (Surface* s, Int32 n, Int32 numAcc)
{
    SurfaceAccessoryParamsRecord& w = SurfaceAccessoryParams;
    GSErrCode err = PutAccessoryParams (&s->memo, w.cod_acc, w.mat_acc, w.acces, n, numAcc);
    if (err != NoError)
        return err;
    ElementHead head;
    std::memset (&head, 0, sizeof head);
    head.guid = s->element.header.guid;
    ElementRecord mask;
    // All bits set marks every field of the element record as one to be changed.
    std::memset (&mask, 0xFF, sizeof mask);
    err = HostChangeElements (&head, 1, &s->element, &s->memo, &mask);
    if (err != NoError)
        return err;
    ElementHead rebuilt;
    std::memset (&rebuilt, 0, sizeof rebuilt);
    rebuilt.guid = s->element.header.guid;
    // Comes after the change has succeeded, so the rebuild works with the new parameters. The flag
    // is passed as the pointer's value, not as an address.
    HostUtilityCall (Sel_RebuildParams, &rebuilt, reinterpret_cast<void*> (intptr_t (RebuildFlag)));
    return NoError;
}

// Appends the accessory of the place dialog at the picked point(s).
GSErrCode Place (Surface* s, double alpha)
{
    SurfaceAccessoryParamsRecord& w = SurfaceAccessoryParams;
    double theta = s->element.object.angle;
    if (theta < 0.0)
        theta += TwoPi;
    // Fills AccessoryPoint, and in line mode also SeriesEnd and SeriesFactor, which the row below
    // is computed from. A cancelled or failed input leaves before the working copy is touched.
    GSErrCode err = AccessoryChoice.lineMode == 0 ? GetAccessoryPoint () : GetAccessoryLine ();
    if (err != NoError)
        return err;
    // The old count is the index of the new row and of its two texts.
    Int32 r = w.num_acc;
    if (r < 0 || r >= AccessoryCapacity)
        return APIERR_GENERAL;
    AccessoryRow row = {};
    row.kind = AccessoryChoice.oneByOne == 1 ? 1.0 : 2.0;
    const API_Coord& o = s->element.object.pos;
    double d = Distance (AccessoryPoint, o);
    double phi = PlanDirection (AccessoryPoint, o);
    // Turns the plan point into the surface's own axes. phi runs from the accessory towards the
    // origin, hence the minus signs. With the origin at (0,0), theta 0 and the point (3,4), d is 5
    // and x is 3; y is 4 / cos(alpha), so 8 for an alpha of 60 degrees. The division stretches the
    // plan distance to the length along the slope.
    row.x = -d * std::cos (phi - theta);
    row.y = -d * std::sin (phi - theta) / std::cos (alpha);
    if (AccessoryChoice.oneByOne != 1) {
        // Without a drawn line the length comes from the dialog: 4 pieces, tileX 0.3 and every 2nd
        // tile from x = 1.0 end at 3.4. With a line, the signed distance is used: 2.5 backwards
        // from 1.0 ends at -1.5.
        if (AccessoryChoice.lineMode == 0)
            row.endX = double (AccessoryChoice.count) * CurrentTileType ().tileX * double (AccessoryChoice.everyN) + row.x;
        else
            row.endX = row.x + SeriesFactor * Distance (AccessoryPoint, SeriesEnd);
        row.endY = row.y;
        row.everyN = double (AccessoryChoice.everyN);
    }
    // An object changed outside the add-on may leave no room for the texts.
    char codes[AccessoryTextArea];
    char colours[AccessoryTextArea];
    // Both texts are tried on copies, so if either does not fit, the working copy keeps matching
    // rows and texts.
    std::memcpy (codes, w.cod_acc, sizeof codes);
    std::memcpy (colours, w.mat_acc, sizeof colours);
    if (!PutText (codes, sizeof codes, r, AccessoryChoice.code) || !PutText (colours, sizeof colours, r, AccessoryChoice.colourCode))
        return APIERR_GENERAL;
    std::memcpy (w.cod_acc, codes, sizeof codes);
    std::memcpy (w.mat_acc, colours, sizeof colours);
    // Copied as raw bytes: AccessoryRow must stay exactly AccessoryRowValues doubles, or the copy
    // would reach into the next row.
    std::memcpy (&w.acces[r * AccessoryRowValues], &row, sizeof row);
    w.num_acc = r + 1;
    return WriteBack (s, w.num_acc, w.num_acc);
}

// Keeps the accessories whose keep flag is 1.
GSErrCode Compact (Surface* s)
{
    SurfaceAccessoryParamsRecord& w = SurfaceAccessoryParams;
    // Texts differ in length, so the kept ones are gathered in fresh areas while the old areas are
    // still being read. Rows have a fixed size and can move down in place, because kept never
    // exceeds k. Flags 1, 0, 1 move accessory 2 to place 1.
    char codes[AccessoryTextArea] = {};
    char colours[AccessoryTextArea] = {};
    Int32 kept = 0;
    Int32 old = w.num_acc < AccessoryCapacity ? w.num_acc : AccessoryCapacity;
    for (Int32 k = 0; k < old; ++k) {
        if (AccessoryKeepFlags[k] != 1)
            continue;
        std::memmove (&w.acces[kept * AccessoryRowValues], &w.acces[k * AccessoryRowValues], AccessoryRowValues * sizeof (double));
        PutText (codes, sizeof codes, kept, NthText (w.cod_acc, sizeof w.cod_acc, k));
        PutText (colours, sizeof colours, kept, NthText (w.mat_acc, sizeof w.mat_acc, k));
        ++kept;
    }
    // Clears the rows behind the last kept one. With nothing kept this also supplies the row of
    // zeros that is written.
    for (Int32 k = kept * AccessoryRowValues; k < AccessoryCapacity * AccessoryRowValues; ++k)
        w.acces[k] = 0.0;
    std::memcpy (w.cod_acc, codes, sizeof codes);
    std::memcpy (w.mat_acc, colours, sizeof colours);
    w.num_acc = kept;
    // Nothing kept: one empty text each and one row of zeros, count 0.
    return WriteBack (s, kept > 0 ? kept : 1, kept);
}

double AlphaOf (const Surface& s)
{
    // Without a plain "alpha" parameter the result is 0, whose cosine is 1, so Place leaves y
    // unscaled.
    Int32 n = ParamCount (s.memo);
    for (Int32 i = 0; i < n; ++i) {
        const AddParRecord& par = (*s.memo.params)[i];
        if (ParamNamed (par, "alpha") && !IsArrayParam (par))
            return par.value.real;
    }
    return 0.0;
}

// The editing of one surface: read, dialog, placement or compaction, write-back.
GSErrCode EditSurfaceParams (const API_Guid& guid, AccessoryEditMode mode)
{
    Surface s;
    GSErrCode err = ReadSurface (guid, &s);
    if (err != NoError) {
        DisposeElementMemo (&s.memo);
        return err;
    }
    // Tested before the dialog opens, so the user does not choose and pick a point for an
    // accessory that has no room.
    if (mode == AccessoryEditMode::Place && SurfaceAccessoryParams.num_acc >= AccessoryCapacity) {
        HostReportText (GetResString (43), true);
        DisposeElementMemo (&s.memo);
        return APIERR_GENERAL;
    }
    // Each dialog starts without a choice, so an OK that made none changes nothing.
    Int32 wanted = AccessoryChosen_Keep;
    switch (mode) {
        case AccessoryEditMode::Place:
            AccessoryChosen = AccessoryChosen_None;
            wanted = AccessoryChosen_Place;
            // A result other than 1 discards whatever the handler had chosen, so cancelling
            // changes nothing.
            if (OpenModalDialog (AccessoryDlg, AccessoryDlg_Handler, DGUserData (-100)) != 1)
                AccessoryChosen = AccessoryChosen_None;
            break;
        case AccessoryEditMode::DeleteChosen:
            AccessoryChosen = AccessoryChosen_None;
            if (OpenModalDialog (DeleteAccessoriesDlg, DialKieg_Handler, DGUserData (-100)) != 1)
                AccessoryChosen = AccessoryChosen_None;
            break;
        case AccessoryEditMode::DeleteAll:
            // No dialog here: all flags are cleared and the choice is set directly, so Compact
            // runs and keeps nothing.
            for (Int32& flag : AccessoryKeepFlags)
                flag = 0;
            AccessoryChosen = AccessoryChosen_Keep;
            break;
        default:
            DisposeElementMemo (&s.memo);
            return NoError;
    }
    // Without the wanted choice nothing is written, and err is still NoError from the read: a
    // cancelled dialog is not an error to the caller.
    if (AccessoryChosen == wanted)
        err = wanted == AccessoryChosen_Place ? Place (&s, AlphaOf (s)) : Compact (&s);
    DisposeElementMemo (&s.memo);
    return err;
}

// The editing of one surface; out of memory, the user is told.
GSErrCode EditSurface (const API_Guid& guid, AccessoryEditMode mode)
{
    GSErrCode err = EditSurfaceParams (guid, mode);
    ReportIfOutOfMemory (err);
    return err;
}

// The signed projection of the cursor onto the surface's x axis through
// the series start, and the series end it gives.
double SeriesTowards (const API_Coord& cursor, double theta)
{
    const API_Coord& start = AccessoryPoint;
    // The angle between the surface's x axis and the cursor, brought into 0 to 2 pi so that the
    // range test below can tell forwards from backwards.
    double psi = PlanDirection (start, cursor) - theta;
    while (psi < 0.0)
        psi += TwoPi;
    while (psi >= TwoPi)
        psi -= TwoPi;
    SeriesFactor = psi >= Pi / 2.0 && psi <= 3.0 * Pi / 2.0 ? -1.0 : 1.0;
    // Keeps just the part of the movement along the axis. With start (0,0), theta 0 and the cursor
    // at (-3,4), the distance is 5 and the cosine -0.6, so p is -3, the factor -1 and the series
    // end (-3,0).
    double p = Distance (start, cursor) * std::cos (psi);
    SeriesEnd = API_Coord { start.x + p * std::cos (theta), start.y + p * std::sin (theta) };
    return p;
}

double SurfaceAngle ()
{
    // Reads the surface in SelectedSurfaceGuid, so interactive placement depends on
    // ProperSelection having set it.
    ElementRecord element;
    std::memset (&element, 0, sizeof element);
    element.header.typeID = ElemType_Object;
    element.header.guid = SelectedSurfaceGuid;
    ACAPI_Element_Get (&element, 0);
    return element.object.angle;
}

// The footprint rectangle from a along the surface's axes, w by h.
GSErrCode DrawFootprint (const API_Coord& a, double w, double h, double theta)
{
    // atan2 takes the signs into account, so a negative w from a backwards series works: w = -3, h
    // = 4 gives a diagonal of 5 and, at theta 0, the opposite corner a + (-3,4).
    double beta = std::atan2 (h, w);
    if (beta < 0.0)
        beta += TwoPi;
    beta += theta;
    double diagonal = std::sqrt (w * w + h * h);
    // The first corner is repeated at the end so that four lines close the rectangle.
    API_Coord corners[5] = {
        a,
        { a.x + w * std::cos (theta), a.y + w * std::sin (theta) },
        { a.x + diagonal * std::cos (beta), a.y + diagonal * std::sin (beta) },
        { a.x + h * std::cos (theta + Pi / 2.0), a.y + h * std::sin (theta + Pi / 2.0) },
        a
    };
    GSErrCode err = NoError;
    for (int i = 0; i < 4; ++i) {
        std::memset (&DrawnLine, 0, sizeof DrawnLine);
        DrawnLine.c1 = API_Coord3D { corners[i].x, corners[i].y, 0.0 };
        DrawnLine.c2 = API_Coord3D { corners[i + 1].x, corners[i + 1].y, 0.0 };
        err = HostInterfaceCall (Sel_DrawRubberLine, &DrawnLine, nullptr, nullptr, nullptr);
    }
    return err;
}

void FillPointInput (PointInput* input, Int16 prompt)
{
    // Clearing matters for a reused record: GetAccessoryLine fills the same one twice, and nothing
    // of the first pick may carry over.
    std::memset (input, 0, sizeof *input);
    CopyText (input->prompt, sizeof input->prompt, GetResString (prompt));
    input->enableQuickSelection = true;
    for (int i = 0; i < 8; ++i)
        input->cursorForms[i] = CursorForms[i];
}

GSErrCode InputPoint (PointInput* input, RubberBandProc rubberBand)
{
    void* proc = reinterpret_cast<void*> (rubberBand);
#if SDV_HOST_VERSION >= 18
    return HostInterfaceCall (Sel_GetPoint, input, proc, nullptr, nullptr);
#else
    return HostInterfaceCall (Sel_GetPoint, input, nullptr, proc, nullptr);
#endif
}

}   // namespace

const TileType& CurrentTileType (void)
{
    // An index outside the table falls back to entry 0, so the returned reference is valid.
    Int16 t = CurrentTileIndex >= 0 && CurrentTileIndex < TileTypeCapacity ? CurrentTileIndex : Int16 (0);
    return TileTypes[t];
}

// True when the selection holds exactly one surface; other elements are passed over.
// SelectedSurfaceGuid is set at each surface found, so after two it names the last one although
// the result is false. Use it only after true.
bool ProperSelection (void)
{
    SelectionInfo info;
    std::memset (&info, 0, sizeof info);
    SelectionItemHandle items = nullptr;
    GSErrCode err = ReadSelection (&info, &items);
    if (err != NoError) {
        // Released on failure as well, since the read may have allocated the list before it
        // failed.
        BMKillHandle (reinterpret_cast<GSHandle*> (&items));
        ErrorAlert (GetResString (41), err);
        return false;
    }
    Int32 found = 0;
    bool readable = true;
    Int32 count = SelectionItemCount (info, items);
    for (Int32 i = 0; i < count && readable; ++i) {
        SelectionItem item = (*items)[i];
        Int32 type = 0;
        // An item that cannot be resolved makes the whole selection improper, because it might be
        // a second surface.
        if (HostUtilityCall (Sel_NeigToElemType, &item, &type) != NoError) {
            readable = false;
            break;
        }
        if (type != ElemType_Object)
            continue;
        ElementRecord element;
        std::memset (&element, 0, sizeof element);
        element.header.guid = item.guid;
        if (ACAPI_Element_Get (&element, 0) != NoError) {
            readable = false;
            break;
        }
        if (TileKindOf (element) == TileObjectKind::Surface) {
            ++found;
            SelectedSurfaceGuid = item.guid;
        }
    }
    BMKillHandle (reinterpret_cast<GSHandle*> (&items));
    return readable && found == 1;
}

// Call this after ProperSelection has returned true; both the edit and the rubber bands use the
// guid it stored.
GSErrCode EditAccessories (AccessoryEditMode mode)
{
    return EditSurface (SelectedSurfaceGuid, mode);
}

GSErrCode RemoveAllAccessories (const API_Guid& surface)
{
    return EditSurface (surface, AccessoryEditMode::DeleteAll);
}

GSErrCode ClearAccessories (ElementMemo* memo)
{
    // What removing every accessory leaves: one empty text each and one row of zeros.
    static const char noTexts[AccessoryTextArea] = {};
    static const double noRow[AccessoryRowValues] = {};
    // Changes the caller's memo and no element; the working copy is not involved either. The
    // caller still has to write the memo.
    return PutAccessoryParams (memo, noTexts, noTexts, noRow, 1, 0);
}

GSErrCode GetAccessoryPoint (void)
{
    PointInput input;
    FillPointInput (&input, 49);
    GSErrCode err = InputPoint (&input, AccessoryPointRubberBand);
    // Takes the clicked position over the last one the rubber band left behind.
    if (err == NoError)
        AccessoryPoint = API_Coord { input.pos.x, input.pos.y };
    return err;
}

GSErrCode GetAccessoryLine (void)
{
    PointInput input;
    FillPointInput (&input, 49);
    GSErrCode err = InputPoint (&input, AccessoryStartRubberBand);
    if (err != NoError)
        return err;
    // Must be stored before the second input, whose rubber band measures the series from this
    // point.
    AccessoryPoint = API_Coord { input.pos.x, input.pos.y };
    FillPointInput (&input, 50);
    err = InputPoint (&input, AccessoryLineRubberBand);
    // The series ends where the user clicked, whatever the rubber band saw last.
    if (err == NoError)
        SeriesTowards (API_Coord { input.pos.x, input.pos.y }, SurfaceAngle ());
    return err;
}

GSErrCode AccessoryPointRubberBand (const RubberBandInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    double theta = SurfaceAngle ();
    const TileType& t = CurrentTileType ();
    // The same length that Place gives a series without a line: 4 pieces at tileX 0.3, every 2nd
    // tile, draw 2.4 wide. A single accessory is one tile wide.
    double w = AccessoryChoice.oneByOne == 1 ? t.tileX : double (AccessoryChoice.count) * t.tileX * double (AccessoryChoice.everyN);
    AccessoryPoint = API_Coord { info->cursor.x, info->cursor.y };
    return DrawFootprint (AccessoryPoint, w, t.tileY, theta);
}

GSErrCode AccessoryStartRubberBand (const RubberBandInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    double theta = SurfaceAngle ();
    const TileType& t = CurrentTileType ();
    AccessoryPoint = API_Coord { info->cursor.x, info->cursor.y };
    // One tile is shown, since the length of the series is not known until the second point.
    return DrawFootprint (AccessoryPoint, t.tileX, t.tileY, theta);
}

GSErrCode AccessoryLineRubberBand (const RubberBandInfo* info)
{
    if (info == nullptr)
        return APIERR_BADPARS;
    double theta = SurfaceAngle ();
    // Also updates SeriesEnd and SeriesFactor. p is negative when the cursor lies behind the
    // start, and the footprint then extends backwards.
    double p = SeriesTowards (API_Coord { info->cursor.x, info->cursor.y }, theta);
    return DrawFootprint (AccessoryPoint, p, CurrentTileType ().tileY, theta);
}

// Builds a handle with count zero-terminated Unicode texts end to end, which the caller owns; null
// when memory runs out. Texts beyond the area become empty ones: "ab", "c" with a count of 3 gives
// a, b, 0, c, 0, 0.
GSHandle MakeStringArrayHandle (const char* texts, size_t size, Int32 count)
{
    std::vector<UniChar> units;
    size_t pos = 0;
    for (Int32 i = 0; i < count; ++i) {
        size_t n = pos < size ? strnlen (texts + pos, size - pos) : 0;
        UniChar buf[TextUnits];
        Int32 w = n > 0 ? CHANSI2Unicode (texts + pos, Int32 (n), buf, TextUnits, CC_Default) : 0;
        // A failed conversion becomes an empty text, so the following texts keep their index.
        if (w < 0)
            w = 0;
        units.insert (units.end (), buf, buf + w);
        units.push_back (0);
        pos += n + 1;
    }
    GSHandle h = BMAllocateHandle (Int32 (units.size () * sizeof (UniChar)), 0, 0);
    if (h != nullptr && !units.empty ())
        std::memcpy (*h, units.data (), units.size () * sizeof (UniChar));
    return h;
}

// The reverse of MakeStringArrayHandle. A null handle or a count of zero leaves dest untouched,
// and bytes behind the last text are not cleared, so ReadSurface zeroes the area first.
void ReadStringArray (char* dest, size_t size, GSHandle value, Int32 count)
{
    if (dest == nullptr || value == nullptr || count <= 0)
        return;
    const UniChar* u = reinterpret_cast<const UniChar*> (*value);
    Int32 units = BMGetHandleSize (value) / Int32 (sizeof (UniChar));
    Int32 at = 0;
    size_t pos = 0;
    for (Int32 c = 0; c < count && at < units && pos < size; ++c) {
        Int32 n = 0;
        // Bounded by the handle's size, so a last text without a terminator ends where the handle
        // does.
        while (at + n < units && u[at + n] != 0)
            ++n;
        size_t room = size - pos < size_t (TextUnits) ? size - pos : size_t (TextUnits);
        Int32 written = CHUnicode2ANSI (u + at, n, dest + pos, Int32 (room), CC_Default, true);
        if (written < 0) {
            // Leaves an empty text in this place, so that text k still belongs to row k.
            dest[pos] = 0;
            written = 0;
        }
        pos += size_t (written) + 1;
        at += n + 1;
    }
}

// Gives text k as a pointer into the area, or "" when k lies beyond it or the text has no
// terminator inside it. The pointer follows the area's contents: Compact uses it before
// overwriting the old texts.
const char* NthText (const char* texts, size_t size, Int32 k)
{
    size_t pos = TextOffset (texts, size, k);
    if (pos >= size || strnlen (texts + pos, size - pos) == size - pos)
        return "";
    return texts + pos;
}
