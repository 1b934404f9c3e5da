// Library-part parameters of an object's memo: finding them by name, and
// reading and writing numbers, texts and arrays within what the record and
// its handles actually hold.
#ifndef PARTPARAMS_HPP
#define PARTPARAMS_HPP

#include "HostKit.hpp"

// Parameter records the memo really holds: its count, bounded by the size
// of the handle.
Int32 ParamCount (const ElementMemo& memo);

bool IsArrayParam (const AddParRecord& par);
bool IsTextParam (const AddParRecord& par);   // a single text, not an array

bool          ParamNamed (const AddParRecord& par, const char* name);
AddParRecord* FindParam (const ElementMemo& memo, const char* name);

// A text parameter into an 8-bit buffer of `size` bytes, always terminated.
void ParamText (const AddParRecord& par, char* out, Int32 size);
void SetParamText (AddParRecord& par, const char* text);

// An array parameter's values. Rows and columns come from the record, but
// never more cells than its handle holds; null (and 0 cells) when the
// parameter holds no array.
const double* ParamArray (const AddParRecord& par, UInt32* cells);
// Makes the parameter an array of rows x cols numbers. An array it already
// holds keeps its old cells, in their order in memory, as far as they fit;
// the rest is zero. Null on a failed allocation (the parameter is left as
// it was).
double* SetParamArray (AddParRecord& par, UInt32 rows, UInt32 cols);

// Text arrays: back-to-back terminated UTF-16 texts, rows x cols of them.
// Reads text `index` into `out`; false (and an empty text) past the end.
bool ParamArrayText (const AddParRecord& par, UInt32 index, char* out, Int32 size);
// Makes the parameter a one-column text array of `count` texts.
bool SetParamTextArray (AddParRecord& par, const char* const* texts, UInt32 count);

#endif
