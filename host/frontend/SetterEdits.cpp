/*
 * Applies the user's edits to edge-setter elements in the host's project. Edits of an existing
 * setter first find it by GUID and refuse any other element. The two status edits run the part's
 * own scripts, store the parameters these leave and read the status back, while moving, turning
 * and mirroring change only the placement record and run no script. Adding an element can move the
 * element list, so pointers into it are looked up again afterwards.
 */
#include "SetterEdits.hpp"

#include "LibraryParts.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FrontEnd {

const char* const EdgeSetterMainGuid = "{87E846A9-898D-47D3-80C6-82561FFA3251}";

namespace {

constexpr double DegreesPerRadian = 57.29577951308232;

// A missing element and an element of another kind give the same message. On success the error
// text is left as it was.
Host::Element* Setter (const API_Guid& g, std::string* error)
{
    Host::Element* e = Host::FindElementToChange (g);
    if (e == nullptr || !IsEdgeSetter (*e)) {
        *error = "no such edge-setter";
        return nullptr;
    }
    return e;
}

// Stops at the first message marked as an error; messages without that mark are passed over and do
// not fail the edit.
bool FirstError (const std::vector<Gdl::Message>& messages, std::string* error)
{
    for (const Gdl::Message& m : messages) {
        if (m.error) {
            *error = Gdl::MessageText (m);
            return true;
        }
    }
    return false;
}

// The host keeps what the parameter script left, unless the script failed.
bool Keep (Host::Element* e, const Gdl::ParamRun& run, std::string* error)
{
    if (FirstError (run.messages, error))
        return false;
    e->params = run.params;
    return true;
}

// A part without nEdge counts as having 0 edges, so CheckEdge then refuses every edge number.
int EdgeCount (const Host::Element& e)
{
    const Gdl::Parameter* n = Gdl::FindParam (e.params, "nEdge");
    return n != nullptr ? int (n->value.scalar.num) : 0;
}

double NumAt (const Host::Element& e, const char* name, int i)
{
    const Gdl::Parameter* p = Gdl::FindParam (e.params, name);
    return p != nullptr ? p->value.NumAt (i) : 0.0;
}

// Edges and statuses both count from 1. With nEdge at 4, edges 1 to 4 pass, while 0 and 5 are
// refused before any script runs.
bool CheckEdge (const Host::Element& e, int edge, int status, std::string* error)
{
    int n = EdgeCount (e);
    if (edge < 1 || edge > n) {
        *error = "edge " + std::to_string (edge) + " is not one of the setter's " + std::to_string (n) + " edges";
        return false;
    }
    if (status < 1 || status > 14) {
        *error = "status " + std::to_string (status) + " is not 1 to 14";
        return false;
    }
    return true;
}

// A script can run without an error and still settle on another status, so the result is read back
// from iEdgeStatus. The new parameters are already stored by then: false here does not mean that
// the element is unchanged.
bool CheckStatus (const Host::Element& e, int edge, int status, std::string* error)
{
    int now = int (NumAt (e, "iEdgeStatus", edge));
    if (now == status)
        return true;
    *error = "edge " + std::to_string (edge) + " shows status " + std::to_string (now) + " instead of " + std::to_string (status);
    return false;
}

}   // namespace

const Gdl::Part* PartOf (const Host::Element& e)
{
    // The library index is read from the object part of the record, so elements of other types
    // must leave first.
    if (e.Type () != ElemType_Object)
        return nullptr;
    const Host::LibPartEntry* entry = Host::LibPartByIndex (e.record.object.libInd);
    return entry != nullptr ? &entry->part : nullptr;
}

// The GUIDs are compared as text, so EdgeSetterMainGuid must keep exactly the form that GuidText
// writes.
bool IsEdgeSetter (const Host::Element& e)
{
    const Gdl::Part* part = PartOf (e);
    return part != nullptr && Gdl::GuidText (part->mainGuid) == EdgeSetterMainGuid;
}

std::vector<API_Guid> EdgeSetters ()
{
    std::vector<API_Guid> out;
    for (const Host::Element& e : Host::St ().project.elements)
        if (IsEdgeSetter (e))
            out.push_back (e.Guid ());
    return out;
}

// The record holds the angle in radians and the scripts get degrees: 1.5708 becomes about 90.
Gdl::Globals ObjectGlobals (const Host::Element& e, Int32 context)
{
    Gdl::Globals g;
    g.context = context;
    g.symbRotangle = e.record.object.angle * DegreesPerRadian;
    g.symbMirrored = e.record.object.reflected ? 1 : 0;
    return g;
}

bool SetEdgeStatus (const API_Guid& setter, int edge, int status, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr || !CheckEdge (*e, edge, status, error))
        return false;
    // In the settings the user picks the edge first, then its status.
    const Gdl::Part& part = *PartOf (*e);
    Gdl::Globals g = ObjectGlobals (*e, 5);
    if (!Keep (e, Gdl::ChangeParameter (part, e->params, g, "nSelected", Gdl::Scalar::Num (edge)), error))
        return false;
    // Starts from the parameters the first change stored, so the status goes to the edge just
    // selected. For edge 3 and status 7, nSelected becomes 3, edgeStat 7, and iEdgeStatus at 3
    // must then read 7. If this change fails, the selection stays stored.
    if (!Keep (e, Gdl::ChangeParameter (part, e->params, g, "edgeStat", Gdl::Scalar::Num (status)), error))
        return false;
    return CheckStatus (*e, edge, status, error);
}

// Draws the symbol in 2D, finds the edge's moving hotspot and its sign, works out how far the sign
// must travel for the wanted status, and drags the hotspot there.
bool DragEdgeSign (const API_Guid& setter, int edge, int status, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr || !CheckEdge (*e, edge, status, error))
        return false;
    const Gdl::Part& part = *PartOf (*e);
    Gdl::Globals g = ObjectGlobals (*e);
    Gdl::Drawing2D d = Gdl::Run2D (part, e->params, g);
    if (FirstError (d.messages, error))
        return false;
    const Gdl::Prim2D* moving = Gdl::FindMovingHotspot (d.prims, "edgeHotspotsX", edge);
    // The signs are the filled circles; the palette's cells have five corners.
    std::vector<const Gdl::Prim2D*> signs;
    for (const Gdl::Prim2D& p : d.prims)
        if (p.kind == Gdl::PrimKind::Poly && p.drawIndex == 20 && !p.projected && p.points.size () > 5)
            signs.push_back (&p);
    // The n-th sign found is taken as that of edge n, so this relies on the script drawing the
    // signs in edge order.
    if (moving == nullptr || signs.size () < size_t (edge)) {
        *error = "edge " + std::to_string (edge) + " shows no status sign to drag";
        return false;
    }
    // The bounds start inverted, so the first corner sets both; their difference is the sign's
    // width.
    double lo = 1e300, hi = -1e300;
    for (const Gdl::Point2& q : signs[size_t (edge - 1)]->points) {
        lo = std::min (lo, q.x);
        hi = std::max (hi, q.x);
    }
    double size = hi - lo;
    // One sign size per status, counted from the proposed one.
    double along = (status - NumAt (*e, "iApiStatus", edge)) * size;
    // The frame is two rows of three, turning local coordinates into drawing ones. Going from
    // status 2 to 5 with signs 0.3 wide gives 0.9 along the local x axis, while the hotspot's
    // local y is kept.
    const double* f = moving->frame;
    Gdl::Point2 target { f[0] * along + f[1] * moving->local.y + f[2], f[3] * along + f[4] * moving->local.y + f[5] };
    if (!Keep (e, Gdl::DragHotspot (part, e->params, g, d.prims, *moving, target), error))
        return false;
    return CheckStatus (*e, edge, status, error);
}

bool MoveSetter (const API_Guid& setter, double dx, double dy, double dz, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr)
        return false;
    e->record.object.pos.x += dx;
    e->record.object.pos.y += dy;
    e->record.object.level += dz;
    return true;
}

// Takes degrees and adds radians; the sum is not wrapped to a full turn.
bool TurnSetter (const API_Guid& setter, double degrees, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr)
        return false;
    e->record.object.angle += degrees / DegreesPerRadian;
    return true;
}

bool MirrorSetter (const API_Guid& setter, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr)
        return false;
    e->record.object.reflected = !e->record.object.reflected;
    return true;
}

bool CopySetter (const API_Guid& setter, double dx, double dy, API_Guid* copy, std::string* error)
{
    Host::Element* e = Setter (setter, error);
    if (e == nullptr)
        return false;
    // Record and parameters are copied by value before the new element is added, because the
    // source pointer may not outlive that.
    ElementRecord record = e->record;
    Gdl::ParamList params = e->params;
    API_Guid g = Host::AddElement (ElemType_Object, record.header.layer, record.header.floorInd);
    Host::Element* c = Host::FindElementToChange (g);     // the list may have moved
    // Assigning the whole record would also overwrite the new element's header with the source's,
    // so its own is saved and put back. Angle, mirroring and level stay as in the source.
    ElementHead head = c->record.header;
    c->record = record;
    c->record.header = head;
    c->record.object.pos.x += dx;
    c->record.object.pos.y += dy;
    c->params = params;
    *copy = g;
    return true;
}

bool DeleteSetter (const API_Guid& setter, std::string* error)
{
    // This check also keeps the call from deleting an element that is not an edge-setter.
    if (Setter (setter, error) == nullptr)
        return false;
    Host::Project& p = Host::St ().project;
    p.elements.erase (std::remove_if (p.elements.begin (), p.elements.end (),
                                      [&] (const Host::Element& e) { return e.Guid () == setter; }), p.elements.end ());
    // The selection holds GUIDs of its own, so the deleted one must be taken out here too.
    p.selection.erase (std::remove (p.selection.begin (), p.selection.end (), setter), p.selection.end ());
    return true;
}

bool PlaceSetterByHand (double x, double y, double z, API_Guid* placed, std::string* error)
{
    GS::Guid main;
    Gdl::ParseGuid (EdgeSetterMainGuid, &main);
    const Host::LibPartEntry* entry = Host::FindLibPartByMainGuid (main);
    if (entry == nullptr) {
        *error = "the edge-setter part is not in any active library";
        return false;
    }
    Gdl::ParamList params;
    Host::LibPartDefaults (entry->index, &params);
    // The script runs on the library defaults before anything is added, so a failing script leaves
    // the project without a half-made element.
    Gdl::ParamRun run = Gdl::RunParameterScript (entry->part, params, Gdl::Globals ());
    if (FirstError (run.messages, error))
        return false;
    Int32 index = entry->index;
    API_Guid g = Host::AddElement (ElemType_Object, 1, Host::St ().project.activeStory);
    Host::Element* e = Host::FindElementToChange (g);
    e->record.object.libInd = index;
    e->record.object.pos = API_Coord { x, y };
    e->record.object.level = z;
    e->params = run.params;
    *placed = g;
    return true;
}

}   // namespace FrontEnd
