// DGTest: the host's side of the dialog manager. The stand-in host, the
// tests and the front end play the user's part through scripts and read
// back what dialogs showed. The add-on never calls these.
//
// Scripts: each DGModalDialog of an id takes the oldest script queued for
// that id and plays it after INIT. A modal dialog still open when its
// script runs out (or that found none) is a script error: a "failure"
// problem records what the dialog asks, the failure hook is called, then
// the dialog closes with result 0 (DG_MSG_CLOSE with item 0). Palettes take no
// queued script: they stay open until DGDestroyModelessDialog, or an action
// played through RunPaletteActions or ClosePalette, closes them. An action
// the user could not do (unknown or disabled item, row out of range, wrong
// kind of item) is skipped and recorded as a problem with call "script".
//
// What each action does, in order:
//   SetValue      number edit, user control, check box or radio: value set
//                 (kept in range), modified, DG_MSG_CHANGE.
//   SetText       text edit: text set, modified, DG_MSG_CHANGE.
//   SelectPopup   pop-up entry (from 1) selected, modified, DG_MSG_CHANGE.
//   SelectListRow list or list view row (0: none) selected, modified,
//                 DG_MSG_CHANGE. The user's selection sends no click.
//   Click         check box: toggled; radio: switched on (the others of its
//                 group off); both then modified and DG_MSG_CHANGE, no
//                 click, nothing when the radio was already on. List or list
//                 view: DG_MSG_CLICK with DGListClickData on its selected
//                 row (0 when none) at 0, 0, as ListClick. Any other item:
//                 DG_MSG_CLICK, closing on a non-zero result.
//   ListClick     DG_MSG_CLICK with DGListClickData {row, x, y} on an
//                 existing row; never closes, selects nothing.
//   Track         value set first when hasValue (modified), DG_MSG_TRACK.
//   CloseBox      DG_MSG_CLICK on DG_CLOSEBOX (-1), closing on a non-zero
//                 result like any click.
//   HostClose     the host closes the window: DG_MSG_CLOSE with item 0,
//                 result 0.
#ifndef DGTEST_HPP
#define DGTEST_HPP

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DG.hpp"

namespace DGTest {

enum class ItemKind : Int16 {
    Button, Text, Edit, IntEdit, RealEdit, CheckBox, Radio, Popup,
    ListView, List, UserControl, Icon, Picture, Separator
};

enum class UserControlType : Int16 { None, Pen, Layer };

struct Cell {
    GS::UniString text;
    DG::Icon      icon;
};

// An entry of a pop-up (text, icon), a row of a list view (text, image,
// image argument) or a row of a list (one cell per tab).
struct Entry {
    GS::UniString     text;
    DG::Icon          icon;
    DG::Image         image;
    Int16             imageArg = 0;
    std::vector<Cell> cells;
};

struct ItemState {
    ItemKind      kind = ItemKind::Text;
    Int16         x = 0, y = 0, width = 0, height = 0;
    GS::UniString text;
    double        value = 0.0;
    bool          enabled = true;
    bool          modified = false;
    bool          hasMin = false, hasMax = false;
    double        minValue = 0.0, maxValue = 0.0;
    Int16         group = 0;                 // radio buttons
    UserControlType userControl = UserControlType::None;
    Int32         binding = -1;              // host control type bound, -1 none
    Int16         resourceId = 0;            // icon and picture items
    std::vector<Entry> entries;              // pop-ups, lists, list views
    Int16         selected = 0;
    std::vector<DGTabData> tabs;
    Int16         rowHeight = 0;
};

struct DialogState {
    Int16         dialId = 0;
    bool          modal = true;
    bool          open = false;
    Int16         result = 0;
    GS::UniString title;
    Int16         width = 0, height = 0;
    std::map<Int16, ItemState> items;

    const ItemState* Item (Int16 item) const
    {
        auto it = items.find (item);
        return it == items.end () ? nullptr : &it->second;
    }
};

struct Action {
    enum Kind { SetValue, SetText, SelectPopup, SelectListRow, Click, ListClick, Track, CloseBox, HostClose } kind = Click;
    Int16       item = 0;
    double      value = 0.0;
    bool        hasValue = false;           // Track only
    std::string text;                       // UTF-8
    Int16       row = 0, x = 0, y = 0;
};

inline Action SetValue (Int16 item, double value)  { Action a; a.kind = Action::SetValue; a.item = item; a.value = value; return a; }
inline Action SetText (Int16 item, std::string t)  { Action a; a.kind = Action::SetText; a.item = item; a.text = std::move (t); return a; }
inline Action SelectPopup (Int16 item, Int16 pos)  { Action a; a.kind = Action::SelectPopup; a.item = item; a.row = pos; return a; }
inline Action SelectListRow (Int16 item, Int16 r)  { Action a; a.kind = Action::SelectListRow; a.item = item; a.row = r; return a; }
inline Action Click (Int16 item)                   { Action a; a.kind = Action::Click; a.item = item; return a; }
inline Action ListClick (Int16 item, Int16 row, Int16 x, Int16 y) { Action a; a.kind = Action::ListClick; a.item = item; a.row = row; a.x = x; a.y = y; return a; }
inline Action Track (Int16 item)                   { Action a; a.kind = Action::Track; a.item = item; return a; }
inline Action Track (Int16 item, double value)     { Action a = Track (item); a.value = value; a.hasValue = true; return a; }
inline Action CloseBox ()                          { Action a; a.kind = Action::CloseBox; a.item = DG_CLOSEBOX; return a; }
inline Action HostClose ()                         { Action a; a.kind = Action::HostClose; return a; }

struct AlertRecord {
    Int16       alertType = 0;
    std::string title, text, text2, button1, button2, button3;   // UTF-8
    bool        eightBit = false;           // came through the 8-bit form
    Int16       answer = 0;
    bool        scripted = false;           // the answer came from the queue
};

// One call of a dialog handler, with what it returned.
struct MessageRecord {
    Int16      dialId;
    Int16      message;
    Int16      item;
    Int16      result;
    DGUserData userData;     // as the dialog was opened with
};

// A misuse of DG or a script error. 'call' is the DG or DGTest function,
// "script" for actions, "failure" for what went to the failure hook.
struct Problem {
    std::string call;
    Int16       dialId;
    Int16       item;
    std::string detail;
    // "failure" of a modal dialog its script left open: what the dialog
    // showed then, as WhatItAsks gives it.
    std::string asks = {};
};

typedef void (*FailureHook) (const char* message);

// Queues one script for the next not yet scripted opening of the dialog.
DG_DLL void  QueueDialog (Int16 dialId, std::vector<Action> actions);
inline void  QueueActions (Int16 dialId, std::vector<Action> actions) { QueueDialog (dialId, std::move (actions)); }
DG_DLL Int32 PendingScriptCount (Int16 dialId);

// Plays actions on an open palette; false when it is not open or an action
// was skipped or found the palette closed already.
DG_DLL bool RunPaletteActions (Int16 dialId, std::vector<Action> actions);
// The host closes the palette (HostClose); false when it is not open.
DG_DLL bool ClosePalette (Int16 dialId);
DG_DLL bool IsDialogOpen (Int16 dialId);

// The live state of an open dialog, valid until the next DG call; and the
// state of the dialog's last closing, taken after its DG_MSG_CLOSE.
DG_DLL const DialogState* OpenDialog (Int16 dialId);
DG_DLL const DialogState* LastDialog (Int16 dialId);
// A dialog's title in quotes and a colon, each text item that is not blank
// in quotes, then its buttons in brackets, each in item order (UTF-8).
DG_DLL std::string WhatItAsks (const DialogState& state);

// Host-side value of an item (as a bound pen or layer control sets it):
// no message, not marked modified. False when there is no such item or,
// for a pop-up, list or list view, no such position.
DG_DLL bool HostSetItemValue (Int16 dialId, Int16 item, double value);
// Records that a user control was bound as the host control 'controlType'.
DG_DLL bool BindUserControl (Int16 dialId, Int16 item, Int32 controlType);

DG_DLL void QueueAlertAnswer (Int16 button);
DG_DLL std::size_t PendingAlertAnswers ();  // queued and not yet taken
DG_DLL const std::vector<AlertRecord>&   Alerts ();
DG_DLL void ClearAlerts ();
DG_DLL const std::vector<MessageRecord>& Messages ();
DG_DLL const std::vector<Problem>&       Problems ();
DG_DLL void ClearLogs ();                   // messages, problems and alerts

// The default hook prints to stderr and aborts. Null restores it. Returns
// the previous hook.
DG_DLL FailureHook SetFailureHook (FailureHook hook);

// Back to the state at load: no dialogs (none is sent a message), no
// scripts, answers, logs or snapshots, the default failure hook. Not to be
// called from inside a handler.
DG_DLL void Reset ();

}   // namespace DGTest

#endif
