// The user's point input as the stand-in host plays it: 'IPOI' takes the
// oldest queued point script, moves the cursor over its positions (the
// add-on's rubber-band callback, when it gives one, is called at each, and
// may draw rubber lines with 'DRLI' meanwhile), then clicks at the pick or
// cancels.
//
// C++ API for tests and the front end:
//   QueuePick (moves, pick)   one input ending with a click at 'pick'
//   QueueCancel (moves)       one input that the user cancels (Esc)
//   PendingPointScripts ()    scripts not yet used
//   Unanswered ()             the prompts of the point inputs that found no
//                             script, in order
//   Requests ()               every 'IPOI' call that got past entry with an
//                             input record and not inside another point
//                             input: prompt, options, outcome
//   RubberLines ()            every 'DRLI' line drawn during a point input, in order
//   Reset ()                  no scripts and no logs (Host::Reset calls it)
// A point input with no script queued is cancelled and its prompt kept
// (Unanswered): the session's script fell short, the add-on did nothing
// wrong.
#ifndef HOSTINPUT_HPP
#define HOSTINPUT_HPP

#include "Host.hpp"

#include <string>
#include <vector>

namespace HostInput {

struct PointScript {
    std::vector<API_Coord> moves;
    bool                   cancel = false;
    API_Coord              pick = {};
};

struct PointRequest {
    std::string prompt;            // as the add-on passed it (8-bit)
    bool        option = false;    // the flag after the prompt
    Int32       cursorForms[8] = {};
    bool        hadRubberBand = false;
    int         rubberBandCalls = 0;
    GSErrCode   result = NoError;
    API_Coord3D picked = {};
};

void QueuePick (std::vector<API_Coord> moves, API_Coord pick);
void QueueCancel (std::vector<API_Coord> moves = {});
int  PendingPointScripts ();
const std::vector<std::string>&  Unanswered ();
const std::vector<PointRequest>& Requests ();
const std::vector<RubberLine>&   RubberLines ();
void Reset ();

// The host's side of 'IPOI' and 'DRLI' (HostInterfaceCall).
GSErrCode InterfaceCall (Int32 selector, void* par1, void* par2, void* par3, void* par4);

}   // namespace HostInput

#endif
