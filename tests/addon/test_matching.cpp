// Edge matching between roof planes: T-junction points, connectivity groups
// and coinciding edges; and the store operations the matching relies on.
#include "AddOnFixture.hpp"

#include "geometry/EdgeMatching.hpp"
#include "geometry/RoofPlanes.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<API_Coord3D> Ring;

// The in-plane coordinates the test planes start with: linear in the point,
// so that an interpolated entry equals the mapping of its point on the edge.
PlanePoint FrameOf (const API_Coord3D& p)
{
    return PlanePoint { 2 * p.x + 1, 3 * p.y + p.z };
}

template <typename T>
T** NewArray (UInt32 n)
{
    return reinterpret_cast<T**> (BMAllocateHandle (Int32 (n * sizeof (T)), ALLCLEAR, 0));
}

template <typename T>
UInt32 EntriesOf (T** array)
{
    return UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (array))) / UInt32 (sizeof (T));
}

// Appends a plane as the reader does: the contours one after another, each
// closed by a repeat of its first vertex. Edge k gets code 100 + k and kind 200 + k.
UInt32 AddPlane (const std::vector<Ring>& contours, Int16 isNew = 1, UInt32 groupId = 0)
{
    Ring points;
    for (const Ring& c : contours) {
        points.insert (points.end (), c.begin (), c.end ());
        points.push_back (c.front ());
    }
    UInt32 index = RoofPlanes.planeCount;
    Int32 size = Int32 ((index + 1) * sizeof (RoofPlane));
    GSHandle grown = RoofPlanes.planes == nullptr ? BMAllocateHandle (size, 0, 0)
                                                  : BMReallocHandle (reinterpret_cast<GSHandle> (RoofPlanes.planes), size, 0, 0);
    EXPECT_NE (grown, nullptr);
    RoofPlanes.planes = reinterpret_cast<RoofPlane**> (grown);
    RoofPlane plane;
    std::memset (&plane, 0, sizeof plane);
    UInt32 n = UInt32 (points.size ());
    plane.isNew = isNew;
    plane.groupId = groupId;
    plane.vertexCount = n;
    plane.vertices = NewArray<API_Coord3D> (n);
    plane.edgeCodes = NewArray<Int16> (n);
    plane.planeCoords = NewArray<PlanePoint> (n);
    plane.edgeElementGuids = NewArray<API_Guid> (n);
    plane.edgeKinds = NewArray<Int16> (n);
    for (UInt32 k = 0; k < n; ++k) {
        (*plane.vertices)[k] = points[k];
        (*plane.edgeCodes)[k] = Int16 (100 + k);
        (*plane.planeCoords)[k] = FrameOf (points[k]);
        (*plane.edgeElementGuids)[k] = NullGuid;
        (*plane.edgeKinds)[k] = Int16 (200 + k);
    }
    (*RoofPlanes.planes)[index] = plane;
    RoofPlanes.planeCount = index + 1;
    return index;
}

// A rectangle from (x0, y0) to (x1, y1) at height 0, anticlockwise.
Ring Rect (double x0, double y0, double x1, double y1)
{
    return Ring { { x0, y0, 0 }, { x1, y0, 0 }, { x1, y1, 0 }, { x0, y1, 0 } };
}

const RoofPlane& Plane (UInt32 i)
{
    return (*RoofPlanes.planes)[i];
}

Ring VerticesOf (UInt32 i)
{
    const RoofPlane& p = Plane (i);
    return Ring (*p.vertices, *p.vertices + p.vertexCount);
}

std::vector<UInt32> Groups ()
{
    std::vector<UInt32> g;
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
        g.push_back (Plane (i).groupId);
    return g;
}

std::string Text (const Ring& r)
{
    std::string s;
    char buf[96];
    for (const API_Coord3D& p : r) {
        std::snprintf (buf, sizeof buf, "(%g, %g, %g) ", p.x, p.y, p.z);
        s += buf;
    }
    return s;
}

void ExpectVertices (UInt32 i, const Ring& want, const std::string& what)
{
    Ring got = VerticesOf (i);
    ASSERT_EQ (got.size (), want.size ()) << what << ": " << Text (got);
    for (size_t k = 0; k < want.size (); ++k) {
        EXPECT_NEAR (got[k].x, want[k].x, 1e-12) << what << ", vertex " << k << ": " << Text (got);
        EXPECT_NEAR (got[k].y, want[k].y, 1e-12) << what << ", vertex " << k << ": " << Text (got);
        EXPECT_NEAR (got[k].z, want[k].z, 1e-12) << what << ", vertex " << k << ": " << Text (got);
    }
}

// Every per-vertex array holds exactly vertexCount entries.
void ExpectArraysMatchCount (UInt32 i)
{
    const RoofPlane& p = Plane (i);
    EXPECT_EQ (EntriesOf (p.vertices), p.vertexCount);
    EXPECT_EQ (EntriesOf (p.edgeCodes), p.vertexCount);
    EXPECT_EQ (EntriesOf (p.planeCoords), p.vertexCount);
    EXPECT_EQ (EntriesOf (p.edgeElementGuids), p.vertexCount);
    EXPECT_EQ (EntriesOf (p.edgeKinds), p.vertexCount);
}

class Matching : public AddOnTest::AddOn {
protected:
    void TearDown () override
    {
        FreeRoofPlanes ();
        AddOnTest::AddOn::TearDown ();
    }
};

// ------------------------------------------------------------ one edge against another plane

TEST_F (Matching, AnotherPlanesEdgeAlongTheFirstEdge)
{
    // Plane a is the square 4 by 3; its first edge runs from S = (0, 0, 0) to E = (4, 0, 0).
    const Ring square = { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 3, 0 }, { 0, 3, 0 }, { 0, 0, 0 } };
    struct Case {
        const char* what;
        Ring other;
        Ring firstEdge;      // plane a's vertices from S to E afterwards
        bool joined;
    };
    const Case cases[] = {
        { "the same edge, the other way", { { 4, 0, 0 }, { 0, 0, 0 }, { 0, -2, 0 }, { 4, -2, 0 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, true },
        { "the same edge, the same way", { { 0, 0, 0 }, { 4, 0, 0 }, { 4, -2, 0 }, { 0, -2, 0 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, true },
        { "inside: both ends go in", { { 1, 0, 0 }, { 3, 0, 0 }, { 3, -2, 0 }, { 1, -2, 0 } },
          { { 0, 0, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 } }, true },
        { "inside, running the other way", { { 3, 0, 0 }, { 1, 0, 0 }, { 1, -2, 0 }, { 3, -2, 0 } },
          { { 0, 0, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 } }, true },
        { "covering it the other way (plan relation 5)", { { 6, 0, 0 }, { -2, 0, 0 }, { -2, -2, 0 }, { 6, -2, 0 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, true },
        { "overlapping its end", { { 2, 0, 0 }, { 6, 0, 0 }, { 6, -2, 0 }, { 2, -2, 0 } },
          { { 0, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 } }, true },
        { "touching it end to end", { { 4, 0, 0 }, { 6, 0, 0 }, { 6, -2, 0 }, { 4, -2, 0 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, false },
        { "side by side 0.5 away", { { 1, 0.5, 0 }, { 3, 0.5, 0 }, { 3, -2, 0 }, { 1, -2, 0 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, false },
        { "0.005 off the line: its points go in unchanged", { { 1, 0.005, 0 }, { 2, 0.005, 0 }, { 2, -2, 0 }, { 1, -2, 0 } },
          { { 0, 0, 0 }, { 1, 0.005, 0 }, { 2, 0.005, 0 }, { 4, 0, 0 } }, true },
        { "0.5 above", { { 1, 0, 0.5 }, { 3, 0, 0.5 }, { 3, -2, 0.5 }, { 1, -2, 0.5 } },
          { { 0, 0, 0 }, { 4, 0, 0 } }, false },
    };
    for (const Case& c : cases) {
        UInt32 a = AddPlane ({ Rect (0, 0, 4, 3) });
        UInt32 j = AddPlane ({ c.other });
        MatchPlaneEdges (a);

        Ring want = c.firstEdge;
        want.insert (want.end (), square.begin () + 2, square.end ());
        ExpectVertices (a, want, c.what);
        ExpectVertices (j, Ring { c.other[0], c.other[1], c.other[2], c.other[3], c.other[0] }, c.what);
        EXPECT_EQ (RoofPlanes.groupCount, 1u) << c.what;
        EXPECT_EQ (Plane (a).groupId, 1u) << c.what;
        EXPECT_EQ (Plane (j).groupId, c.joined ? 1u : 0u) << c.what;
        ExpectArraysMatchCount (a);
        FreeRoofPlanes ();
    }
}

TEST_F (Matching, AnInsertedPointSplitsTheEdgesCodeKindAndFrame)
{
    // (3, 0, 0) goes in first at t = 0.75, then (1, 0, 0) at t = 1/3 of S to (3, 0, 0).
    UInt32 a = AddPlane ({ Rect (0, 0, 4, 3) });
    AddPlane ({ Rect (1, -2, 3, 0) });
    // In-plane coordinates that no longer follow the points, to see the interpolation.
    RoofPlane& p = (*RoofPlanes.planes)[a];
    (*p.planeCoords)[0] = PlanePoint { 0, 10 };
    (*p.planeCoords)[1] = PlanePoint { 120, 40 };
    EXPECT_TRUE (MatchPlaneEdges (a));

    ExpectVertices (a, { { 0, 0, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 4, 3, 0 }, { 0, 3, 0 }, { 0, 0, 0 } }, "split");
    const RoofPlane& q = Plane (a);
    const PlanePoint frame[] = { { 0, 10 }, { 30, 17.5 }, { 90, 32.5 }, { 120, 40 } };
    for (UInt32 k = 0; k < 4; ++k) {
        EXPECT_NEAR ((*q.planeCoords)[k].u, frame[k].u, 1e-9) << k;
        EXPECT_NEAR ((*q.planeCoords)[k].v, frame[k].v, 1e-9) << k;
    }
    const Int16 codes[] = { 100, 100, 100, 101, 102, 103, 104 };
    for (UInt32 k = 0; k < 7; ++k) {
        EXPECT_EQ ((*q.edgeCodes)[k], codes[k]) << k;
        EXPECT_EQ ((*q.edgeKinds)[k], codes[k] + 100) << k;
        EXPECT_EQ ((*q.edgeElementGuids)[k], NullGuid) << k;
    }
    ExpectArraysMatchCount (a);
}

TEST_F (Matching, OnlyTheMatchedPlaneReceivesPoints)
{
    // The other plane's edge holds both ends of plane a's edge strictly inside:
    // plane a gets nothing to insert, and the other plane is never changed.
    UInt32 a = AddPlane ({ Rect (1, 0, 3, 2) });
    UInt32 j = AddPlane ({ Rect (0, -2, 4, 0) });
    MatchPlaneEdges (a);
    EXPECT_EQ (Plane (a).vertexCount, 5u);
    EXPECT_EQ (Plane (j).vertexCount, 5u);
    EXPECT_EQ (Plane (j).groupId, Plane (a).groupId);
}

// A whole edge where a point belongs would be matched and tiled wrongly:
// the matching fails, and the plane keeps its arrays whole.
TEST_F (Matching, WithoutMemoryForAPointTheMatchingFailsAndThePlaneStaysWhole)
{
    UInt32 a = AddPlane ({ Rect (0, 0, 4, 3) });
    AddPlane ({ Rect (1, -2, 3, 0) });
    GSRootTest::FailAllocationOn (1);
    EXPECT_FALSE (MatchPlaneEdges (a));
    GSRootTest::FailAllocationOn (0);
    EXPECT_EQ (Plane (a).vertexCount, 5u);
    ExpectArraysMatchCount (a);
}

// ------------------------------------------------------------ contours

TEST_F (Matching, StepsBetweenContoursAreNoEdgesOnEitherPlane)
{
    // Plane a: a 4 by 4 square with a window hole from (1, 1) to (3, 3). Plane 1
    // makes a T-junction on a's first edge; plane 2 fills the hole; plane 3 has
    // an edge along a's step from (0, 0, 0) to the hole's (1, 1, 0); plane 4's
    // step from its outer contour to its hole runs along a's first edge.
    UInt32 a = AddPlane ({ Rect (0, 0, 4, 4), Ring { { 1, 1, 0 }, { 1, 3, 0 }, { 3, 3, 0 }, { 3, 1, 0 } } });
    UInt32 t = AddPlane ({ Rect (1, -2, 3, 0) });
    UInt32 window = AddPlane ({ Rect (1, 1, 3, 3) });
    UInt32 diagonal = AddPlane ({ Ring { { 0.5, 0.5, 0 }, { 0.75, 0.75, 0 }, { 0.75, 0.5, 0 } } });
    UInt32 step = AddPlane ({ Ring { { -2, 0, 0 }, { -2, -3, 0 }, { -5, -3, 0 }, { -5, 0, 0 } },
                              Ring { { 1.5, 0, 0 }, { 1.5, -1, 0 }, { 1.2, -0.5, 0 } } });
    MatchPlaneEdges (a);

    ExpectVertices (a, { { 0, 0, 0 }, { 1, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 },
                         { 1, 1, 0 }, { 1, 3, 0 }, { 3, 3, 0 }, { 3, 1, 0 }, { 1, 1, 0 } }, "plane a");
    EXPECT_EQ (Plane (t).groupId, 1u);
    EXPECT_EQ (Plane (window).groupId, 1u);
    EXPECT_EQ (Plane (diagonal).groupId, 0u);
    EXPECT_EQ (Plane (step).groupId, 0u);
}

// ------------------------------------------------------------ groups

TEST_F (Matching, GroupsGrowByOnePerUngroupedPlaneAndMergeAcrossSharedEdges)
{
    // A strip of unit squares: A at x 0-1, D at 1-2, C at 2-3, B at 3-4, stored
    // in the order A, B, C, D and matched in that order.
    UInt32 A = AddPlane ({ Rect (0, 0, 1, 1) });
    UInt32 B = AddPlane ({ Rect (3, 0, 4, 1) });
    UInt32 C = AddPlane ({ Rect (2, 0, 3, 1) });
    UInt32 D = AddPlane ({ Rect (1, 0, 2, 1) });
    struct Step { UInt32 plane; UInt32 groupCount; std::vector<UInt32> groups; };
    const Step steps[] = {
        { A, 1, { 1, 0, 0, 1 } },      // A takes 1 and hands it to D
        { B, 2, { 1, 2, 2, 1 } },      // B takes 2 and hands it to C
        { C, 2, { 1, 1, 1, 1 } },      // C meets D: C's whole group, B included, takes D's 1
        { D, 2, { 1, 1, 1, 1 } },
    };
    for (const Step& s : steps) {
        MatchPlaneEdges (s.plane);
        EXPECT_EQ (RoofPlanes.groupCount, s.groupCount) << "after plane " << s.plane;
        EXPECT_EQ (Groups (), s.groups) << "after plane " << s.plane;
    }
    for (UInt32 i = 0; i < RoofPlanes.planeCount; ++i)
        EXPECT_EQ (Plane (i).vertexCount, 5u);
}

TEST_F (Matching, APlaneFromAnEarlierRunKeepsItsGroupAndPassesItOn)
{
    // Plane 0 was read before (not new, group 5); plane 2 is in plane 1's
    // group without touching plane 0; plane 3 touches nothing.
    UInt32 old = AddPlane ({ Rect (0, -2, 4, 0) }, 0, 5);
    UInt32 a = AddPlane ({ Rect (0, 0, 4, 3) }, 1, 6);
    UInt32 partner = AddPlane ({ Rect (4, 0, 6, 3) }, 1, 6);
    UInt32 loner = AddPlane ({ Rect (10, 10, 11, 11) });
    RoofPlanes.groupCount = 6;
    MatchPlaneEdges (a);
    EXPECT_EQ (Plane (old).groupId, 5u);
    EXPECT_EQ (Plane (a).groupId, 5u);
    EXPECT_EQ (Plane (partner).groupId, 5u);
    EXPECT_EQ (Plane (loner).groupId, 0u);
    EXPECT_EQ (RoofPlanes.groupCount, 6u);
    EXPECT_EQ (Plane (old).vertexCount, 5u);
}

TEST_F (Matching, AnIndexOutsideTheStoreChangesNothing)
{
    MatchPlaneEdges (0);
    EXPECT_EQ (RoofPlanes.groupCount, 0u);
    AddPlane ({ Rect (0, 0, 1, 1) });
    MatchPlaneEdges (1);
    EXPECT_EQ (RoofPlanes.groupCount, 0u);
    EXPECT_EQ (Plane (0).groupId, 0u);
}

// ------------------------------------------------------------ coinciding edges

TEST_F (Matching, EdgesCoincideWithEqualEndsInEitherOrder)
{
    // Plane 0: the square (0,0)-(4,3) (five vertices); plane 1 below it shares
    // its first edge the other way; plane 2 is plane 0 moved 0.0099 along x
    // and y, plane 3 plane 0 moved 0.01 along y.
    AddPlane ({ Rect (0, 0, 4, 3) });
    AddPlane ({ Ring { { 4, 0, 0 }, { 0, 0, 0 }, { 0, -2, 0 }, { 4, -2, 0 } } });
    AddPlane ({ Rect (0.0099, 0.0099, 4.0099, 3.0099) });
    AddPlane ({ Rect (0, 0.01, 4, 3.01) });
    struct Case { UInt32 p, e, q, f; bool want; };
    const Case cases[] = {
        { 0, 0, 1, 0, true },           // opposite order
        { 0, 0, 0, 0, true },
        { 0, 0, 2, 0, true },           // 0.0099 off
        { 0, 0, 3, 0, false },          // 0.01 off
        { 0, 1, 1, 0, false },
        { 0, 4, 0, 0, false },          // the last vertex: from (0, 0, 0) back to vertex 0
        { 0, 3, 0, 8, true },           // 8 wraps to 3
        { 0, 4, 0, 3, false },
        { 1, 3, 1, 4, false },
        { 0, 0, 4, 0, false },          // no plane 4
        { 4, 0, 0, 0, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ (EdgesCoincide (c.p, c.e, c.q, c.f), c.want) << c.p << ":" << c.e << " vs " << c.q << ":" << c.f;
}

TEST_F (Matching, EdgesCoincideWrapsFromTheLastVertexToTheFirst)
{
    // An open list: the last vertex's edge runs back to vertex 0.
    AddPlane ({ Ring { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 3, 0 } } });
    AddPlane ({ Ring { { 0, 0, 0 }, { 4, 3, 0 }, { 0, 3, 0 } } });
    (*RoofPlanes.planes)[0].vertexCount = 3;
    EXPECT_TRUE (EdgesCoincide (0, 2, 1, 0));
    EXPECT_FALSE (EdgesCoincide (0, 1, 1, 0));
    (*RoofPlanes.planes)[0].vertexCount = 4;
}

// ------------------------------------------------------------ the store

TEST_F (Matching, InsertPlanePointDuplicatesTheEntryAtThePosition)
{
    // A, B, C, A: opening position 1 gives A, B, B, C, A in every array.
    const Ring abca = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 } };
    struct Case { UInt32 at; std::vector<int> from; };
    const Case cases[] = {
        { 1, { 0, 1, 1, 2, 3 } },
        { 3, { 0, 1, 2, 3, 3 } },     // the last position: only the last entry is copied
    };
    for (const Case& c : cases) {
        AddPlane ({ abca });
        Ring before = VerticesOf (0);
        ASSERT_TRUE (InsertPlanePoint (0, c.at));
        const RoofPlane& p = Plane (0);
        ASSERT_EQ (p.vertexCount, 5u);
        for (UInt32 k = 0; k < 5; ++k) {
            int m = c.from[k];
            EXPECT_EQ ((*p.vertices)[k].x, before[m].x) << k;
            EXPECT_EQ ((*p.vertices)[k].y, before[m].y) << k;
            EXPECT_EQ ((*p.edgeCodes)[k], 100 + m) << k;
            EXPECT_EQ ((*p.edgeKinds)[k], 200 + m) << k;
            EXPECT_EQ ((*p.planeCoords)[k].u, FrameOf (before[m]).u) << k;
        }
        ExpectArraysMatchCount (0);
        FreeRoofPlanes ();
    }
}

TEST_F (Matching, InsertPlanePointRefusesBadPositionsAndLeavesAPlaneItCannotGrow)
{
    AddPlane ({ Rect (0, 0, 1, 1) });
    EXPECT_FALSE (InsertPlanePoint (0, 0));
    EXPECT_FALSE (InsertPlanePoint (0, 5));
    EXPECT_FALSE (InsertPlanePoint (1, 1));
    // The n-th growth fails: the arrays grown before it go back to five entries.
    for (Int32 n = 1; n <= 5; ++n) {
        GSRootTest::FailAllocationOn (n);
        EXPECT_FALSE (InsertPlanePoint (0, 2)) << n;
        GSRootTest::FailAllocationOn (0);
        EXPECT_EQ (Plane (0).vertexCount, 5u) << n;
        ExpectArraysMatchCount (0);
    }
    EXPECT_TRUE (InsertPlanePoint (0, 2));
    ExpectArraysMatchCount (0);
}

TEST_F (Matching, FreeRoofPlanesEmptiesTheStore)
{
    AddPlane ({ Rect (0, 0, 1, 1) });
    AddPlane ({ Rect (1, 0, 2, 1) });
    RoofPlanes.roofCount = 2;
    RoofPlanes.groupCount = 3;
    FreeRoofPlanes ();
    EXPECT_EQ (RoofPlanes.planeCount, 0u);
    EXPECT_EQ (RoofPlanes.roofCount, 0u);
    EXPECT_EQ (RoofPlanes.groupCount, 0u);
    EXPECT_EQ (RoofPlanes.planes, nullptr);
    FreeRoofPlanes ();
    EXPECT_EQ (RoofPlanes.planes, nullptr);

    // A block grown for a first plane that never came is released as well.
    RoofPlanes.planes = reinterpret_cast<RoofPlane**> (BMAllocateHandle (Int32 (sizeof (RoofPlane)), 0, 0));
    FreeRoofPlanes ();
    EXPECT_EQ (RoofPlanes.planes, nullptr);
}

}   // namespace
