// The stand-in's library parts: parts registered from part files (ours,
// host/gdl/PartFormat.hpp) or from a loaded module's FILE and FLDR
// resources, found by their main GUID and handed out with their
// parameter lists.
#ifndef LIBRARYPARTS_HPP
#define LIBRARYPARTS_HPP

#include "Gdl.hpp"
#include "GSRoot.hpp"

#include <string>

namespace Host {

struct LibPartEntry {
    Int32       index = 0;          // from 1, in registration order
    std::string source;             // where it came from: a library's path, or "module:" and the file's name
    bool        available = true;   // false: no longer in an active library
    Gdl::Part   part;
};

// Registers the part in 'data'; returns its index, or 0 with the reason. A
// part of the same main and revision GUID keeps its index and is replaced.
Int32 RegisterLibPart (const UInt8* data, size_t size, const std::string& source, std::string* error);

// The parts a module carries: each record of FLDR 128 names a file and, in
// its last field, the FILE resource that holds it. Returns the number
// registered; -1 with the reason when the resources are missing or malformed
// or a part does not load (the parts before it stay registered).
constexpr GSResID FolderResID = 128;
Int32 RegisterModuleParts (GSResModule module, std::string* error);

// The first available part of this main GUID (any revision), or null.
const LibPartEntry* FindLibPartByMainGuid (const GS::Guid& mainGuid);
const LibPartEntry* LibPartByIndex (Int32 index);
Int32               LibPartCount ();
void                SetLibPartAvailable (Int32 index, bool available);

// A fresh copy of the part's parameter list with its defaults; false for an
// unknown index.
bool LibPartDefaults (Int32 index, Gdl::ParamList* params);

// Forgets every part (a fresh host).
void ClearLibParts ();

}   // namespace Host

#endif
