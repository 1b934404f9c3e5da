// The user's edits of edge-setter objects while the edge palette is open:
// what the host does when the user drags a status sign, sets a status in
// the object's settings, moves, turns, mirrors, copies or deletes an
// edge-setter, or places one by hand.
#ifndef FRONTEND_SETTEREDITS_HPP
#define FRONTEND_SETTEREDITS_HPP

#include "Host.hpp"

#include <string>
#include <vector>

namespace FrontEnd {

// The edge-setter part's main GUID.
extern const char* const EdgeSetterMainGuid;

// The part an object was placed from, or null.
const Gdl::Part* PartOf (const Host::Element& e);
// True for an object of the edge-setter part (any revision).
bool IsEdgeSetter (const Host::Element& e);
// The project's edge-setters in creation order.
std::vector<API_Guid> EdgeSetters ();

// The host's globals for an object's scripts: its turn and mirroring.
Gdl::Globals ObjectGlobals (const Host::Element& e, Int32 context = 2);

// Each edit returns false with the reason when the user could not do it.
bool SetEdgeStatus (const API_Guid& setter, int edge, int status, std::string* error);
bool DragEdgeSign (const API_Guid& setter, int edge, int status, std::string* error);
bool MoveSetter (const API_Guid& setter, double dx, double dy, double dz, std::string* error);
bool TurnSetter (const API_Guid& setter, double degrees, std::string* error);
bool MirrorSetter (const API_Guid& setter, std::string* error);
bool CopySetter (const API_Guid& setter, double dx, double dy, API_Guid* copy, std::string* error);
bool DeleteSetter (const API_Guid& setter, std::string* error);
bool PlaceSetterByHand (double x, double y, double z, API_Guid* placed, std::string* error);

}   // namespace FrontEnd

#endif
