// The user's actions on the project between the two stages of the tiling.
#include "HostSession.hpp"

#include "DGTest.hpp"
#include "LibraryParts.hpp"
#include "Shown.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Host {

// Returns the part inside the library entry, not a copy, or null if the element is no object or
// its library index is unknown. The type is checked first because libInd has a meaning for objects
// only.
const Gdl::Part* PartOf (const Element& e)
{
    if (e.Type () != ElemType_Object)
        return nullptr;
    const LibPartEntry* entry = LibPartByIndex (e.record.object.libInd);
    return entry != nullptr ? &entry->part : nullptr;
}

// Compares text, so mainGuid must be spelled exactly as Gdl::GuidText prints it, braces and letter
// case included.
bool IsPartElement (const Element& e, const char* mainGuid)
{
    const Gdl::Part* part = PartOf (e);
    return part != nullptr && Gdl::GuidText (part->mainGuid) == mainGuid;
}

const char EdgeSetterGuidText[] = "{87E846A9-898D-47D3-80C6-82561FFA3251}";

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegreesPerRadian = 180.0 / Pi;
// The two contexts are handed to the scripts through ObjectGlobals: this one for changes made in
// the settings dialog, the next for drawing and editing in the plan.
constexpr Int32 SettingsContext = 5;
constexpr Int32 PlanContext = 2;
// The edge-setter's own constants (its master script).
constexpr double PartEps = 0.0001;
constexpr double DefaultSignSize = 1.5;
constexpr double SignScale = 4.0;
// Statuses run from 1 to this number. The messages that refuse other values spell out 14 and have
// to change with it.
constexpr Int32 StatusCount = 14;
// The button of an edge's row is this number plus the edge, so edge 7 has button 2007.
constexpr Int32 RowButton = 2000;
constexpr Int32 PageUpButton = 1501;
constexpr Int32 PageDownButton = 1502;
// With the table starting at edge 6, edges 6 to 10 are visible.
constexpr Int32 RowsShown = 5;

// Shared by every script run of the session. It grows until ResetSession empties it.
std::vector<std::string>& Log ()
{
    static std::vector<std::string> log;
    return log;
}

// The result is always false, so a caller can set the reason and leave in one statement. A null
// error means the caller does not want the reason.
bool Fail (std::string* error, const std::string& why)
{
    if (error != nullptr)
        *error = why;
    return false;
}

bool IsEdgeSetterElement (const Element& e)
{
    return IsPartElement (e, EdgeSetterGuidText);
}

// A non-null result also guarantees that PartOf finds a part, which is why callers dereference it
// without a check. Null comes with the reason in error.
Element* EdgeSetterToChange (const API_Guid& guid, std::string* error)
{
    Element* e = FindElementToChange (guid);
    if (e == nullptr) {
        Fail (error, "no such element");
        return nullptr;
    }
    if (!IsEdgeSetterElement (*e)) {
        Fail (error, "the element is not an edge-setter");
        return nullptr;
    }
    return e;
}

// Gives the same guarantee about PartOf as EdgeSetterToChange, but accepts an object of any
// library part.
Element* ObjectToChange (const API_Guid& guid, std::string* error)
{
    Element* e = FindElementToChange (guid);
    if (e == nullptr) {
        Fail (error, "no such element");
        return nullptr;
    }
    if (PartOf (*e) == nullptr) {
        Fail (error, "the element is not a library-part object");
        return nullptr;
    }
    return e;
}

// Reads the scalar when i is 0 and the array cell (i, j) otherwise, so rows count from 1. A
// missing parameter reads as 0 and cannot be told from a stored 0.
double Number (const Element& e, const char* name, Int32 i = 0, Int32 j = 0)
{
    const Gdl::Parameter* p = Gdl::FindParam (e.params, name);
    if (p == nullptr)
        return 0.0;
    return i > 0 ? p->value.NumAt (i, j) : p->value.scalar.num;
}

Int32 Whole (const Element& e, const char* name, Int32 i = 0, Int32 j = 0)
{
    return WholeNumber (Number (e, name, i, j));
}

// Edges count from 1. The limit is UsedEdgeCount rather than the bare nEdge, so an accepted edge
// has a row in edgeCoords.
bool CheckEdge (const Element& e, Int32 edge, std::string* error)
{
    if (edge < 1 || edge > UsedEdgeCount (e))
        return Fail (error, "edge " + std::to_string (edge) + " out of range (" + std::to_string (UsedEdgeCount (e)) + " edges)");
    return true;
}

std::string ObjectName (const Element& e)
{
    GS::Guid g;
    // The two guid types are distinct, so the 16 bytes are copied across before printing.
    std::memcpy (g.bytes, e.Guid ().bytes, 16);
    return Gdl::GuidText (g);
}

// Keeps a run's outcome: its parameters unless the script failed.
bool TakeRun (Element* e, const Gdl::ParamRun& run, std::string* error)
{
    // Messages are logged before the outcome is judged, so those of a failed run are kept too.
    for (const Gdl::Message& m : run.messages)
        Log ().push_back (ObjectName (*e) + ": " + Gdl::MessageText (m));
    // A failed run leaves the element's parameters untouched. The last message is reported as the
    // reason.
    if (run.HasError ())
        return Fail (error, run.messages.empty () ? std::string ("parameter script failed")
                                                  : Gdl::MessageText (run.messages.back ()));
    e->params = run.params;
    return true;
}

// Applies the two rows of an affine frame, with the shift in f[2] and f[5]. The frame {0, -1, 5,
// 1, 0, 2} takes the point (3, 1) to (4, 5).
Gdl::Point2 InFrame (const double* f, Gdl::Point2 p)
{
    return Gdl::Point2 { f[0] * p.x + f[1] * p.y + f[2], f[3] * p.x + f[4] * p.y + f[5] };
}

// Drags the moving hotspot that edits (name, edge) by (dx, dy) in its own frame.
bool DragBy (const API_Guid& guid, Int32 edge, const char* name, double dx, double dy, std::string* error)
{
    Element* e = EdgeSetterToChange (guid, error);
    if (e == nullptr || !CheckEdge (*e, edge, error))
        return false;
    const Gdl::Part& part = *PartOf (*e);
    // The same globals and parameters serve the drawing and the drag, so the hotspot found belongs
    // to the state being edited.
    Gdl::Globals g = ObjectGlobals (*e, PlanContext);
    Gdl::Drawing2D drawing = Gdl::Run2D (part, e->params, g);
    const Gdl::Prim2D* moving = Gdl::FindMovingHotspot (drawing.prims, name, edge);
    if (moving == nullptr)
        return Fail (error, std::string ("the plan shows no ") + name + " hotspot of edge " + std::to_string (edge));
    // The distance is added before the frame is applied, so dx runs along the hotspot's own axis
    // even where that is turned in the drawing.
    Gdl::Point2 target = InFrame (moving->frame, Gdl::Point2 { moving->local.x + dx, moving->local.y + dy });
    return TakeRun (e, Gdl::DragHotspot (part, e->params, g, drawing.prims, *moving, target), error);
}

}   // namespace

// ---------------------------------------------------------------- queries

bool IsEdgeSetter (const API_Guid& guid)
{
    const Element* e = FindElement (guid);
    return e != nullptr && IsEdgeSetterElement (*e);
}

std::vector<API_Guid> EdgeSetterObjects ()
{
    std::vector<API_Guid> found;
    for (const Element& e : St ().project.elements)
        if (IsEdgeSetterElement (e))
            found.push_back (e.Guid ());
    return found;
}

// Cuts the fraction toward zero and clamps to the range, because converting a double that does not
// fit is undefined. 2.9 gives 2, -2.9 gives -2, and 1e12 gives the largest Int32.
Int32 WholeNumber (double v)
{
    // Written as a negated comparison so that NaN enters this branch as well; it is not below 0
    // and so becomes 0.
    if (!(v > -2147483648.0))           // NaN too
        return v < 0 ? std::numeric_limits<Int32>::min () : 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<Int32>::max ();
    return Int32 (v);
}

// The smaller of nEdge and the rows of edgeCoords, never below 0: nEdge 6 with 4 rows gives 4.
// Without the array the result is 0.
Int32 UsedEdgeCount (const Element& edgeSetter)
{
    const Gdl::Parameter* coords = Gdl::FindParam (edgeSetter.params, "edgeCoords");
    Int32 rows = coords != nullptr && coords->value.isArray ? coords->value.dim1 : 0;
    return std::max (0, std::min (Whole (edgeSetter, "nEdge"), rows));
}

// Returns nEdge as stored, without the limit by rows that UsedEdgeCount applies. An unknown
// element gives 0.
Int32 EdgeCount (const API_Guid& edgeSetter)
{
    const Element* e = FindElement (edgeSetter);
    return e != nullptr ? Whole (*e, "nEdge") : 0;
}

// The edge must be at least 1, since 0 would read the parameter as a scalar. An unknown element
// gives 0, which is not a status.
Int32 EdgeStatus (const API_Guid& edgeSetter, Int32 edge)
{
    const Element* e = FindElement (edgeSetter);
    return e != nullptr ? Whole (*e, "iEdgeStatus", edge) : 0;
}

Int32 ProposedStatus (const API_Guid& edgeSetter, Int32 edge)
{
    const Element* e = FindElement (edgeSetter);
    return e != nullptr ? Whole (*e, "iApiStatus", edge) : 0;
}

// The edge length is measured from columns 1 and 2 to columns 4 and 5 of its row. Edges of about 6
// and longer get the full 1.5; shorter ones get a quarter of their length, so a length of 4 gives
// 1.
double StatusSignSize (const API_Guid& edgeSetter, Int32 edge)
{
    const Element* e = FindElement (edgeSetter);
    if (e == nullptr)
        return 0.0;
    double len = std::hypot (Number (*e, "edgeCoords", edge, 4) - Number (*e, "edgeCoords", edge, 1),
                             Number (*e, "edgeCoords", edge, 5) - Number (*e, "edgeCoords", edge, 2));
    return len > SignScale * DefaultSignSize - PartEps ? DefaultSignSize : len / SignScale;
}

bool EdgePaletteOpen ()
{
    return DGTest::IsDialogOpen (EdgePaletteDialog);
}

// Builds the globals a script run sees from the placed object. The record keeps its angle in
// radians while the global is in degrees, so half of pi becomes 90.
Gdl::Globals ObjectGlobals (const Element& element, Int32 context)
{
    Gdl::Globals g;
    g.symbMirrored = element.record.object.reflected ? 1 : 0;
    g.symbRotangle = element.record.object.angle * DegreesPerRadian;
    g.context = context;
    return g;
}

// Runs the plan script without changing the element. The drawing is written only on success.
bool ObjectDrawing2D (const API_Guid& guid, Gdl::Drawing2D* drawing, std::string* error)
{
    const Element* e = FindElement (guid);
    if (e == nullptr)
        return Fail (error, "no such element");
    const Gdl::Part* part = PartOf (*e);
    if (part == nullptr)
        return Fail (error, "the element is not a library-part object");
    *drawing = Gdl::Run2D (*part, e->params, ObjectGlobals (*e, PlanContext));
    return true;
}

// Mirrors first, then turns, then shifts; another order would put the point elsewhere. A mirrored
// object at (10, 0), turned by half of pi, takes the local point (2, 1) to (9, -2).
Gdl::Point2 ObjectToModel (const Element& element, Gdl::Point2 local)
{
    const ObjectPart& o = element.record.object;
    double x = o.reflected ? -local.x : local.x;
    double c = std::cos (o.angle), s = std::sin (o.angle);
    return Gdl::Point2 { o.pos.x + c * x - s * local.y, o.pos.y + s * x + c * local.y };
}

// Refers to the live log, so later script runs add to what the caller sees and ResetSession
// empties it.
const std::vector<std::string>& ScriptMessages ()
{
    return Log ();
}

void ResetSession ()
{
    Log ().clear ();
}

// ---------------------------------------------------------------- edge-setters

bool DragStatusHotspot (const API_Guid& edgeSetter, Int32 edge, double distance, std::string* error)
{
    // The drag has no y part, and a negative distance goes the other way along the hotspot's x
    // axis.
    return DragBy (edgeSetter, edge, "edgeHotspotsX", distance, 0.0, error);
}

bool DragStatusTo (const API_Guid& edgeSetter, Int32 edge, Int32 status, std::string* error)
{
    Element* e = EdgeSetterToChange (edgeSetter, error);
    if (e == nullptr || !CheckEdge (*e, edge, error))
        return false;
    if (status < 1 || status > StatusCount)
        return Fail (error, "status " + std::to_string (status) + " is not one of 1 to 14");
    const Gdl::Part& part = *PartOf (*e);
    Gdl::Drawing2D drawing = Gdl::Run2D (part, e->params, ObjectGlobals (*e, PlanContext));
    // Needed only for the hotspot's present position; DragStatusHotspot draws the plan again and
    // finds the hotspot itself.
    const Gdl::Prim2D* moving = Gdl::FindMovingHotspot (drawing.prims, "edgeHotspotsX", edge);
    if (moving == nullptr)
        return Fail (error, "the plan shows no status hotspot of edge " + std::to_string (edge));
    // The cell of a status lies one sign size per status from the proposed one.
    double cell = (status - ProposedStatus (edgeSetter, edge)) * StatusSignSize (edgeSetter, edge);
    // A drag is relative, so the present offset is taken off. For status 5 with 3 proposed and a
    // sign size of 1.5 the cell is at 3; a hotspot already at 1.5 moves by 1.5.
    return DragStatusHotspot (edgeSetter, edge, cell - moving->local.x, error);
}

bool DragPaletteHotspot (const API_Guid& edgeSetter, Int32 edge, double distance, std::string* error)
{
    return DragBy (edgeSetter, edge, "edgeHotspotsY", 0.0, distance, error);
}

// Imitates the user's steps in the dialog: page to the row, select it, then set the status. It
// either completes or leaves the element as it was.
bool SetStatusInSettings (const API_Guid& edgeSetter, Int32 edge, Int32 status, std::string* error)
{
    Element* e = EdgeSetterToChange (edgeSetter, error);
    if (e == nullptr || !CheckEdge (*e, edge, error))
        return false;
    // A missing dummyIndex also reads as 0 and is refused in the same way.
    if (Number (*e, "dummyIndex") == 0.0)
        return Fail (error, "the settings dialog of an edge-setter placed by hand shows only its notice");
    if (status < 1 || status > StatusCount)
        return Fail (error, "status " + std::to_string (status) + " is not one of 1 to 14");
    const Gdl::Part& part = *PartOf (*e);
    // Each successful press stores new parameters at once, so a later failure has to put this copy
    // back.
    Element before = *e;
    // One press is a run of the parameter script with the button's number in the globals. Its
    // result is kept, so the next press builds on it.
    auto button = [&] (Int32 id) {
        Gdl::Globals g = ObjectGlobals (*e, SettingsContext);
        g.uiButtonId = id;
        return TakeRun (e, Gdl::RunParameterScript (part, e->params, g), error);
    };
    // Page the edge table until the edge's row shows, then press its button
    // unless the edge is selected already.
    for (Int32 guard = 0; guard < 1000; ++guard) {
        Int32 start = Whole (*e, "nUiStart");
        // With the table starting at 1, edges 1 to 5 show: edge 8 pages down, and edge 3 gives 0,
        // which ends the loop.
        Int32 id = edge < start ? PageUpButton : edge > start + RowsShown - 1 ? PageDownButton : 0;
        if (id == 0)
            break;
        // A press that leaves nUiStart unchanged cannot bring the row any closer, so paging stops
        // there. This message replaces the one from a failed script.
        if (!button (id) || Whole (*e, "nUiStart") == start) {
            *e = before;
            return Fail (error, "the edge table does not page to edge " + std::to_string (edge));
        }
    }
    if (Whole (*e, "nSelected") != edge && !button (RowButton + edge)) {
        *e = before;
        return false;
    }
    Gdl::Globals g = ObjectGlobals (*e, SettingsContext);
    // edgeStat carries no edge number, so the row has to be selected before this change.
    if (!TakeRun (e, Gdl::ChangeParameter (part, e->params, g, "edgeStat", Gdl::Scalar::Num (status)), error)) {
        *e = before;
        return false;
    }
    return true;
}

bool SetObjectParameter (const API_Guid& object, const std::string& name, const Gdl::Scalar& value, Int32 i, Int32 j,
                         std::string* error)
{
    // Accepts any library-part object, not only edge-setters. The change runs in the settings
    // context, and the parameters are replaced only if the script succeeds.
    Element* e = ObjectToChange (object, error);
    if (e == nullptr)
        return false;
    // The name is the user's word: escaped and cut as every echo is.
    if (Gdl::FindParam (e->params, name) == nullptr)
        return Fail (error, "no parameter " + Shown (name));
    const Gdl::Part& part = *PartOf (*e);
    return TakeRun (e, Gdl::ChangeParameter (part, e->params, ObjectGlobals (*e, SettingsContext), name, value, i, j), error);
}

// ---------------------------------------------------------------- elements

bool MoveElement (const API_Guid& guid, double dx, double dy, double dz, std::string* error)
{
    Element* e = ObjectToChange (guid, error);
    if (e == nullptr)
        return false;
    e->record.object.pos.x += dx;
    e->record.object.pos.y += dy;
    // The height is kept in level, apart from the position in the plan.
    e->record.object.level += dz;
    return true;
}

bool TurnElement (const API_Guid& guid, double angle, std::string* error)
{
    Element* e = ObjectToChange (guid, error);
    if (e == nullptr)
        return false;
    // The angle is in radians, is added to the present one, and is not reduced to a single turn.
    e->record.object.angle += angle;
    return true;
}

bool MirrorElement (const API_Guid& guid, std::string* error)
{
    Element* e = ObjectToChange (guid, error);
    if (e == nullptr)
        return false;
    e->record.object.reflected = !e->record.object.reflected;
    // Turning the sign along with the flag mirrors the placed object across the line through its
    // position parallel to the model's y axis: ObjectToModel then gives the opposite x offset and
    // the same y. Mirroring twice restores the object.
    e->record.object.angle = -e->record.object.angle;
    return true;
}

bool CopyElement (const API_Guid& guid, double dx, double dy, API_Guid* copy, std::string* error)
{
    Element* e = ObjectToChange (guid, error);
    if (e == nullptr)
        return false;
    // Copied by value because AddElement may move the list and leave e dangling.
    Element original = *e;
    API_Guid g = AddElement (original.Type (), original.record.header.layer, original.record.header.floorInd);
    Element* c = FindElementToChange (g);
    // The new header is kept aside while the record is overwritten. Otherwise the copy would carry
    // the guid of the original and lookups could not tell the two apart.
    ElementHead head = c->record.header;
    c->record = original.record;
    c->record.header = head;
    c->record.object.pos.x += dx;
    c->record.object.pos.y += dy;
    // The parameters are taken over as they stand; no script runs for the copy.
    c->params = original.params;
    if (copy != nullptr)
        *copy = g;
    return true;
}

// Works for an element of any type, unlike the methods above that demand an object.
bool DeleteElement (const API_Guid& guid, std::string* error)
{
    std::vector<Element>& elements = St ().project.elements;
    auto at = std::find_if (elements.begin (), elements.end (), [&] (const Element& e) { return e.Guid () == guid; });
    if (at == elements.end ())
        return Fail (error, "no such element");
    elements.erase (at);
    // Must follow the erase directly, as the positions in the lookup no longer fit the list.
    ElementsRemoved ();
    std::vector<API_Guid>& selection = St ().project.selection;
    // The guid is taken out of the selection too, so that it does not name an element that is
    // gone.
    selection.erase (std::remove (selection.begin (), selection.end (), guid), selection.end ());
    return true;
}

bool PlaceEdgeSetterByHand (double x, double y, API_Guid* placed, std::string* error)
{
    GS::Guid main;
    Gdl::ParseGuid (EdgeSetterGuidText, &main);
    const LibPartEntry* part = FindLibPartByMainGuid (main);
    // Checked before anything is added, so a missing part leaves no half-made element in the
    // project.
    if (part == nullptr)
        return Fail (error, "the edge-setter part is not among the host's library parts");
    API_Guid g = AddElement (ElemType_Object, 1, St ().project.activeStory);
    Element* e = FindElementToChange (g);
    e->record.object.libInd = part->index;
    e->record.object.pos = API_Coord { x, y };
    // The element starts from the library part's own parameters, which the script below may then
    // change.
    e->params = part->part.params;
    // The host runs the parameter script of what the user places.
    Gdl::ParamRun run = Gdl::RunParameterScript (part->part, e->params, ObjectGlobals (*e, PlanContext));
    // The outcome is not passed on: if the script fails, the element stays placed with the part's
    // parameters, and the messages are in the log.
    TakeRun (e, run, nullptr);
    if (placed != nullptr)
        *placed = g;
    return true;
}

// ---------------------------------------------------------------- project and add-on

bool SetActiveStory (Int16 index, std::string* error)
{
    // Only an index that exists in the project is accepted; otherwise the active story stays the
    // same.
    for (const Story& s : St ().project.stories) {
        if (s.index == index) {
            St ().project.activeStory = index;
            return true;
        }
    }
    return Fail (error, "no story " + std::to_string (index));
}

GSErrCode RunCommand (Int16 menuStrResID)
{
    return RunMenuCommand (menuStrResID);
}

bool PressFinalise (std::string* error)
{
    if (!EdgePaletteOpen ())
        return Fail (error, "the edge palette is not open");
    // A true result says that the palette was open and the click was passed to it, not what the
    // click achieved.
    DGTest::RunPaletteActions (EdgePaletteDialog, { DGTest::Click (EdgePaletteFinalise) });
    return true;
}

bool CloseEdgePalette (bool closeBox, std::string* error)
{
    if (!EdgePaletteOpen ())
        return Fail (error, "the edge palette is not open");
    // The palette can be closed in two ways, by its close box or by the host, and closeBox chooses
    // between them.
    DGTest::RunPaletteActions (EdgePaletteDialog, { closeBox ? DGTest::CloseBox () : DGTest::HostClose () });
    return true;
}

}   // namespace Host
