/*
 * Finds an object's library-part parameters by name and converts their values between the record's
 * UTF-16 texts or handle-held arrays and plain buffers. Sizes stated in a record are checked
 * against its handle before cells or texts are read. The array writers obtain their memory first
 * and change the record after that has succeeded. Pointers handed out lead into the handles, so
 * they hold only until the handle is resized or released.
 */
#include "PartParams.hpp"

#include <cstring>

namespace {

constexpr Int32 TextUnits = Int32 (sizeof (((AddParRecord*) nullptr)->value.uStr) / sizeof (UniChar));

bool HoldsArray (const AddParRecord& par)
{
    // The type alone is not enough: a record can be marked as an array while its handle is null,
    // and the array functions dereference the handle.
    return par.typeMod == 2 && par.value.array != nullptr;
}

void UnitsToText (const UniChar* units, Int32 count, char* out, Int32 size)
{
    if (size <= 0)
        return;
    out[0] = 0;
    Int32 n = CHUnicode2ANSI (units, count, out, size, CC_Default, true);
    if (n < 0)
        n = 0;
    // The terminator follows the converted bytes, or replaces the last one when they fill the
    // buffer: with size 8 and n 8 it goes to out[7].
    out[n < size ? n : size - 1] = 0;
}

}   // namespace

Int32 ParamCount (const ElementMemo& memo)
{
    if (memo.params == nullptr || memo.paramCount < 1)
        return 0;
    Int32 stored = BMGetHandleSize (reinterpret_cast<GSHandle> (memo.params)) / Int32 (sizeof (AddParRecord));
    return memo.paramCount < stored ? memo.paramCount : stored;
}

bool IsArrayParam (const AddParRecord& par)
{
    return par.typeMod == 2;
}

bool IsTextParam (const AddParRecord& par)
{
    return par.typeID == APIParT_CString && !IsArrayParam (par);
}

bool ParamNamed (const AddParRecord& par, const char* name)
{
    // The name must be shorter than the field, so that its terminator is compared too and a mere
    // prefix does not match.
    return std::strlen (name) < sizeof par.name && std::strncmp (par.name, name, sizeof par.name) == 0;
}

AddParRecord* FindParam (const ElementMemo& memo, const char* name)
{
    Int32 n = ParamCount (memo);
    for (Int32 i = 0; i < n; ++i)
        if (ParamNamed ((*memo.params)[i], name))
            return &(*memo.params)[i];
    return nullptr;
}

void ParamText (const AddParRecord& par, char* out, Int32 size)
{
    Int32 n = 0;
    // Stops one unit before the field's end, so a text stored without a terminator cannot lead the
    // scan past it.
    while (n < TextUnits - 1 && par.value.uStr[n] != 0)
        ++n;
    UnitsToText (par.value.uStr, n, out, size);
}

void SetParamText (AddParRecord& par, const char* text)
{
    if (CHANSI2Unicode (text, -1, par.value.uStr, TextUnits, CC_Default) < 0)
        par.value.uStr[0] = 0;
    par.value.uStr[TextUnits - 1] = 0;
}

const double* ParamArray (const AddParRecord& par, UInt32* cells)
{
    *cells = 0;
    if (!HoldsArray (par) || par.dim1 <= 0)
        return nullptr;
    UInt32 cols = par.dim2 > 0 ? UInt32 (par.dim2) : 1;
    // With 3 rows, 2 columns and a handle of 40 bytes, 6 cells are wanted but 5 are held, so 5 are
    // reported.
    UInt32 want = UInt32 (par.dim1) * cols;
    UInt32 have = UInt32 (BMGetHandleSize (par.value.array)) / sizeof (double);
    *cells = want < have ? want : have;
    return reinterpret_cast<const double*> (*par.value.array);
}

double* SetParamArray (AddParRecord& par, UInt32 rows, UInt32 cols)
{
    Int32 bytes = Int32 (rows * cols * sizeof (double));
    // A new array starts at zero. One the parameter already holds is resized
    // in place: its old cells stay, in their order in memory, and only the
    // added ones are zero, so the caller writes every cell it needs.
    GSHandle h = HoldsArray (par) ? BMReallocHandle (par.value.array, bytes, REALLOC_FULLCLEAR, 0) : BMAllocateHandle (bytes, ALLCLEAR, 0);
    if (h == nullptr)
        return nullptr;
    par.typeMod = 2;
    par.value.array = h;
    par.dim1 = Int32 (rows);
    par.dim2 = Int32 (cols);
    return reinterpret_cast<double*> (*h);
}

bool ParamArrayText (const AddParRecord& par, UInt32 index, char* out, Int32 size)
{
    if (size > 0)
        out[0] = 0;
    if (!HoldsArray (par) || par.dim1 <= 0)
        return false;
    UInt32 cols = par.dim2 > 0 ? UInt32 (par.dim2) : 1;
    if (index >= UInt32 (par.dim1) * cols)
        return false;
    const UniChar* u = reinterpret_cast<const UniChar*> (*par.value.array);
    Int32 units = BMGetHandleSize (par.value.array) / Int32 (sizeof (UniChar));
    Int32 at = 0;
    // Each pass steps over one text and its terminator: with "ab" and "c" stored, index 1 moves
    // from 0 to 2 and starts reading at 3.
    for (UInt32 k = 0; k < index; ++k) {
        while (at < units && u[at] != 0)
            ++at;
        ++at;
    }
    if (at >= units)
        return false;
    Int32 n = 0;
    while (at + n < units && u[at + n] != 0)
        ++n;
    UnitsToText (u + at, n, out, size);
    return true;
}

bool SetParamTextArray (AddParRecord& par, const char* const* texts, UInt32 count)
{
    Int32 total = 0;
    for (UInt32 k = 0; k < count; ++k) {
        UniChar buf[TextUnits];
        Int32 n = CHANSI2Unicode (texts[k], -1, buf, TextUnits, CC_Default);
        // One more unit per text for its terminator: lengths 2 and 0 need 3 + 1 = 4 units. A text
        // that fails to convert counts as empty and so keeps its index.
        total += (n < 0 ? 0 : n) + 1;
    }
    GSHandle h = BMAllocateHandle (Int32 (total * sizeof (UniChar)), 0, 0);
    if (h == nullptr)
        return false;
    UniChar* u = reinterpret_cast<UniChar*> (*h);
    Int32 at = 0;
    for (UInt32 k = 0; k < count; ++k) {
        // The same room as when it was measured: a long text is cut alike.
        Int32 room = total - at < TextUnits ? total - at : TextUnits;
        Int32 n = CHANSI2Unicode (texts[k], -1, u + at, room, CC_Default);
        at += (n < 0 ? 0 : n);
        u[at++] = 0;
    }
    // The old array is released only now, so a failed allocation above leaves the parameter as it
    // was.
    if (HoldsArray (par))
        BMKillHandle (&par.value.array);
    par.typeMod = 2;
    par.value.array = h;
    par.dim1 = Int32 (count);
    par.dim2 = 1;
    return true;
}
