// Input processing of the polygon topology: the input check, duplicated
// polygons, short edges, planes, T-junction nodes, contour numbering and
// orientation, and the record operations they share.
#include "PolyTopology.hpp"

#include "HostKit.hpp"
#include "Markers.hpp"
#include "Messages.hpp"
#include "Vectors.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr Int16 DuplicatedPolygonsMessage = 65;
// Memory-manager flags of a resize: shrinking, and growing with the added part cleared.
constexpr Int32 ShrinkFlags = 16;
constexpr Int32 GrowFlags = REALLOC_FULLCLEAR;
// The one record held back keeps the byte size of a grown array within the Int32 the memory
// manager takes.
constexpr UInt32 MaxRecords = UInt32 (std::numeric_limits<Int32>::max () / Int32 (sizeof (TopoVertex))) - 1;

bool SamePoint (const API_Coord3D& a, const API_Coord3D& b)
{
    return PointsNear (a, b, TopoPointTolerance);
}

bool AtOrigin (const API_Coord3D& p)
{
    return std::fabs (p.x) < TopoOriginTolerance && std::fabs (p.y) < TopoOriginTolerance &&
           std::fabs (p.z) < TopoOriginTolerance;
}

bool NormalsAgree (const API_Coord3D& a, const API_Coord3D& b)
{
    return PointsNear (a, b, TopoNormalTolerance);
}

// The two origin diagnostics go to the user and to the debug output.
void OriginDiagnostic (const char* name, Int32 srcPoly, Int32 srcVert, Int32 actPoly, Int32 actVert, Int32 insPointn)
{
    // About 60 fixed characters and five numbers of at most 11 characters each fit well inside
    // 160.
    char text[160];
    std::snprintf (text, sizeof text, "%sOrigo in srcPoly:%i, srcVert:%i, actPoly:%i, actVert:%i, insPointn:%i",
                   name, int (srcPoly), int (srcVert), int (actPoly), int (actVert), int (insPointn));
    HostReportText (text, true);
    DBPrintf ("%s\n", text);
}

}   // namespace

// ---------------------------------------------------------------------------
// Whole input processing

bool PolyTopology::ProcessInputPolygons ()
{
    if (polygons == nullptr || polygonCount == 0) {
        LogError ("Invalid or not enough input polygons!");
        return false;
    }
    ComputeVertexTotal ();
    if (!FindDuplicates ()) {
        LogError ("Duplicated polygons found!");
        HostReportText (GetResString (DuplicatedPolygonsMessage), true);
        return false;
    }
    // Short edges go before the planes are computed, because ComputePlane works on triples of
    // consecutive records and two nearly equal points make a poor triple.
    RemoveShortEdges ();
    ComputeVertexTotal ();
    // A polygon that gets no plane is logged but does not stop the run; it keeps the upNormal it
    // came with, which the area test then uses.
    for (UInt32 i = 0; i < polygonCount; ++i)
        if (!Poly (i).ComputePlane ())
            LogError ("Polygon no.%i is not planar!", Int32 (i));
    if (!InsertNodes ())
        LogError ("Error inserting nodes to input polygons!");
    ComputeVertexTotal ();
    // Numbering has to come after InsertNodes, whose new records start with contourIndex 0, and
    // before the order check, which loops over subpolynum contours.
    if (!NumberSubPolys ())
        return false;
    bool verdict = true;
    for (UInt32 i = 0; i < polygonCount; ++i) {
        verdict = CheckVertexOrder (i);
        if (!verdict)
            LogError ("Polygon no.%i vertexorder is invalid!", Int32 (i));
    }
    if (!verdict)
        return false;
    return NumberSubPolys ();
}

void PolyTopology::ComputeVertexTotal ()
{
    // Summed in 64 bits and capped at the largest Int32, so that a huge input cannot turn the
    // total negative.
    UInt64 total = 0;
    for (UInt32 i = 0; polygons != nullptr && i < polygonCount; ++i)
        total += Poly (i).vertexCount;
    vertexTotal = total > UInt64 (std::numeric_limits<Int32>::max ()) ? std::numeric_limits<Int32>::max () : Int32 (total);
}

// ---------------------------------------------------------------------------
// Duplicates and short edges

bool PolyTopology::FindDuplicates ()
{
    // Polygons match when subpolynum, record count and the positions at equal indices agree, so
    // the same outline begun at another corner counts as different. Two polygons without records
    // but with equal subpolynum do match.
    for (UInt32 i = 0; i < polygonCount; ++i) {
        for (UInt32 j = 0; j < polygonCount; ++j) {
            if (i == j)
                continue;
            const TopoPolygon& a = Poly (i);
            const TopoPolygon& b = Poly (j);
            if (a.subpolynum != b.subpolynum || a.vertexCount != b.vertexCount)
                continue;
            if (a.vertexCount > 0 && (a.vertices == nullptr || b.vertices == nullptr))
                continue;
            bool same = true;
            for (UInt32 k = 0; k < a.vertexCount && same; ++k)
                same = SamePoint ((*a.vertices)[k].position, (*b.vertices)[k].position);
            if (same)
                return false;
        }
    }
    return true;
}

bool PolyTopology::RemoveShortEdges ()
{
    if (polygons == nullptr || polygonCount == 0)
        return false;
    for (UInt32 p = 0; p < polygonCount; ++p) {
        if (Poly (p).vertices == nullptr)
            continue;
        // First record of the contour being walked; it tells whether a short closing edge still
        // has another edge in front of it.
        UInt32 contourStart = 0;
        UInt32 k = 0;
        while (k + 1 < Poly (p).vertexCount) {
            if (Vert (p, k).contourEnd == 1) {
                contourStart = k + 1;
                ++k;
                continue;
            }
            API_Coord3D d = VecSub (Vert (p, k + 1).position, Vert (p, k).position);
            if (VecLength (d) >= TopoShortEdge) {
                ++k;
                continue;
            }
            if (Vert (p, k + 1).contourEnd == 0) {
                // k stays where it is, so the edge to the record that moves up is measured next.
                // vertexCount drops even when the block cannot shrink, which keeps the loop
                // finite.
                RemoveVertex (p, k + 1);
            } else if (k > contourStart) {
                // The closing record keeps the contour shut: the short closing
                // edge loses its start instead, and the edge before is tested again.
                RemoveVertex (p, k);
                // With records 0 to 4 and a short edge from 3 to 4, record 3 goes, the closing
                // record becomes 3, and the edge from 2 to 3 is measured anew.
                --k;
            } else {
                // A contour of one point: the area test rejects it later.
                ++k;
            }
        }
    }
    return true;
}

bool PolyTopology::RemoveVertex (UInt32 poly, UInt32 vert)
{
    if (polygons == nullptr || polygonCount == 0)
        return false;
    if (!ValidPoly (poly) || vert >= Poly (poly).vertexCount)
        return false;
    UInt32 n = Poly (poly).vertexCount;
    // Records behind vert move down one place, so an index above vert held by a caller is one too
    // high afterwards. The last record, now a leftover copy, is cleared before the block shrinks.
    for (UInt32 k = vert; k + 1 < n; ++k)
        CopyVertex (&Vert (poly, k), &Vert (poly, k + 1));
    ClearVertex (poly, n - 1);
    ResizePoly (poly, true);
    return true;
}

// ---------------------------------------------------------------------------
// Planes

bool TopoPolygon::ComputePlane ()
{
    if (vertexCount < 3 || vertices == nullptr)
        return false;
    Plane3D plane = {};
    bool haveReference = false;
    API_Coord3D reference = {};
    for (UInt32 i = 0; i + 2 < vertexCount; ++i) {
        bool ok = PlaneFromPoints (&plane, (*vertices)[i].position, (*vertices)[i + 1].position, (*vertices)[i + 2].position);
        // Triples that PlaneFromPoints refuses are passed over until one succeeds; its upward
        // normal is the reference for the triples after it.
        if (!haveReference) {
            if (ok) {
                reference = plane.upNormal;
                haveReference = true;
            }
            continue;
        }
        if (!NormalsAgree (plane.upNormal, reference))
            break;
    }
    planeOrigin = plane.origin;
    planeNormal = plane.normal;
    upNormal = plane.upNormal;
    Plane3D vertical = {};
    // The pitch is measured between the vertical and upNormal, so a horizontal plane has pitch 0.
    PlaneFromPointNormal (&vertical, API_Coord3D { 0, 0, 0 }, API_Coord3D { 0, 0, 1 });
    pitch = AngleBetween (vertical.upNormal, upNormal);
    return true;
}

// ---------------------------------------------------------------------------
// T-junction nodes

bool PolyTopology::InsertNodes ()
{
    if (polygons == nullptr)
        return false;
    // Every source edge gives at most one record.
    UInt64 capacity = 0;
    for (UInt32 p = 0; p < polygonCount; ++p)
        capacity += Poly (p).vertexCount;
    if (capacity > UInt64 (std::numeric_limits<Int32>::max () / Int32 (sizeof (InsPoint))))
        capacity = 0;
    InsPoint** list = nullptr;
    UInt32 count = 0;
    // The search covers its source edges completely before the first node goes in: the records
    // hold vertex indices, and an insertion shifts those.
    for (UInt32 s = 0; s < polygonCount; ++s) {
        if (Poly (s).vertices == nullptr)
            continue;
        for (UInt32 k = 0; k + 1 < Poly (s).vertexCount && Vert (s, k).contourEnd == 0; ++k) {
            InsPoint rec = {};
            if (!FindInsPoints (s, k, &rec)) {
                BMKillHandle (reinterpret_cast<GSHandle*> (&list));
                return false;
            }
            if (rec.insPointn < 1)
                continue;
            // Allocated at full capacity with the first record, so the list never has to grow.
            // Without a T-junction it stays null, count stays 0 and the second loop does not run.
            if (list == nullptr)
                list = reinterpret_cast<InsPoint**> (BMAllocateHandle (Int32 (capacity * sizeof (InsPoint)), 0, 0));
            if (list == nullptr || count >= capacity) {
                memoryFull = memoryFull || list == nullptr;
                LogError ("Memory full error: can't allocate insPoints!");
                BMKillHandle (reinterpret_cast<GSHandle*> (&list));
                return false;
            }
            (*list)[count++] = rec;
        }
    }
    for (UInt32 r = 0; r < count; ++r) {
        // The copy keeps the original insPointn, which decides on pointB after the field in the
        // list has been reset.
        InsPoint rec = (*list)[r];
        // From here on insPointn counts the nodes this record has put in.
        (*list)[r].insPointn = 0;
        bool ok = InsertNodeInOrder (list, count, r, rec.pointA);
        if (ok && rec.insPointn == 2)
            ok = InsertNodeInOrder (list, count, r, rec.pointB);
        if (!ok) {
            // Nodes put in before the failure stay in their polygons.
            BMKillHandle (reinterpret_cast<GSHandle*> (&list));
            return false;
        }
    }
    BMKillHandle (reinterpret_cast<GSHandle*> (&list));
    return true;
}

// The nodes of one target edge stand in their order along it: the new node
// goes after the nodes already put in that lie before it. A point that the
// edge already holds is not put in again (no edge of no length).
bool PolyTopology::InsertNodeInOrder (InsPoint** list, UInt32 count, UInt32 r, const API_Coord3D& point)
{
    Int32 poly = (*list)[r].actPoly;
    Int32 start = (*list)[r].actVert;
    // A record with an unusable target is skipped as a success, so the remaining records still get
    // their nodes; only a failed InsertVertex returns false.
    if (poly < 0 || !ValidPoly (UInt32 (poly)) || start < 0)
        return true;
    // Records after r still hold the number of nodes they ask for rather than the number put in,
    // so the sum stops at r. With one node already in the edge that starts at record 2, the edge
    // ends at record 2 + 1 + 1 = 4.
    UInt32 nodes = 0;
    for (UInt32 i = 0; i <= r; ++i)
        if ((*list)[i].actPoly == poly && (*list)[i].actVert == start)
            nodes += UInt32 ((*list)[i].insPointn);
    UInt32 s = UInt32 (start);
    UInt32 end = s + nodes + 1;
    if (end >= Poly (UInt32 (poly)).vertexCount)
        return true;
    API_Coord3D origin = Vert (UInt32 (poly), s).position;
    API_Coord3D dir = VecSub (Vert (UInt32 (poly), end).position, origin);
    // Position along the edge, scaled by the edge's length; only the order matters. On an edge
    // from x = 0 to x = 10 with a node at x = 3, a point at x = 7 gives 70 against the node's 30,
    // so it goes behind that node. A point at x = 2 gives 20 and goes in front.
    double at = VecDot (VecSub (point, origin), dir);
    UInt32 after = s;
    while (after + 1 < end && VecDot (VecSub (Vert (UInt32 (poly), after + 1).position, origin), dir) < at)
        ++after;
    if (SamePoint (Vert (UInt32 (poly), after).position, point) || SamePoint (Vert (UInt32 (poly), after + 1).position, point))
        return true;
    if (!InsertVertex (UInt32 (poly), after, point))
        return false;
    (*list)[r].insPointn++;
    // Records aimed at later edges of the polygon follow their edges.
    for (UInt32 i = 0; i < count; ++i)
        if ((*list)[i].actPoly == poly && (*list)[i].actVert > start)
            (*list)[i].actVert++;
    return true;
}

bool PolyTopology::FindInsPoints (UInt32 srcPoly, UInt32 srcVert, InsPoint* rec)
{
    if (rec == nullptr || !ValidPoly (srcPoly) || srcVert + 1 >= Poly (srcPoly).vertexCount)
        return false;
    // Tests the source edge against the target edges in polygon order and stops at the first one
    // that needs a node. Without such an edge insPointn ends below 1, and InsertNodes drops the
    // record.
    Segment3D source = { Vert (srcPoly, srcVert).position, Vert (srcPoly, srcVert + 1).position };
    for (UInt32 t = 0; t < polygonCount; ++t) {
        if (Poly (t).vertices == nullptr)
            continue;
        for (UInt32 m = 0; m + 1 < Poly (t).vertexCount && Vert (t, m).contourEnd == 0; ++m) {
            // Only the source edge itself is left out; other edges of the same polygon are
            // candidates too.
            if (t == srcPoly && m == srcVert)
                continue;
            *rec = InsPoint {};
            Segment3D target = { Vert (t, m).position, Vert (t, m + 1).position };
            API_Coord3D crossing = {};
            if (IntersectSegments (source, target, &crossing)) {
                // A crossing leaves insPointn at 0, so the search goes on with the next target
                // edge.
                rec->relType = SegRel_Crossing;
                PlaceMarker (crossing, MarkerCrossing);
            } else {
                CompareSegments (source, target, rec);
            }
            if (rec->insPointn <= 0)
                continue;
            rec->actPoly = Int32 (t);
            rec->actVert = Int32 (m);
            rec->srcPoly = Int32 (srcPoly);
            bool fromOrigin = AtOrigin (source.start);
            if (fromOrigin)
                OriginDiagnostic ("A", Int32 (srcPoly), Int32 (srcVert), Int32 (t), Int32 (m), rec->insPointn);
            PlaceMarker (rec->pointA, MarkerInsertedNode);
            if (rec->insPointn == 2) {
                PlaceMarker (rec->pointB, MarkerInsertedNode);
                if (fromOrigin)
                    OriginDiagnostic ("B", Int32 (srcPoly), Int32 (srcVert), Int32 (t), Int32 (m), rec->insPointn);
            }
            return true;
        }
    }
    // A crossing met on the way is no failure of the insertion: it has its
    // marker, and the edge flagging judges it.
    return true;
}

bool PolyTopology::InsertVertex (UInt32 poly, UInt32 after, const API_Coord3D& point)
{
    if (!ValidPoly (poly) || after >= Poly (poly).vertexCount)
        return false;
    if (!ResizePoly (poly, false))
        return false;
    UInt32 n = Poly (poly).vertexCount;
    // Runs from the end so that no record is overwritten before it is copied. With 5 records and
    // after = 1, n is now 6: record 4 goes to 5, 3 to 4, 2 to 3, and record 2 is free for the
    // point.
    for (UInt32 k = n - 1; k > after + 1; --k)
        CopyVertex (&Vert (poly, k), &Vert (poly, k - 1));
    ClearVertex (poly, after + 1);
    // ClearVertex left contourEnd at 0, so the new record starts an edge of its own and the old
    // edge is split in two.
    Vert (poly, after + 1).position = point;
    return true;
}

// ---------------------------------------------------------------------------
// Contours

bool PolyTopology::NumberSubPolys ()
{
    bool verdict = true;
    for (UInt32 p = 0; polygons != nullptr && p < polygonCount; ++p) {
        TopoPolygon& poly = Poly (p);
        // Serves as the running contour number and ends up as the count. With closing records at 4
        // and 9, records 0 to 4 get index 0, records 5 to 9 get index 1 and are marked as hole,
        // and subpolynum ends at 2. A polygon without a closing record ends at 0.
        poly.subpolynum = 0;
        for (UInt32 k = 0; poly.vertices != nullptr && k < poly.vertexCount; ++k) {
            TopoVertex& v = (*poly.vertices)[k];
            v.contourIndex = poly.subpolynum;
            if (poly.subpolynum >= 1)
                v.isHole = 1;
            if (v.contourEnd == 1)
                poly.subpolynum++;
        }
        verdict = poly.subpolynum != 0;
        if (!verdict)
            LogError ("Polygon no.%i subpolynum is incorrect!", Int32 (p));
    }
    return verdict;
}

bool PolyTopology::ContourRange (UInt32 poly, UInt32 contour, UInt32* first, UInt32* last)
{
    if (!ValidPoly (poly))
        return false;
    UInt32 n = Poly (poly).vertexCount;
    UInt32 b = 0;
    UInt32 seen = 0;
    // Skips as many closing records as contour says. With closing records at 4 and 9, contour 1
    // starts at b = 5 and the next loop finds its end at 9.
    for (UInt32 k = 0; k < n && seen < contour; ++k) {
        if (Vert (poly, k).contourEnd == 1) {
            ++seen;
            b = k + 1;
        }
    }
    if (seen < contour)
        return false;
    for (UInt32 e = b; e < n; ++e) {
        if (Vert (poly, e).contourEnd == 1) {
            // A closing record on its own has no edge, so it does not count as a contour.
            if (e <= b)
                return false;
            *first = b;
            *last = e;
            return true;
        }
    }
    return false;
}

bool PolyTopology::CheckVertexOrder (UInt32 poly)
{
    if (!ValidPoly (poly))
        return false;
    bool verdict = true;
    double net = 0.0;
    for (UInt32 c = 0; c < Poly (poly).subpolynum; ++c) {
        double s = SubPolyArea (poly, c);
        // SubPolyArea also gives 0 for a contour that ContourRange cannot find, so that case ends
        // here too. netArea then keeps its earlier value.
        if (std::fabs (s) < TopoZeroArea) {
            errorCount++;
            return false;
        }
        // Seen from the side upNormal points to, the outer boundary runs counterclockwise
        // (positive area) and holes run clockwise. An outer area of 6 with one hole of 1 leaves a
        // netArea of 5.
        if (c == 0) {
            if (s < 0)
                verdict = ReverseSubPoly (poly, 0);
            net = std::fabs (s);
        } else {
            if (s > 0)
                verdict = ReverseSubPoly (poly, c);
            net -= std::fabs (s);
        }
        if (!verdict)
            break;
        Poly (poly).orderChecked = 1;
    }
    Poly (poly).netArea = net;
    return verdict;
}

double PolyTopology::SubPolyArea (UInt32 poly, UInt32 contour)
{
    UInt32 b = 0, e = 0;
    if (!ContourRange (poly, contour, &b, &e))
        return 0.0;
    API_Coord3D sum = {};
    // The closing record repeats the first point, so the sum already includes the last edge. For a
    // level rectangle (0,0), (2,0), (2,3), (0,3) the z parts are 0, 6, 6 and 0, which gives 0.5 *
    // 12 = 6; the opposite direction gives -6.
    for (UInt32 k = b; k < e; ++k) {
        API_Coord3D c = VecCross (Vert (poly, k).position, Vert (poly, k + 1).position);
        sum = API_Coord3D { sum.x + c.x, sum.y + c.y, sum.z + c.z };
    }
    return 0.5 * VecDot (Poly (poly).upNormal, sum);
}

bool PolyTopology::ReverseSubPoly (UInt32 poly, UInt32 contour)
{
    UInt32 b = 0, e = 0;
    if (!ContourRange (poly, contour, &b, &e))
        return false;
    // The first and closing records trade places as well; both hold the same point, so the contour
    // stays closed. A B C D A becomes A D C B A. Edge fields travel with their vertex, whose edge
    // now leads to the other neighbour, so reversal belongs before the edge flagging.
    for (; b < e; ++b, --e)
        SwapVertices (poly, b, e);
    return true;
}

// ---------------------------------------------------------------------------
// Records

bool PolyTopology::SwapVertices (UInt32 poly, UInt32 a, UInt32 b)
{
    if (!ValidPoly (poly) || a >= Poly (poly).vertexCount || b >= Poly (poly).vertexCount)
        return true;
    TopoVertex& va = Vert (poly, a);
    TopoVertex& vb = Vert (poly, b);
    // The contour end mark belongs to the place in the array, not to the point. If it moved along,
    // a reversal would put the end of the contour at its first record.
    UInt8 endA = va.contourEnd, endB = vb.contourEnd;
    TopoVertex temp;
    CopyVertex (&temp, &va);
    CopyVertex (&va, &vb);
    CopyVertex (&vb, &temp);
    va.contourEnd = endA;
    vb.contourEnd = endB;
    return true;
}

TopoVertex* PolyTopology::CopyVertex (TopoVertex* dest, const TopoVertex* src)
{
    if (dest != nullptr && src != nullptr && dest != src)
        *dest = *src;
    return dest;
}

void PolyTopology::ClearVertex (UInt32 poly, UInt32 vert)
{
    if (!ValidPoly (poly) || vert >= Poly (poly).vertexCount)
        return;
    TopoVertex& v = Vert (poly, vert);
    v = TopoVertex {};
    // Zero is a valid polygon and edge index, so having no partner needs -1.
    v.neigPolyIndex = -1;
    v.neigEdgeIndex = -1;
}

bool PolyTopology::ResizePoly (UInt32 poly, bool shrink)
{
    char trace[64];
    std::snprintf (trace, sizeof trace, "%s polygon:%i by one record", shrink ? "Shrinking" : "Growing", int (poly));
    // Sent before the checks, so a refused resize leaves a trace too.
    DebugMessage (trace);
    if (!ValidPoly (poly))
        return false;
    TopoPolygon& p = Poly (poly);
    if (p.vertices == nullptr || (shrink && p.vertexCount == 0) || (!shrink && p.vertexCount >= MaxRecords))
        return false;
    UInt32 n = shrink ? p.vertexCount - 1 : p.vertexCount + 1;
    GSHandle h = BMReallocHandle (reinterpret_cast<GSHandle> (p.vertices), Int32 (n * sizeof (TopoVertex)),
                                  shrink ? ShrinkFlags : GrowFlags, 0);
    if (h == nullptr) {
        // Only a failed growth counts as memory full: after a failed shrink no record is missing.
        memoryFull = memoryFull || !shrink;
        LogError ("Memory full error!");
        // A block that cannot shrink still holds the records in front; one
        // that cannot grow is left as it was.
        if (shrink)
            p.vertexCount = n;
        return false;
    }
    p.vertexCount = n;
    return true;
}

// ---------------------------------------------------------------------------
// Log

void PolyTopology::AddMessage (const char* text)
{
    if (text == nullptr || text[0] == '\0')
        return;
    size_t old = logText != nullptr ? std::strlen (logText) : 0;
    size_t add = std::strlen (text);
    // Two more bytes for the line feed and the terminator.
    size_t size = old + add + 2;
    if (size > size_t (std::numeric_limits<Int32>::max ()))
        return;
    // A new block, so that a failed growth keeps the log written so far.
    char* grown = BMAllocatePtr (Int32 (size), 0, 0);
    if (grown == nullptr)
        return;
    if (old > 0)
        std::memcpy (grown, logText, old);
    std::snprintf (grown + old, size - old, "%s\n", text);
    // The old log is freed only after its text has been copied into the new block.
    BMKillPtr (&logText);
    logText = grown;
}

void PolyTopology::LogError (const char* format, ...)
{
    char line[256];
    va_list args;
    va_start (args, format);
    // A line longer than 255 characters is cut off. The error is counted even when AddMessage
    // finds no memory for its text, so errorCount can exceed the number of lines.
    std::vsnprintf (line, sizeof line, format, args);
    va_end (args);
    errorCount++;
    AddMessage (line);
}

void PolyTopology::Release ()
{
    if (polygons != nullptr) {
        // The vertex handles are stored inside the polygon array, so they have to go before it.
        for (UInt32 p = 0; p < polygonCount; ++p)
            BMKillHandle (reinterpret_cast<GSHandle*> (&Poly (p).vertices));
        BMKillHandle (reinterpret_cast<GSHandle*> (&polygons));
    }
    polygonCount = 0;
    BMKillPtr (&logText);
}

bool PolyTopology::ValidPoly (UInt32 poly) const
{
    // The order matters: each test guards the access made by the next one. A polygon in range but
    // without a vertex array is not valid either, so callers may use Vert after this test once
    // they have checked the vertex index.
    return polygons != nullptr && poly < polygonCount && (*polygons)[poly].vertices != nullptr;
}
