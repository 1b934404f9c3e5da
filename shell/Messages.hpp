// The message table (string list 130) and the report and alert helpers.
#ifndef MESSAGES_HPP
#define MESSAGES_HPP

#include "HostKit.hpp"

constexpr GSResID MessageStrings = 130;
constexpr Int32   MessageCount = 72;
constexpr int     MessageRingSlots = 10;
constexpr int     MessageSlotSize = 255;

// Item n of the message table; the text stays valid for nine further calls
// (the ring has ten slots: the tenth call after overwrites it).
const char* GetResString (Int16 n);
GSErrCode   ReportText (const char* text);
void        ErrorAlert (const char* text, GSErrCode code);
const char* ApiErrorName (GSErrCode code);

// The memory ran out (the add-on's own or a host call's): message 17.
constexpr Int16 OutOfMemoryMessage = 17;
void ReportOutOfMemory (void);
// Message 17 when the host's error says the memory ran out; true then.
bool ReportIfOutOfMemory (GSErrCode err);
// Message 17 for running out of memory, else the given message.
const char* FailureText (GSErrCode err, Int16 message);

// Reads item 'index' of one of the add-on's string lists, the way this
// host version reads resources.
bool ReadOwnString (char* str, Int32 maxLen, GSResID resID, Int32 index);

#endif
