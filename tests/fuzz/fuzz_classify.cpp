// Random plane sets through the edge classification: whatever the planes,
// the classification must neither crash nor read or write outside its
// blocks, must leak nothing, and on success must leave every new plane's
// arrays at its vertex count with known edge codes. The add-on runs
// in-process, bound to the stand-in host; an input may also make one
// allocation fail. A classified set then goes through the wall and fill
// passes with random lines.
#include "AddOnEntry.hpp"
#include "Host.hpp"
#include "../addon/TestPlanes.hpp"
#include "geometry/Obstacles.hpp"
#include "geometry/WallPasses.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

ExportedFuncAddrs entries;

struct Bytes {
    const uint8_t* data;
    size_t         size;
    size_t         at = 0;
    uint8_t Next () { return at < size ? data[at++] : 0; }
    bool    Done () const { return at >= size; }
};

// Coordinates on a 0.25 grid, so that planes meet, overlap and cross often;
// now and then a nudge of 0.004: inside the 0.01 tolerances (points, edge
// matching), outside the 0.001 ones (plan, contour closing).
double Coord (Bytes& in)
{
    uint8_t b = in.Next ();
    double v = (int (b & 0x3f) - 32) * 0.25;
    if ((b & 0xc0) == 0xc0)
        v += 0.004;
    return v;
}

bool AppendPlane (const std::vector<API_Coord3D>& pts, Int16 isNew, const API_Coord3D& normal)
{
    return TestPlanes::AppendPlane (pts, normal, isNew) != TestPlanes::NoPlane;
}

// A plane set from the bytes: a plane count, then per plane a flag byte
// (new or not, a copy of the previous plane, a hole, free heights), two
// slope bytes and a base height, then for the outer contour and perhaps a
// hole a vertex count and the points, each contour closed by a repeat of its
// first point. Heights follow the plane's own slope unless the flag asks for
// free heights (non-planar input).
void BuildPlanes (Bytes& in)
{
    UInt32 planes = in.Next () % 8 + 1;
    std::vector<API_Coord3D> previous;
    for (UInt32 i = 0; i < planes && !in.Done (); ++i) {
        uint8_t flags = in.Next ();
        Int16 isNew = (flags & 7) != 0 ? 1 : 0;
        if ((flags & 0x80) != 0 && !previous.empty ()) {
            AppendPlane (previous, isNew, API_Coord3D { 0, 0, 1 });       // a copied duplicate
            continue;
        }
        double sx = (int (in.Next () % 9) - 4) * 0.25;
        double sy = (int (in.Next () % 9) - 4) * 0.25;
        double z0 = Coord (in);
        std::vector<API_Coord3D> pts;
        int contours = (flags & 0x40) != 0 ? 2 : 1;
        for (int c = 0; c < contours; ++c) {
            UInt32 n = in.Next () % 8 + 3;
            size_t first = pts.size ();
            for (UInt32 k = 0; k < n; ++k) {
                double x = Coord (in), y = Coord (in);
                double z = (flags & 0x20) != 0 ? Coord (in) : z0 + sx * x + sy * y;
                pts.push_back (API_Coord3D { x, y, z });
            }
            pts.push_back (pts[first]);
        }
        if (!AppendPlane (pts, isNew, API_Coord3D { -sx, -sy, 1 }))
            return;
        previous = pts;
    }
}

// Wall and fill lines from the rest of the bytes, on the planes' grid.
void BuildLines (Bytes& in)
{
    UInt32 lines = in.Next () % 8;
    for (UInt32 k = 0; k < lines && !in.Done (); ++k) {
        uint8_t flags = in.Next ();
        API_Coord a = { Coord (in), Coord (in) };
        API_Coord b = { Coord (in), Coord (in) };
        if ((flags & 1) != 0) {
            double zLow = Coord (in);
            AddSegment (&WallLines, a, b, zLow, zLow + (in.Next () % 16) * 0.25);
        } else {
            AddSegment (&FillLines, a, b, FillLowZ, FillHighZ);
        }
    }
}

bool ValidCode (Int16 c)
{
    static const Int16 codes[] = { -1, 11, 12, 21, 22, 31, 32, 33, 41, 42, 43, 51, 52, 53, 54, 55, 56, 111,
                                   131, 132, 141, 142, 231, 232, 241, 242 };
    for (Int16 k : codes)
        if (k == c)
            return true;
    return false;
}

void Check (bool condition)
{
    if (!condition)
        __builtin_trap ();
}

}   // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    Host::Reset ();
    GetExportedFuncAddrs (&entries);
    SetImportedFuncAddrs (&Host::Table ());
    entries.registerMenus ();
    entries.initialize (Host::Context ());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Host::St ().project.elements.clear ();
    Host::St ().reports.clear ();
    Host::St ().calls.clear ();
    GSRootTest::ClearDebugLog ();
    Bytes in { data, size };
    Int32 failOn = size > 0 ? Int32 (data[size - 1] % 48) : 0;
    Int32 handles = GSRootTest::LiveHandleCount ();
    Int32 ptrs = GSRootTest::LivePtrCount ();
    BuildPlanes (in);
    Int32 storeHandles = GSRootTest::LiveHandleCount ();
    if (failOn > 40)
        GSRootTest::FailAllocationOn (failOn - 40);
    bool ok = ClassifyRoofEdges ();
    GSRootTest::FailAllocationOn (0);
    if (ok) {
        BuildLines (in);
        ApplyWalls ();
        ApplyFills ();
        ClearSegments (&WallLines);
        ClearSegments (&FillLines);
    }
    // The engine's own blocks are gone; the store's were only resized.
    Check (GSRootTest::LiveHandleCount () == storeHandles);
    Check (GSRootTest::LivePtrCount () == ptrs);
    for (UInt32 i = 0; ok && i < RoofPlanes.planeCount; ++i) {
        const RoofPlane& p = (*RoofPlanes.planes)[i];
        if (p.isNew != 1)
            continue;
        Int32 n = Int32 (p.vertexCount);
        Check (BMGetHandleSize (reinterpret_cast<GSHandle> (p.vertices)) == n * Int32 (sizeof (API_Coord3D)));
        Check (BMGetHandleSize (reinterpret_cast<GSHandle> (p.edgeCodes)) == n * Int32 (sizeof (Int16)));
        Check (BMGetHandleSize (reinterpret_cast<GSHandle> (p.planeCoords)) == n * Int32 (sizeof (PlanePoint)));
        Check (BMGetHandleSize (reinterpret_cast<GSHandle> (p.edgeElementGuids)) == n * Int32 (sizeof (API_Guid)));
        Check (BMGetHandleSize (reinterpret_cast<GSHandle> (p.edgeKinds)) == n * Int32 (sizeof (Int16)));
        for (Int32 k = 0; k < n; ++k)
            Check (ValidCode ((*p.edgeCodes)[k]));
    }
    FreeRoofPlanes ();
    Check (GSRootTest::LiveHandleCount () == handles);
    return 0;
}
