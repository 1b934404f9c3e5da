/*
 * Carries out the add-on's menu commands. HandleMenuCommand turns every command away while the
 * palette is open, loads the library, fills in defaults on the first run and then picks the
 * command by its menu id. The commands that work on elements first suspend groups and make their
 * changes between OpenChangeBracket and CloseChangeBracket. What SuspendGroups and
 * OpenChangeBracket report must be kept and handed to their counterparts, which use it to decide
 * whether there is anything to undo.
 */
#include "MenuDispatch.hpp"

#include "DialogText.hpp"
#include "Messages.hpp"
#include "Settings.hpp"
#include "TempLibrary.hpp"
#include "TextCopy.hpp"
#include "../tools/Accessories.hpp"
#include "../tools/CuttingLoss.hpp"
#include "../tools/TileDialog.hpp"
#include "../tools/TileObjects.hpp"
#include "../tools/TileSettings.hpp"
#include "../tools/TilingDriver.hpp"

#include <cstring>

bool  FirstRunFlag = false;
bool  PaletteOpenFlag = false;
Int16 CurrentStory = 0;

namespace {

// Resets TileSettings to the first tile type, with its first laying mode, colour and ridge tile,
// and clears the change marks, so choices from an earlier command do not carry over.
void SetTilingDefaults ()
{
    TileSettingsRecord& s = TileSettings;
    s.famChanged = s.colorChanged = s.pen1Changed = s.typChanged = 0;
    s.gcstypChanged = s.mat_panChanged = s.ratartChanged = 0;

    const TileType& first = TileTypes[0];
    CopyText (s.typ, sizeof s.typ, first.layModes[0].code);
    CopyText (s.fam, sizeof s.fam, first.code);
    CopyText (s.color, sizeof s.color, first.colours[0].code);
    CopyText (s.gcstyp, sizeof s.gcstyp, first.ridgeTiles[0].code);
    // With no ridge type of that code, the record after the last one is used.
    Int32 r = 0;
    // A result of 0 means equal texts, so the loop stops at the first match: if the third code
    // matches, r ends as 2. It searches for s.gcstyp, which must therefore be filled in before.
    while (r < RidgeTypeCount && CHCompareTexts (RidgeTypes[r].code, s.gcstyp, -1, -1, 0, CC_Default) != 0)
        ++r;
    CopyText (s.gcolor, sizeof s.gcolor, RidgeTypes[r].colours[0].code);
    CopyText (s.mat_pan, sizeof s.mat_pan, ValleyColours[0].code);
    s.pan = 1;
    s.pen1 = 2;
    s.shedRidgeObjects = 0;
    s.tile_x = first.tileX;
    s.tile_y = first.tileY;

    ElementRecord roof;
    std::memset (&roof, 0, sizeof roof);
    // The type must be set before the call, since it tells the host which tool's defaults to
    // return; the layer of new roofs becomes the tiles' layer.
    roof.header.typeID = ElemType_Roof;
    ACAPI_Element_GetDefaults (&roof, nullptr);
    s.layer = roof.header.layer;
}

void PlaceTiles ()
{
    bool suspended = false;
    if (!SuspendGroups (&suspended))
        return;
    // The defaults must be in place before getCserep, which is handed the same record.
    SetTilingDefaults ();

    StoryInfo stories;
    std::memset (&stories, 0, sizeof stories);
    GSErrCode err = ACAPI_Environment (Sel_GetStoryInfo, &stories, nullptr, nullptr);
    if (err != NoError) {
        // The record was zeroed before the call, so the handle is null here if the host never set
        // one.
        BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
        ReportText (FailureText (err, 66));
        // A command that ends on a failure leaves suspension as it found it.
        RestoreGroups (suspended);
        return;
    }
    CurrentStory = stories.actStory;
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));

    // The result has three uses: the out-of-memory value ends the command, 0 leads to placing new
    // tiles, and any other value to modifying. It also goes to the dialog as its user data.
    Int32 modify = getCserep (&TileSettings);
    if (modify == GetCserepOutOfMemory) {
        RestoreGroups (suspended);
        return;
    }
    // Nothing is changed unless the dialog returns 1; any other result goes straight to restoring
    // the groups.
    if (OpenModalDialog (TileDlg, TileDlg_Handler, DGUserData (modify)) == 1) {
        bool bracket = OpenChangeBracket ();
        if (modify != 0)
            DoModify (&TileSettings);
        else
            DoTiles ();
        CloseChangeBracket (bracket);
    }
    RestoreGroups (suspended);
}

// The two accessory commands; only placing switches suspension back.
void EditAccessoryCommand (AccessoryEditMode mode, bool restoreGroups)
{
    bool suspended = false;
    if (!SuspendGroups (&suspended))
        return;
    if (ProperSelection ()) {
        bool bracket = OpenChangeBracket ();
        EditAccessories (mode);
        CloseChangeBracket (bracket);
    } else {
        ReportText (GetResString (10));
    }
    if (restoreGroups)
        RestoreGroups (suspended);
}

}   // namespace

// Switches group suspension on when it was off. Returns false when that
// failed (message 18 shown); *wasOn tells whether it was on already.
bool SuspendGroups (bool* wasOn)
{
    *wasOn = false;
    ACAPI_Environment (Sel_IsSuspendGroup, wasOn, nullptr, nullptr);
    // The same host call switches suspension on and off, so it is made only when suspension is
    // off; calling it regardless would end a suspension the user had set.
    if (!*wasOn && ACAPI_Element_Tool (nullptr, 0, Sel_SuspendGroups, nullptr) != NoError) {
        ReportText (GetResString (18));
        return false;
    }
    return true;
}

void RestoreGroups (bool wasOn)
{
    // With wasOn false, SuspendGroups switched suspension on and a second switch turns it off
    // again; with true it switched nothing, so there is nothing to undo.
    if (!wasOn)
        ACAPI_Element_Tool (nullptr, 0, Sel_SuspendGroups, nullptr);
}

bool OpenChangeBracket (void)
{
    // A failed opening does not stop the callers: they still make their changes, and the false
    // result only keeps CloseChangeBracket from closing a bracket that was never opened.
    return HostOpenChangeBracket (nullptr) == NoError;
}

void CloseChangeBracket (bool opened)
{
    if (opened)
        HostCloseChangeBracket ();
}

// Returns an error only when the library cannot be loaded. Failures inside a command are reported
// to the user there and still end in 0 here.
GSErrCode HandleMenuCommand (const MenuParams* params)
{
    if (PaletteOpenFlag) {
        HostReportText (GetResString (67), true);
        return 0;
    }
    GSErrCode err = LoadAddOnLibrary ();
    if (err != NoError) {
        ErrorAlert (GetResString (9), err);
        return err;
    }
    // Cleared only once the library has loaded, so after a failed load the next command still sets
    // the defaults. Later commands keep the cutting loss as it then stands.
    if (FirstRunFlag) {
        SetFirstRunDefaults ();
        CuttingLoss = 2.0;
        CuttingLossAuto = 0;
        FirstRunFlag = false;
    }
    // Null params are read as menu id 0 instead of being dereferenced.
    switch (params != nullptr ? params->menuResID : 0) {
        case PlaceTilesCmd:
            PlaceTiles ();
            break;
        case PlaceAccessoriesCmd:
            EditAccessoryCommand (AccessoryEditMode::Place, true);
            break;
        case DeleteAccessoriesCmd:
            EditAccessoryCommand (AccessoryEditMode::DeleteChosen, false);
            break;
        case CuttingLossCmd:
            OpenModalDialog (CuttingLossDlg, CuttingLossDlg_Handler, DGUserData (-100));
            break;
        default:
            break;
    }
    // Reached after a cancelled dialog or an unknown menu id too; only the two early returns above
    // skip it.
    HostKeepLoaded (true);
    return 0;
}
