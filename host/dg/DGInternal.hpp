// Shared between the parts of DG; not installed for other users.
#ifndef DGINTERNAL_HPP
#define DGINTERNAL_HPP

#include <string>

#include "DGTest.hpp"

namespace DGInternal {

// Builds a dialog's initial state from the text of its 'DLOG' resource.
// On failure returns false with the reason (and its line, where it has
// one) in 'error'.
bool ParseDialogResource (const char* data, size_t size, DGTest::DialogState& out, std::string& error);

// The value an item of this kind keeps when 'value' is set.
double ConstrainValue (const DGTest::ItemState& item, double value);

}   // namespace DGInternal

#endif
