// Sessions: what the user does in the host, step by step. A session script
// is a text file with one step per line (README.md, "Session scripts").
#ifndef FRONTEND_SESSION_HPP
#define FRONTEND_SESSION_HPP

#include "DGTest.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace FrontEnd {

constexpr Int16 TilesCommand = 32500;
constexpr Int16 PlaceAccessoriesCommand = 32501;
constexpr Int16 DeleteAccessoriesCommand = 32502;
constexpr Int16 CuttingLossCommand = 32503;
constexpr Int16 TileDialog = 32504;
constexpr Int16 TileDialogOk = 1;
constexpr Int16 TileDialogSnowGuard = 19;

struct Step {
    enum Kind { Select, Dialog, DialogNext, Alert, Command, Palette, Setter, PlaceSetter, Story, Pick, List } kind = Select;
    int                      line = 0;       // in the script; 0 for built-in steps
    std::string              word;           // select: what; palette: finalise/close/closebox; setter: the edit; pick: pick/cursor/cancel
    std::vector<std::string> texts;          // select id: the ids
    std::vector<double>      numbers;        // setter, place, pick and story arguments
    Int16                    id = 0;         // dialog id, command id, alert button
    Int32                    setter = 0;     // the n-th edge-setter, from 1
    DGTest::Action           action;         // dialog steps
    bool                     optional = false;   // palette: nothing to do when it is not open

    std::string Text () const;               // the step as a script line
};

// A menu command by its name (tiles, accessories, delete-accessories,
// cutting-loss) or id (32500 to 32503); 0 for anything else.
Int16 CommandId (const std::string& word);
// Parses a script. False with "line N: reason" on the first bad line.
bool ParseSession (const std::string& text, std::vector<Step>* steps, std::string* error);
// Select everything, roof tiling with the catalogue's defaults but the second
// snow-guard mode, "Igen" to a foil warning, finalise the palette.
std::vector<Step> DefaultSession ();

// What the add-on shows when it could not do a command's work, as the
// host's logs hold it (UTF-8): the report messages that say so, the title
// of its error alert (an alert of that title with one button; the foil
// warning has the same title and asks a question), and the dialogs that
// tell of a faulty element (whichever button the user then presses).
struct FailureTexts {
    std::vector<std::string> reports;
    std::string              errorAlertTitle;
    std::vector<Int16>       dialogs;
};

struct SessionResult {
    bool        ok = true;
    std::string error;                       // "line N (step): reason" (built-in steps: the origin for "line N")
    // The session stopped where a step asked the script for more than it
    // had left: a point input with no pick, an alert's question with no
    // answer, a modal dialog its actions left open (or that had none).
    bool        scriptShort = false;
    // The step after which the add-on told the user that it could not do
    // its work, where the session ended (ok stays true): "line N (step):
    // the report \"...\"" (or "the error alert \"...\"", "dialog N
    // \"title\": \"text\" [button]"); empty when none did. A step that
    // failed for the script's or the user's reason is not counted: its own
    // error stands.
    std::string notDone;
    std::vector<std::string> warnings;
    int         tilingRuns = 0;
    int         planesRead = 0;              // top planes of the roofs selected at each tiling
    int         roofsRead = 0;
    double      tilingSeconds = 0.0;         // tiling commands and palette finalising
    // The session ran no command but the roof tiling, at least one tiling
    // got past its tile dialog (or never opened it), and no tiling showed
    // or changed anything beside its tile dialog and the foil warning (no
    // palette, report, other alert or dialog, or change of elements or
    // selection).
    bool        tilingSilent = false;
    // The host calls that answered an error during those silent tilings
    // ("HostAttributeGet answered APIERR_BADINDEX").
    std::vector<std::string> silentTilingFailures;
};

// Runs the steps against the loaded add-on; each step is echoed to 'echo'
// unless it is null; listing steps print to 'out'. Messages name a built-in
// step (line 0) by 'origin'. 'failures' tells which of the add-on's reports
// and alerts say that a step's work was not done (SessionResult::notDone).
SessionResult RunSession (const std::vector<Step>& steps, std::FILE* echo, std::FILE* out = stdout,
                          const std::string& origin = "the default session", const FailureTexts& failures = {});

}   // namespace FrontEnd

#endif
