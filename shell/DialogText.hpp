// The add-on's 8-bit texts in and out of the dialog manager: the host-15
// build passes them as they are, the others as UniStrings of character
// code 0.
#ifndef DIALOGTEXT_HPP
#define DIALOGTEXT_HPP

#include "DG.hpp"
#include "HostKit.hpp"
#include "TextCopy.hpp"

#include <cstddef>

inline void SetItemText8 (Int16 dialId, Int16 item, const char* text)
{
#if SDV_HOST_VERSION == 15
    DGSetItemText (dialId, item, text);
#else
    DGSetItemText (dialId, item, GS::UniString (text, CC_Default));
#endif
}

inline void PopUpSetItemText8 (Int16 dialId, Int16 item, Int16 pos, const char* text)
{
#if SDV_HOST_VERSION == 15
    DGPopUpSetItemText (dialId, item, pos, text);
#else
    DGPopUpSetItemText (dialId, item, pos, GS::UniString (text, CC_Default));
#endif
}

inline void ListViewSetItemText8 (Int16 dialId, Int16 item, Int16 pos, const char* text)
{
#if SDV_HOST_VERSION == 15
    DGListViewSetItemText (dialId, item, pos, text);
#else
    DGListViewSetItemText (dialId, item, pos, GS::UniString (text, CC_Default));
#endif
}

// At most the first 128 characters of a UniString, in 8 bits, into buffer.
inline void ShortText8 (const GS::UniString& text, char* buffer, size_t size)
{
    UniChar units[129];
    size_t n = text.GetLength () < 128 ? text.GetLength () : 128;
    for (size_t i = 0; i < n; ++i)
        units[i] = text.ToUStr ()[i];
    units[n] = 0;
    char converted[4 * 128 + 1];
    if (CHUnicode2ANSI (units, Int32 (n), converted, Int32 (sizeof converted), CC_Default, true) < 0)
        converted[0] = 0;
    CopyText (buffer, size, converted);
}

inline void PopUpGetItemText8 (Int16 dialId, Int16 item, Int16 pos, char* buffer, size_t size)
{
#if SDV_HOST_VERSION == 15
    DGPopUpGetItemText (dialId, item, pos, buffer, Int32 (size));
#else
    ShortText8 (DGPopUpGetItemText (dialId, item, pos), buffer, size);
#endif
}

inline void ListViewGetItemText8 (Int16 dialId, Int16 item, Int16 pos, char* buffer, size_t size)
{
#if SDV_HOST_VERSION == 15
    DGListViewGetItemText (dialId, item, pos, buffer, Int32 (size));
#else
    ShortText8 (DGListViewGetItemText (dialId, item, pos), buffer, size);
#endif
}

// An alert with a main text and up to three buttons (null: none).
inline Int16 Alert8 (Int16 type, const char* title, const char* text, const char* button1, const char* button2, const char* button3)
{
#if SDV_HOST_VERSION == 15
    return DGAlert (type, title, text, nullptr, button1, button2, button3);
#else
    auto u = [] (const char* t) { return t != nullptr ? GS::UniString (t, CC_Default) : GS::UniString (); };
    return DGAlert (type, u (title), u (text), GS::UniString (), u (button1), u (button2), u (button3));
#endif
}

// A modal dialog from the add-on's own resources.
inline Int16 OpenModalDialog (Int16 dialId, DGDialCallBack handler, DGUserData userData)
{
#if SDV_HOST_VERSION >= 18
    return DGModalDialog (OwnResourceModule (), dialId, OwnResourceModule (), handler, userData);
#else
    GSResModule previous = RSSetActiveModule (OwnResourceModule ());
    Int16 result = DGModalDialog (dialId, handler, userData);
    RSSetActiveModule (previous);
    return result;
#endif
}

#endif
