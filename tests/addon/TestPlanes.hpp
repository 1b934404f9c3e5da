// Roof planes put into the store directly, with the points, pitch, reference
// line and in-plane coordinates the reader would give them, for the tests of
// the classification, the wall and fill passes, the reader, the menu and the
// placement, and for the classification's fuzz target.
#ifndef TESTPLANES_HPP
#define TESTPLANES_HPP

#include "geometry/EdgeClassification.hpp"
#include "geometry/RoofPlanes.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace TestPlanes {

using Ring = std::vector<API_Coord3D>;     // an open contour

constexpr UInt32 NoPlane = std::numeric_limits<UInt32>::max ();

inline RoofPlane& PlaneAt (UInt32 p)
{
    return (*RoofPlanes.planes)[p];
}

// The contours one after another, each closed by a repeat of its first point.
inline std::vector<API_Coord3D> Closed (const std::vector<Ring>& contours)
{
    std::vector<API_Coord3D> pts;
    for (const Ring& r : contours) {
        pts.insert (pts.end (), r.begin (), r.end ());
        if (!r.empty ())
            pts.push_back (r[0]);
    }
    return pts;
}

// Newell's normal of a ring, turned upwards; not normalised.
inline API_Coord3D UpwardNormal (const Ring& ring)
{
    API_Coord3D n = {};
    for (size_t k = 0; k < ring.size (); ++k) {
        const API_Coord3D& a = ring[k];
        const API_Coord3D& b = ring[(k + 1) % ring.size ()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    if (n.z < 0)
        n = API_Coord3D { -n.x, -n.y, -n.z };
    return n;
}

template <typename T>
T** NewArray (size_t n)
{
    return reinterpret_cast<T**> (BMAllocateHandle (Int32 (n * sizeof (T)), ALLCLEAR, 0));
}

// Appends a plane with the points pts (contours already closed) and the top
// surface's normal: pitch and reference line as the reader derives them from
// the normal, in-plane coordinates in that frame, codes, kinds and ridge
// objects zero. Returns the plane's index, or NoPlane when the store or an
// array cannot be had (after a failed array the plane is in the store, with
// the arrays it got).
inline UInt32 AppendPlane (const std::vector<API_Coord3D>& pts, const API_Coord3D& normal, Int16 isNew = 1)
{
    UInt32 i = RoofPlanes.planeCount;
    Int32 size = Int32 ((i + 1) * sizeof (RoofPlane));
    GSHandle grown = RoofPlanes.planes == nullptr ? BMAllocateHandle (size, 0, 0)
                                                  : BMReallocHandle (reinterpret_cast<GSHandle> (RoofPlanes.planes), size, 0, 0);
    if (grown == nullptr)
        return NoPlane;
    RoofPlanes.planes = reinterpret_cast<RoofPlane**> (grown);
    RoofPlane p = {};
    size_t n = pts.size ();
    p.isNew = isNew;
    p.vertexCount = UInt32 (n);
    p.vertices = NewArray<API_Coord3D> (n);
    p.edgeCodes = NewArray<Int16> (n);
    p.planeCoords = NewArray<PlanePoint> (n);
    p.edgeElementGuids = NewArray<API_Guid> (n);
    p.edgeKinds = NewArray<Int16> (n);
    double len = std::sqrt (normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    p.pitch = len > 0 ? std::acos (std::fabs (normal.z) / len) : 0.0;
    if (!pts.empty ()) {
        p.refLineStart = PlanCoord { pts[0].x, pts[0].y };
        p.refLineEnd = PlanCoord { pts[0].x + normal.y, pts[0].y - normal.x };
    }
    (*RoofPlanes.planes)[i] = p;
    RoofPlanes.planeCount = i + 1;
    if (p.vertices == nullptr || p.edgeCodes == nullptr || p.planeCoords == nullptr || p.edgeElementGuids == nullptr ||
        p.edgeKinds == nullptr)
        return NoPlane;
    for (size_t k = 0; k < n; ++k) {
        (*p.vertices)[k] = pts[k];
        (*p.planeCoords)[k] = PlaneFrameCoords (p, pts[k].x, pts[k].y);
    }
    return i;
}

// A plane of the given contours, closed here, with the outer contour's normal.
inline UInt32 AppendContours (const std::vector<Ring>& contours, Int16 isNew = 1)
{
    return AppendPlane (Closed (contours), contours.empty () ? API_Coord3D { 0, 0, 1 } : UpwardNormal (contours[0]), isNew);
}

}   // namespace TestPlanes

#endif
