// DG: the host's dialog manager as the add-on links it. Dialogs are built
// from 'DLOG' resources of a resource module; the add-on's handler receives
// one call per event. Which events happen is decided by the host (see
// DGTest.hpp): there is no window system behind this library.
//
// Rules the add-on can rely on:
// - A click on an item other than a list or list view closes the dialog when
//   the handler returns non-zero; the dialog then gets DG_MSG_CLOSE with that
//   value as the item, and the value is the dialog's result. A click in a
//   list or list view never closes it. Results of other messages are ignored.
// - The close box is a click on item DG_CLOSEBOX (-1) and follows the same
//   rule: a handler that returns -1 for it closes the dialog with -1.
// - Check boxes and radio buttons do not send clicks: the user's toggle sends
//   DG_MSG_CHANGE only (the value has already changed then).
// - Positions in pop-ups, lists and list views count from 1. Inserting at -1
//   appends; every other call given -1 addresses the last entry. Deleting
//   position 0 empties the item. Selection queries give 0 for none.
// - Number edits keep their value within their min and max, whoever sets it;
//   an integer edit rounds to a whole number.
// - Misuse (unknown dialog or item, wrong kind of item, bad position) never
//   crashes: the call is ignored and recorded (DGTest::Problems). An unknown
//   icon id is recorded too, but the icon is kept as given.
#ifndef DG_HPP
#define DG_HPP

#include <cstdint>

#include "GSRoot.hpp"

#if defined(_WIN32)
#  if defined(DG_BUILD)
#    define DG_DLL __declspec(dllexport)
#  else
#    define DG_DLL __declspec(dllimport)
#  endif
#else
#  define DG_DLL __attribute__((visibility("default")))
#endif

typedef intptr_t DGUserData;
typedef intptr_t DGMessageData;
typedef Int16 (*DGDialCallBack) (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData msgData);

constexpr Int16 DG_MSG_INIT   = 1;
constexpr Int16 DG_MSG_CLOSE  = 3;
constexpr Int16 DG_MSG_CLICK  = 4;
constexpr Int16 DG_MSG_CHANGE = 6;
constexpr Int16 DG_MSG_TRACK  = 7;

// The item of a click on the dialog's close box.
constexpr Int16 DG_CLOSEBOX = -1;

// Message data of a click in a list or list view (msgData points to it
// during the call); x and y are relative to the clicked row.
struct DGListClickData {
    Int16 row;
    Int16 x;
    Int16 y;
};

struct DGTabData {
    Int16 begPos;
    Int16 endPos;
    Int16 justFlag;
    Int16 truncFlag;
    bool  hasSeparator;
    bool  disabled;
};

namespace DG {

// An icon resource of a module. Ids -3 and -4 (the two states of a tick
// box) and 1 to 3 (the alert icons) are the host's own and need no module.
// Id 0 means no icon.
class DG_DLL Icon {
public:
    Icon ();
    Icon (GSResModule module, Int16 resId);
    Int16       GetResourceId () const { return id; }
    GSResModule GetResourceModule () const { return module; }
    bool        IsEmpty () const { return id == 0; }
    // True for the host's own icons and for ids the module holds as 'ICON'.
    bool        IsKnown () const { return known; }
    bool operator== (const Icon& o) const { return id == o.id && module == o.module; }
    bool operator!= (const Icon& o) const { return !(*this == o); }

private:
    GSResModule module;
    Int16       id;
    bool        known;
};

// A picture resource of a module: a 'PICT' or, failing that, an 'ICON'
// resource with the id. Id 0 means no picture.
class DG_DLL Image {
public:
    Image ();
    Image (GSResModule module, Int16 resId);
    Int16       GetResourceId () const { return id; }
    GSResModule GetResourceModule () const { return module; }
    bool        IsEmpty () const { return id == 0; }
    bool        IsKnown () const { return known; }
    bool operator== (const Image& o) const { return id == o.id && module == o.module; }
    bool operator!= (const Image& o) const { return !(*this == o); }

private:
    GSResModule module;
    Int16       id;
    bool        known;
};

}   // namespace DG

// Dialogs. The dialog id is the resource id. 0 when the dialog did not open
// (missing or malformed resource, wrong kind, already open).
// Host 18: the dialog comes from dialResModule, icons named by id from iconResModule.
DG_DLL Int16 DGModalDialog (GSResModule dialResModule, Int16 resId, GSResModule iconResModule, DGDialCallBack handler, DGUserData userData);
// Hosts 15 to 17: both from the active resource module at the time of the call.
DG_DLL Int16 DGModalDialog (Int16 resId, DGDialCallBack handler, DGUserData userData);
// Returns the dialog id once the palette is open (after its INIT); 0 when
// it did not open or closed during its INIT.
DG_DLL Int16 DGModelessInit (GSResModule dialResModule, Int16 resId, GSResModule iconResModule, DGDialCallBack handler, DGUserData userData, Int16 one);
DG_DLL Int16 DGModelessInit (Int16 resId, DGDialCallBack handler, DGUserData userData, Int16 one);
// Closes an open palette: its handler gets DG_MSG_CLOSE with item 0 (not
// again when it is already closing).
DG_DLL void  DGDestroyModelessDialog (Int16 dialId);

// Alerts: the button pressed, 1 for the first. Null 8-bit texts are empty.
DG_DLL Int16 DGAlert (Int16 alertType, const GS::UniString& title, const GS::UniString& text, const GS::UniString& text2,
                      const GS::UniString& button1, const GS::UniString& button2, const GS::UniString& button3);
DG_DLL Int16 DGAlert (Int16 alertType, const char* title, const char* text, const char* text2,
                      const char* button1, const char* button2, const char* button3);

// Items. 8-bit texts are in the build's 8-bit set (CC_Default); 8-bit reads
// are cut to maxLen bytes, terminator included.
DG_DLL void          DGSetItemText (Int16 dialId, Int16 item, const GS::UniString& text);
DG_DLL void          DGSetItemText (Int16 dialId, Int16 item, const char* text);
DG_DLL GS::UniString DGGetItemText (Int16 dialId, Int16 item);
DG_DLL void          DGGetItemText (Int16 dialId, Int16 item, char* text, Int32 maxLen);
// Pop-ups, lists and list views: the value is the selected position.
DG_DLL void   DGSetItemValLong (Int16 dialId, Int16 item, Int32 value);
DG_DLL Int32  DGGetItemValLong (Int16 dialId, Int16 item);
DG_DLL void   DGSetItemValDouble (Int16 dialId, Int16 item, double value);
DG_DLL double DGGetItemValDouble (Int16 dialId, Int16 item);
DG_DLL void   DGSetItemMinDouble (Int16 dialId, Int16 item, double value);
DG_DLL void   DGSetItemMaxDouble (Int16 dialId, Int16 item, double value);
DG_DLL void   DGSetItemMinLong (Int16 dialId, Int16 item, Int32 value);
DG_DLL void   DGSetItemMaxLong (Int16 dialId, Int16 item, Int32 value);
DG_DLL void   DGEnableItem (Int16 dialId, Int16 item);
DG_DLL void   DGDisableItem (Int16 dialId, Int16 item);
DG_DLL bool   DGIsItemEnabled (Int16 dialId, Int16 item);
// True when the user changed the item since it was built or last reset.
DG_DLL bool   DGModified (Int16 dialId, Int16 item);
DG_DLL void   DGResetModified (Int16 dialId, Int16 item);

// Pop-ups.
DG_DLL void          DGPopUpInsertItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGPopUpDeleteItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGPopUpSetItemText (Int16 dialId, Int16 item, Int16 pos, const GS::UniString& text);
DG_DLL void          DGPopUpSetItemText (Int16 dialId, Int16 item, Int16 pos, const char* text);
DG_DLL void          DGPopUpSetItemIcon (Int16 dialId, Int16 item, Int16 pos, const DG::Icon& icon);
DG_DLL void          DGPopUpSetItemIconId (Int16 dialId, Int16 item, Int16 pos, Int16 iconId);
DG_DLL void          DGPopUpSelectItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL Int16         DGPopUpGetSelected (Int16 dialId, Int16 item);
DG_DLL GS::UniString DGPopUpGetItemText (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGPopUpGetItemText (Int16 dialId, Int16 item, Int16 pos, char* text, Int32 maxLen);
DG_DLL Int16         DGPopUpGetItemCount (Int16 dialId, Int16 item);

// List views. The image argument is kept as given.
DG_DLL void          DGListViewInsertItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGListViewDeleteItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGListViewSetItemText (Int16 dialId, Int16 item, Int16 pos, const GS::UniString& text);
DG_DLL void          DGListViewSetItemText (Int16 dialId, Int16 item, Int16 pos, const char* text);
DG_DLL void          DGListViewSetItemImage (Int16 dialId, Int16 item, Int16 pos, Int16 imageArg, const DG::Image& image);
DG_DLL void          DGListViewSetItemImageId (Int16 dialId, Int16 item, Int16 pos, Int16 imageArg, Int16 imageId);
DG_DLL void          DGListViewSelectItem (Int16 dialId, Int16 item, Int16 pos);
// The selected row if it lies after startIndex, else 0.
DG_DLL Int16         DGListViewGetSelected (Int16 dialId, Int16 item, Int16 startIndex = 0);
DG_DLL GS::UniString DGListViewGetItemText (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGListViewGetItemText (Int16 dialId, Int16 item, Int16 pos, char* text, Int32 maxLen);
DG_DLL Int16         DGListViewGetItemCount (Int16 dialId, Int16 item);

// Lists with tabs. Tabs count from 1; a list without tab data has one.
DG_DLL void          DGListInsertItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGListDeleteItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL void          DGListSetItemHeight (Int16 dialId, Int16 item, Int16 height);
DG_DLL void          DGListSetTabData (Int16 dialId, Int16 item, Int16 nTabs, const DGTabData* tabs);
// The width of a row: the item's width less its scroll bar (16), 0 when the
// item is no wider than that.
DG_DLL Int16         DGListGetItemWidth (Int16 dialId, Int16 item);
DG_DLL void          DGListSetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const GS::UniString& text);
DG_DLL void          DGListSetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const char* text);
DG_DLL GS::UniString DGListGetTabItemText (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex);
DG_DLL void          DGListSetTabItemIcon (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, const DG::Icon& icon);
DG_DLL DG::Icon      DGListGetTabItemIcon (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex);
DG_DLL void          DGListSetTabItemIconId (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex, Int16 iconId);
DG_DLL Int16         DGListGetTabItemIconId (Int16 dialId, Int16 item, Int16 listItem, Int16 tabIndex);
DG_DLL void          DGListSelectItem (Int16 dialId, Int16 item, Int16 pos);
DG_DLL Int16         DGListGetSelected (Int16 dialId, Int16 item, Int16 startIndex = 0);
DG_DLL Int16         DGListGetItemCount (Int16 dialId, Int16 item);

#endif
