// What a person does in the host between the two stages of the roof-tiling
// command, for tests, session scripts and the front end. Each call is one
// user action on the project; none of them calls the add-on directly except
// through what the host would do anyway (a menu command, a palette button).
//
// Rules:
// - Objects are named by GUID; edges of an edge-setter count from 1.
// - Every action that changes a library-part object's parameters runs the
//   part's parameter script through the GDL runner, as the host does (a drag
//   and a change in the settings dialog alike); the script's messages are
//   kept (ScriptMessages).
// - An action the user could not do (unknown object, not an edge-setter,
//   edge out of range, no such story, palette not open) changes nothing and
//   returns false with the reason in *error when error is not null.
// - Geometry is in model metres and radians, like the host's records.
//
// Actions on edge-setters:
//   DragStatusHotspot   drags edge i's status hotspot sideways by a distance
//                       in the sign's own upright frame (positive: towards
//                       higher statuses; one status per sign size).
//   DragStatusTo        the same drag, aimed at the cell of a status.
//   DragPaletteHotspot  drags edge i's hotspot upwards (opens its palette
//                       when above 0).
//   SetStatusInSettings the object's settings dialog: pages its edge table
//                       to edge i, presses the row button (unless the row
//                       is selected already), then sets the status field.
//                       The dialog of an edge-setter placed by hand refuses.
//   SetObjectParameter  any parameter (an element of an array when i > 0),
//                       as in the host's parameter list.
// Actions on library-part objects:
//   MoveElement, TurnElement (about the element's own position),
//   MirrorElement (about the plan line through its position parallel to the
//   model's y axis: the mirrored flag flips and the angle is negated), and
//   CopyElement (a new element with the same record, but a header of its
//   own in no group, and the same parameters, offset).
// Other element actions:
//   DeleteElement, of any element.
//   PlaceEdgeSetterByHand places the edge-setter part with its defaults,
//   put through its parameter script, on the active story and layer 1, as
//   the user does from the library.
// The project and the add-on:
//   SetActiveStory, RunCommand (the host's menu call), PressFinalise (the
//   palette's finalise button), CloseEdgePalette (its close box, or the host
//   closing the window).
#ifndef HOSTSESSION_HPP
#define HOSTSESSION_HPP

#include "Host.hpp"

#include <string>
#include <vector>

namespace Host {

constexpr Int16 EdgePaletteDialog = 32511;
constexpr Int16 EdgePaletteFinalise = 1;
extern const char EdgeSetterGuidText[];    // the edge-setter part's main GUID

// ---------------------------------------------------------------- queries
bool                  IsEdgeSetter (const API_Guid& guid);
// The edge-setter objects of the project, in project order.
std::vector<API_Guid> EdgeSetterObjects ();
// A parameter's number as a whole number: objects carry numbers as doubles,
// and any double may stand there. Truncated, cut to Int32's range, NaN as 0.
Int32                 WholeNumber (double v);
// The edges an edge-setter's scripts use: nEdge cut to the rows of edgeCoords.
Int32                 UsedEdgeCount (const Element& edgeSetter);
// nEdge, and iEdgeStatus / iApiStatus of edge i (0 when missing).
Int32                 EdgeCount (const API_Guid& edgeSetter);
Int32                 EdgeStatus (const API_Guid& edgeSetter, Int32 edge);
Int32                 ProposedStatus (const API_Guid& edgeSetter, Int32 edge);
// The diameter of edge i's status sign (the part's rule from the edge's plan length).
double                StatusSignSize (const API_Guid& edgeSetter, Int32 edge);
bool                  EdgePaletteOpen ();

// The globals the host gives an object's scripts (its mirroring and turn).
Gdl::Globals          ObjectGlobals (const Element& element, Int32 context = 2);
// The object's plan drawing (its 2D script), primitives in object coordinates.
bool                  ObjectDrawing2D (const API_Guid& guid, Gdl::Drawing2D* drawing, std::string* error = nullptr);
// A point of the object's own coordinates in the model's plan.
Gdl::Point2           ObjectToModel (const Element& element, Gdl::Point2 local);
// The library part of an object element (null for other elements), and
// whether it is the part of this main GUID.
const Gdl::Part*      PartOf (const Element& e);
bool                  IsPartElement (const Element& e, const char* mainGuid);

// Messages of the parameter-script runs the session made, "object: text".
const std::vector<std::string>& ScriptMessages ();

// ---------------------------------------------------------------- edge-setters
bool DragStatusHotspot (const API_Guid& edgeSetter, Int32 edge, double distance, std::string* error = nullptr);
bool DragStatusTo (const API_Guid& edgeSetter, Int32 edge, Int32 status, std::string* error = nullptr);
bool DragPaletteHotspot (const API_Guid& edgeSetter, Int32 edge, double distance, std::string* error = nullptr);
bool SetStatusInSettings (const API_Guid& edgeSetter, Int32 edge, Int32 status, std::string* error = nullptr);
bool SetObjectParameter (const API_Guid& object, const std::string& name, const Gdl::Scalar& value, Int32 i = 0,
                         Int32 j = 0, std::string* error = nullptr);

// ---------------------------------------------------------------- elements
bool MoveElement (const API_Guid& guid, double dx, double dy, double dz = 0.0, std::string* error = nullptr);
bool TurnElement (const API_Guid& guid, double angle, std::string* error = nullptr);
bool MirrorElement (const API_Guid& guid, std::string* error = nullptr);
bool CopyElement (const API_Guid& guid, double dx, double dy, API_Guid* copy = nullptr, std::string* error = nullptr);
bool DeleteElement (const API_Guid& guid, std::string* error = nullptr);
bool PlaceEdgeSetterByHand (double x, double y, API_Guid* placed = nullptr, std::string* error = nullptr);

// ---------------------------------------------------------------- project and add-on
bool      SetActiveStory (Int16 index, std::string* error = nullptr);
GSErrCode RunCommand (Int16 menuStrResID);
bool      PressFinalise (std::string* error = nullptr);
bool      CloseEdgePalette (bool closeBox = true, std::string* error = nullptr);

// Forgets the session's log (a fresh host).
void ResetSession ();

}   // namespace Host

#endif
