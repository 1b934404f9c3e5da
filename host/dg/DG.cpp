// The dialog manager's state and the add-on's calls. Everything lives in one
// store; dialogs are found by id on every call because a handler may close
// or open dialogs while DG is inside another call.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>

#include "DGInternal.hpp"

using DGTest::Action;
using DGTest::DialogState;
using DGTest::Entry;
using DGTest::ItemKind;
using DGTest::ItemState;

namespace {

// Ends the process, so a modal dialog left open when its script runs out stops the run at once
// unless SetFailureHook has put another hook in place.
void DefaultFailureHook (const char* message)
{
    std::fprintf (stderr, "DG failure: %s\n", message);
    std::abort ();
}

// One open dialog: 'state' is what OpenDialog and the closing snapshot hand to the host's side,
// and the other fields are DG's own bookkeeping.
struct Dialog {
    DialogState    state;
    DGDialCallBack handler = nullptr;
    DGUserData     userData = 0;
    GSResModule    iconModule = InvalidResModule;
    // Ids are free for reuse as soon as a dialog is closed, so code that must recognise the same
    // dialog after a handler has run keeps this number rather than the id.
    Int32          serial = 0;
    // Set before DG_MSG_CLOSE goes out; while it is set the dialog is still in the store, but no
    // further action is played on it and Close does nothing.
    bool           closing = false;
};

struct Store {
    // Held by pointer so that a Dialog keeps its address when a handler opens another one and the
    // vector grows; only closing the dialog itself, or Reset, ends its life.
    std::vector<std::unique_ptr<Dialog>>          open;
    // For each dialog id a queue of scripts; each modal run of that id takes one from the front.
    std::map<Int16, std::deque<std::vector<Action>>> scripts;
    // The final state of the most recently closed dialog of each id, which is also where RunModal
    // finds the result once the dialog itself is gone.
    std::map<Int16, DialogState>                  last;
    std::deque<Int16>                             alertAnswers;
    std::vector<DGTest::AlertRecord>              alerts;
    std::vector<DGTest::MessageRecord>            messages;
    std::vector<DGTest::Problem>                  problems;
    DGTest::FailureHook                           failureHook = DefaultFailureHook;
    Int32                                         nextSerial = 1;
};

// The store is built on first use, so calls made while other static objects are being set up
// already find it ready.
Store& S ()
{
    static Store store;
    return store;
}

// Only records the problem and never stops the caller; the failing call then returns a neutral
// value such as 0, null or an empty text, and a test reads the list through Problems.
void Report (const char* call, Int16 dialId, Int16 item, std::string detail)
{
    S ().problems.push_back ({ call, dialId, item, std::move (detail) });
}

// Also finds a dialog that is closing, so its handler can still read and write items while it
// handles DG_MSG_CLOSE.
Dialog* FindDialog (Int16 dialId)
{
    for (auto& d : S ().open)
        if (d->state.dialId == dialId)
            return d.get ();
    return nullptr;
}

// Null once that very dialog has been erased, even if its handler has meanwhile opened another
// with the same id.
Dialog* BySerial (Int32 serial)
{
    for (auto& d : S ().open)
        if (d->serial == serial)
            return d.get ();
    return nullptr;
}

const char* KindName (ItemKind kind)
{
    switch (kind) {
        case ItemKind::Button:      return "button";
        case ItemKind::Text:        return "text";
        case ItemKind::Edit:        return "edit";
        case ItemKind::IntEdit:     return "intedit";
        case ItemKind::RealEdit:    return "realedit";
        case ItemKind::CheckBox:    return "checkbox";
        case ItemKind::Radio:       return "radio";
        case ItemKind::Popup:       return "popup";
        case ItemKind::ListView:    return "listview";
        case ItemKind::List:        return "list";
        case ItemKind::UserControl: return "usercontrol";
        case ItemKind::Icon:        return "icon";
        case ItemKind::Picture:     return "picture";
        case ItemKind::Separator:   return "separator";
    }
    return "?";
}

bool IsContainer (ItemKind kind)
{
    return kind == ItemKind::Popup || kind == ItemKind::ListView || kind == ItemKind::List;
}

bool IsList (ItemKind kind)
{
    return kind == ItemKind::ListView || kind == ItemKind::List;
}

// Every item call passes through here, so an unknown dialog or item is reported under the name of
// the API function that was called. The pointer leads into the dialog's state and must not be kept
// past its closing.
ItemState* FindItem (const char* call, Int16 dialId, Int16 item)
{
    Dialog* d = FindDialog (dialId);
    if (d == nullptr) {
        Report (call, dialId, item, "no open dialog " + std::to_string (dialId));
        return nullptr;
    }
    auto it = d->state.items.find (item);
    if (it == d->state.items.end ()) {
        Report (call, dialId, item, "no item " + std::to_string (item));
        return nullptr;
    }
    return &it->second;
}

// Null has already been reported when this returns it, either by FindItem or as a wrong kind, so
// callers just return without reporting again.
ItemState* FindItemOf (const char* call, Int16 dialId, Int16 item, std::initializer_list<ItemKind> kinds)
{
    ItemState* it = FindItem (call, dialId, item);
    if (it == nullptr)
        return nullptr;
    for (ItemKind k : kinds)
        if (it->kind == k)
            return it;
    Report (call, dialId, item, std::string ("wrong kind of item: ") + KindName (it->kind));
    return nullptr;
}

// Drops the fraction towards zero (2.9 gives 2, -2.9 gives -2) and holds values beyond the range
// at its ends, because converting such a double directly is undefined in C++.
Int32 ToInt32 (double v)
{
    // Only NaN differs from itself; it would pass both range tests below and reach the cast.
    if (!(v == v))
        return 0;
    if (v >= double (std::numeric_limits<Int32>::max ()))
        return std::numeric_limits<Int32>::max ();
    if (v <= double (std::numeric_limits<Int32>::min ()))
        return std::numeric_limits<Int32>::min ();
    return Int32 (v);
}

// 'maxLen' counts the closing zero: with maxLen 4, "abcdef" comes out as "abc". With a null buffer
// or no room nothing is written, not even the zero.
void CopyOut (const GS::UniString& s, char* text, Int32 maxLen)
{
    if (text == nullptr || maxLen <= 0)
        return;
    std::string bytes = s.ToCStr (CC_Default);
    size_t n = bytes.size () < size_t (maxLen - 1) ? bytes.size () : size_t (maxLen - 1);
    std::memcpy (text, bytes.data (), n);
    text[n] = '\0';
}

// --- entries of pop-ups, lists and list views --------------------------

size_t TabCount (const ItemState& it)
{
    // A list that was never given tab data still has one column, so its texts are reached through
    // tab 1.
    return it.tabs.empty () ? 1 : it.tabs.size ();
}

std::string PosText (Int16 pos, const ItemState& it)
{
    return "position " + std::to_string (pos) + " out of range (" + std::to_string (it.entries.size ()) + " entries)";
}

// Index of an existing entry: 1..n, or -1 for the last.
bool EntryIndex (const char* call, Int16 dialId, Int16 item, const ItemState& it, Int16 pos, size_t& index)
{
    size_t n = it.entries.size ();
    // On an empty container -1 has no last entry to mean, so it falls through and is reported like
    // any other position out of range; so is 0, which DeleteEntry and SelectIn handle before they
    // come here.
    if (pos == -1 && n > 0) {
        index = n - 1;
        return true;
    }
    if (pos >= 1 && size_t (pos) <= n) {
        index = size_t (pos) - 1;
        return true;
    }
    Report (call, dialId, item, PosText (pos, it));
    return false;
}

// The pointer leads into the item's entries, so use it before anything is inserted or deleted
// there.
Entry* EntryAt (const char* call, Int16 dialId, Int16 item, ItemKind kind, Int16 pos)
{
    ItemState* it = FindItemOf (call, dialId, item, { kind });
    size_t index = 0;
    if (it == nullptr || !EntryIndex (call, dialId, item, *it, pos, index))
        return nullptr;
    return &it->entries[index];
}

// Accepts 1 to n + 1, putting the new entry before the one now at that position, or -1 to append.
void InsertEntry (const char* call, Int16 dialId, Int16 item, ItemKind kind, Int16 pos)
{
    ItemState* it = FindItemOf (call, dialId, item, { kind });
    if (it == nullptr)
        return;
    size_t n = it->entries.size ();
    size_t index = 0;
    // Here -1 means the place after the last entry, not the last entry as in EntryIndex: with
    // three entries, both -1 and 4 give index 3.
    if (pos == -1)
        index = n;
    else if (pos >= 1 && size_t (pos) <= n + 1)
        index = size_t (pos) - 1;
    else {
        Report (call, dialId, item, PosText (pos, *it));
        return;
    }
    Entry e;
    // A row of a tabbed list starts with one empty cell per column known now; CellAt adds more if
    // columns are set later.
    if (kind == ItemKind::List)
        e.cells.resize (TabCount (*it));
    it->entries.insert (it->entries.begin () + std::ptrdiff_t (index), e);
    // Keeps the same entry selected. 'selected' counts from 1 and 'index' from 0: with entry 2
    // selected, inserting at position 2 (index 1) moves the selection to 3, while inserting at
    // position 3 (index 2) leaves it at 2.
    if (it->selected > 0 && size_t (it->selected) > index)
        ++it->selected;
}

void DeleteEntry (const char* call, Int16 dialId, Int16 item, ItemKind kind, Int16 pos)
{
    ItemState* it = FindItemOf (call, dialId, item, { kind });
    if (it == nullptr)
        return;
    // Position 0 empties the whole container, and does so without a report even when it is empty
    // already.
    if (pos == 0) {
        it->entries.clear ();
        it->selected = 0;
        return;
    }
    size_t index = 0;
    if (!EntryIndex (call, dialId, item, *it, pos, index))
        return;
    it->entries.erase (it->entries.begin () + std::ptrdiff_t (index));
    // Deleting the selected entry leaves nothing selected, and deleting one before it moves the
    // selection up: with entry 3 selected, deleting position 1 makes it 2. A selection of 0 meets
    // neither test, since index + 1 is at least 1.
    if (size_t (it->selected) == index + 1)
        it->selected = 0;
    else if (size_t (it->selected) > index + 1)
        --it->selected;
}

// 0 deselects.
bool SelectIn (const char* call, Int16 dialId, Int16 item, ItemState& it, Int32 pos)
{
    if (pos == 0) {
        it.selected = 0;
        return true;
    }
    size_t index = 0;
    // The range is tested before the value is narrowed, since item values arrive here as Int32 and
    // a row such as 65537 must not wrap round to 1.
    if (pos < std::numeric_limits<Int16>::min () || pos > std::numeric_limits<Int16>::max () ||
        !EntryIndex (call, dialId, item, it, Int16 (pos), index))
        return false;
    // Stores the row number that was found, so a request for -1 on five entries is kept as 5.
    it.selected = Int16 (index + 1);
    return true;
}

void SelectEntry (const char* call, Int16 dialId, Int16 item, ItemKind kind, Int16 pos)
{
    if (ItemState* it = FindItemOf (call, dialId, item, { kind }))
        SelectIn (call, dialId, item, *it, pos);
}

// Counts a selection only if it lies beyond 'startIndex': with row 2 selected, 0 or 1 gives 2 and
// 2 gives 0. A result of 0 thus means nothing selected, nothing further on, or a failed lookup.
Int16 SelectedEntry (const char* call, Int16 dialId, Int16 item, ItemKind kind, Int16 startIndex)
{
    ItemState* it = FindItemOf (call, dialId, item, { kind });
    if (it == nullptr || it->selected <= startIndex)
        return 0;
    return it->selected;
}

Int16 EntryCount (const char* call, Int16 dialId, Int16 item, ItemKind kind)
{
    ItemState* it = FindItemOf (call, dialId, item, { kind });
    return it == nullptr ? 0 : Int16 (it->entries.size ());
}

// Both numbers count from 1, and -1 stands for the last row but not for the last tab.
DGTest::Cell* CellAt (const char* call, Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex)
{
    ItemState* it = FindItemOf (call, dialId, item, { ItemKind::List });
    size_t index = 0;
    if (it == nullptr || !EntryIndex (call, dialId, item, *it, listItem, index))
        return nullptr;
    size_t tabs = TabCount (*it);
    if (tabIndex < 1 || size_t (tabIndex) > tabs) {
        Report (call, dialId, item, "tab " + std::to_string (tabIndex) + " out of range (" + std::to_string (tabs) + " tabs)");
        return nullptr;
    }
    Entry& e = it->entries[index];
    // A row made before the tabs were set has fewer cells than columns. Inserted into a list
    // without tabs it has one cell; after three tabs are set, the first access widens it to three,
    // keeping the first.
    if (e.cells.size () < tabs)
        e.cells.resize (tabs);
    return &e.cells[size_t (tabIndex) - 1];
}

// Serves DG::Icon and DG::Image alike. It is a check only: callers have already stored the picture
// and keep it, and an empty one is accepted as no picture.
template <typename Picture>
void CheckKnown (const char* call, Int16 dialId, Int16 item, const Picture& p)
{
    if (!p.IsEmpty () && !p.IsKnown ())
        Report (call, dialId, item, "unknown icon id " + std::to_string (p.GetResourceId ()));
}

// Icons given by bare id are looked up in the icon module the dialog was opened with, not in the
// module active at the time of the call.
GSResModule IconModule (Int16 dialId)
{
    Dialog* d = FindDialog (dialId);
    return d != nullptr ? d->iconModule : InvalidResModule;
}

// --- values --------------------------------------------------------------

// Switches a radio on or off; on switches the rest of its group off.
void SetRadio (Dialog& d, Int16 item, bool on)
{
    // Callers have already found this item, so the lookup by index does not add a new one.
    ItemState& it = d.state.items[item];
    it.value = on ? 1.0 : 0.0;
    if (!on)
        return;
    // Only radios with the same group number in the same dialog are touched. Switching one off, by
    // contrast, returns above and may leave its group with none on.
    for (auto& other : d.state.items)
        if (other.first != item && other.second.kind == ItemKind::Radio && other.second.group == it.group)
            other.second.value = 0.0;
}

// What a value means depends on the kind: a row to select for pop-ups and lists (0 for none, -1
// for the last), on or off for a radio, and a number put through ConstrainValue for the rest. No
// message is sent and the modified flag stays as it is, unlike a user's change played by Apply.
bool SetValueOf (const char* call, Int16 dialId, Int16 item, double value)
{
    ItemState* it = FindItem (call, dialId, item);
    if (it == nullptr)
        return false;
    if (IsContainer (it->kind))
        return SelectIn (call, dialId, item, *it, ToInt32 (value));
    // The dialog cannot be missing here, because FindItem has just found an item in it.
    if (it->kind == ItemKind::Radio)
        SetRadio (*FindDialog (dialId), item, value != 0.0);
    else
        it->value = DGInternal::ConstrainValue (*it, value);
    return true;
}

// The first call for a side also switches that limit on; until then 'hasMin' or 'hasMax' tells
// that the number beside it is not in force.
void SetLimit (const char* call, Int16 dialId, Int16 item, double value, bool isMin)
{
    ItemState* it = FindItemOf (call, dialId, item, { ItemKind::IntEdit, ItemKind::RealEdit });
    if (it == nullptr)
        return;
    if (isMin) {
        it->hasMin = true;
        it->minValue = value;
    } else {
        it->hasMax = true;
        it->maxValue = value;
    }
    // The present value is put through the constraint again, since it may have been set before
    // this limit existed.
    it->value = DGInternal::ConstrainValue (*it, it->value);
}

// --- messages and closing ------------------------------------------------

Int16 Send (Dialog& d, Int16 message, Int16 item, DGMessageData msgData)
{
    // Everything needed later is copied out first, because the handler may close the dialog and so
    // destroy 'd'; nothing below the call may touch it.
    Int16 dialId = d.state.dialId;
    DGDialCallBack handler = d.handler;
    DGUserData userData = d.userData;
    std::vector<DGTest::MessageRecord>& log = S ().messages;
    // The record is added before the handler runs, so the log keeps the order of sending. Messages
    // sent from inside the handler land behind it: if this one is at 5, nested ones take 6 and 7,
    // and the result still goes into 5.
    size_t index = log.size ();
    log.push_back ({ dialId, message, item, 0, userData });
    Int16 result = handler != nullptr ? handler (message, dialId, item, userData, msgData) : Int16 (0);
    // The handler may have emptied the log, so the place is tested again before the result is
    // written.
    if (index < S ().messages.size ())
        S ().messages[index].result = result;
    return result;
}

// Tells the handler, keeps a snapshot for LastDialog, then destroys the dialog. The caller's
// reference is dead afterwards.
void Close (Dialog& d, Int16 result)
{
    // A handler that closes its palette while handling DG_MSG_CLOSE ends up here again; without
    // this test it would be sent the message over and over.
    if (d.closing)
        return;
    d.closing = true;
    d.state.result = result;
    Int32 serial = d.serial;
    // The result travels in the message's item argument. The dialog is still in the store at this
    // point, so the handler can read its items for the last time.
    Send (d, DG_MSG_CLOSE, result, 0);
    Store& s = S ();
    // The place is looked for only after the handler has run, since the handler may have opened or
    // closed other dialogs and shifted the positions.
    for (size_t i = 0; i < s.open.size (); ++i) {
        if (s.open[i]->serial != serial)
            continue;
        // Copied before the erase below, which frees the dialog. RunModal takes its return value
        // from this copy.
        DialogState snapshot = s.open[i]->state;
        snapshot.open = false;
        s.last[snapshot.dialId] = snapshot;
        s.open.erase (s.open.begin () + std::ptrdiff_t (i));
        return;
    }
}

// A click on an item that can close the dialog.
void ClosingClick (Dialog& d, Int16 item)
{
    // Kept because the handler may close the dialog itself during the click; it is then looked up
    // anew instead of using 'd'.
    Int32 serial = d.serial;
    Int16 result = Send (d, DG_MSG_CLICK, item, 0);
    Dialog* now = BySerial (serial);
    // A handler returns 0 to keep the dialog open; any other value closes it and becomes its
    // result.
    if (now != nullptr && !now->closing && result != 0)
        Close (*now, result);
}

// The handler gets a pointer to a local record that lives only for the duration of the call. Its
// return value is not used, so a click in a list never closes the dialog by its result.
void ListClick (Dialog& d, Int16 item, Int16 row, Int16 x, Int16 y)
{
    DGListClickData data = { row, x, y };
    Send (d, DG_MSG_CLICK, item, DGMessageData (&data));
}

// Returns false so that a caller can report and fail in one statement.
bool ScriptProblem (Int16 dialId, Int16 item, const std::string& detail)
{
    Report ("script", dialId, item, detail);
    return false;
}

// Plays one user action; false when the user could not have done it.
bool Apply (Dialog& d, const Action& a)
{
    Int16 dialId = d.state.dialId;
    // The two closing actions come before the item lookup because they name no item. HostClose
    // closes with result 0 without asking, while CloseBox is sent as a click that the handler can
    // refuse by returning 0.
    if (a.kind == Action::HostClose) {
        Close (d, 0);
        return true;
    }
    if (a.kind == Action::CloseBox) {
        ClosingClick (d, DG_CLOSEBOX);
        return true;
    }
    auto found = d.state.items.find (a.item);
    if (found == d.state.items.end ())
        return ScriptProblem (dialId, a.item, "no item " + std::to_string (a.item));
    ItemState& it = found->second;
    // Holds for every action on an item, Track included: a user cannot operate a disabled one.
    if (!it.enabled)
        return ScriptProblem (dialId, a.item, "item is disabled");
    auto wrongKind = [&] () { return ScriptProblem (dialId, a.item, std::string ("action does not fit a ") + KindName (it.kind)); };
    auto rowOutOfRange = [&] () {
        return ScriptProblem (dialId, a.item, "row " + std::to_string (a.row) + " out of range (" + std::to_string (it.entries.size ()) + " entries)");
    };
    // The flag is set before the message so that a handler asking DGModified already sees it.
    // After Send neither 'it' nor 'd' may be used, as the handler may have closed the dialog.
    auto change = [&] () {
        it.modified = true;
        Send (d, DG_MSG_CHANGE, a.item, 0);
        return true;
    };

    switch (a.kind) {
        case Action::SetValue:
            if (it.kind == ItemKind::Radio)
                SetRadio (d, a.item, a.value != 0.0);
            else if (it.kind == ItemKind::IntEdit || it.kind == ItemKind::RealEdit || it.kind == ItemKind::UserControl || it.kind == ItemKind::CheckBox)
                it.value = DGInternal::ConstrainValue (it, a.value);
            else
                return wrongKind ();
            return change ();
        case Action::SetText:
            if (it.kind != ItemKind::Edit)
                return wrongKind ();
            // Script texts are UTF-8, unlike the 8-bit texts of the char overloads, which go
            // through the default code page.
            it.text = GS::UniString (a.text.c_str (), CC_UTF8);
            return change ();
        case Action::SelectPopup:
        case Action::SelectListRow:
            // SelectPopup fits pop-ups only, SelectListRow both list views and tabbed lists.
            if (a.kind == Action::SelectPopup ? it.kind != ItemKind::Popup : !IsList (it.kind))
                return wrongKind ();
            // A list may be left with no selection (row 0), but a pop-up needs an entry. Negative
            // rows fail the first test, so the cast in the second sees none, and -1 does not mean
            // the last row here.
            if (a.row < (a.kind == Action::SelectPopup ? 1 : 0) || size_t (a.row) > it.entries.size ())
                return rowOutOfRange ();
            it.selected = a.row;
            return change ();
        case Action::Click:
            if (it.kind == ItemKind::CheckBox) {
                it.value = it.value != 0.0 ? 0.0 : 1.0;
                return change ();
            }
            if (it.kind == ItemKind::Radio) {
                // Clicking a radio that is already on changes nothing, so no message is sent and
                // the action still counts as done.
                if (it.value != 0.0)
                    return true;
                SetRadio (d, a.item, true);
                return change ();
            }
            // A plain click on a list reports the row already selected, or 0 if none is, at
            // position 0, 0. Items of the remaining kinds, such as buttons, may close the dialog
            // through the handler's answer.
            if (IsList (it.kind))
                ListClick (d, a.item, it.selected, 0, 0);
            else
                ClosingClick (d, a.item);
            return true;
        case Action::ListClick:
            if (!IsList (it.kind))
                return wrongKind ();
            // The row must exist, but the click does not select it; a script that wants it
            // selected plays SelectListRow first.
            if (a.row < 1 || size_t (a.row) > it.entries.size ())
                return rowOutOfRange ();
            ListClick (d, a.item, a.row, a.x, a.y);
            return true;
        case Action::Track:
            // Without a value the action only sends the tracking message and leaves the item and
            // its modified flag alone.
            if (a.hasValue) {
                if (it.kind == ItemKind::Radio)
                    SetRadio (d, a.item, a.value != 0.0);
                else
                    it.value = DGInternal::ConstrainValue (it, a.value);
                it.modified = true;
            }
            Send (d, DG_MSG_TRACK, a.item, 0);
            return true;
        // Both were dealt with before the switch; they stand here so that it names every kind of
        // action it can be given.
        case Action::CloseBox:
        case Action::HostClose:
            break;
    }
    return true;
}

bool HasResource (UInt32 type, Int16 id, GSResModule module)
{
    Int32 size = 0;
    return RSLoadResource (type, id, module, &size) != nullptr;
}

// Loads and checks the dialog and puts it in the store, but sends nothing: the callers send
// DG_MSG_INIT afterwards, when the handler's item calls can already find it. Null means a problem
// was reported and nothing was opened.
Dialog* Build (const char* call, GSResModule dialModule, Int16 resId, GSResModule iconModule,
               DGDialCallBack handler, DGUserData userData, bool modal)
{
    // The resource id doubles as the dialog's id, so only one dialog of each id can be open at a
    // time.
    if (FindDialog (resId) != nullptr) {
        Report (call, resId, 0, "dialog " + std::to_string (resId) + " is already open");
        return nullptr;
    }
    Int32 size = 0;
    const void* data = RSLoadResource (ResType ('D', 'L', 'O', 'G'), resId, dialModule, &size);
    if (data == nullptr || size < 0) {
        Report (call, resId, 0, "no 'DLOG' resource " + std::to_string (resId) + " in module " + std::to_string (dialModule));
        return nullptr;
    }
    auto d = std::make_unique<Dialog> ();
    std::string error;
    if (!DGInternal::ParseDialogResource (static_cast<const char*> (data), size_t (size), d->state, error)) {
        Report (call, resId, 0, "'DLOG' " + std::to_string (resId) + ": " + error);
        return nullptr;
    }
    // A palette's resource cannot be run as a modal dialog, nor a modal one's opened as a palette.
    if (d->state.modal != modal) {
        Report (call, resId, 0, std::string ("'DLOG' ") + std::to_string (resId) + " is a " + (d->state.modal ? "modal dialog" : "palette"));
        return nullptr;
    }
    // An icon or picture that cannot be found is reported, but the dialog opens all the same; the
    // other kinds have nothing to look up.
    for (auto& item : d->state.items) {
        const ItemState& it = item.second;
        bool known = it.kind == ItemKind::Icon ? DG::Icon (iconModule, it.resourceId).IsKnown ()
                   : it.kind == ItemKind::Picture ? DG::Image (iconModule, it.resourceId).IsKnown ()
                   : true;
        if (!known)
            Report (call, resId, item.first, "unknown icon id " + std::to_string (it.resourceId));
    }
    d->state.dialId = resId;
    d->state.open = true;
    d->handler = handler;
    d->userData = userData;
    d->iconModule = iconModule;
    d->serial = S ().nextSerial++;
    S ().open.push_back (std::move (d));
    // The pointer is good only until a handler runs, so both callers note the serial before they
    // send the first message.
    return S ().open.back ().get ();
}

// Plays a whole modal session inside one call: sends DG_MSG_INIT, then the queued script action by
// action, and returns the result once the dialog has closed.
Int16 RunModal (const char* call, GSResModule dialModule, Int16 resId, GSResModule iconModule, DGDialCallBack handler, DGUserData userData)
{
    Dialog* d = Build (call, dialModule, resId, iconModule, handler, userData, true);
    if (d == nullptr)
        return 0;
    // Taken off the queue before any handler runs, so a script queued for this id during the run
    // serves the next opening. With none queued the script is empty, and only the handler of
    // DG_MSG_INIT can close the dialog in time.
    std::vector<Action> script;
    auto queued = S ().scripts.find (resId);
    if (queued != S ().scripts.end () && !queued->second.empty ()) {
        script = std::move (queued->second.front ());
        queued->second.pop_front ();
    }
    Int32 serial = d->serial;
    Send (*d, DG_MSG_INIT, 0, 0);
    size_t next = 0;
    // The dialog is looked up again before each action, since the previous one may have closed it.
    // 'next' then tells how many were played: if the second of three closes the dialog, it stands
    // at 2 and one action is reported as left over.
    while ((d = BySerial (serial)) != nullptr && !d->closing && next < script.size ())
        Apply (*d, script[next++]);
    d = BySerial (serial);
    if (d != nullptr && !d->closing) {
        std::string message = "dialog " + std::to_string (resId) + " is still open when its script ran out (" +
                              std::to_string (script.size ()) + " actions)";
        Report ("failure", resId, 0, message);
        // Adds the dialog's texts and buttons to the problem just reported, which is still the
        // last in the list, before the hook gets a chance to end the process.
        S ().problems.back ().asks = DGTest::WhatItAsks (d->state);
        S ().failureHook (message.c_str ());
        // A hook that returns lets the run go on. The dialog is looked up once more, as the hook
        // may have closed it, and is otherwise closed with result 0.
        if ((d = BySerial (serial)) != nullptr)
            Close (*d, 0);
    } else if (next < script.size ()) {
        Report ("script", resId, 0, std::to_string (script.size () - next) + " actions left when the dialog closed");
    }
    // The dialog is gone by now, so the result comes from the snapshot Close left behind.
    auto last = S ().last.find (resId);
    return last != S ().last.end () ? last->second.result : Int16 (0);
}

// Returns the palette's id, or 0 if it could not be opened or was closed by its handler during
// DG_MSG_INIT. No queued script is used: a palette stays open and is played through
// RunPaletteActions.
Int16 OpenPalette (const char* call, GSResModule dialModule, Int16 resId, GSResModule iconModule, DGDialCallBack handler, DGUserData userData)
{
    Dialog* d = Build (call, dialModule, resId, iconModule, handler, userData, false);
    if (d == nullptr)
        return 0;
    Int32 serial = d->serial;
    Send (*d, DG_MSG_INIT, 0, 0);
    d = BySerial (serial);
    return d != nullptr && !d->closing ? resId : Int16 (0);
}

// 'texts' holds six entries in the order title, text, second text and the three buttons. Nothing
// is shown: the alert is recorded and answered from the queue.
Int16 Alert (Int16 alertType, const GS::UniString* texts, bool eightBit)
{
    Store& s = S ();
    // Without a queued answer the first button is taken; 'scripted' in the record tells such an
    // answer from a queued 1.
    Int16 answer = 1;
    bool scripted = !s.alertAnswers.empty ();
    if (scripted) {
        answer = s.alertAnswers.front ();
        s.alertAnswers.pop_front ();
    }
    DGTest::AlertRecord r;
    r.alertType = alertType;
    r.title = texts[0].ToUtf8 ();
    r.text = texts[1].ToUtf8 ();
    r.text2 = texts[2].ToUtf8 ();
    r.button1 = texts[3].ToUtf8 ();
    r.button2 = texts[4].ToUtf8 ();
    r.button3 = texts[5].ToUtf8 ();
    r.eightBit = eightBit;
    r.answer = answer;
    r.scripted = scripted;
    s.alerts.push_back (r);
    return answer;
}

GS::UniString From8Bit (const char* text)
{
    return GS::UniString (text, CC_Default);
}

}   // namespace

// --- icons and images ------------------------------------------------------

namespace DG {

Icon::Icon () : module (InvalidResModule), id (0), known (false) {}

// Whether the icon is known is settled once, here, and kept with it. Id 0 is never known.
Icon::Icon (GSResModule m, Int16 resId) :
    module (m),
    id (resId),
    // -3 and -4 are the host's tick-box states, 1 to 3 its alert icons.
    known (resId == -3 || resId == -4 || (resId >= 1 && resId <= 3) || (resId != 0 && HasResource (ResType ('I', 'C', 'O', 'N'), resId, m)))
{
}

Image::Image () : module (InvalidResModule), id (0), known (false) {}

// An image may come from either resource type, so an icon's id also serves. Unlike an icon it has
// no built-in ids: 2 is known only if the module has such a resource.
Image::Image (GSResModule m, Int16 resId) :
    module (m),
    id (resId),
    known (resId != 0 && (HasResource (ResType ('P', 'I', 'C', 'T'), resId, m) || HasResource (ResType ('I', 'C', 'O', 'N'), resId, m)))
{
}

}   // namespace DG

// --- dialogs -------------------------------------------------------------

Int16 DGModalDialog (GSResModule dialResModule, Int16 resId, GSResModule iconResModule, DGDialCallBack handler, DGUserData userData)
{
    return RunModal ("DGModalDialog", dialResModule, resId, iconResModule, handler, userData);
}

Int16 DGModalDialog (Int16 resId, DGDialCallBack handler, DGUserData userData)
{
    // The active module is read once and supplies both the dialog and its icons.
    GSResModule active = RSGetActiveModule ();
    return RunModal ("DGModalDialog", active, resId, active, handler, userData);
}

Int16 DGModelessInit (GSResModule dialResModule, Int16 resId, GSResModule iconResModule, DGDialCallBack handler, DGUserData userData, Int16 /*one*/)
{
    return OpenPalette ("DGModelessInit", dialResModule, resId, iconResModule, handler, userData);
}

Int16 DGModelessInit (Int16 resId, DGDialCallBack handler, DGUserData userData, Int16 /*one*/)
{
    GSResModule active = RSGetActiveModule ();
    return OpenPalette ("DGModelessInit", active, resId, active, handler, userData);
}

// For palettes only. The handler gets DG_MSG_CLOSE with 0 before the palette goes, and a modal
// dialog is refused with a report, as it ends through its handler's answer to a click.
void DGDestroyModelessDialog (Int16 dialId)
{
    Dialog* d = FindDialog (dialId);
    if (d == nullptr)
        Report ("DGDestroyModelessDialog", dialId, 0, "no open dialog " + std::to_string (dialId));
    else if (d->state.modal)
        Report ("DGDestroyModelessDialog", dialId, 0, "dialog is modal");
    else
        Close (*d, 0);
}

Int16 DGAlert (Int16 alertType, const GS::UniString& title, const GS::UniString& text, const GS::UniString& text2,
               const GS::UniString& button1, const GS::UniString& button2, const GS::UniString& button3)
{
    const GS::UniString texts[6] = { title, text, text2, button1, button2, button3 };
    return Alert (alertType, texts, false);
}

// Converts the texts from the default 8-bit code page; the record's 'eightBit' flag is what tells
// this overload from the other.
Int16 DGAlert (Int16 alertType, const char* title, const char* text, const char* text2,
               const char* button1, const char* button2, const char* button3)
{
    const GS::UniString texts[6] = { From8Bit (title), From8Bit (text), From8Bit (text2),
                                     From8Bit (button1), From8Bit (button2), From8Bit (button3) };
    return Alert (alertType, texts, true);
}

// --- items ---------------------------------------------------------------

void DGSetItemText (Int16 dialId, Int16 item, const GS::UniString& text)
{
    if (ItemState* it = FindItem ("DGSetItemText", dialId, item))
        it->text = text;
}

void DGSetItemText (Int16 dialId, Int16 item, const char* text)
{
    DGSetItemText (dialId, item, From8Bit (text));
}

// An empty text may mean an empty item or a failed lookup; only the latter adds a problem.
GS::UniString DGGetItemText (Int16 dialId, Int16 item)
{
    ItemState* it = FindItem ("DGGetItemText", dialId, item);
    return it != nullptr ? it->text : GS::UniString ();
}

void DGGetItemText (Int16 dialId, Int16 item, char* text, Int32 maxLen)
{
    CopyOut (DGGetItemText (dialId, item), text, maxLen);
}

void DGSetItemValLong (Int16 dialId, Int16 item, Int32 value)
{
    SetValueOf ("DGSetItemValLong", dialId, item, double (value));
}

Int32 DGGetItemValLong (Int16 dialId, Int16 item)
{
    ItemState* it = FindItem ("DGGetItemValLong", dialId, item);
    if (it == nullptr)
        return 0;
    // For pop-ups and lists the value is the selected row, 0 for none; any other number loses its
    // fraction, so 2.7 reads as 2.
    return IsContainer (it->kind) ? it->selected : ToInt32 (it->value);
}

void DGSetItemValDouble (Int16 dialId, Int16 item, double value)
{
    SetValueOf ("DGSetItemValDouble", dialId, item, value);
}

double DGGetItemValDouble (Int16 dialId, Int16 item)
{
    ItemState* it = FindItem ("DGGetItemValDouble", dialId, item);
    if (it == nullptr)
        return 0.0;
    return IsContainer (it->kind) ? double (it->selected) : it->value;
}

void DGSetItemMinDouble (Int16 dialId, Int16 item, double value) { SetLimit ("DGSetItemMinDouble", dialId, item, value, true); }
void DGSetItemMaxDouble (Int16 dialId, Int16 item, double value) { SetLimit ("DGSetItemMaxDouble", dialId, item, value, false); }
// Whole-number limits are kept as doubles in the same fields as the others, so either pair of
// calls replaces what the other set.
void DGSetItemMinLong (Int16 dialId, Int16 item, Int32 value)    { SetLimit ("DGSetItemMinLong", dialId, item, double (value), true); }
void DGSetItemMaxLong (Int16 dialId, Int16 item, Int32 value)    { SetLimit ("DGSetItemMaxLong", dialId, item, double (value), false); }

void DGEnableItem (Int16 dialId, Int16 item)
{
    if (ItemState* it = FindItem ("DGEnableItem", dialId, item))
        it->enabled = true;
}

void DGDisableItem (Int16 dialId, Int16 item)
{
    if (ItemState* it = FindItem ("DGDisableItem", dialId, item))
        it->enabled = false;
}

bool DGIsItemEnabled (Int16 dialId, Int16 item)
{
    ItemState* it = FindItem ("DGIsItemEnabled", dialId, item);
    return it != nullptr && it->enabled;
}

// Tells whether a user action has changed the item since the last reset; values and texts set
// through the DG calls do not raise the flag.
bool DGModified (Int16 dialId, Int16 item)
{
    ItemState* it = FindItem ("DGModified", dialId, item);
    return it != nullptr && it->modified;
}

void DGResetModified (Int16 dialId, Int16 item)
{
    if (ItemState* it = FindItem ("DGResetModified", dialId, item))
        it->modified = false;
}

// --- pop-ups -------------------------------------------------------------

void DGPopUpInsertItem (Int16 dialId, Int16 item, Int16 pos) { InsertEntry ("DGPopUpInsertItem", dialId, item, ItemKind::Popup, pos); }
// Position 0 removes every entry and -1 the last one.
void DGPopUpDeleteItem (Int16 dialId, Int16 item, Int16 pos) { DeleteEntry ("DGPopUpDeleteItem", dialId, item, ItemKind::Popup, pos); }

void DGPopUpSetItemText (Int16 dialId, Int16 item, Int16 pos, const GS::UniString& text)
{
    if (Entry* e = EntryAt ("DGPopUpSetItemText", dialId, item, ItemKind::Popup, pos))
        e->text = text;
}

void DGPopUpSetItemText (Int16 dialId, Int16 item, Int16 pos, const char* text)
{
    DGPopUpSetItemText (dialId, item, pos, From8Bit (text));
}

void DGPopUpSetItemIcon (Int16 dialId, Int16 item, Int16 pos, const DG::Icon& icon)
{
    // An unknown icon is reported after it has been stored, so the entry still shows which id was
    // asked for.
    if (Entry* e = EntryAt ("DGPopUpSetItemIcon", dialId, item, ItemKind::Popup, pos)) {
        e->icon = icon;
        CheckKnown ("DGPopUpSetItemIcon", dialId, item, icon);
    }
}

void DGPopUpSetItemIconId (Int16 dialId, Int16 item, Int16 pos, Int16 iconId)
{
    if (Entry* e = EntryAt ("DGPopUpSetItemIconId", dialId, item, ItemKind::Popup, pos)) {
        e->icon = DG::Icon (IconModule (dialId), iconId);
        CheckKnown ("DGPopUpSetItemIconId", dialId, item, e->icon);
    }
}

void DGPopUpSelectItem (Int16 dialId, Int16 item, Int16 pos) { SelectEntry ("DGPopUpSelectItem", dialId, item, ItemKind::Popup, pos); }
Int16 DGPopUpGetSelected (Int16 dialId, Int16 item) { return SelectedEntry ("DGPopUpGetSelected", dialId, item, ItemKind::Popup, 0); }

GS::UniString DGPopUpGetItemText (Int16 dialId, Int16 item, Int16 pos)
{
    Entry* e = EntryAt ("DGPopUpGetItemText", dialId, item, ItemKind::Popup, pos);
    return e != nullptr ? e->text : GS::UniString ();
}

void DGPopUpGetItemText (Int16 dialId, Int16 item, Int16 pos, char* text, Int32 maxLen)
{
    CopyOut (DGPopUpGetItemText (dialId, item, pos), text, maxLen);
}

Int16 DGPopUpGetItemCount (Int16 dialId, Int16 item) { return EntryCount ("DGPopUpGetItemCount", dialId, item, ItemKind::Popup); }

// --- list views ----------------------------------------------------------

void DGListViewInsertItem (Int16 dialId, Int16 item, Int16 pos) { InsertEntry ("DGListViewInsertItem", dialId, item, ItemKind::ListView, pos); }
void DGListViewDeleteItem (Int16 dialId, Int16 item, Int16 pos) { DeleteEntry ("DGListViewDeleteItem", dialId, item, ItemKind::ListView, pos); }

void DGListViewSetItemText (Int16 dialId, Int16 item, Int16 pos, const GS::UniString& text)
{
    if (Entry* e = EntryAt ("DGListViewSetItemText", dialId, item, ItemKind::ListView, pos))
        e->text = text;
}

void DGListViewSetItemText (Int16 dialId, Int16 item, Int16 pos, const char* text)
{
    DGListViewSetItemText (dialId, item, pos, From8Bit (text));
}

void DGListViewSetItemImage (Int16 dialId, Int16 item, Int16 pos, Int16 imageArg, const DG::Image& image)
{
    if (Entry* e = EntryAt ("DGListViewSetItemImage", dialId, item, ItemKind::ListView, pos)) {
        e->image = image;
        // Kept as given and not interpreted here, so a test can check what was passed.
        e->imageArg = imageArg;
        CheckKnown ("DGListViewSetItemImage", dialId, item, image);
    }
}

void DGListViewSetItemImageId (Int16 dialId, Int16 item, Int16 pos, Int16 imageArg, Int16 imageId)
{
    if (Entry* e = EntryAt ("DGListViewSetItemImageId", dialId, item, ItemKind::ListView, pos)) {
        e->image = DG::Image (IconModule (dialId), imageId);
        e->imageArg = imageArg;
        CheckKnown ("DGListViewSetItemImageId", dialId, item, e->image);
    }
}

void DGListViewSelectItem (Int16 dialId, Int16 item, Int16 pos) { SelectEntry ("DGListViewSelectItem", dialId, item, ItemKind::ListView, pos); }

Int16 DGListViewGetSelected (Int16 dialId, Int16 item, Int16 startIndex)
{
    return SelectedEntry ("DGListViewGetSelected", dialId, item, ItemKind::ListView, startIndex);
}

GS::UniString DGListViewGetItemText (Int16 dialId, Int16 item, Int16 pos)
{
    Entry* e = EntryAt ("DGListViewGetItemText", dialId, item, ItemKind::ListView, pos);
    return e != nullptr ? e->text : GS::UniString ();
}

void DGListViewGetItemText (Int16 dialId, Int16 item, Int16 pos, char* text, Int32 maxLen)
{
    CopyOut (DGListViewGetItemText (dialId, item, pos), text, maxLen);
}

Int16 DGListViewGetItemCount (Int16 dialId, Int16 item) { return EntryCount ("DGListViewGetItemCount", dialId, item, ItemKind::ListView); }

// --- lists with tabs -----------------------------------------------------

void DGListInsertItem (Int16 dialId, Int16 item, Int16 pos) { InsertEntry ("DGListInsertItem", dialId, item, ItemKind::List, pos); }
void DGListDeleteItem (Int16 dialId, Int16 item, Int16 pos) { DeleteEntry ("DGListDeleteItem", dialId, item, ItemKind::List, pos); }

void DGListSetItemHeight (Int16 dialId, Int16 item, Int16 height)
{
    if (ItemState* it = FindItemOf ("DGListSetItemHeight", dialId, item, { ItemKind::List }))
        it->rowHeight = height;
}

void DGListSetTabData (Int16 dialId, Int16 item, Int16 nTabs, const DGTabData* tabs)
{
    ItemState* it = FindItemOf ("DGListSetTabData", dialId, item, { ItemKind::List });
    if (it == nullptr)
        return;
    // A null pointer is accepted only together with a count of 0, which takes the list back to a
    // single column.
    if (nTabs < 0 || (nTabs > 0 && tabs == nullptr)) {
        Report ("DGListSetTabData", dialId, item, "bad tab data (" + std::to_string (nTabs) + " tabs)");
        return;
    }
    // The tab data is copied, so the caller's array may go afterwards. Existing rows are not
    // touched here; CellAt widens each one when it is next used.
    it->tabs.assign (tabs, tabs + nTabs);
}

Int16 DGListGetItemWidth (Int16 dialId, Int16 item)
{
    // Room for the vertical scroll bar.
    constexpr Int16 ScrollBarWidth = 16;
    ItemState* it = FindItemOf ("DGListGetItemWidth", dialId, item, { ItemKind::List });
    // Holds the result at 0 for an item no wider than the scroll bar; an item 200 wide gives 184.
    if (it == nullptr || it->width <= ScrollBarWidth)
        return 0;
    return Int16 (it->width - ScrollBarWidth);
}

void DGListSetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const GS::UniString& text)
{
    if (DGTest::Cell* c = CellAt ("DGListSetTabItemText", dialId, item, listItem, tabIndex))
        c->text = text;
}

void DGListSetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const char* text)
{
    DGListSetTabItemText (dialId, item, listItem, tabIndex, From8Bit (text));
}

GS::UniString DGListGetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex)
{
    DGTest::Cell* c = CellAt ("DGListGetTabItemText", dialId, item, listItem, tabIndex);
    return c != nullptr ? c->text : GS::UniString ();
}

void DGListSetTabItemIcon (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const DG::Icon& icon)
{
    if (DGTest::Cell* c = CellAt ("DGListSetTabItemIcon", dialId, item, listItem, tabIndex)) {
        c->icon = icon;
        CheckKnown ("DGListSetTabItemIcon", dialId, item, icon);
    }
}

// Returns an empty icon when the row or tab does not exist, so a caller need not test for failure
// first.
DG::Icon DGListGetTabItemIcon (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex)
{
    DGTest::Cell* c = CellAt ("DGListGetTabItemIcon", dialId, item, listItem, tabIndex);
    return c != nullptr ? c->icon : DG::Icon ();
}

void DGListSetTabItemIconId (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, Int16 iconId)
{
    if (DGTest::Cell* c = CellAt ("DGListSetTabItemIconId", dialId, item, listItem, tabIndex)) {
        c->icon = DG::Icon (IconModule (dialId), iconId);
        CheckKnown ("DGListSetTabItemIconId", dialId, item, c->icon);
    }
}

Int16 DGListGetTabItemIconId (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex)
{
    DGTest::Cell* c = CellAt ("DGListGetTabItemIconId", dialId, item, listItem, tabIndex);
    return c != nullptr ? c->icon.GetResourceId () : Int16 (0);
}

void DGListSelectItem (Int16 dialId, Int16 item, Int16 pos) { SelectEntry ("DGListSelectItem", dialId, item, ItemKind::List, pos); }

Int16 DGListGetSelected (Int16 dialId, Int16 item, Int16 startIndex)
{
    return SelectedEntry ("DGListGetSelected", dialId, item, ItemKind::List, startIndex);
}

Int16 DGListGetItemCount (Int16 dialId, Int16 item) { return EntryCount ("DGListGetItemCount", dialId, item, ItemKind::List); }

// --- the host's side -----------------------------------------------------

namespace DGTest {

// Each call adds the script for one more run: after two calls for the same id, the first opening
// plays the first list and the second opening the second.
void QueueDialog (Int16 dialId, std::vector<Action> actions)
{
    S ().scripts[dialId].push_back (std::move (actions));
}

// Lets a test see whether every script it queued was used; 0 as well for an id that never had one.
Int32 PendingScriptCount (Int16 dialId)
{
    auto it = S ().scripts.find (dialId);
    return it == S ().scripts.end () ? 0 : Int32 (it->second.size ());
}

// Plays actions on an open palette, which stays open afterwards unless one of them closes it. True
// only if every action was played and fitted its item.
bool RunPaletteActions (Int16 dialId, std::vector<Action> actions)
{
    Dialog* d = FindDialog (dialId);
    if (d == nullptr || d->state.modal || d->closing)
        return ScriptProblem (dialId, 0, "no open palette " + std::to_string (dialId));
    Int32 serial = d->serial;
    bool delivered = true;
    for (size_t i = 0; i < actions.size (); ++i) {
        d = BySerial (serial);
        // Tested before each action, so a palette closed by the last one is no problem, while one
        // closed by the first of three is reported with two left.
        if (d == nullptr || d->closing)
            return ScriptProblem (dialId, 0, std::to_string (actions.size () - i) + " actions left when the palette closed");
        // An action that does not fit is noted and the rest are still played, so one run can
        // report several problems.
        if (!Apply (*d, actions[i]))
            delivered = false;
    }
    return delivered;
}

// Closes as the host would, with result 0 and without a click the handler could refuse. False if
// no such palette is open.
bool ClosePalette (Int16 dialId)
{
    return RunPaletteActions (dialId, { HostClose () });
}

bool IsDialogOpen (Int16 dialId)
{
    return FindDialog (dialId) != nullptr;
}

// Points at the live state, so it follows later changes, and must not be used once the dialog has
// closed; LastDialog has the state after that.
const DialogState* OpenDialog (Int16 dialId)
{
    Dialog* d = FindDialog (dialId);
    return d != nullptr ? &d->state : nullptr;
}

// The next closing of a dialog with this id overwrites the same snapshot, so copy it to compare
// two runs.
const DialogState* LastDialog (Int16 dialId)
{
    auto it = S ().last.find (dialId);
    return it != S ().last.end () ? &it->second : nullptr;
}

// As a script error names what the dialog asked of the user.
std::string WhatItAsks (const DialogState& state)
{
    // A dialog titled Save with the text "Keep it?" and two buttons reads: "Save": "Keep it?"
    // [Yes] [No]. Texts of nothing but blanks are left out, and both sorts follow the order of the
    // items.
    std::string texts, buttons;
    for (const auto& item : state.items) {
        std::string text = item.second.text.ToUtf8 ();
        if (item.second.kind == ItemKind::Text && text.find_first_not_of (" \t\r\n") != std::string::npos)
            texts += " \"" + text + "\"";
        else if (item.second.kind == ItemKind::Button)
            buttons += " [" + text + "]";
    }
    return "\"" + state.title.ToUtf8 () + "\":" + texts + buttons;
}

// Sets a value from the host's side under the same rules as the add-on's own calls, sending no
// message; to act as the user and have the handler told, play a SetValue action.
bool HostSetItemValue (Int16 dialId, Int16 item, double value)
{
    return SetValueOf ("HostSetItemValue", dialId, item, value);
}

bool BindUserControl (Int16 dialId, Int16 item, Int32 controlType)
{
    ItemState* it = FindItemOf ("BindUserControl", dialId, item, { ItemKind::UserControl });
    if (it == nullptr)
        return false;
    it->binding = controlType;
    return true;
}

void QueueAlertAnswer (Int16 button)
{
    S ().alertAnswers.push_back (button);
}

std::size_t PendingAlertAnswers ()
{
    return S ().alertAnswers.size ();
}

// Refers to the live list, which grows with each alert and is emptied by ClearAlerts, ClearLogs
// and Reset.
const std::vector<AlertRecord>& Alerts ()
{
    return S ().alerts;
}

void ClearAlerts ()
{
    S ().alerts.clear ();
}

const std::vector<MessageRecord>& Messages ()
{
    return S ().messages;
}

const std::vector<Problem>& Problems ()
{
    return S ().problems;
}

// Empties only the three records of what happened; open dialogs, queued scripts and answers, and
// the snapshots of closed dialogs stay.
void ClearLogs ()
{
    S ().messages.clear ();
    S ().problems.clear ();
    S ().alerts.clear ();
}

FailureHook SetFailureHook (FailureHook hook)
{
    FailureHook previous = S ().failureHook;
    // Null brings back the default hook, so the store never holds a null one and RunModal can call
    // it untested. The previous hook is returned for the caller to restore.
    S ().failureHook = hook != nullptr ? hook : DefaultFailureHook;
    return previous;
}

void Reset ()
{
    // Drops everything, queued scripts and answers included, and brings back the default failure
    // hook. Dialogs still open vanish without DG_MSG_CLOSE and leave no snapshot, and serials
    // start from 1 again.
    S () = Store ();
}

}   // namespace DGTest
