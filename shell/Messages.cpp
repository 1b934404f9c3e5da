/*
 * Fetches the add-on's texts from its string resources and passes them to the host's report and
 * alert calls. Texts are lent out from a ring of static slots, so a caller can hold several at
 * once and frees none. The reporting functions build on this: they choose a message number, fetch
 * its text and hand it on. The ring, its index and the error-name buffer are shared by all callers
 * without a lock.
 */
#include "Messages.hpp"

#include "DialogText.hpp"
#include "TextCopy.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

char  MessageRing[MessageRingSlots][MessageSlotSize];
// Advanced before each read, so the first call fills slot 1 and slot 0 is used only after slot 9.
Int16 RingIndex = 0;
char  ApiErrorText[64];

}   // namespace

bool ReadOwnString (char* str, Int32 maxLen, GSResID resID, Int32 index)
{
#if SDV_HOST_VERSION >= 18
    return ReadResourceString (str, maxLen, resID, index, OwnResourceModule ());
#else
    // The add-on's module is active only during the read; the previous one is put back whether or
    // not the string was found.
    GSResModule previous = RSSetActiveModule (OwnResourceModule ());
#  if SDV_HOST_VERSION == 15
    bool found = RSGetIndString (str, maxLen, resID, index, RSGetActiveModule ());
#  else
    bool found = ReadResourceString (str, maxLen, resID, index);
#  endif
    RSSetActiveModule (previous);
    return found;
#endif
}

const char* GetResString (Int16 n)
{
    ++RingIndex;
    if (RingIndex >= MessageRingSlots)
        RingIndex = 0;
    char* slot = MessageRing[RingIndex];
    if (!ReadOwnString (slot, MessageSlotSize, MessageStrings, n)) {
        char failure[256];
        std::snprintf (failure, sizeof failure, "Error getting resource string: resInd:%i, strInd:%i (retI:%i)!",
                       int (MessageStrings), int (n), int (RingIndex));
        // The failure text goes into the slot itself, so the caller gets a printable message and
        // not the slot's older text.
        CopyText (slot, MessageSlotSize, failure);
    }
    return slot;
}

GSErrCode ReportText (const char* text)
{
    char buffer[512];
    CopyText (buffer, sizeof buffer, text);
    return HostReportText (buffer, true);
}

void ErrorAlert (const char* text, GSErrCode code)
{
    const char* message = text != nullptr ? text : "";
    char alertText[512];
    if (code <= 0) {
        if (std::snprintf (alertText, sizeof alertText, "\n%s: %i %s", message, int (code), ApiErrorName (code)) < 0)
            alertText[0] = 0;
    } else {
        char osError[300];
        std::snprintf (osError, sizeof osError, "Operating system error: %s\n", std::strerror (errno));
        if (std::snprintf (alertText, sizeof alertText, "%s: %i %s", message, int (code), osError) < 0)
            alertText[0] = 0;
    }
    const char* okText = GetResString (4);
    const char* title = GetResString (2);
    Alert8 (-1, title, alertText, okText, nullptr, nullptr);
}

void ReportOutOfMemory (void)
{
    ReportText (GetResString (OutOfMemoryMessage));
}

bool ReportIfOutOfMemory (GSErrCode err)
{
    if (err != APIERR_MEMFULL)
        return false;
    ReportOutOfMemory ();
    return true;
}

const char* FailureText (GSErrCode err, Int16 message)
{
    return GetResString (err == APIERR_MEMFULL ? OutOfMemoryMessage : message);
}

const char* ApiErrorName (GSErrCode code)
{
    const char* name = "???";
    for (const ApiErrorNameEntry& e : ApiErrorNames) {
        if (e.code == code) {
            name = e.name;
            break;
        }
    }
    // Each call overwrites this one buffer, so a name must be used before the next lookup.
    CopyText (ApiErrorText, sizeof ApiErrorText, name);
    return ApiErrorText;
}
