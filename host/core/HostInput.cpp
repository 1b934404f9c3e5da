/*
 * Plays back queued point scripts as the user's answers to point inputs, and logs what was asked
 * for and drawn. InterfaceCall passes a point selector to GetPoint, which uses up one script, and
 * handles a rubber line itself. Both work on the single InputState behind In (), whose inputting
 * flag is up only while GetPoint moves the cursor, so lines are accepted just then. Scripts have
 * to be queued before the input starts, since an empty queue cancels it at once.
 */
#include "HostInput.hpp"

#include <cstring>
#include <deque>

namespace HostInput {

namespace {

struct InputState {
    std::deque<PointScript>   scripts;
    std::vector<PointRequest> requests;
    std::vector<RubberLine>   lines;
    std::vector<std::string>  unanswered;          // prompts of inputs no script answered
    bool                      inputting = false;
};

InputState& In ()
{
    static InputState s;
    return s;
}

GSErrCode GetPoint (PointInput* input, RubberBandProc rubberBand)
{
    if (input == nullptr)
        return APIERR_BADPARS;
    if (In ().inputting) {
        Host::St ().errors.push_back ("HostInterfaceCall: point input started inside a point input");
        return APIERR_REFUSEDCMD;
    }
    PointRequest request;
    // The prompt is a fixed-size field, so the copy stops at its end even when no terminating zero
    // is found.
    request.prompt.assign (input->prompt, strnlen (input->prompt, sizeof input->prompt));
    request.option = input->enableQuickSelection;
    for (int i = 0; i < 8; ++i)
        request.cursorForms[i] = input->cursorForms[i];
    request.hadRubberBand = rubberBand != nullptr;
    // No script left: the session fell short, not the add-on. The input is
    // cancelled, as the user's Esc would, and counted for the session.
    if (In ().scripts.empty ()) {
        In ().unanswered.push_back (request.prompt);
        request.result = APIERR_CANCEL;
        In ().requests.push_back (request);
        return APIERR_CANCEL;
    }
    // Copied and popped before the callback runs, so the loop does not depend on what happens to
    // the queue meanwhile.
    PointScript script = In ().scripts.front ();
    In ().scripts.pop_front ();
    // While this is up, a nested point input is refused and rubber lines are accepted; it drops
    // again before the pick is delivered.
    In ().inputting = true;
    for (const API_Coord& c : script.moves) {
        if (rubberBand == nullptr)
            break;
        RubberBandInfo info = {};
        info.cursor = API_Coord3D { c.x, c.y, 0.0 };
        rubberBand (&info);
        ++request.rubberBandCalls;
    }
    In ().inputting = false;
    if (script.cancel) {
        request.result = APIERR_CANCEL;
    } else {
        input->pos = API_Coord3D { script.pick.x, script.pick.y, 0.0 };
        request.picked = input->pos;
    }
    // Logged last, so the entry holds the final outcome: three moves with a callback give
    // rubberBandCalls 3.
    In ().requests.push_back (request);
    return request.result;
}

}   // namespace

void QueuePick (std::vector<API_Coord> moves, API_Coord pick)
{
    PointScript s;
    s.moves = std::move (moves);
    s.pick = pick;
    In ().scripts.push_back (s);
}

void QueueCancel (std::vector<API_Coord> moves)
{
    PointScript s;
    s.moves = std::move (moves);
    s.cancel = true;
    In ().scripts.push_back (s);
}

int PendingPointScripts ()
{
    return int (In ().scripts.size ());
}

const std::vector<std::string>& Unanswered ()
{
    return In ().unanswered;
}

const std::vector<PointRequest>& Requests ()
{
    return In ().requests;
}

const std::vector<RubberLine>& RubberLines ()
{
    return In ().lines;
}

void Reset ()
{
    In () = InputState ();
}

GSErrCode InterfaceCall (Int32 selector, void* par1, void* par2, void* par3, void* /*par4*/)
{
    if (selector == Sel_GetPoint) {
        // Hosts 15 to 17 take the rubber band as the third argument.
#if SDV_HOST_VERSION >= 18
        void* proc = par2;
        void* unused = par3;
#else
        void* proc = par3;
        void* unused = par2;
#endif
        // The misplaced argument is only recorded; the input still goes ahead with the one this
        // host version expects.
        if (unused != nullptr)
            Host::St ().errors.push_back ("HostInterfaceCall: point input with the rubber band in the wrong argument");
        return GetPoint (static_cast<PointInput*> (par1), reinterpret_cast<RubberBandProc> (proc));
    }
    if (selector == Sel_DrawRubberLine) {
        const RubberLine* line = static_cast<const RubberLine*> (par1);
        if (line == nullptr)
            return APIERR_BADPARS;
        if (!In ().inputting) {
            Host::St ().errors.push_back ("HostInterfaceCall: rubber line drawn outside a point input");
            return APIERR_REFUSEDCMD;
        }
        In ().lines.push_back (*line);
        return NoError;
    }
    return APIERR_BADPARS;
}

}   // namespace HostInput
