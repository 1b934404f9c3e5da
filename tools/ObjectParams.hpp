// Shared steps of the tools that read and change placed tile objects: the
// selection, the identity test of the two library parts, and bounded access
// to an object's parameter list.
#ifndef OBJECTPARAMS_HPP
#define OBJECTPARAMS_HPP

#include "HostKit.hpp"

#include <cstddef>

enum class TileObjectKind { None, Ridge, Surface };

// The current selection; the handle is the caller's to release.
GSErrCode ReadSelection (SelectionInfo* info, SelectionItemHandle* items);
// The items that both the information and the handle hold.
Int32 SelectionItemCount (const SelectionInfo& info, SelectionItemHandle items);

// True when the part's identifier starts with the main GUID text.
bool IsPartOf (const LibPartRecord& part, const char* mainGuidText);
// The kind of a read object element by its library part (ridge tested
// first); None when the part cannot be read or is neither.
TileObjectKind TileKindOf (const ElementRecord& element);

// The parameters the memo actually holds: its count, bounded by its handle.
Int32 MemoParamCount (const ElementMemo& memo);
// The parameter's name equals 'name' whole.
bool  ParamIs (const AddParRecord& par, const char* name);
bool  IsArrayParam (const AddParRecord& par);
bool  IsTextParam (const AddParRecord& par);
// A scalar text parameter into dest[size] in the 8-bit set, cut to fit.
void  ReadTextParam (const AddParRecord& par, char* dest, size_t size);
// The 8-bit text into a scalar text parameter.
void  WriteTextParam (AddParRecord& par, const char* text);

#endif
