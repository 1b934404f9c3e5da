/*
 * Runs two dialogs on shared editing state: one picks an accessory of the current tile type and
 * how it is laid, the other lists the placed accessories with a tick box per row. The first copies
 * its fields into AccessoryChoice when OK is clicked with a row selected; the second turns its row
 * icons into AccessoryKeepFlags. AccessoryChosen tells which of the two results to use. List rows
 * count from 1 and the arrays behind them from 0, so rows must stay in array order.
 */
#include "AccessoryDialogs.hpp"

#include "Accessories.hpp"
#include "DialogText.hpp"
#include "Settings.hpp"
#include "TextCopy.hpp"

#include <cstring>
#include <limits>

namespace {

// The numbers from OneByOneRadio to EveryLabel must stay consecutive, because EnableRange walks
// them by counting: TwoPointCheck to EveryLabel covers items 8 to 12.
enum AccessoryDlgItem : Int16 {
    OkButton = 1,
    CancelButton = 2,
    AccessoryList = 5,
    OneByOneRadio = 6,
    SeriesRadio = 7,
    TwoPointCheck = 8,
    CountEdit = 9,
    CountLabel = 10,
    EveryEdit = 11,
    EveryLabel = 12
};

constexpr Int16 PlacedList = 5;
constexpr Int16 PictureImageArg = 4;
// The tick icon of a row: the box the user clicks.
constexpr Int16 TickLeft = 5, TickRight = 17, TickTop = 1, TickBottom = 13;

// Limits the stored count to what the accessories array can hold, so that loops over the result
// stay inside it; a negative count gives 0.
Int32 AccessoryCountOf (const TileType& t)
{
    return t.accessoryCount < 0 ? 0 : t.accessoryCount < TileAccessoryCapacity ? t.accessoryCount : TileAccessoryCapacity;
}

// An id outside the 16-bit range becomes 0 instead of wrapping round to some other picture's
// number: 40000 gives 0, where a plain cast would give -25536.
Int16 ResourceId (Int32 id)
{
    return id >= std::numeric_limits<Int16>::min () && id <= std::numeric_limits<Int16>::max () ? Int16 (id) : Int16 (0);
}

void Enable (Int16 dialId, Int16 item, bool on)
{
    if (on)
        DGEnableItem (dialId, item);
    else
        DGDisableItem (dialId, item);
}

void EnableRange (Int16 dialId, Int16 from, Int16 to, bool on)
{
    for (Int16 item = from; item <= to; ++item)
        Enable (dialId, item, on);
}

// Row 1 stands for accessories[0]. The result is null when no valid row is selected, and callers
// must test for it; it points into the tile type's own table, so nothing is to be freed.
const AccessoryEntry* SelectedAccessory (Int16 dialId)
{
    Int16 row = DGListViewGetSelected (dialId, AccessoryList);
    const TileType& t = CurrentTileType ();
    if (row < 1 || row > AccessoryCountOf (t))
        return nullptr;
    return &t.accessories[row - 1];
}

// Fills the laying fields from the newly selected accessory. With seriesAllowed set, the series
// radio is chosen and the count fields are open only when countMode is not 0, since mode 0 ticks
// the two-point box instead. Otherwise one by one is the single way to lay it, and items 6 to 12
// are greyed out.
void AccessoryChanged (Int16 dialId)
{
    const AccessoryEntry* e = SelectedAccessory (dialId);
    if (e == nullptr)
        return;
    DGSetItemValLong (dialId, CountEdit, e->defaultCount);
    DGSetItemValLong (dialId, TwoPointCheck, e->countMode == 0 ? 1 : 0);
    if (e->seriesAllowed != 0) {
        DGSetItemValLong (dialId, SeriesRadio, 1);
        for (Int16 item : { OneByOneRadio, SeriesRadio, TwoPointCheck, EveryEdit, EveryLabel })
            Enable (dialId, item, true);
        Enable (dialId, CountEdit, e->countMode != 0);
        Enable (dialId, CountLabel, e->countMode != 0);
    } else {
        DGSetItemValLong (dialId, OneByOneRadio, 1);
        EnableRange (dialId, OneByOneRadio, EveryLabel, false);
    }
}

// Reopens the fields that fit the chosen radio: one by one needs none of items 8 to 12, while a
// series needs its spacing and, unless the two-point box is ticked, a count.
void LayingChanged (Int16 dialId)
{
    if (DGGetItemValLong (dialId, OneByOneRadio) != 0) {
        EnableRange (dialId, TwoPointCheck, EveryLabel, false);
        return;
    }
    bool byCount = DGGetItemValLong (dialId, TwoPointCheck) == 0;
    Enable (dialId, TwoPointCheck, true);
    Enable (dialId, CountEdit, byCount);
    Enable (dialId, CountLabel, byCount);
    Enable (dialId, EveryEdit, true);
    Enable (dialId, EveryLabel, true);
}

// The colour of the accessory type of that code (the last of several; the
// first type when none has it).
const char* AccessoryColour (const char* code)
{
    Int32 count = AccessoryTypeCount < AccessoryTypeCapacity ? AccessoryTypeCount : AccessoryTypeCapacity;
    Int32 found = 0;
    for (Int32 i = 0; i < count; ++i)
        if (CHCompareTexts (AccessoryTypes[i].code, code, -1, -1, 0, CC_Default) == 0)
            found = i;
    return AccessoryTypes[found].colours[0].code;
}

// Leaves AccessoryChoice and AccessoryChosen as they were when no row is selected. AccessoryChosen
// is set last, once the record is complete.
void StoreChoice (Int16 dialId)
{
    const AccessoryEntry* e = SelectedAccessory (dialId);
    if (e == nullptr)
        return;
    AccessoryChoiceRecord& c = AccessoryChoice;
    CopyText (c.code, sizeof c.code, e->code);
    CopyText (c.colourCode, sizeof c.colourCode, AccessoryColour (e->code));
    c.oneByOne = DGGetItemValLong (dialId, OneByOneRadio);
    // The two-point box may still be ticked while greyed out, so one by one forces lineMode to 0.
    c.lineMode = c.oneByOne != 0 ? 0 : DGGetItemValLong (dialId, TwoPointCheck);
    c.count = DGGetItemValLong (dialId, CountEdit);
    c.everyN = DGGetItemValLong (dialId, EveryEdit);
    AccessoryChosen = AccessoryChosen_Place;
}

void InitAccessoryDlg (Int16 dialId)
{
    const TileType& t = CurrentTileType ();
    Int32 n = AccessoryCountOf (t);
    for (Int32 i = 0; i < n; ++i) {
        DGListViewInsertItem (dialId, AccessoryList, -1);
        ListViewSetItemText8 (dialId, AccessoryList, -1, t.accessories[i].name);
#if SDV_HOST_VERSION >= 18
        DGListViewSetItemImage (dialId, AccessoryList, -1, PictureImageArg, DG::Image (OwnResourceModule (), ResourceId (t.accessories[i].imageId)));
#else
        DGListViewSetItemImageId (dialId, AccessoryList, -1, PictureImageArg, ResourceId (t.accessories[i].imageId));
#endif
    }
    DGSetItemValLong (dialId, OneByOneRadio, 1);
    EnableRange (dialId, TwoPointCheck, EveryLabel, false);
    if (n > 0)
        DGListViewSelectItem (dialId, AccessoryList, 1);
    AccessoryChanged (dialId);
}

void SetTabText8 (Int16 dialId, Int16 row, Int16 tab, const char* text)
{
#if SDV_HOST_VERSION == 15
    DGListSetTabItemText (dialId, PlacedList, row, tab, text);
#else
    DGListSetTabItemText (dialId, PlacedList, row, tab, GS::UniString (text, CC_Default));
#endif
}

// The icon in tab 1 is the row's keep-or-remove state; there is no separate flag until
// StoreKeepFlags reads the icons back on OK.
void SetRowIcon (Int16 dialId, Int16 row, Int16 iconId)
{
#if SDV_HOST_VERSION >= 18
    DGListSetTabItemIcon (dialId, PlacedList, row, 1, DG::Icon (OwnResourceModule (), iconId));
#else
    DGListSetTabItemIconId (dialId, PlacedList, row, 1, iconId);
#endif
}

Int16 RowIconId (Int16 dialId, Int16 row)
{
#if SDV_HOST_VERSION >= 18
    return GetListRowIconId (dialId, row);
#else
    return DGListGetTabItemIconId (dialId, PlacedList, row, 1);
#endif
}

Int32 PlacedCount ()
{
    Int32 n = SurfaceAccessoryParams.num_acc;
    return n < 0 ? 0 : n < AccessoryCapacity ? n : AccessoryCapacity;
}

// The name of the tile type's accessory of that code (the last of several).
const char* AccessoryName (const char* code)
{
    const TileType& t = CurrentTileType ();
    const char* name = "";
    Int32 n = AccessoryCountOf (t);
    for (Int32 i = 0; i < n; ++i)
        if (std::strncmp (t.accessories[i].code, code, sizeof t.accessories[i].code) == 0)
            name = t.accessories[i].name;
    return name;
}

// Adds the rows in the order of the surface's arrays and ticks them as kept; StoreKeepFlags
// depends on that order. A code that the tile type does not list still gets its row, with an empty
// name.
void InitDeleteDlg (Int16 dialId)
{
    DGTabData tabs[2] = {
        { 0, 23, 0x0100, 0x1000, false, false },
        { 24, DGListGetItemWidth (dialId, PlacedList), 0, 0x1000, false, false }
    };
    DGListSetTabData (dialId, PlacedList, 2, tabs);
    DGListSetItemHeight (dialId, PlacedList, 15);
    const SurfaceAccessoryParamsRecord& w = SurfaceAccessoryParams;
    Int32 n = PlacedCount ();
    for (Int32 k = 0; k < n; ++k) {
        DGListInsertItem (dialId, PlacedList, -1);
        SetRowIcon (dialId, -1, KeepIconId);
        SetTabText8 (dialId, -1, 2, AccessoryName (NthText (w.cod_acc, sizeof w.cod_acc, k)));
    }
}

void ClickInList (Int16 dialId, DGMessageData msgData)
{
    const DGListClickData* click = reinterpret_cast<const DGListClickData*> (msgData);
    if (click == nullptr)
        return;
    DBPrintf ("DialKieg_Handler: x=%i, y=%i \n", int (click->x), int (click->y));
    if (click->row < 1 || click->row > DGListGetItemCount (dialId, PlacedList))
        return;
    // Both ends of the box count as inside: x from 5 to 17 and y from 1 to 13. A click at x = 10,
    // y = 8 flips the tick, one at x = 18 does not.
    if (click->x < TickLeft || click->x > TickRight || click->y < TickTop || click->y > TickBottom)
        return;
    Int16 id = RowIconId (dialId, click->row);
    DBPrintf ("DialKieg_Handler: listitem=%i, iconid=%i \n", int (click->row), int (id));
    SetRowIcon (dialId, click->row, id == KeepIconId ? RemoveIconId : KeepIconId);
}

// All flags are cleared first, so entries past the listed rows read as not kept. Flag k belongs to
// row k + 1: with three rows and the second unticked, the flags start 1, 0, 1, 0.
void StoreKeepFlags (Int16 dialId)
{
    AccessoryChosen = AccessoryChosen_Keep;
    for (Int32& flag : AccessoryKeepFlags)
        flag = 0;
    Int32 n = PlacedCount ();
    Int16 rows = DGListGetItemCount (dialId, PlacedList);
    for (Int32 k = 0; k < n && k < rows; ++k)
        AccessoryKeepFlags[k] = RowIconId (dialId, Int16 (k + 1)) == KeepIconId ? 1 : 0;
}

}   // namespace

#if SDV_HOST_VERSION >= 18
Int16 GetListRowIconId (Int16 dialId, Int16 row)
{
    DG::Icon icon = DGListGetTabItemIcon (dialId, PlacedList, row, 1);
    return icon.GetResourceId ();
}
#endif

Int16 AccessoryDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData /*userData*/, DGMessageData /*msgData*/)
{
    switch (message) {
        case DG_MSG_INIT:
            InitAccessoryDlg (dialId);
            return 0;
        case DG_MSG_CHANGE:
            if (item == AccessoryList)
                AccessoryChanged (dialId);
            else if (item == OneByOneRadio || item == SeriesRadio)
                LayingChanged (dialId);
            else if (item == TwoPointCheck) {
                bool twoPoints = DGGetItemValLong (dialId, TwoPointCheck) != 0;
                Enable (dialId, CountEdit, !twoPoints);
                Enable (dialId, CountLabel, !twoPoints);
            }
            return 0;
        case DG_MSG_CLICK:
            if (item == OkButton) {
                // Without a selected row OK ends the dialog with no choice.
                StoreChoice (dialId);
                return OkButton;
            }
            return item == CancelButton ? CancelButton : 0;
        case DG_MSG_CLOSE:
            return item;
        default:
            return 0;
    }
}

Int16 DialKieg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData /*userData*/, DGMessageData msgData)
{
    switch (message) {
        case DG_MSG_INIT:
            InitDeleteDlg (dialId);
            return 0;
        case DG_MSG_CLICK:
            if (item == PlacedList) {
                ClickInList (dialId, msgData);
                return PlacedList;
            }
            if (item == OkButton)
                StoreKeepFlags (dialId);
            return item;
        case DG_MSG_CLOSE:
            return item;
        default:
            return 0;
    }
}
