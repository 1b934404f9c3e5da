// The store of roof planes of the current tiling run.
#ifndef ROOFPLANES_HPP
#define ROOFPLANES_HPP

#include "HostKit.hpp"

struct PlanePoint { double u, v; };
struct PlanCoord { double x, y; };

struct RoofPlane {
    API_Guid      roofGuid;
    API_Guid      tilesGuid;          // null until a tile surface is placed
    Int16         isNew;
    UInt32        vertexCount;
    API_Coord3D** vertices;           // the five per-vertex arrays hold vertexCount entries each
    Int16**       edgeCodes;
    double        pitch;
    double        direction;
    UInt8         turned;
    PlanePoint**  planeCoords;
    double        originX, originY, originZ;
    API_Guid**    edgeElementGuids;
    double        slopeArea;
    double        storyLevel;
    PlanCoord     refLineStart;
    PlanCoord     refLineEnd;
    UInt32        groupId;
    Int16**       edgeKinds;
};

struct RoofPlaneStore {
    UInt32      planeCount;
    UInt32      roofCount;
    RoofPlane** planes;
    UInt32      groupCount;
};

extern RoofPlaneStore RoofPlanes;

void FreeRoofPlanes (void);
// Opens a vertex slot at position b of plane p (1 <= b < vertexCount):
// entries b and b + 1 then both hold what entry b held. False when the
// arguments are out of range or the memory manager fails; the plane is then
// unchanged.
bool InsertPlanePoint (UInt32 p, UInt32 b);

#endif
