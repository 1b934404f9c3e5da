/*
 * Copies tile settings from the selected objects into a TileSettingsRecord and back. getCserep
 * walks the selection, sorts the objects into ridges and surfaces with TileKindOf and reads their
 * parameters by name; DoModify makes the same walk and writes the record into the objects, mostly
 * guarded by its changed flags. Both own the selection handle and release it on their way out, and
 * both dispose of a memo that ReadMemo has delivered. With several objects selected, a later one
 * overwrites what an earlier one put in the record.
 */
#include "TileObjects.hpp"

#include "Accessories.hpp"
#include "Messages.hpp"
#include "ObjectParams.hpp"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Clamps before casting, because converting a double outside the Int32 range is undefined in C++.
// Fractions are cut toward zero: 3.9 gives 3, -3.9 gives -3, and 1e12 gives 2147483647.
Int32 TruncatedInt (double v)
{
    // Only NaN differs from itself; it would slip past both range tests below and reach the cast.
    if (!(v == v))
        return 0;
    if (v >= double (std::numeric_limits<Int32>::max ()))
        return std::numeric_limits<Int32>::max ();
    if (v <= double (std::numeric_limits<Int32>::min ()))
        return std::numeric_limits<Int32>::min ();
    return Int32 (v);
}

// A pen keeps the low 16 bits of the truncated value, as a signed number.
Int32 PenOf (double v)
{
    // 70000 becomes 4464 and 40000 becomes -25536. Clamping comes first, so 1e12 turns into
    // 0x7FFFFFFF and then into -1.
    return Int32 (Int16 (UInt16 (UInt32 (TruncatedInt (v)) & 0xFFFFu)));
}

// Returns false for an array parameter and leaves *out untouched. Text has to be ruled out by the
// caller, as ReadRidge and ReadSurface do with IsTextParam.
bool Real (const AddParRecord& par, double* out)
{
    if (IsArrayParam (par))
        return false;
    *out = par.value.real;
    return true;
}

// The parameter's kind is tested before its name, so a known name with the wrong kind changes
// nothing. Ridge objects call two texts folia and hofogas, while the record keeps them as foliatip
// and hofogastip.
void ReadRidge (const AddParRecord& par, TileSettingsRecord* s)
{
    double v = 0.0;
    if (IsTextParam (par)) {
        if (ParamNamed (par, "fam")) ParamText (par, s->fam, Int32 (sizeof s->fam));
        else if (ParamNamed (par, "gcolor")) ParamText (par, s->gcolor, Int32 (sizeof s->gcolor));
        else if (ParamNamed (par, "gcstyp")) ParamText (par, s->gcstyp, Int32 (sizeof s->gcstyp));
        else if (ParamNamed (par, "typ")) ParamText (par, s->typ, Int32 (sizeof s->typ));
        else if (ParamNamed (par, "folia")) ParamText (par, s->foliatip, Int32 (sizeof s->foliatip));
        else if (ParamNamed (par, "hofogas")) ParamText (par, s->hofogastip, Int32 (sizeof s->hofogastip));
    } else if (Real (par, &v)) {
        if (ParamNamed (par, "ratart")) s->ratart = v;
        else if (ParamNamed (par, "pen1")) s->pen1 = PenOf (v);
    }
}

void ReadSurface (const AddParRecord& par, TileSettingsRecord* s)
{
    double v = 0.0;
    if (IsTextParam (par)) {
        if (ParamNamed (par, "fam")) ParamText (par, s->fam, Int32 (sizeof s->fam));
        else if (ParamNamed (par, "color")) ParamText (par, s->color, Int32 (sizeof s->color));
        else if (ParamNamed (par, "mat_pan")) ParamText (par, s->mat_pan, Int32 (sizeof s->mat_pan));
        else if (ParamNamed (par, "typ")) ParamText (par, s->typ, Int32 (sizeof s->typ));
    } else if (Real (par, &v)) {
        // The record holds pan as a whole number, so 2.7 is read as 2; the tile sizes and ratart
        // keep their fractions.
        if (ParamNamed (par, "pan")) s->pan = TruncatedInt (v);
        else if (ParamNamed (par, "tile_x")) s->tile_x = v;
        else if (ParamNamed (par, "tile_y")) s->tile_y = v;
        else if (ParamNamed (par, "pen1")) s->pen1 = PenOf (v);
        else if (ParamNamed (par, "ratart")) s->ratart = v;
    }
}

// The text goes in only when the caller's condition holds and the parameter really is text.
// Otherwise the object keeps its own value, so objects with differing settings can be modified
// together.
void SetText (AddParRecord& par, bool when, const char* text)
{
    if (when && IsTextParam (par))
        SetParamText (par, text);
}

void SetReal (AddParRecord& par, bool when, double v)
{
    if (when && !IsArrayParam (par))
        par.value.real = v;
}

// A parameter is matched by name and left alone unless its flag is set. tile_x and tile_y hang on
// famChanged, so the tile sizes change together with fam.
void ModifyRidge (AddParRecord& par, const TileSettingsRecord& s)
{
    if (ParamNamed (par, "fam")) SetText (par, s.famChanged != 0, s.fam);
    else if (ParamNamed (par, "gcolor")) SetText (par, s.gcolorChanged != 0, s.gcolor);
    else if (ParamNamed (par, "gcstyp")) SetText (par, s.gcstypChanged != 0, s.gcstyp);
    else if (ParamNamed (par, "ratart")) SetReal (par, s.ratartChanged != 0, s.ratart);
    else if (ParamNamed (par, "pen1")) SetReal (par, s.pen1Changed != 0, double (s.pen1));
    else if (ParamNamed (par, "typ")) SetText (par, s.typChanged != 0, s.typ);
    else if (ParamNamed (par, "tile_x")) SetReal (par, s.famChanged != 0, s.tile_x);
    else if (ParamNamed (par, "tile_y")) SetReal (par, s.famChanged != 0, s.tile_y);
}

// Same scheme as ModifyRidge, except that foliatip and hofogastip pass true and are written
// whatever the flags say. The record must therefore hold the wanted texts for both before DoModify
// runs.
void ModifySurface (AddParRecord& par, const TileSettingsRecord& s)
{
    if (ParamNamed (par, "fam")) SetText (par, s.famChanged != 0, s.fam);
    else if (ParamNamed (par, "color")) SetText (par, s.colorChanged != 0, s.color);
    else if (ParamNamed (par, "mat_pan")) SetText (par, s.mat_panChanged != 0, s.mat_pan);
    else if (ParamNamed (par, "pan")) SetReal (par, s.panChanged != 0, double (s.pan));
    else if (ParamNamed (par, "tile_x")) SetReal (par, s.famChanged != 0, s.tile_x);
    else if (ParamNamed (par, "tile_y")) SetReal (par, s.famChanged != 0, s.tile_y);
    else if (ParamNamed (par, "pen1")) SetReal (par, s.pen1Changed != 0, double (s.pen1));
    else if (ParamNamed (par, "ratart")) SetReal (par, s.ratartChanged != 0, s.ratart);
    else if (ParamNamed (par, "typ")) SetText (par, s.typChanged != 0, s.typ);
    else if (ParamNamed (par, "foliatip")) SetText (par, true, s.foliatip);
    else if (ParamNamed (par, "hofogastip")) SetText (par, true, s.hofogastip);
}

// The surface's accessories belong to its tile type: a modification that
// gives it another type takes them off.
bool ChangesTileType (const ElementMemo& memo, const TileSettingsRecord& s)
{
    if (s.famChanged == 0)
        return false;
    // Has to run before ModifySurface, which puts the new fam into the memo and would make the two
    // texts equal. The first text parameter named fam decides; a memo without one counts as
    // unchanged.
    Int32 n = ParamCount (memo);
    for (Int32 i = 0; i < n; ++i) {
        const AddParRecord& par = (*memo.params)[i];
        if (ParamNamed (par, "fam") && IsTextParam (par)) {
            char fam[sizeof s.fam];
            ParamText (par, fam, Int32 (sizeof fam));
            return std::strcmp (fam, s.fam) != 0;
        }
    }
    return false;
}

GSErrCode ReadMemo (const API_Guid& guid, ElementMemo* memo)
{
    // Zeroed first so that DisposeElementMemo meets no stray pointers when the read fails. After
    // an error the memo is already disposed of, so callers dispose of it only after NoError.
    std::memset (memo, 0, sizeof *memo);
    GSErrCode err = ACAPI_Element_GetMemo (&guid, memo, MemoMask_All);
    if (err != NoError)
        DisposeElementMemo (memo);
    return err;
}

// Out of memory: the user is told once per command.
void ReportOutOfMemoryOnce (bool* reported)
{
    if (!*reported)
        ReportOutOfMemory ();
    *reported = true;
}

}   // namespace

Int32 getCserep (TileSettingsRecord* settings)
{
    SelectionInfo info;
    std::memset (&info, 0, sizeof info);
    SelectionItemHandle items = nullptr;
    GSErrCode err = ReadSelection (&info, &items);
    if (err != NoError || info.typeID != SelType_Elements) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&items));
        return ReportIfOutOfMemory (err) ? GetCserepOutOfMemory : 0;
    }
    Int32 result = 0;
    Int32 count = SelectionItemCount (info, items);
    for (Int32 i = 0; i < count; ++i) {
        SelectionItem item = (*items)[i];
        Int32 type = 0;
        // Items that can't be mapped to an element type, or that map to something other than an
        // object, are passed over without a message.
        if (HostUtilityCall (Sel_NeigToElemType, &item, &type) != NoError || type != ElemType_Object)
            continue;
        ElementRecord element;
        std::memset (&element, 0, sizeof element);
        element.header.guid = item.guid;
        err = ACAPI_Element_Get (&element, 0);
        if (err != NoError) {
            BMKillHandle (reinterpret_cast<GSHandle*> (&items));
            ErrorAlert (GetResString (24), err);
            return 0;
        }
        // Any object sets the layer, tile object or not.
        settings->layer = element.header.layer;
        TileObjectKind kind = TileKindOf (element);
        if (kind == TileObjectKind::None)
            continue;
        ElementMemo memo;
        err = ReadMemo (element.header.guid, &memo);
        if (err == NoError) {
            Int32 n = ParamCount (memo);
            for (Int32 p = 0; p < n; ++p) {
                if (kind == TileObjectKind::Ridge)
                    ReadRidge ((*memo.params)[p], settings);
                else
                    ReadSurface ((*memo.params)[p], settings);
            }
            DisposeElementMemo (&memo);
        } else if (ReportIfOutOfMemory (err)) {
            // The dialog would offer values that were never read.
            BMKillHandle (reinterpret_cast<GSHandle*> (&items));
            return GetCserepOutOfMemory;
        }
        result = 1;
    }
    BMKillHandle (reinterpret_cast<GSHandle*> (&items));
    return result;
}

GSErrCode DoModify (TileSettingsRecord* settings)
{
    SelectionInfo info;
    std::memset (&info, 0, sizeof info);
    SelectionItemHandle items = nullptr;
    GSErrCode err = ReadSelection (&info, &items);
    if (err != NoError) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&items));
        ErrorAlert (GetResString (33), err);
        return err;
    }
    if (info.typeID != SelType_Elements) {
        BMKillHandle (reinterpret_cast<GSHandle*> (&items));
        HostReportText (GetResString (16), true);
        return APIERR_NOSEL;
    }
    const TileSettingsRecord& s = *settings;
    bool outOfMemory = false;
    Int32 count = SelectionItemCount (info, items);
    for (Int32 i = 0; i < count; ++i) {
        SelectionItem item = (*items)[i];
        Int32 type = 0;
        if (HostUtilityCall (Sel_NeigToElemType, &item, &type) != NoError || type != ElemType_Object)
            continue;
        ElementRecord element;
        std::memset (&element, 0, sizeof element);
        element.header.typeID = ElemType_Object;
        element.header.guid = item.guid;
        err = ACAPI_Element_Get (&element, 0);
        // Ends the loop instead of skipping the object. Objects changed earlier stay changed, and
        // the function still returns NoError after the alert.
        if (err != NoError) {
            ErrorAlert (GetResString (35), err);
            break;
        }
        TileObjectKind kind = TileKindOf (element);
        if (kind == TileObjectKind::None)
            continue;
        // An unreadable memo would turn into a change made from nothing:
        // the object is left as it was.
        ElementMemo memo;
        err = ReadMemo (element.header.guid, &memo);
        if (err != NoError) {
            if (err == APIERR_MEMFULL)
                ReportOutOfMemoryOnce (&outOfMemory);
            continue;
        }
        // The accessories go in the same change as the new type, so that
        // the surface never has one without the other.
        if (kind == TileObjectKind::Surface && ChangesTileType (memo, s) && ClearAccessories (&memo) != NoError) {
            DisposeElementMemo (&memo);
            ReportOutOfMemoryOnce (&outOfMemory);
            continue;
        }
        Int32 n = ParamCount (memo);
        for (Int32 p = 0; p < n; ++p) {
            if (kind == TileObjectKind::Ridge)
                ModifyRidge ((*memo.params)[p], s);
            else
                ModifySurface ((*memo.params)[p], s);
        }
        // No changed flag guards the layer: a modified object always moves to the record's layer.
        element.header.layer = s.layer;
        ElementHead head = element.header;
        ElementRecord mask;
        // All bits set select every field of the element, so element must be the full record read
        // above; a mostly zeroed one would overwrite the object's other properties.
        std::memset (&mask, 0xFF, sizeof mask);
        HostChangeElements (&head, 1, &element, &memo, &mask);
        DisposeElementMemo (&memo);
    }
    BMKillHandle (reinterpret_cast<GSHandle*> (&items));
    return NoError;
}
