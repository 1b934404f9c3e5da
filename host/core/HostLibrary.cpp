// The host operations on library parts: active libraries' parts, the search
// by identifier, and parameter lists handed to the add-on as additional
// parameters (and taken back from it when it creates or changes an object).
#include "HostLibrary.hpp"

#include "HostTable.hpp"
#include "LibraryParts.hpp"
#include "../../rescomp/ResourceFormat.hpp"

#include <cstring>

namespace Host {

namespace {

// 32 hex digits, 4 hyphens and 2 braces make 38 characters.
constexpr size_t IdentifierLength = 38;    // "{main GUID}"

// UTF-8 text into a terminated UTF-16 buffer of 'room' units.
Int32 ToUnits (const std::string& text, UniChar* out, Int32 room)
{
    // A negative result becomes an empty text of length 0. ToAddPars copies n + 1 units, so it
    // relies on the zero standing right after the counted text.
    Int32 n = CHANSI2Unicode (text.c_str (), -1, out, room, CC_UTF8);
    if (n < 0) {
        out[0] = 0;
        n = 0;
    }
    return n;
}

std::string FromUnits (const UniChar* units, Int32 count)
{
    // Four bytes per unit is ample, as UTF-8 needs at most three for one UTF-16 unit and four for
    // a surrogate pair. The extra byte keeps the buffer non-empty when count is 0.
    std::vector<char> buf (size_t (count) * 4 + 1);
    Int32 n = CHUnicode2ANSI (units, count, buf.data (), Int32 (buf.size ()), CC_UTF8, true);
    return n > 0 ? std::string (buf.data (), size_t (n)) : std::string ();
}

bool IsTextType (Int32 typeID)
{
    return typeID == Int32 (Gdl::ParType::String);
}

void PartIdentifier (const LibPartEntry& e, LibPartRecord* rec)
{
    // The main GUID comes first because LibPartSearch reads only the leading 38 characters back.
    std::string id = Gdl::GuidText (e.part.mainGuid) + "-" + Gdl::GuidText (e.part.revisionGuid);
    std::snprintf (rec->ownUnID, sizeof rec->ownUnID, "%s", id.c_str ());
    std::snprintf (rec->docuName, sizeof rec->docuName, "%s", e.part.fileName.c_str ());
    std::snprintf (rec->fileLocation, sizeof rec->fileLocation, "%s", e.source.c_str ());
}

// Frees the records built so far, with their array handles.
void DisposeBuilt (GSHandle h, size_t built)
{
    // Only an array record has a handle in its value; in any other record the same bytes are a
    // number or text and must not be freed as one.
    AddParRecord* recs = reinterpret_cast<AddParRecord*> (*h);
    for (size_t k = 0; k < built; ++k)
        if (recs[k].typeMod == 2)
            BMKillHandle (&recs[k].value.array);
    BMKillHandle (&h);
}

GSErrCode LibPartSearch (HostContextPtr ctx, LibPartRecord* rec, bool /*warnIfNotFound*/, bool /*reserved*/)
{
    SDV_ENTER ("ACAPI_LibPart_Search", ctx, 0);
    if (rec == nullptr)
        return APIERR_BADPARS;
    // Ends the caller's own buffer before it is read as a C string, in case it came without a
    // terminator.
    rec->ownUnID[sizeof rec->ownUnID - 1] = 0;
    std::string text (rec->ownUnID);
    GS::Guid main;
    // What follows the main GUID is ignored, so an identifier with another revision still finds
    // the part. PartIdentifier then overwrites ownUnID with the registered revision.
    if (text.size () < IdentifierLength || !Gdl::ParseGuid (text.substr (0, IdentifierLength), &main))
        return APIERR_BADNAME;
    const LibPartEntry* e = FindLibPartByMainGuid (main);
    if (e == nullptr)
        return APIERR_BADNAME;
    rec->index = e->index;
    rec->typeID = LibPartType_Object;
    PartIdentifier (*e, rec);
    return NoError;
}

GSErrCode LibPartGet (HostContextPtr ctx, LibPartRecord* rec)
{
    SDV_ENTER ("ACAPI_LibPart_Get", ctx, 0);
    if (rec == nullptr)
        return APIERR_BADPARS;
    const LibPartEntry* e = LibPartByIndex (rec->index);
    if (e == nullptr)
        return APIERR_BADINDEX;
    // A known part that is not available gets its own code, distinct from an index that names
    // nothing; the record stays as it was.
    if (!e->available)
        return APIERR_LIBPART_MISSING;
    rec->typeID = LibPartType_Object;
    PartIdentifier (*e, rec);
    return NoError;
}

GSErrCode LibPartParams (HostContextPtr ctx, Int32 libInd, double* a, double* b, Int32* addParNum, AddParHandle* addPars)
{
    SDV_ENTER ("HostLibPartParams", ctx, 0);
    if (addParNum == nullptr || addPars == nullptr)
        return APIERR_BADPARS;
    Gdl::ParamList params;
    if (!LibPartDefaults (libInd, &params))
        return APIERR_BADINDEX;
    // Both sizes are fixed at 1.0 whatever the part, and either pointer may be null, unlike the
    // two parameter outputs.
    if (a != nullptr)
        *a = 1.0;
    if (b != nullptr)
        *b = 1.0;
    return ToAddPars (params, addPars, addParNum);
}

}   // namespace

// Builds one block of records in list order, then publishes it through out only when every record
// is complete, so out stays null on failure. On success the caller holds the block and one further
// handle for each array parameter.
GSErrCode ToAddPars (const Gdl::ParamList& params, AddParHandle* out, Int32* count)
{
    *out = nullptr;
    *count = 0;
    // Cleared: a single value leaves the kind and the dimensions 0.
    GSHandle h = BMAllocateHandle (Int32 (params.size () * sizeof (AddParRecord)), ALLCLEAR, 0);
    if (h == nullptr)
        return APIERR_MEMFULL;
    AddParRecord* recs = reinterpret_cast<AddParRecord*> (*h);
    for (size_t i = 0; i < params.size (); ++i) {
        const Gdl::Parameter& p = params[i];
        AddParRecord& r = recs[i];
        r.typeID = Int32 (p.type);
        std::snprintf (r.name, sizeof r.name, "%s", p.name.c_str ());
        if (!p.value.isArray) {
            if (p.value.scalar.isText || IsTextType (r.typeID))
                ToUnits (p.value.scalar.text, r.value.uStr, 1024);
            else
                r.value.real = p.value.scalar.num;
            continue;
        }
        // FromAddPars and DisposeBuilt look at this mark to tell an array handle from a single
        // value.
        r.typeMod = 2;
        r.dim1 = p.value.dim1;
        // A one-dimensional array has dim2 0 in the list but one column in the record: dim1 3 and
        // dim2 0 give 3 x 1, so 3 cells.
        r.dim2 = p.value.dim2 > 0 ? p.value.dim2 : 1;
        size_t cells = size_t (r.dim1) * size_t (r.dim2);
        GSHandle arr = nullptr;
        if (IsTextType (r.typeID)) {
            std::vector<UniChar> units;
            for (size_t c = 0; c < cells; ++c) {
                const Gdl::Scalar* s = c < p.value.cells.size () ? &p.value.cells[c] : nullptr;
                UniChar buf[1024];
                Int32 n = ToUnits (s != nullptr ? s->text : std::string (), buf, 1024);
                // Texts are packed end to end, each with its zero, and nothing else marks where a
                // cell starts. "A", "" and "BC" take 2 + 1 + 3 = 6 units, so an empty cell must
                // keep its zero too.
                units.insert (units.end (), buf, buf + n + 1);
            }
            arr = BMAllocateHandle (Int32 (units.size () * sizeof (UniChar)), 0, 0);
            if (arr != nullptr && !units.empty ())
                std::memcpy (*arr, units.data (), units.size () * sizeof (UniChar));
        } else {
            arr = BMAllocateHandle (Int32 (cells * sizeof (double)), 0, 0);
            // Cells the list does not hold are written as 0.0, since the handle was not allocated
            // cleared.
            for (size_t c = 0; arr != nullptr && c < cells; ++c)
                reinterpret_cast<double*> (*arr)[c] = c < p.value.cells.size () ? p.value.cells[c].num : 0.0;
        }
        if (arr == nullptr) {
            *count = Int32 (i);
            // Record i is already marked as an array but has no handle yet, so only the records
            // before it are passed for disposal.
            DisposeBuilt (h, i);
            return APIERR_MEMFULL;
        }
        r.value.array = arr;
    }
    *out = reinterpret_cast<AddParHandle> (h);
    *count = Int32 (params.size ());
    return NoError;
}

// The add-on's values into the object's own parameter list. The record's
// dimensions and the size of its value handle are the add-on's: only what
// both say is read.
void FromAddPars (const AddParHandle pars, Int32 count, Gdl::ParamList* params)
{
    if (pars == nullptr || count <= 0)
        return;
    // The division drops a partial record at the end, and the smaller of the two counts wins: a
    // count of 5 over room for 3 reads 3.
    Int32 stored = BMGetHandleSize (reinterpret_cast<GSHandle> (pars)) / Int32 (sizeof (AddParRecord));
    if (count > stored)
        count = stored;
    for (Int32 i = 0; i < count; ++i) {
        const AddParRecord& r = (*pars)[i];
        // One byte longer than the field, so a name that fills it completely is still terminated.
        char name[sizeof r.name + 1];
        std::memcpy (name, r.name, sizeof r.name);
        name[sizeof r.name] = 0;
        Gdl::Parameter* p = Gdl::FindParam (*params, name);
        if (p == nullptr)
            continue;
        if (r.typeMod != 2) {
            // The object's own parameter type decides how the value is read; the record's typeID
            // is not consulted.
            if (IsTextType (Int32 (p->type))) {
                Int32 n = 0;
                // Stops at 1023 units when the text has no terminator.
                while (n < 1023 && r.value.uStr[n] != 0)
                    ++n;
                p->value = Gdl::Value::Text (FromUnits (r.value.uStr, n));
            } else {
                p->value = Gdl::Value::Num (r.value.real);
            }
            continue;
        }
        Int32 bytes = r.value.array != nullptr ? BMGetHandleSize (r.value.array) : 0;
        Int32 rows = r.dim1 > 0 ? r.dim1 : 0;
        Int32 cols = r.dim2 > 0 ? r.dim2 : 1;
        Gdl::Value v;
        v.isArray = true;
        v.dim1 = rows;
        // Undoes the widening in ToAddPars: a single column goes back to dim2 0 unless the
        // parameter already had a second dimension.
        v.dim2 = p->value.dim2 > 0 || cols > 1 ? cols : 0;
        if (IsTextType (Int32 (p->type))) {
            const UniChar* u = r.value.array != nullptr ? reinterpret_cast<const UniChar*> (*r.value.array) : nullptr;
            Int32 units = bytes / Int32 (sizeof (UniChar));
            Int32 at = 0;
            for (Int32 c = 0; c < rows * cols; ++c) {
                Int32 n = 0;
                // The scan is held inside the handle, and cells beyond its end become empty texts.
                // For "A", "" and "BC" in 6 units, at goes 0, 2, 3 and then 6, where a fourth cell
                // would be empty.
                while (at + n < units && u[at + n] != 0)
                    ++n;
                v.cells.push_back (Gdl::Scalar::Text (at < units ? FromUnits (u + at, n) : std::string ()));
                at += n + 1;
            }
        } else {
            Int32 have = bytes / Int32 (sizeof (double));
            // A handle shorter than the dimensions claim yields 0.0 for the rest: 2 x 3 cells over
            // 32 bytes read 4 numbers and add 2 zeros.
            for (Int32 c = 0; c < rows * cols; ++c)
                v.cells.push_back (Gdl::Scalar::Num (c < have ? reinterpret_cast<const double*> (*r.value.array)[c] : 0.0));
        }
        p->value = v;
    }
}

bool LoadLibraryFile (const IO::Location& location)
{
    GSResModule lib = RSOpenModuleFile (location.Utf8Path ().c_str ());
    if (lib == InvalidResModule)
        return false;
    Int32 registered = 0;
    // Gaps in the numbering are fine; an ID without a resource is passed over and not logged.
    for (GSResID id = 1; id < 64; ++id) {
        Int32 size = 0;
        const UInt8* file = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'I', 'L', 'E'), id, lib, &size));
        if (file == nullptr)
            continue;
        UInt32 n = size >= 4 ? ResFormat::ReadU32 (file) : 0;
        std::string error;
        // The first four bytes give the length of the part data after them, so a resource of 100
        // bytes may claim up to 96. The size test has to come first, or size - 4 could go negative
        // and turn into a huge unsigned limit.
        if (size < 4 || n > UInt32 (size - 4) || RegisterLibPart (file + 4, n, location.Utf8Path (), &error) == 0) {
            St ().errors.push_back ("library " + location.Utf8Path () + ": FILE " + std::to_string (id) + " " + error);
            continue;
        }
        ++registered;
    }
    return registered > 0;
}

void PutLibraryOps (HostFuncTable* table)
{
    SDV_PUT (table, ACAPI_LibPart_Search, &LibPartSearch);
    SDV_PUT (table, ACAPI_LibPart_Get, &LibPartGet);
    SDV_PUT (table, HostLibPartParams, &LibPartParams);
}

}   // namespace Host
