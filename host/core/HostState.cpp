#include "Host.hpp"

#include "DGTest.hpp"
#include "HostSession.hpp"
#include "HostInput.hpp"
#include "HostTable.hpp"
#include "LibraryParts.hpp"

#include <algorithm>
#include <cstdio>

namespace Host {

namespace {

// The context the host hands to the add-on: any distinct address will do.
int ContextToken = 0;

}   // namespace

State& St ()
{
    static State s;
    return s;
}

void Reset ()
{
    St () = State ();
    DGTest::Reset ();
    ClearLibParts ();
    ResetSession ();
    HostInput::Reset ();
    Clear3DModel ();
}

HostContextPtr Context ()
{
    return &ContextToken;
}

std::string SelectorText (Int32 selector)
{
    if (selector == 0)
        return std::string ();
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = char ((UInt32 (selector) >> shift) & 0xFF);
        s.push_back (c >= 32 && c < 127 ? c : '?');
    }
    return s;
}

void FailOn (const std::string& operation, int nth, GSErrCode code)
{
    St ().faults.push_back (Fault { operation, nth, code });
}

void LeaveSlotEmpty (const std::string& operation)
{
    St ().emptySlots.push_back (operation);
}

GSErrCode Enter (const char* operation, HostContextPtr ctx, Int32 selector, bool needsContext)
{
    State& s = St ();
    std::string sel = SelectorText (selector);
    bool contextOk = needsContext ? ctx == Context () : true;
    // Logged before the checks, so that refused calls are in the log too and the record stands
    // where Answering expects it.
    s.calls.push_back (CallRecord { operation, sel, contextOk });
    if (!contextOk) {
        s.errors.push_back (std::string (operation) + ": called without the host context");
        return APIERR_NOTINIT;
    }
    std::string withSel = sel.empty () ? std::string (operation) : std::string (operation) + ":" + sel;
    for (auto it = s.faults.begin (); it != s.faults.end (); ++it) {
        if (it->operation != operation && it->operation != withSel)
            continue;
        // Counts down over matching calls: with nth 2 the first match leaves 1 and passes, the
        // second reaches 0 and fails, once. A call refused for its context is not counted.
        if (--it->nth == 0) {
            GSErrCode code = it->code;
            s.faults.erase (it);
            return code;
        }
    }
    return NoError;
}

void NoteAnswer (size_t record, GSErrCode answer)
{
    std::vector<CallRecord>& calls = St ().calls;
    // The log may have been emptied during the call, by Reset for one; the answer is then dropped.
    if (record < calls.size ())
        calls[record].answer = answer;
}

std::string ErrorText (GSErrCode code)
{
    for (const ApiErrorNameEntry& e : ApiErrorNames)
        if (e.code == code)
            return e.name;
    char hex[16];
    // The cast makes a negative code eight hex digits: -1 reads 0xFFFFFFFF.
    std::snprintf (hex, sizeof hex, "0x%08X", unsigned (UInt32 (code)));
    return hex;
}

int CallCount (const std::string& operation, const std::string& selector)
{
    const auto& calls = St ().calls;
    return int (std::count_if (calls.begin (), calls.end (), [&] (const CallRecord& c) {
        return c.operation == operation && (selector.empty () || c.selector == selector);
    }));
}

GSErrCode RunMenuCommand (Int16 menuStrResID, Int16 itemIndex)
{
    auto it = St ().menuHandlers.find (menuStrResID);
    if (it == St ().menuHandlers.end () || it->second == nullptr)
        return APIERR_GENERAL;
    MenuParams params = {};
    params.menuResID = menuStrResID;
    params.itemIndex = itemIndex;
    return it->second (&params);
}

}   // namespace Host
