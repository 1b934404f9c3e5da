#include "RoofPlanes.hpp"

#include <cstring>

RoofPlaneStore RoofPlanes = {};

namespace {

template <typename T>
void KillArray (T*** array)
{
    BMKillHandle (reinterpret_cast<GSHandle*> (array));
}

// Resizes the array to n entries.
template <typename T>
bool Resize (T** array, UInt32 n)
{
    return BMReallocHandle (reinterpret_cast<GSHandle> (array), Int32 (n * sizeof (T)), REALLOC_FULLCLEAR, 0) != nullptr;
}

// Moves entries b to n - 2 up by one; entry b keeps its value.
template <typename T>
void OpenSlot (T** array, UInt32 n, UInt32 b)
{
    std::memmove (*array + b + 1, *array + b, (n - 1 - b) * sizeof (T));
}

}   // namespace

void FreeRoofPlanes (void)
{
    // A block grown for a first plane that was never completed is released too.
    if (RoofPlanes.planeCount == 0 && RoofPlanes.planes == nullptr)
        return;
    for (UInt32 i = 0; i < RoofPlanes.planeCount && RoofPlanes.planes != nullptr; ++i) {
        RoofPlane& plane = (*RoofPlanes.planes)[i];
        KillArray (&plane.vertices);
        KillArray (&plane.edgeCodes);
        KillArray (&plane.planeCoords);
        KillArray (&plane.edgeElementGuids);
        KillArray (&plane.edgeKinds);
    }
    KillArray (&RoofPlanes.planes);
    RoofPlanes.planeCount = 0;
    RoofPlanes.roofCount = 0;
    RoofPlanes.groupCount = 0;
}

bool InsertPlanePoint (UInt32 p, UInt32 b)
{
    if (RoofPlanes.planes == nullptr || p >= RoofPlanes.planeCount)
        return false;
    RoofPlane& plane = (*RoofPlanes.planes)[p];
    if (b < 1 || b >= plane.vertexCount)
        return false;
    UInt32 n = plane.vertexCount + 1;
    // Grow every array before moving any entry; on a failure the ones already
    // grown go back to the old count, so that the plane stays as it was.
    if (!Resize (plane.vertices, n) || !Resize (plane.edgeCodes, n) || !Resize (plane.planeCoords, n) ||
        !Resize (plane.edgeElementGuids, n) || !Resize (plane.edgeKinds, n)) {
        Resize (plane.vertices, n - 1);
        Resize (plane.edgeCodes, n - 1);
        Resize (plane.planeCoords, n - 1);
        Resize (plane.edgeElementGuids, n - 1);
        Resize (plane.edgeKinds, n - 1);
        return false;
    }
    OpenSlot (plane.vertices, n, b);
    OpenSlot (plane.edgeCodes, n, b);
    OpenSlot (plane.planeCoords, n, b);
    OpenSlot (plane.edgeElementGuids, n, b);
    OpenSlot (plane.edgeKinds, n, b);
    plane.vertexCount = n;
    return true;
}
