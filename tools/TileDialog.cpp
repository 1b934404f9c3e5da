/*
 * Runs the dialog in which the user picks tile type, colour, layer, pen, foil and snow guard, with
 * TileSettings as both its source and its result. Opening fills the controls from the settings;
 * layer and pen changes are written back at once, while the type and colour pair and the two codes
 * are copied at the close with OK. The click on OK comes before that: it checks the foil against
 * the flattest selected roof and sets the change flags. A userData of 1 means that placed objects
 * are being modified, and then an untouched pair is left out of the copy.
 */
#include "TileDialog.hpp"

#include "DialogText.hpp"
#include "Messages.hpp"
#include "ObjectParams.hpp"
#include "Settings.hpp"
#include "TextCopy.hpp"
#include "TileSettings.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// These numbers must agree with the items of the dialog resource. The two button numbers are also
// what the handler returns on a click and compares at the close.
enum TileDlgItem : Int16 {
    OkButton = 1,
    CancelButton = 2,
    CaptionText = 3,
    TypePopup = 6,
    ColourList = 8,
    LayerControl = 11,
    PenEdit = 13,
    PenControl = 14,
    FoilPopup = 17,
    SnowGuardPopup = 19
};

constexpr Int16 ColourImageArg = 4;
// Roof angles are read in radians, while the limits of the foil check are in degrees.
constexpr double DegreesPerRadian = 57.29577951308232;
// Starts the search for a minimum above real roof angles. Converted to degrees it is about 57238,
// far over the foil limits, so no message appears when no roof could be read.
constexpr double NoPitch = 999.0;
// The size of the buffers that the pop-up's and the list's texts are read into.
constexpr Int32 ItemTextSize = 128;

// Hands a dialog item over to the host as its pen or layer control. Initialise binds each such
// item before it sets a value in it.
void BindUserControl (Int16 dialId, Int16 item, Int32 controlType)
{
    UserControlBinding binding;
    std::memset (&binding, 0, sizeof binding);
    binding.controlType = controlType;
    binding.dialogID = dialId;
    binding.itemID = item;
    HostInterfaceCall (Sel_SetUserControl, &binding, nullptr, nullptr, nullptr);
}

Int16 ColourCount (const TileType& type)
{
    // Bounds the stated count by the array's capacity, so that loops over the colours stay inside
    // the entry.
    return type.colourCount < TileColourCapacity ? type.colourCount : Int16 (TileColourCapacity);
}

// The row text is also the key by which CopyChoice finds the chosen pair again. Both sides must
// build it here with the same buffer size, so that long names are cut alike.
void FormatRow (char* row, size_t size, const TileType& type, const ColourEntry& colour)
{
    if (std::snprintf (row, size, "%s %s", type.name, colour.name) < 0)
        row[0] = 0;
}

// Appends the colours of the type with zero-based index t and does not clear the list, so a refill
// needs the old rows deleted first. A pop-up without a selection gives -1 here and adds nothing.
void FillColourList (Int16 dialId, Int32 t)
{
    if (t < 0 || t >= TileTypeCount)
        return;
    const TileType& type = TileTypes[t];
    Int16 colours = ColourCount (type);
    for (Int16 c = 0; c < colours; ++c) {
        char row[ItemTextSize];
        FormatRow (row, sizeof row, type, type.colours[c]);
        DGListViewInsertItem (dialId, ColourList, -1);
        ListViewSetItemText8 (dialId, ColourList, -1, row);
#if SDV_HOST_VERSION >= 18
        DGListViewSetItemImage (dialId, ColourList, -1, ColourImageArg, DG::Image (OwnResourceModule (), type.colours[c].imageId));
#else
        DGListViewSetItemImageId (dialId, ColourList, -1, ColourImageArg, type.colours[c].imageId);
#endif
    }
}

// Fills a pop-up with the codes' names and selects the last entry whose
// code equals the current one (the first entry when none does).
void FillCodePopup (Int16 dialId, Int16 item, const CodeEntry* entries, Int32 count, const char* current)
{
    // Item 0 stands for all entries, so the pop-up is emptied before it is filled.
    DGPopUpDeleteItem (dialId, item, 0);
    Int32 found = -1;
    for (Int32 i = 0; i < count; ++i) {
        DGPopUpInsertItem (dialId, item, -1);
        PopUpSetItemText8 (dialId, item, -1, entries[i].name);
        if (std::strcmp (entries[i].code, current) == 0)
            found = i;
    }
    // Pop-up entries count from 1: a match at index 2 selects entry 3, while no match leaves -1,
    // which makes 0 and falls back to entry 1.
    if (count > 0)
        DGPopUpSelectItem (dialId, item, Int16 (found + 1 > 0 ? found + 1 : 1));
}

// The flags of the values that come with a chosen tile type and colour.
void MarkPairChosen (TileSettingsRecord& s, Int32 flag)
{
    s.famChanged = s.colorChanged = s.typChanged = s.gcstypChanged = flag;
    s.gcolorChanged = s.mat_panChanged = s.panChanged = s.ratartChanged = flag;
}

void EnableOkBySnowGuard (Int16 dialId)
{
    // The first entry does not count as a choice: OK is available from entry 2 on, and stays off
    // when nothing is selected.
    if (DGPopUpGetSelected (dialId, SnowGuardPopup) > 1)
        DGEnableItem (dialId, OkButton);
    else
        DGDisableItem (dialId, OkButton);
}

// When modifying, the tile type and colour of the selected objects, as
// entries from 1 (0: the catalogue does not hold them).
void ModifiedPair (Int16* type, Int16* colour)
{
    *type = *colour = 0;
    for (Int32 t = 0; t < TileTypeCount && t < TileTypeCapacity; ++t) {
        if (std::strcmp (TileTypes[t].code, TileSettings.fam) != 0)
            continue;
        *type = Int16 (t + 1);
        const TileType& tt = TileTypes[t];
        Int16 colours = ColourCount (tt);
        // A type that is found without its colour still gives its own entry, with colour 0; the
        // search does not go on to later types.
        for (Int16 c = 0; c < colours; ++c) {
            if (std::strcmp (tt.colours[c].code, TileSettings.color) == 0) {
                *colour = Int16 (c + 1);
                break;
            }
        }
        return;
    }
}

void Initialise (Int16 dialId, bool modify)
{
    if (modify)
        SetItemText8 (dialId, CaptionText, GetResString (7));
    for (Int32 t = 0; t < TileTypeCount; ++t) {
        DGPopUpInsertItem (dialId, TypePopup, -1);
        PopUpSetItemText8 (dialId, TypePopup, -1, TileTypes[t].name);
#if SDV_HOST_VERSION >= 18
        DGPopUpSetItemIcon (dialId, TypePopup, -1, DG::Icon (OwnResourceModule (), TileTypes[t].iconId));
#else
        DGPopUpSetItemIconId (dialId, TypePopup, -1, TileTypes[t].iconId);
#endif
    }
    // An empty catalogue leaves the pop-up and the list without a selection.
    // Modifying opens on the objects' own tile type and colour.
    Int16 type = 0, colour = 0;
    if (modify)
        ModifiedPair (&type, &colour);
    if (TileTypeCount > 0)
        DGPopUpSelectItem (dialId, TypePopup, type > 0 ? type : 1);
    // Needs the type selected above, since the list shows the colours of that entry; the row can
    // be selected only after this fill.
    FillColourList (dialId, DGPopUpGetSelected (dialId, TypePopup) - 1);
    BindUserControl (dialId, PenControl, UserControl_Pen);
    DGSetItemValLong (dialId, PenEdit, TileSettings.pen1);
    DGSetItemValLong (dialId, PenControl, TileSettings.pen1);
    BindUserControl (dialId, LayerControl, UserControl_Layer);
    DGSetItemValLong (dialId, LayerControl, TileSettings.layer);
    if (DGListViewGetItemCount (dialId, ColourList) > 0)
        DGListViewSelectItem (dialId, ColourList, colour > 0 ? colour : 1);
    FillCodePopup (dialId, FoilPopup, Foils, FoilCount, TileSettings.foliatip);
    FillCodePopup (dialId, SnowGuardPopup, SnowGuardModes, SnowGuardModeCount, TileSettings.hofogastip);
    // Filling the controls must not pass for the user's edits: the OK click and CopyChoice ask
    // DGModified whether the list or the pen was touched.
    for (Int16 item : { ColourList, LayerControl, PenEdit, PenControl })
        DGResetModified (dialId, item);
    AttributeRecord layer;
    std::memset (&layer, 0, sizeof layer);
    layer.typeID = AttrType_Layer;
    layer.index = TileSettings.layer;
    // The stored layer may not exist in the current project. Layer 1 then replaces it both in the
    // control, which was already set above, and in the settings.
    if (HostAttributeGet (&layer) != NoError) {
        DGSetItemValLong (dialId, LayerControl, 1);
        TileSettings.layer = 1;
    }
    // OK starts disabled while the snow guard is on its first entry; a later change in that pop-up
    // or the foil pop-up decides again.
    if (DGPopUpGetSelected (dialId, SnowGuardPopup) == 1)
        DGDisableItem (dialId, OkButton);
}

bool Seen (const std::vector<API_Guid>& seen, const API_Guid& g)
{
    for (const API_Guid& s : seen)
        if (s == g)
            return true;
    return false;
}

// The flattest pitch of the selected roofs, each read once; NoPitch when
// none can be read.
double MinimumSelectedPitch ()
{
    SelectionInfo info;
    std::memset (&info, 0, sizeof info);
    SelectionItemHandle items = nullptr;
    GSErrCode err = ReadSelection (&info, &items);
    double m = NoPitch;
    if (err == NoError && info.typeID == SelType_Elements) {
        Int32 count = SelectionItemCount (info, items);
        std::vector<API_Guid> seen;
        for (Int32 i = 0; i < count; ++i) {
            SelectionItem item = (*items)[i];
            Int32 type = 0;
            if (HostUtilityCall (Sel_NeigToElemType, &item, &type) != NoError || type != ElemType_Roof)
                continue;
            if (Seen (seen, item.guid))
                continue;
            // Noted before the read, so a roof that cannot be read is not tried again through
            // another of its selection items.
            seen.push_back (item.guid);
            ElementRecord roof;
            std::memset (&roof, 0, sizeof roof);
            roof.header.guid = item.guid;
            if (ACAPI_Element_Get (&roof, 0) != NoError)
                continue;
            // Kind 0 has a single angle, kind 1 one for each level, with the count held within the
            // array. Other kinds do not affect the result.
            if (roof.roof.roofKind == 0) {
                if (roof.roof.angle < m)
                    m = roof.roof.angle;
            } else if (roof.roof.roofKind == 1) {
                Int16 levels = roof.roof.levelNum < RoofLevelMax ? roof.roof.levelNum : Int16 (RoofLevelMax);
                for (Int16 l = 0; l < levels; ++l)
                    if (roof.roof.levelAngle[l] < m)
                        m = roof.roof.levelAngle[l];
            }
        }
    }
    // Reached on all paths, also after a failed read or a selection of another type, because the
    // handle from ReadSelection is owned here.
    BMKillHandle (reinterpret_cast<GSHandle*> (&items));
    return m;
}

const char* SelectedCode (Int16 dialId, Int16 item, const CodeEntry* entries, Int32 count)
{
    Int32 i = DGPopUpGetSelected (dialId, item) - 1;
    // Entries count from 1, so index -1 means that nothing is selected; this and an index past the
    // table give an empty code.
    return i >= 0 && i < count ? entries[i].code : "";
}

// The low-pitch foil check: true when the choice stands (the user may be
// asked to confirm it).
bool FoilAccepted (Int16 dialId)
{
    const char* foil = SelectedCode (dialId, FoilPopup, Foils, FoilCount);
    // This foil is accepted at once, whatever the pitch, so the selection is not even read.
    if (std::strcmp (foil, "nskald") == 0) {
        HostReportText ("kaldero foliat valasztott", false);
        return true;
    }
    double m = MinimumSelectedPitch ();
    // Without tile types there is no entry to read: the profile has no name.
    char profile[ItemTextSize] = {};
    Int16 typeEntry = DGPopUpGetSelected (dialId, TypePopup);
    if (typeEntry > 0)
        GetPopupItemText (dialId, typeEntry, profile);
    for (Int32 t = 0; t < TileTypeCount; ++t) {
        if (std::strcmp (TileTypes[t].name, profile) == 0) {
            // The buffer held the type's name and now takes its profile. The loop must end here,
            // or the profile would be compared with the names that follow.
            CopyText (profile, sizeof profile, TileTypes[t].profile);
            break;
        }
    }
    double d = m * DegreesPerRadian;
    bool wavy = std::strcmp (profile, "hullamosprofilu") == 0;
    double low = wavy ? 12.0 : 20.0;
    double high = wavy ? 16.0 : 24.0;
    Int16 message = 0;
    // Below the low limit the question comes with any foil that gets here; between the limits
    // "nsk330" is spared it. At 14 degrees a wavy profile (12 and 16) gives message 69 unless that
    // foil is chosen, while another profile (20 and 24) gives 70.
    if (d < low)
        message = 70;
    else if (d < high && std::strcmp (foil, "nsk330") != 0)
        message = 69;
    if (message == 0)
        return true;
    const char* text = GetResString (message);
    const char* title = GetResString (2);
    const char* no = GetResString (72);
    const char* yes = GetResString (71);
    // The first button carries the "no" text, so the answer 1 rejects the choice and any other
    // lets it stand.
    return Alert8 (-2, title, text, no, yes, nullptr) != 1;
}

void CopyPenAndCodes (Int16 dialId)
{
    TileSettingsRecord& s = TileSettings;
    // Reading one pen item is enough, because the handler copies a change in either of them to the
    // other.
    s.pen1 = DGGetItemValLong (dialId, PenControl);
    CopyText (s.foliatip, sizeof s.foliatip, SelectedCode (dialId, FoilPopup, Foils, FoilCount));
    CopyText (s.hofogastip, sizeof s.hofogastip, SelectedCode (dialId, SnowGuardPopup, SnowGuardModes, SnowGuardModeCount));
}

// The copy of the chosen tile type and colour at the close with OK. When
// modifying, a tile type and colour the user left alone are not copied, so
// that the objects keep theirs.
void CopyChoice (Int16 dialId, bool modify)
{
    Int16 r = DGListViewGetSelected (dialId, ColourList);
    // A new placement without a selected colour row leaves the pair, the pen and both codes in the
    // settings untouched.
    if (r == 0 && !modify)
        return;
    // What the dialog shows is what the objects get, also without a row.
    if (modify && (r == 0 || !DGModified (dialId, ColourList))) {
        CopyPenAndCodes (dialId);
        return;
    }
    char row[ItemTextSize];
    GetListViewItemText (dialId, r, row);
    // The list keeps no indices, so the pair is found by rebuilding each row text; the first equal
    // one is taken.
    for (Int32 t = 0; t < TileTypeCount; ++t) {
        const TileType& type = TileTypes[t];
        Int16 colours = ColourCount (type);
        for (Int16 c = 0; c < colours; ++c) {
            char text[ItemTextSize];
            FormatRow (text, sizeof text, type, type.colours[c]);
            if (std::strcmp (text, row) != 0)
                continue;
            TileSettingsRecord& s = TileSettings;
            CopyText (s.fam, sizeof s.fam, type.code);
            CopyText (s.color, sizeof s.color, type.colours[c].code);
            // The dialog offers no choice of ridge tile or lay mode, so the first of each that the
            // type lists is used.
            CopyText (s.gcstyp, sizeof s.gcstyp, type.ridgeTiles[0].code);
            s.tile_x = type.tileX;
            s.tile_y = type.tileY;
            // The ridge type in the tile type's place, its colour in the colour's place.
            CopyText (s.gcolor, sizeof s.gcolor, RidgeTypes[t].colours[c].code);
            // Needed besides the marking at the OK click: a new placement may close on the
            // preselected row, which does not count as modified, and its values are copied all the
            // same.
            MarkPairChosen (s, 1);
            CopyText (s.typ, sizeof s.typ, type.layModes[0].code);
            CopyPenAndCodes (dialId);
            return;
        }
    }
}

}   // namespace

// The buffer must hold at least ItemTextSize (128) bytes, since no size is passed. The text always
// comes from the tile type pop-up.
void GetPopupItemText (Int16 dialId, Int16 entry, char* buffer)
{
    PopUpGetItemText8 (dialId, TypePopup, entry, buffer, ItemTextSize);
}

// Reads from the colour list under the same condition: room for ItemTextSize bytes in the caller's
// buffer.
void GetListViewItemText (Int16 dialId, Int16 row, char* buffer)
{
    ListViewGetItemText8 (dialId, ColourList, row, buffer, ItemTextSize);
}

// A click that returns a button's number ends the dialog, and 0 keeps it open. The close message
// then brings that number as its item.
Int16 TileDlg_Handler (Int16 message, Int16 dialId, Int16 item, DGUserData userData, DGMessageData /*msgData*/)
{
    switch (message) {
        case DG_MSG_INIT:
            Initialise (dialId, userData == 1);
            return 0;
        case DG_MSG_CHANGE:
            switch (item) {
                case TypePopup:
                    // The old type's rows all go first, as FillColourList only appends. No row is
                    // selected afterwards by this code, so CopyChoice has to cope with row 0.
                    DGListViewDeleteItem (dialId, ColourList, 0);
                    FillColourList (dialId, DGPopUpGetSelected (dialId, TypePopup) - 1);
                    break;
                case LayerControl:
                    TileSettings.layer = Int16 (DGGetItemValLong (dialId, LayerControl));
                    break;
                case PenEdit:
                    TileSettings.pen1 = DGGetItemValLong (dialId, PenEdit);
                    DGSetItemValLong (dialId, PenControl, TileSettings.pen1);
                    break;
                case PenControl:
                    TileSettings.pen1 = DGGetItemValLong (dialId, PenControl);
                    DGSetItemValLong (dialId, PenEdit, TileSettings.pen1);
                    break;
                case FoilPopup:
                case SnowGuardPopup:
                    EnableOkBySnowGuard (dialId);
                    break;
                default:
                    break;
            }
            return 0;
        case DG_MSG_TRACK:
            // Keeps the number in step while the pen control is being tracked; the settings follow
            // with the change message.
            if (item == PenControl)
                DGSetItemValLong (dialId, PenEdit, DGGetItemValLong (dialId, PenControl));
            return 0;
        case DG_MSG_CLICK:
            if (item == OkButton) {
                // A rejected foil leaves the dialog open and the change flags as they were, so the
                // user can choose again.
                if (!FoilAccepted (dialId))
                    return 0;
                TileSettingsRecord& s = TileSettings;
                bool chosen = DGModified (dialId, ColourList);
                // When modifying, the choice flags say whether a pair was chosen:
                // flags left from earlier commands, or a list left without a
                // row, would give every object the values of the last one read.
                if (userData == 1) {
                    MarkPairChosen (s, chosen && DGListViewGetSelected (dialId, ColourList) > 0 ? 1 : 0);
                } else if (chosen) {
                    // For a new placement the flags are only ever set here, not cleared, when the
                    // list was left alone.
                    MarkPairChosen (s, 1);
                }
                if (DGModified (dialId, PenEdit) || DGModified (dialId, PenControl))
                    s.pen1Changed = 1;
                return OkButton;
            }
            return item == CancelButton ? CancelButton : 0;
        case DG_MSG_CLOSE:
            // Closing in any other way copies nothing here.
            if (item == OkButton)
                CopyChoice (dialId, userData == 1);
            return 0;
        default:
            return 0;
    }
}
