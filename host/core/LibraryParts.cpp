/*
 * Keeps the registered library parts in one list, where a part's index is its position plus one.
 * RegisterModuleParts unpacks a module's resources and passes each part file to RegisterLibPart,
 * which loads it and either replaces an entry or appends one. Entries leave the list only through
 * ClearLibParts, so indices stay valid until then. The lookups return pointers that the list owns.
 */
#include "LibraryParts.hpp"

#include "../../rescomp/ResourceFormat.hpp"

#include <memory>
#include <vector>

namespace Host {

namespace {

std::vector<std::unique_ptr<LibPartEntry>>& Parts ()
{
    // Held by pointer so that an entry keeps its address when the list grows; replacing the entry
    // or clearing the list still ends it.
    static std::vector<std::unique_ptr<LibPartEntry>> parts;
    return parts;
}

UInt32 U16 (const UInt8* p)
{
    return UInt32 (p[0]) | (UInt32 (p[1]) << 8);
}

// Writes at most three bytes, so cp must not pass 0xFFFF. For 0xE9 the middle branch gives 0xC3
// 0xA9.
void PutUtf8 (std::string* out, UInt32 cp)
{
    if (cp < 0x80) {
        out->push_back (char (cp));
    } else if (cp < 0x800) {
        out->push_back (char (0xC0 | (cp >> 6)));
        out->push_back (char (0x80 | (cp & 0x3F)));
    } else {
        out->push_back (char (0xE0 | (cp >> 12)));
        out->push_back (char (0x80 | ((cp >> 6) & 0x3F)));
        out->push_back (char (0x80 | (cp & 0x3F)));
    }
}

}   // namespace

Int32 RegisterLibPart (const UInt8* data, size_t size, const std::string& source, std::string* error)
{
    std::unique_ptr<LibPartEntry> e (new LibPartEntry);
    std::string why;
    // Loaded into an entry of its own first, so a part that fails to load leaves the list
    // untouched.
    if (!Gdl::LoadPart (data, size, &e->part, &why)) {
        if (error) *error = why;
        return 0;
    }
    e->source = source;
    auto& parts = Parts ();
    for (auto& old : parts) {
        // Both GUIDs must match; another revision of the same part gets its own index. The new
        // entry takes over the old index before the move destroys the old entry, and it is
        // available again even if the old one was not.
        if (old->part.mainGuid == e->part.mainGuid && old->part.revisionGuid == e->part.revisionGuid) {
            e->index = old->index;
            old = std::move (e);
            return old->index;
        }
    }
    e->index = Int32 (parts.size ()) + 1;
    parts.push_back (std::move (e));
    return parts.back ()->index;
}

Int32 RegisterModuleParts (GSResModule module, std::string* error)
{
    auto fail = [&] (const std::string& why) {
        if (error) *error = why;
        return Int32 (-1);
    };
    Int32 size = 0;
    const UInt8* fldr = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'L', 'D', 'R'), FolderResID, module, &size));
    if (fldr == nullptr)
        return fail ("the module has no FLDR 128");
    // 8-bit names in the host-15 and host-16 builds, UTF-16 in the later ones.
    const bool wide = SDV_HOST_VERSION >= 17;
    const size_t nameBytes = wide ? 520 : 260;
    // The FILE id is the record's last two bytes in both layouts: 520 + 6 = 526 bytes with wide
    // names, 260 + 4 = 264 with 8-bit ones.
    const size_t record = nameBytes + (wide ? 6 : 4);
    if (size < 6 || ResFormat::ReadU32 (fldr) != UInt32 (size - 4))
        return fail ("FLDR 128 of a bad size");
    UInt32 files = U16 (fldr + 4);
    // The exact size keeps the record reads below inside the resource: two wide records need 6 + 2
    // * 526 = 1058 bytes, with 1054 in the leading count.
    if (size_t (size) != 6 + size_t (files) * record)
        return fail ("FLDR 128 does not hold its files");
    Int32 registered = 0;
    for (UInt32 f = 0; f < files; ++f) {
        const UInt8* rec = fldr + 6 + size_t (f) * record;
        std::string name;
        for (size_t k = 0; k < 260; ++k) {
            UInt32 c = wide ? U16 (rec + 2 * k) : rec[k];
            if (c == 0)
                break;
            // Surrogates are not paired up: each half becomes a question mark, so a character
            // beyond 0xFFFF shows as two.
            if (wide && c >= 0xD800 && c < 0xE000)
                c = '?';
            if (!wide && c >= 0x80)
                name += GS::UniString (std::string (1, char (c)).c_str (), CC_Default).ToUtf8 ();
            else
                PutUtf8 (&name, c);
        }
        GSResID fileId = GSResID (U16 (rec + record - 2));
        Int32 fileSize = 0;
        const UInt8* file = static_cast<const UInt8*> (RSLoadResource (ResType ('F', 'I', 'L', 'E'), fileId, module, &fileSize));
        if (file == nullptr || fileSize < 4)
            return fail ("FILE " + std::to_string (fileId) + " of " + name + " is missing");
        UInt32 n = ResFormat::ReadU32 (file);
        // The count may be smaller than the resource, whose remaining bytes are then ignored; a
        // larger one would read past its end.
        if (n > UInt32 (fileSize - 4))
            return fail ("FILE " + std::to_string (fileId) + " is shorter than its count");
        std::string why;
        // 0 can only mean failure, as indices start at 1.
        if (RegisterLibPart (file + 4, n, "module:" + name, &why) == 0)
            return fail (name + ": " + why);
        // Counts replaced parts too, so the result can exceed the growth of the list.
        ++registered;
    }
    return registered;
}

const LibPartEntry* FindLibPartByMainGuid (const GS::Guid& mainGuid)
{
    for (const auto& e : Parts ())
        if (e->available && e->part.mainGuid == mainGuid)
            return e.get ();
    return nullptr;
}

const LibPartEntry* LibPartByIndex (Int32 index)
{
    auto& parts = Parts ();
    if (index < 1 || size_t (index) > parts.size ())
        return nullptr;
    // Unavailable parts are returned as well, unlike in the search by main GUID; LibPartDefaults
    // therefore still serves them.
    return parts[size_t (index) - 1].get ();
}

Int32 LibPartCount ()
{
    return Int32 (Parts ().size ());
}

void SetLibPartAvailable (Int32 index, bool available)
{
    auto& parts = Parts ();
    if (index >= 1 && size_t (index) <= parts.size ())
        parts[size_t (index) - 1]->available = available;
}

bool LibPartDefaults (Int32 index, Gdl::ParamList* params)
{
    const LibPartEntry* e = LibPartByIndex (index);
    if (e == nullptr)
        return false;
    *params = e->part.params;
    return true;
}

void ClearLibParts ()
{
    // The next part registered gets index 1 again, so indices and entry pointers kept from before
    // must not be used.
    Parts ().clear ();
}

}   // namespace Host
