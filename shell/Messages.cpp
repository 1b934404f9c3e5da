#include "Messages.hpp"

#include "DialogText.hpp"
#include "TextCopy.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

char  MessageRing[MessageRingSlots][MessageSlotSize];
Int16 RingIndex = 0;
char  ApiErrorText[64];

struct ErrorName {
    GSErrCode   code;
    const char* name;
};

const ErrorName ErrorNames[] = {
    { GSErrCode (0x81060001u), "APIERR_GENERAL" },
    { GSErrCode (0x81060002u), "APIERR_MEMFULL" },
    { GSErrCode (0x81060003u), "APIERR_CANCEL" },
    { GSErrCode (0x81060065u), "APIERR_BADID" },
    { GSErrCode (0x81060066u), "APIERR_BADINDEX" },
    { GSErrCode (0x81060067u), "APIERR_BADNAME" },
    { GSErrCode (0x81060068u), "APIERR_BADPARS" },
    { GSErrCode (0x81060069u), "APIERR_BADPOLY" },
    { GSErrCode (0x8106006Au), "APIERR_BADDATABASE" },
    { GSErrCode (0x8106006Bu), "APIERR_BADWINDOW" },
    { GSErrCode (0x8106006Cu), "APIERR_BADKEYCODE" },
    { GSErrCode (0x8106006Eu), "APIERR_BADPLANE" },
    { GSErrCode (0x8106006Fu), "APIERR_BADUSERID" },
    { GSErrCode (0x810600C9u), "APIERR_NO3D" },
    { GSErrCode (0x810600CAu), "APIERR_NOMORE" },
    { GSErrCode (0x810600CBu), "APIERR_NOPLAN" },
    { GSErrCode (0x810600CCu), "APIERR_NOLIB" },
    { GSErrCode (0x810600CDu), "APIERR_NOLIBSECT" },
    { GSErrCode (0x810600CEu), "APIERR_NOSEL" },
    { GSErrCode (0x810600CFu), "APIERR_NOTEDITABLE" },
    { GSErrCode (0x810600DCu), "APIERR_NOUSERDATA" },
    { GSErrCode (0x810600DDu), "APIERR_MOREUSER" },
    { GSErrCode (0x810600E0u), "APIERR_WINDEXIST" },
    { GSErrCode (0x810600E1u), "APIERR_WINDNOTEXIST" },
    { GSErrCode (0x8106012Du), "APIERR_ATTREXIST" },
    { GSErrCode (0x8106012Eu), "APIERR_DELETED" },
    { GSErrCode (0x8106012Fu), "APIERR_LOCKEDLAY" },
    { GSErrCode (0x81060130u), "APIERR_HIDDENLAY" },
    { GSErrCode (0x81060132u), "APIERR_NOTMINE" },
    { GSErrCode (0x81060191u), "APIERR_MODULNOTINSTALLED" },
    { GSErrCode (0x81060193u), "APIERR_MODULCMDNOTSUPPORTED" },
    { GSErrCode (0x81060194u), "APIERR_MODULCMDVERSNOTSUPPORTED" },
    { GSErrCode (0x81060385u), "APIERR_NOTINIT" },
    { GSErrCode (0x81060386u), "APIERR_NESTING" },
    { GSErrCode (0x81060387u), "APIERR_NOTSUPPORTED" },
    { GSErrCode (0x81060388u), "APIERR_REFUSEDCMD" },
    { GSErrCode (0x81060389u), "APIERR_REFUSEDPAR" },};

}   // namespace

bool ReadOwnString (char* str, Int32 maxLen, GSResID resID, Int32 index)
{
#if SDV_HOST_VERSION >= 18
    return ReadResourceString (str, maxLen, resID, index, OwnResourceModule ());
#else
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
    for (const ErrorName& e : ErrorNames) {
        if (e.code == code) {
            name = e.name;
            break;
        }
    }
    CopyText (ApiErrorText, sizeof ApiErrorText, name);
    return ApiErrorText;
}
