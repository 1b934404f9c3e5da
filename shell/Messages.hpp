// The message table (string list 130) and the report and alert helpers.
#ifndef MESSAGES_HPP
#define MESSAGES_HPP

#include "HostKit.hpp"

constexpr GSResID MessageStrings = 130;
constexpr Int32   MessageCount = 72;
constexpr int     MessageRingSlots = 10;
constexpr int     MessageSlotSize = 255;

// Item n of the message table; the text stays valid for ten further calls.
const char* GetResString (Int16 n);
GSErrCode   ReportText (const char* text);
void        ErrorAlert (const char* text, GSErrCode code);
const char* ApiErrorName (GSErrCode code);

// Reads item 'index' of one of the add-on's string lists, the way this
// host version reads resources.
bool ReadOwnString (char* str, Int32 maxLen, GSResID resID, Int32 index);

#endif
