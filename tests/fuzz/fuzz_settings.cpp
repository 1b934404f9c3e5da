// Any settings text must parse without a crash and without writing outside
// the catalogue's records.
#include "Settings.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ClearSettings ();
    ParseSettings (reinterpret_cast<const char*> (data), size);
    return 0;
}
