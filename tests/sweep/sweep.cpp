// Failure sweeps: sessions run as the host runs them (the module through
// its two exports, the user's steps through the front end's sessions), once
// for every allocation and once for every host call that the swept steps
// make (after a fault-free setup where a scenario has one), each failing in
// turn.
//
// After every run: the setup (and, in the fault-free run, the swept steps)
// ended as its script says, each step done, and no command asked for a point
// that the script had no pick for; nothing leaked after the add-on's
// release; with no palette left open, the add-on holds nothing of the swept
// steps (no roof plane, wall or fill line, or edge-setter list: the module
// shares GSRoot with the host, whose live handles and pointers must be as
// many as before the steps); neither the host nor the dialog manager was
// misused, every group is one roof with objects, the records of the roofs,
// walls and fills are as before the swept steps (their groups aside) and
// none is new, no change bracket is left open, group suspension is as the
// fault-free run leaves it or as it was before, and every object in the
// project is one the fault-free run placed (part, place, turn and every
// parameter), one it had placed while the palette was open, or one as it was
// before. A run whose result differs from the fault-free one must have shown
// the user a message, an alert or a dialog; for a failed allocation that
// must say that the memory ran out (message 17, or an error alert with the
// host's out-of-memory code); for a failed host call, silence is allowed
// only for the calls of the allow-list below, which fail without a word by
// design. A rule is waived only for the call whose failure itself breaks it:
// the bracket rule when the bracket's close fails, the suspension rule when
// a suspension switch fails.
#include "DGTest.hpp"
#include "FrontEnd.hpp"
#include "Host.hpp"
#include "HostInput.hpp"
#include "HostSession.hpp"
#include "ProjectFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using FrontEnd::Step;

// ---------------------------------------------------------------- allow-list

// Host calls whose failure changes the result without a word by design.
// Every case that falls under one is counted and printed.
struct Silent {
    const char* call;   // operation, or operation:selector
    const char* why;
};

const Silent AllowedSilent[] = {
    { "ACAPI_Environment:ISSG", "whether suspension is on is asked without looking at the answer" },
    { "ACAPI_Element_GetDefaults", "the roof-tiling command takes the default roof's layer whatever the host answers" },
    { "ACAPI_Element_Get", "the 3D reader reading its roof, and an accessory command reading its surface, stop without a message" },
    { "HostAttributeGet", "a layer that the tile dialog cannot read becomes layer 1, and a building material or composite "
                          "behind a roof's top that the 3D reader cannot read stops the tiling, without a message" },
    { "HostAttributeDefs", "a roof composite that the 3D reader cannot read stops the tiling without a message" },
    { "HostAttributeCount", "materials that the 3D reader cannot count stop the tiling without a message" },
    { "ACAPI_Environment:GSTO", "a wall's story list that cannot be read stops the tiling without a message" },
    { "ACAPI_Element_GetMemo", "a wall's or fill's outline, a surface's accessories, or a tile object's parameters that cannot be read: "
                               "the tiling stops, the accessory command ends, the object is passed over, without a message" },
    { "ACAPI_Element_Tool:UGRP", "roofs that cannot be ungrouped stop the tiling without a message" },
    { "HostAutomateCall:RDRW", "a redraw that fails stops the tiling without a message" },
    { "HostSelectElements", "a selection that cannot be cleared stops the tiling without a message" },
    { "ACAPI_Element_Tool:GRUP", "a roof that cannot be grouped stays ungrouped; the grouping goes on" },
    { "ACAPI_LibPart_Search", "the accessory commands end without a message when the tile-surface part cannot be found" },
    { "HostLibPartParams", "the accessory commands end without a message when the tile-surface part's parameters cannot be read" },
    { "ACAPI_LibPart_Get", "an object whose part cannot be read is passed over without a message" },
    { "HostUtilityCall:NTOE", "an element whose type cannot be asked is passed over by the modification without a message" },
    { "HostChangeElements", "a change the host refuses leaves the object as it was, without a message" },
    { "HostInterfaceCall:IPOI", "a point input that fails ends the accessory command as a cancelled one does" },
    { "ACAPI_Element_Tool:SUSP", "the call that switches suspension back is the one that failed" },
    { "HostCloseChangeBracket", "the call that closes the bracket is the one that failed" },
};

const Silent* FindSilent (const std::string& call)
{
    for (const Silent& s : AllowedSilent)
        if (call == s.call)
            return &s;
    return nullptr;
}

// ---------------------------------------------------------------- settings

int Stride ()
{
    const char* env = std::getenv ("SDV_SWEEP_STRIDE");
    int k = env != nullptr ? std::atoi (env) : SDV_SWEEP_STRIDE;
    return k >= 1 ? k : 1;
}

std::string Example (const char* name)
{
    return std::string (SDV_EXAMPLES_DIR) + "/" + name;
}

std::vector<Step> Steps (const std::string& script)
{
    std::vector<Step> steps;
    std::string error;
    if (!FrontEnd::ParseSession (script, &steps, &error))
        ADD_FAILURE () << "sweep script: " << error;
    return steps;
}

// ---------------------------------------------------------------- describing the project

std::string Num (double v)
{
    char buf[40];
    std::snprintf (buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string Hex (const API_Guid& g)
{
    char buf[40];
    for (int i = 0; i < 16; ++i)
        std::snprintf (buf + 2 * i, 3, "%02x", unsigned (g.bytes[i]));
    return buf;
}

std::string ScalarText (const Gdl::Scalar& s)
{
    return s.isText ? "\"" + s.text + "\"" : Num (s.num);
}

std::string ValueText (const Gdl::Value& v)
{
    if (!v.isArray)
        return ScalarText (v.scalar);
    std::string s = "[" + std::to_string (v.dim1) + "x" + std::to_string (v.dim2) + ":";
    for (const Gdl::Scalar& c : v.cells)
        s += " " + ScalarText (c);
    return s + "]";
}

const char RidgePartGuid[] = "{A1816764-A796-4FAC-8BF1-3D8799665D9C}";

std::string Rounded (double v)
{
    char buf[40];
    std::snprintf (buf, sizeof buf, "%.9f", v);
    return std::string (buf) == "-0.000000000" ? std::string ("0.000000000") : std::string (buf);
}

// A ridge object by its two ends, each with its end treatment. A level
// ridge is placed from whichever of its two planes comes first; when that
// plane cannot be tiled, the other plane places it from the other end
// (turned by a half turn, its rise angle and end treatments swapped with it).
// It is the same ridge.
std::string RidgeContent (const Host::Element& e)
{
    const ObjectPart& o = e.record.object;
    const Gdl::Parameter* rise = Gdl::FindParam (e.params, "ZZYZX");
    const Gdl::Parameter* stat1 = Gdl::FindParam (e.params, "stat1");
    const Gdl::Parameter* stat2 = Gdl::FindParam (e.params, "stat2");
    double dz = rise != nullptr ? rise->value.scalar.num : 0.0;
    std::string ends[2] = {
        Rounded (o.pos.x) + " " + Rounded (o.pos.y) + " " + Rounded (o.level) + " end " +
            (stat1 != nullptr ? ValueText (stat1->value) : std::string ("-")),
        Rounded (o.pos.x + o.xRatio * std::cos (o.angle)) + " " + Rounded (o.pos.y + o.xRatio * std::sin (o.angle)) + " " +
            Rounded (o.level + dz) + " end " + (stat2 != nullptr ? ValueText (stat2->value) : std::string ("-"))
    };
    if (ends[1] < ends[0])
        std::swap (ends[0], ends[1]);
    std::string s = std::string (RidgePartGuid) + " from " + ends[0] + " to " + ends[1] + (o.reflected ? " mirrored" : "") +
                    " size " + Rounded (o.xRatio);
    for (const Gdl::Parameter& p : e.params)
        if (p.name != "stat1" && p.name != "stat2" && (p.name != "alpha" || dz != 0.0))
            s += " " + p.name + "=" + ValueText (p.value);
    return s;
}

// An object as the user tells it apart: its part, place, turn, size and
// every parameter (not its name, layer or story).
std::string ObjectContent (const Host::Element& e)
{
    const Gdl::Part* part = Host::PartOf (e);
    const ObjectPart& o = e.record.object;
    std::string s = part != nullptr ? Gdl::GuidText (part->mainGuid) : std::string ("(no part)");
    s += " at " + Num (o.pos.x) + " " + Num (o.pos.y) + " " + Num (o.level) + " turn " + Num (o.angle) +
         (o.reflected ? " mirrored" : "") + " size " + Num (o.xRatio);
    for (const Gdl::Parameter& p : e.params)
        s += " " + p.name + "=" + ValueText (p.value);
    return s;
}

// What an object must agree in with its counterpart of the fault-free run.
std::string CounterpartKey (const Host::Element& e)
{
    const Gdl::Part* part = Host::PartOf (e);
    if (part != nullptr && Gdl::GuidText (part->mainGuid) == RidgePartGuid)
        return RidgeContent (e);
    return ObjectContent (e);
}

std::string ElementLine (const Host::Element& e)
{
    if (e.Type () == ElemType_Object)
        return "object " + std::string (e.record.object.name, strnlen (e.record.object.name, sizeof e.record.object.name)) +
               " layer " + std::to_string (e.record.header.layer) + " story " + std::to_string (e.record.header.floorInd) + ": " +
               ObjectContent (e);
    if (e.Type () == ElemType_Marker)
        return "marker " + std::to_string (e.record.marker.value) + " at " + Num (e.record.marker.point.x) + " " +
               Num (e.record.marker.point.y) + " " + Num (e.record.marker.point.z);
    return "element " + std::to_string (e.Type ()) + " " + Hex (e.Guid ());
}

// The record of an element that was there before the swept steps, its group aside.
std::string RecordBytes (const Host::Element& e)
{
    ElementRecord r = e.record;
    r.header.groupId = 0;
    return std::string (reinterpret_cast<const char*> (&r), sizeof r);
}

bool PreExisting (const Host::Element& e)
{
    return e.Type () != ElemType_Object && e.Type () != ElemType_Marker;
}

// ---------------------------------------------------------------- one run

enum class FaultKind { None, Allocation, HostCall };

struct Fault {
    FaultKind   kind = FaultKind::None;
    std::string call;       // host calls: "operation" or "operation:selector"
    int         nth = 0;
};

struct Run {
    bool                       fired = false;
    std::vector<std::string>   elements;     // sorted
    std::vector<std::string>   groups;       // sorted, each its sorted members
    std::vector<std::string>   selection;    // sorted
    std::vector<std::string>   contents;     // of every object
    std::vector<std::string>   contentsBefore;   // of every object before the swept steps
    std::multiset<std::string> shown;        // what the user saw: reports, alerts, dialogs
    bool                       suspended = false;
    bool                       suspendedBefore = false;     // before the swept steps
    int                        openBrackets = 0;
    std::map<std::string, int> calls;        // host calls of the swept steps
    Int32                      allocations = 0;
    std::vector<std::string>   broken;       // what must never happen
};

struct Scenario {
    const char*       name;
    const char*       project;
    std::vector<Step> setup;    // run without faults
    std::vector<Step> swept;    // the faults fall here
    // The host-18 build's silent cases by call when every point is tried:
    // a message dropped from a call that has one shows as one more here.
    std::map<std::string, int> silent;
};

void IgnoreDialogFailure (const char* /*message*/)
{
    // A dialog that a failure opens unscripted closes with 0; the run goes on.
}

std::string CallKey (const Host::CallRecord& c)
{
    return c.selector.empty () ? c.operation : c.operation + ":" + c.selector;
}

void Snapshot (Run* r, const std::map<std::string, std::string>& before)
{
    const Host::Project& p = Host::St ().project;
    std::map<Int32, std::vector<std::string>> groups;
    std::map<Int32, int> roofsInGroup;
    for (const Host::Element& e : p.elements) {
        std::string line = ElementLine (e);
        r->elements.push_back (line);
        if (e.Type () == ElemType_Object)
            r->contents.push_back (CounterpartKey (e));
        if (e.record.header.groupId != 0) {
            groups[e.record.header.groupId].push_back (line);
            if (e.Type () == ElemType_Roof)
                ++roofsInGroup[e.record.header.groupId];
        }
        if (PreExisting (e)) {
            auto it = before.find (Hex (e.Guid ()));
            if (it == before.end ())
                r->broken.push_back ("a new element: " + line);
            else if (it->second != RecordBytes (e))
                r->broken.push_back ("changed: " + line);
        }
    }
    for (auto& g : groups) {
        if (roofsInGroup[g.first] != 1 || g.second.size () < 2)
            r->broken.push_back ("group " + std::to_string (g.first) + " holds " + std::to_string (roofsInGroup[g.first]) +
                                 " roofs in " + std::to_string (g.second.size ()) + " elements");
        std::sort (g.second.begin (), g.second.end ());
        std::string members;
        for (const std::string& m : g.second)
            members += m + " | ";
        r->groups.push_back (members);
    }
    for (const API_Guid& g : p.selection)
        if (const Host::Element* e = Host::FindElement (g))
            r->selection.push_back (ElementLine (*e));
    std::sort (r->elements.begin (), r->elements.end ());
    std::sort (r->groups.begin (), r->groups.end ());
    std::sort (r->selection.begin (), r->selection.end ());
    r->suspended = p.groupsSuspended;
    r->openBrackets = Host::St ().openBrackets - Host::St ().closedBrackets;
}

Run RunScenario (const Scenario& sc, const Fault& fault, size_t sweptSteps = size_t (-1))
{
    Run r;
    Host::Reset ();
    GSRootTest::ResetGuidSequence ();
    DGTest::SetFailureHook (&IgnoreDialogFailure);
    std::string error;
    if (!Host::LoadProject (Example (sc.project), &error)) {
        r.broken.push_back ("project: " + error);
        return r;
    }
    Int32 handles = GSRootTest::LiveHandleCount (), pointers = GSRootTest::LivePtrCount ();
    {
        Host::Module module;
        if (!module.Open (Host::DefaultModulePath (), &error) || !module.Bind ()) {
            r.broken.push_back ("module: " + error);
            return r;
        }
        module.RegisterMenus ();
        module.Initialize ();
        // The setup runs without faults in every run: it must end as its
        // script says, each step done.
        const FrontEnd::FailureTexts failures = FrontEnd::AddOnFailureTexts (module.Resources ());
        FrontEnd::SessionResult setup = FrontEnd::RunSession (sc.setup, nullptr, stdout, "the setup", failures);
        if (!setup.ok)
            r.broken.push_back ("the setup: " + setup.error);
        if (!setup.notDone.empty ())
            r.broken.push_back ("the setup: the add-on could not do the work of " + setup.notDone);

        std::map<std::string, std::string> before;
        for (const Host::Element& e : Host::St ().project.elements) {
            if (PreExisting (e))
                before[Hex (e.Guid ())] = RecordBytes (e);
            else if (e.Type () == ElemType_Object)
                r.contentsBefore.push_back (CounterpartKey (e));
        }
        r.suspendedBefore = Host::St ().project.groupsSuspended;
        size_t reports = Host::St ().reports.size ();
        size_t alerts = DGTest::Alerts ().size ();
        size_t messages = DGTest::Messages ().size ();
        size_t calls = Host::St ().calls.size ();
        Int32 allocations = GSRootTest::AllocationCount ();
        Int32 heldHandles = GSRootTest::LiveHandleCount (), heldPointers = GSRootTest::LivePtrCount ();

        if (fault.kind == FaultKind::Allocation)
            GSRootTest::FailAllocationOn (fault.nth);
        else if (fault.kind == FaultKind::HostCall)
            Host::FailOn (fault.call, fault.nth, APIERR_GENERAL);
        std::vector<Step> steps (sc.swept.begin (), sc.swept.begin () + std::min (sweptSteps, sc.swept.size ()));
        size_t unanswered = HostInput::Unanswered ().size ();
        // A faulty run goes on past a step the add-on says it could not do.
        FrontEnd::SessionResult session =
            FrontEnd::RunSession (steps, nullptr, stdout, "the swept steps", fault.kind == FaultKind::None ? failures : FrontEnd::FailureTexts ());
        // Without faults the swept steps end as their script says, each step
        // done (a point input without a pick stops them). A fault may stop
        // them early, but never make a command ask for a point that the
        // script has no pick for: the host cancels such an input, which would
        // pass for the user's.
        if (fault.kind == FaultKind::None && !session.ok)
            r.broken.push_back ("the swept steps: " + session.error);
        else if (fault.kind == FaultKind::None && !session.notDone.empty ())
            r.broken.push_back ("the swept steps: the add-on could not do the work of " + session.notDone);
        else
            for (size_t i = unanswered; i < HostInput::Unanswered ().size (); ++i)
                r.broken.push_back ("a point input that the script has no pick for: \"" +
                                    GS::UniString (HostInput::Unanswered ()[i].c_str (), CC_Default).ToUtf8 () + "\"");
        r.fired = fault.kind == FaultKind::Allocation ? !GSRootTest::AllocationFailurePending ()
                                                      : fault.kind == FaultKind::HostCall && Host::St ().faults.empty ();
        GSRootTest::FailAllocationOn (0);
        Host::St ().faults.clear ();

        r.allocations = GSRootTest::AllocationCount () - allocations;
        const auto& log = Host::St ().calls;
        for (size_t i = calls; i < log.size (); ++i)
            ++r.calls[CallKey (log[i])];
        const auto& rep = Host::St ().reports;
        for (size_t i = reports; i < rep.size (); ++i)
            if (rep[i].forUser)
                r.shown.insert ("report: " + GS::UniString (rep[i].text.c_str (), CC_Default).ToUtf8 ());
        const auto& al = DGTest::Alerts ();
        for (size_t i = alerts; i < al.size (); ++i)
            r.shown.insert ("alert: " + al[i].text);
        const auto& ms = DGTest::Messages ();
        for (size_t i = messages; i < ms.size (); ++i)
            if (ms[i].message == DG_MSG_INIT)
                r.shown.insert ("dialog " + std::to_string (ms[i].dialId));
        Snapshot (&r, before);

        // Between commands, with no palette open, the add-on holds nothing of a run.
        if (!Host::EdgePaletteOpen ()) {
            heldHandles = GSRootTest::LiveHandleCount () - heldHandles;
            heldPointers = GSRootTest::LivePtrCount () - heldPointers;
            if (heldHandles != 0 || heldPointers != 0)
                r.broken.push_back ("no palette open, and the swept steps left " + std::to_string (heldHandles) + " handles, " +
                                    std::to_string (heldPointers) + " pointers held");
        }

        // The host closes a palette still open before it unloads the add-on.
        if (Host::EdgePaletteOpen ())
            Host::CloseEdgePalette (false, nullptr);
        module.Release ();
    }
    for (const std::string& e : Host::St ().errors)
        r.broken.push_back ("host misuse: " + e);
    for (const DGTest::Problem& p : DGTest::Problems ())
        if (p.call != "script" && p.call != "failure")
            r.broken.push_back ("dialog misuse: " + p.call + " " + p.detail);
    if (GSRootTest::LiveHandleCount () != handles || GSRootTest::LivePtrCount () != pointers)
        r.broken.push_back ("left allocated: " + std::to_string (GSRootTest::LiveHandleCount () - handles) + " handles, " +
                            std::to_string (GSRootTest::LivePtrCount () - pointers) + " pointers");
    return r;
}

// ---------------------------------------------------------------- judging a run

struct Tally {
    int tried = 0;
    int unchanged = 0;
    int withMessage = 0;
    int notReached = 0;
    std::map<std::string, int> silent;        // allowed, by call
    std::vector<std::string> failures;
};

// Message 17, or an error alert with the host's out-of-memory code.
bool SaysOutOfMemory (const Run& base, const Run& r)
{
    for (const std::string& m : r.shown) {
        if (base.shown.count (m) != 0)
            continue;
        if (m == "report: " + std::string ("Nincs el\xC3\xA9g mem\xC3\xB3ria!") || m.find ("APIERR_MEMFULL") != std::string::npos)
            return true;
    }
    return false;
}

bool ShowedSomething (const Run& base, const Run& r)
{
    std::multiset<std::string> left = base.shown;
    for (const std::string& s : r.shown) {
        auto it = left.find (s);
        if (it == left.end ())
            return true;
        left.erase (it);
    }
    return false;
}

bool Verbose ()
{
    const char* env = std::getenv ("SDV_SWEEP_VERBOSE");
    return env != nullptr && env[0] == '1';
}

void Judge (const Run& base, const std::multiset<std::string>& counterparts, const Run& r, const Fault& f, Tally* t)
{
    std::string point = f.kind == FaultKind::Allocation ? "allocation " + std::to_string (f.nth)
                                                        : f.call + " call " + std::to_string (f.nth);
    if (Verbose ()) {
        std::printf ("  %s:%s%s\n", point.c_str (), r.elements == base.elements && r.groups == base.groups ? " unchanged" : " changed",
                     r.selection == base.selection ? "" : " (selection)");
        for (const std::string& m : r.shown)
            if (base.shown.count (m) == 0)
                std::printf ("      shown %s\n", m.c_str ());
    }
    auto fail = [&] (const std::string& why) { t->failures.push_back (point + ": " + why); };
    ++t->tried;
    for (const std::string& b : r.broken)
        fail (b);
    std::map<std::string, size_t> placed;
    for (const std::string& c : r.contents)
        if (++placed[c] > counterparts.count (c))
            fail (counterparts.count (c) == 0 ? "an object the fault-free run did not place: " + c
                                              : "an object placed more often than the fault-free run does: " + c);
    // A command that fails may also leave suspension as it found it (the
    // delete-accessories command never switches it back).
    if (r.suspended != base.suspended && r.suspended != r.suspendedBefore && f.call != "ACAPI_Element_Tool:SUSP")
        fail ("group suspension left changed");
    if (r.openBrackets != 0 && f.call != "HostCloseChangeBracket")
        fail ("change brackets left " + std::to_string (r.openBrackets) + " open");
    if (r.elements == base.elements && r.groups == base.groups && r.selection == base.selection) {
        ++t->unchanged;
    } else if (ShowedSomething (base, r)) {
        ++t->withMessage;
        if (f.kind == FaultKind::Allocation && !SaysOutOfMemory (base, r))
            fail ("the memory ran out and the user was told something else");
    } else if (f.kind == FaultKind::HostCall && FindSilent (f.call) != nullptr) {
        ++t->silent[f.call];
    } else {
        fail ("the result changed and the user was shown nothing");
    }
}

void Print (const char* scenario, const std::string& kind, bool hostCalls, const Tally& t, double seconds)
{
    std::printf ("sweep %s, %s: %d points tried; unchanged %d, changed with a message %d, changed silently (allowed) %d, "
                 "failures %d (%.1f s)\n",
                 scenario, kind.c_str (), t.tried, t.unchanged, t.withMessage,
                 [&] { int n = 0; for (const auto& s : t.silent) n += s.second; return n; } (), int (t.failures.size ()), seconds);
    if (hostCalls)
        for (const Silent& s : AllowedSilent) {
            auto it = t.silent.find (s.call);
            std::printf ("    allowed silent: %s %d (%s)\n", s.call, it != t.silent.end () ? it->second : 0, s.why);
        }
    if (t.notReached > 0)
        std::printf ("    %d host-call points were not reached\n", t.notReached);
    size_t shown = 0;
    for (const std::string& f : t.failures)
        if (shown++ < 40)
            std::printf ("    FAILURE %s\n", f.c_str ());
    std::fflush (stdout);
}

double Seconds (std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now () - since).count ();
}

// The fault-free run, and what an object may be: one that it placed, an
// edge-setter it had placed while the palette was open, or an object as it
// was before the swept steps (which a failed edit leaves as it was).
struct Baseline {
    Run                        run;
    std::multiset<std::string> counterparts;
};

Baseline FaultFree (const Scenario& sc)
{
    Baseline b;
    b.run = RunScenario (sc, Fault ());
    for (const std::string& c : b.run.contents)
        b.counterparts.insert (c);
    for (const std::string& c : b.run.contentsBefore)
        b.counterparts.insert (c);
    for (size_t i = 0; i < sc.swept.size (); ++i) {
        if (sc.swept[i].kind == Step::Palette) {
            Run open = RunScenario (sc, Fault (), i);
            for (const std::string& c : open.contents)
                b.counterparts.insert (c);
            for (const std::string& broken : open.broken)
                ADD_FAILURE () << sc.name << " without faults, up to swept step " << i + 1 << ": " << broken;
        }
    }
    for (const std::string& broken : b.run.broken)
        ADD_FAILURE () << sc.name << " without faults: " << broken;
    return b;
}

void SweepAllocations (const Scenario& sc)
{
    auto start = std::chrono::steady_clock::now ();
    Baseline b = FaultFree (sc);
    Tally t;
    int k = Stride ();
    for (int n = 1;; n += k) {
        Fault f;
        f.kind = FaultKind::Allocation;
        f.nth = n;
        Run r = RunScenario (sc, f);
        if (!r.fired)
            break;
        Judge (b.run, b.counterparts, r, f, &t);
    }
    Print (sc.name, k > 1 ? "allocations (every " + std::to_string (k) + "th)" : "allocations", false, t, Seconds (start));
    EXPECT_GT (t.tried, 0);
    EXPECT_TRUE (t.failures.empty ()) << t.failures.size () << " failures, the first: " << t.failures.front ();
}

void SweepHostCalls (const Scenario& sc)
{
    auto start = std::chrono::steady_clock::now ();
    Baseline b = FaultFree (sc);
    Tally t;
    int k = Stride ();
    int index = 0;
    for (const auto& c : b.run.calls) {
        for (int n = 1; n <= c.second; ++n) {
            if (index++ % k != 0)
                continue;
            Fault f;
            f.kind = FaultKind::HostCall;
            f.call = c.first;
            f.nth = n;
            Run r = RunScenario (sc, f);
            if (!r.fired) {
                ++t.notReached;
                continue;
            }
            Judge (b.run, b.counterparts, r, f, &t);
        }
    }
    Print (sc.name, k > 1 ? "host calls (every " + std::to_string (k) + "th)" : "host calls", true, t, Seconds (start));
    EXPECT_GT (t.tried, 0);
    if (k == 1 && SDV_HOST_VERSION == 18) {
        EXPECT_EQ (t.silent, sc.silent) << "silent cases by call";
    }
    EXPECT_TRUE (t.failures.empty ()) << t.failures.size () << " failures, the first: " << t.failures.front ();
}

// ---------------------------------------------------------------- the sessions

const char TileAll[] =
    "select all\n"
    "dialog 32504 popup 19 2\n"
    "dialog 32504 click 1\n"
    "alert 2\n"
    "command tiles\n"
    "palette finalise\n";

const char PlaceOne[] =
    "dialog 32501 row 5 3\n"
    "dialog 32501 click 1\n"
    "cursor 4 1\n"
    "pick 4 1.5\n"
    "command accessories\n";

Scenario DefaultSession (const char* name, const char* project, std::map<std::string, int> silent)
{
    return Scenario { name, project, {}, FrontEnd::DefaultSession (), std::move (silent) };
}

// The default session's silent cases: the layer of the default roof and
// the tile dialog's check of it; each roof's element read and building-
// material read in the 3D reader; each wall's story list and each wall's or
// fill's outline; the ungrouping, the redraw and the clearing of the
// selection; each roof's grouping.
Scenario Estate ()
{
    return DefaultSession ("estate", "estate.json",
                           { { "ACAPI_Element_GetDefaults", 1 }, { "ACAPI_Element_Get", 6 }, { "HostAttributeGet", 7 },
                             { "ACAPI_Environment:GSTO", 3 }, { "ACAPI_Element_GetMemo", 5 }, { "ACAPI_Element_Tool:UGRP", 1 },
                             { "HostAutomateCall:RDRW", 1 }, { "HostSelectElements", 1 }, { "ACAPI_Element_Tool:GRUP", 6 } });
}

Scenario ChimneyWalls ()
{
    return DefaultSession ("chimney-walls", "chimney-walls.json",
                           { { "ACAPI_Element_GetDefaults", 1 }, { "ACAPI_Element_Get", 1 }, { "HostAttributeGet", 2 },
                             { "ACAPI_Environment:GSTO", 1 }, { "ACAPI_Element_GetMemo", 1 }, { "ACAPI_Element_Tool:UGRP", 1 },
                             { "HostAutomateCall:RDRW", 1 }, { "HostSelectElements", 1 }, { "ACAPI_Element_Tool:GRUP", 1 } });
}

// The accessory commands: the surface's record, its accessories, its part
// and the part's parameters, the write-back, and (placing) the point input.
const std::map<std::string, int> AccessorySilent = { { "ACAPI_Element_Get", 1 }, { "ACAPI_Element_GetMemo", 1 },
                                                     { "ACAPI_LibPart_Search", 1 }, { "HostLibPartParams", 1 },
                                                     { "HostChangeElements", 1 } };

Scenario PlaceAccessory ()
{
    std::map<std::string, int> silent = AccessorySilent;
    silent["HostInterfaceCall:IPOI"] = 1;
    return Scenario { "place accessories", "gable-roof.json", Steps (std::string (TileAll) + "select name Vorlan_000\n"), Steps (PlaceOne),
                      silent };
}

Scenario DeleteAccessory ()
{
    return Scenario { "delete accessories", "gable-roof.json",
                      Steps (std::string (TileAll) + "select name Vorlan_000\n" + PlaceOne +
                             "dialog 32501 row 5 3\ndialog 32501 click 1\npick 6 2\ncommand accessories\n"),
                      Steps ("dialog 32503 listclick 5 1 10 6\ndialog 32503 click 1\ncommand delete-accessories\n"), AccessorySilent };
}

// A new tile type and colour for every tile object of a tiled gable, one of
// whose surfaces carries an accessory that the new type takes off.
Scenario ModifyGable ()
{
    return Scenario { "modify tiled gable", "gable-roof.json",
                      Steps (std::string (TileAll) + "select name Vorlan_000\n" + PlaceOne + "select objects\n"),
                      Steps ("dialog 32504 popup 6 2\ndialog 32504 row 8 2\ndialog 32504 popup 19 2\ndialog 32504 click 1\n"
                             "alert 2\ncommand tiles\n"),
                      // The layer check of the tile dialog; for each of the three objects its
                      // type, part, parameters and the change itself.
                      { { "HostAttributeGet", 1 }, { "ACAPI_Element_GetMemo", 3 }, { "ACAPI_LibPart_Get", 3 },
                        { "HostUtilityCall:NTOE", 3 }, { "HostChangeElements", 3 } } };
}

}   // namespace

TEST (Sweep, EstateAllocations) { SweepAllocations (Estate ()); }
TEST (Sweep, EstateHostCalls) { SweepHostCalls (Estate ()); }
TEST (Sweep, ChimneyWallsAllocations) { SweepAllocations (ChimneyWalls ()); }
TEST (Sweep, ChimneyWallsHostCalls) { SweepHostCalls (ChimneyWalls ()); }
TEST (Sweep, PlaceAccessoriesAllocations) { SweepAllocations (PlaceAccessory ()); }
TEST (Sweep, PlaceAccessoriesHostCalls) { SweepHostCalls (PlaceAccessory ()); }
TEST (Sweep, DeleteAccessoriesAllocations) { SweepAllocations (DeleteAccessory ()); }
TEST (Sweep, DeleteAccessoriesHostCalls) { SweepHostCalls (DeleteAccessory ()); }
TEST (Sweep, ModifyTiledGableAllocations) { SweepAllocations (ModifyGable ()); }
TEST (Sweep, ModifyTiledGableHostCalls) { SweepHostCalls (ModifyGable ()); }
