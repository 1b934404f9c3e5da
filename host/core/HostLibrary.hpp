// Library parts as the host hands them to the add-on.
#ifndef HOSTLIBRARY_HPP
#define HOSTLIBRARY_HPP

#include "Host.hpp"

namespace Host {

// Registers the parts in a library file's FILE resources 1 to 63; false when
// none registers. Each FILE that fails is recorded as a misuse.
bool LoadLibraryFile (const IO::Location& location);

// A parameter list as additional parameters (a new handle, its array values
// in handles of their own), and back into a list of known parameters.
GSErrCode ToAddPars (const Gdl::ParamList& params, AddParHandle* out, Int32* count);
void      FromAddPars (const AddParHandle pars, Int32 count, Gdl::ParamList* params);

}   // namespace Host

#endif
