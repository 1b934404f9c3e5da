// Wall and fill passes: splitting free edges where wall and fill outlines
// end, cutting them at the wall's height range, and recoding them.
#include "AddOnFixture.hpp"
#include "TestPlanes.hpp"

#include "AddOnEntry.hpp"

#include "geometry/EdgeCodes.hpp"
#include "geometry/Obstacles.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "geometry/WallPasses.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Tight enough to tell a snapped point from an inserted one: a vertex at 9.9995 where 10 is
// expected is off by 5e-4 and fails.
constexpr double Near = 1e-6;

// One vertex of a hand-built contour and the code of the edge that starts there.
struct Corner {
    // Position in plan only; the height is worked out from the plane's Slope when the contour is
    // added.
    double   x, y;
    EdgeCode code;
    EdgeKind kind;
};

// Lists each corner once. The closing repeat is left out because AddPlane appends it.
typedef std::vector<Corner> Contour;

// z = z0 + gx x + gy y.
struct Slope {
    // gx and gy are the rise per unit of x and y. With { 0, 0, 0.5 } the point (10, 5) lies at z =
    // 2.5, and the plane falls towards -y.
    double z0, gx, gy;
    double At (double x, double y) const { return z0 + gx * x + gy * y; }
};

// Appends a plane as the reader and the classification leave it: every
// contour closed by a repeat of its first vertex coded -1, the frame from the
// top surface's normal.
UInt32 AddPlane (const std::vector<Contour>& contours, const Slope& s)
{
    // These three lists grow in step, one entry per vertex, across all contours. A contour of n
    // corners takes n + 1 entries, so a hole after a four-cornered outline starts at index 5.
    std::vector<API_Coord3D> pts;
    std::vector<EdgeCode> codes;
    std::vector<EdgeKind> kinds;
    for (const Contour& c : contours) {
        for (const Corner& v : c) {
            pts.push_back (API_Coord3D { v.x, v.y, s.At (v.x, v.y) });
            codes.push_back (v.code);
            kinds.push_back (v.kind);
        }
        // The repeat gives the contour's last edge an end vertex at the next index, so edge k runs
        // from vertex k to vertex k + 1 for the last edge too.
        pts.push_back (API_Coord3D { c[0].x, c[0].y, s.At (c[0].x, c[0].y) });
        codes.push_back (edgecode_contour_end);
        kinds.push_back (edgekind_none);
    }
    // The surface z = z0 + gx x + gy y has the normal (-gx, -gy, 1), whose positive z makes it
    // point upwards. A slope of 0.5 in y gives (0, -0.5, 1).
    UInt32 i = TestPlanes::AppendPlane (pts, API_Coord3D { -s.gx, -s.gy, 1 });
    EXPECT_NE (i, TestPlanes::NoPlane);
    // AppendPlane is given only points and a normal, so codes and kinds are written into the new
    // plane's arrays afterwards, index for index.
    for (size_t k = 0; k < pts.size (); ++k) {
        (*TestPlanes::PlaneAt (i).edgeCodes)[k] = codes[k];
        (*TestPlanes::PlaneAt (i).edgeKinds)[k] = kinds[k];
    }
    return i;
}

const RoofPlane& Plane (UInt32 p) { return (*RoofPlanes.planes)[p]; }
// Returns a copy, as UV does, so the ends of an edge can be kept across a pass that inserts
// vertices and moves later ones to higher indices.
API_Coord3D Vertex (UInt32 p, UInt32 k) { return (*Plane (p).vertices)[k]; }
PlanePoint UV (UInt32 p, UInt32 k) { return (*Plane (p).planeCoords)[k]; }
EdgeCode Code (UInt32 p, UInt32 k) { return (*Plane (p).edgeCodes)[k]; }
EdgeKind Kind (UInt32 p, UInt32 k) { return (*Plane (p).edgeKinds)[k]; }

// Changes the code alone and leaves the edge's kind, so a test can pair a code with geometry it
// would not normally have.
void SetCode (UInt32 p, UInt32 k, EdgeCode code) { (*Plane (p).edgeCodes)[k] = code; }

void AddLine (ObstacleLineList* list, double x1, double y1, double x2, double y2, double zLow, double zHigh)
{
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_EQ (AddSegment (list, API_Coord { x1, y1 }, API_Coord { x2, y2 }, zLow, zHigh), NoError);
}

void AddFill (double x1, double y1, double x2, double y2)
{
    // Fills share one fixed height range instead of taking a range per line as walls do.
    AddLine (&FillLines, x1, y1, x2, y2, FillLowZ, FillHighZ);
}

// Every per-vertex array holds exactly vertexCount entries.
void ExpectConsistentArrays (UInt32 p)
{
    const RoofPlane& plane = Plane (p);
    // Turns a handle's size in bytes into a count of entries. Codes and kinds are measured as
    // 16-bit values, so their handles are far smaller than those of the points for the same vertex
    // count.
    auto entries = [] (auto** h, size_t size) { return UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (h)) / Int32 (size)); };
    EXPECT_EQ (entries (plane.vertices, sizeof (API_Coord3D)), plane.vertexCount);
    EXPECT_EQ (entries (plane.edgeCodes, sizeof (Int16)), plane.vertexCount);
    EXPECT_EQ (entries (plane.planeCoords, sizeof (PlanePoint)), plane.vertexCount);
    EXPECT_EQ (entries (plane.edgeElementGuids, sizeof (API_Guid)), plane.vertexCount);
    EXPECT_EQ (entries (plane.edgeKinds, sizeof (Int16)), plane.vertexCount);
}

// Vertices first..first+count-1 lie on the straight edge that ran from `from`
// to `to`: their in-plane coordinates are those of their own points, which on
// a straight edge are the ends' coordinates in proportion.
void ExpectFrameOnEdge (UInt32 p, UInt32 first, UInt32 count, const API_Coord3D& from, const PlanePoint& fromUV,
                        const API_Coord3D& to, const PlanePoint& toUV)
{
    // ee is the squared length of the edge in plan, so the edge must not be vertical or of zero
    // length. On an edge from (0, 0) to (10, 0), a vertex at x = 2 gives t = 20 / 100 = 0.2.
    double ex = to.x - from.x, ey = to.y - from.y, ee = ex * ex + ey * ey;
    for (UInt32 k = first; k < first + count; ++k) {
        API_Coord3D v = Vertex (p, k);
        double t = ((v.x - from.x) * ex + (v.y - from.y) * ey) / ee;
        // The height is tested with the same t as the frame, so a point placed rightly in plan but
        // off the sloping edge is caught as well.
        EXPECT_NEAR (v.z, from.z + t * (to.z - from.z), Near) << "vertex " << k;
        EXPECT_NEAR (UV (p, k).u, fromUV.u + t * (toUV.u - fromUV.u), Near) << "vertex " << k;
        EXPECT_NEAR (UV (p, k).v, fromUV.v + t * (toUV.v - fromUV.v), Near) << "vertex " << k;
    }
}

class WallPasses : public AddOnTest::AddOn {
protected:
    // Also runs when an ASSERT has left a test early, so it can't rely on the Reset or the
    // FailAllocationOn (0) at the end of a test body.
    void TearDown () override
    {
        // Failure injection is switched off first, so that an allocation during the clean-up can't
        // be made to fail.
        GSRootTest::FailAllocationOn (0);
        Reset ();
        AddOnTest::AddOn::TearDown ();
    }

    void Reset ()
    {
        // The loops over cases call Reset after each case. Lines left in a list would otherwise
        // also act on the plane of the next case.
        FreeRoofPlanes ();
        ClearSegments (&WallLines);
        ClearSegments (&FillLines);
    }
};

// Adds nothing to WallPasses but a suite name of its own for the list tests, which keep the same
// TearDown.
class Segments : public WallPasses {};

// A 10 x 5 plane falling towards -y: eaves 0-10 along y = 0, verges at x = 10
// and x = 0, the upper edge along y = 5.
Contour Rectangle ()
{
    // Counter-clockwise from above. The edge indices are 0 for the eaves, 1 for the verge at x =
    // 10 running uphill, 2 for the upper edge and 3 for the verge at x = 0 running downhill; entry
    // 4 is the closing repeat AddPlane adds.
    return { { 0, 0, edgecode_eaves, edgekind_level_lower },
             { 10, 0, edgecode_gable, edgekind_fall_line },
             { 10, 5, edgecode_shed_ridge, edgekind_level_upper },
             { 0, 5, edgecode_gable, edgekind_fall_line } };
}

// ------------------------------------------------------------ the lists

TEST_F (Segments, AddSegmentGrowsByOneLineInFieldOrderAndClearSegmentsReleasesIt)
{
    ObstacleLineList list = {};
    Int32 before = GSRootTest::LiveHandleCount ();
    // Clearing a list that never held a line must be harmless and leave it empty.
    ClearSegments (&list);
    EXPECT_EQ (list.lineCount, 0u);
    EXPECT_EQ (list.lines, nullptr);

    ASSERT_EQ (AddSegment (&list, API_Coord { 1, 2 }, API_Coord { 3, 4 }, 5, 6), NoError);
    ASSERT_NE (list.lines, nullptr);
    EXPECT_EQ (list.lineCount, 1u);
    EXPECT_EQ (BMGetHandleSize (reinterpret_cast<GSHandle> (list.lines)), Int32 (sizeof (ObstacleLine)));
    ASSERT_EQ (AddSegment (&list, API_Coord { 7, 8 }, API_Coord { 9, 10 }, 11, 12), NoError);
    EXPECT_EQ (list.lineCount, 2u);
    EXPECT_EQ (BMGetHandleSize (reinterpret_cast<GSHandle> (list.lines)), Int32 (2 * sizeof (ObstacleLine)));
    // Two lines still cost one handle: the list grows its single block rather than allocating one
    // per line.
    EXPECT_EQ (GSRootTest::LiveHandleCount (), before + 1);

    // Six doubles per line: start, end, zLow, zHigh.
    static_assert (sizeof (ObstacleLine) == 6 * sizeof (double), "six doubles");
    // The arguments above were chosen as 1 to 12 in field order, so each double equals its
    // position plus one and a swapped or shifted field shows at once.
    const double* raw = reinterpret_cast<const double*> (*list.lines);
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ (raw[k], double (k + 1)) << k;

    ClearSegments (&list);
    EXPECT_EQ (list.lineCount, 0u);
    EXPECT_EQ (list.lines, nullptr);
    EXPECT_EQ (GSRootTest::LiveHandleCount (), before);
}

TEST_F (Segments, AFailedGrowthKeepsTheListAsItWas)
{
    // Zero covers the first allocation, where the handle is still null and must stay null; one and
    // three cover growing a block that already holds lines.
    for (UInt32 held : { 0u, 1u, 3u }) {
        SCOPED_TRACE (held);
        ObstacleLineList list = {};
        for (UInt32 k = 0; k < held; ++k)
            AddLine (&list, k, 0, k + 1, 0, 0, 3);
        ObstacleLine** handle = list.lines;
        // Makes the next allocation fail. It is armed only after the list has been filled, so the
        // failure hits the one AddSegment below.
        GSRootTest::FailAllocationOn (1);
        EXPECT_EQ (AddSegment (&list, API_Coord { 9, 9 }, API_Coord { 9, 10 }, 0, 3), APIERR_MEMFULL);
        GSRootTest::FailAllocationOn (0);
        EXPECT_EQ (list.lineCount, held);
        EXPECT_EQ (list.lines, handle);
        // The lines were added with startX equal to their index, so this shows the old contents
        // survived the failed growth.
        for (UInt32 k = 0; k < held; ++k)
            EXPECT_EQ ((*list.lines)[k].startX, double (k));
        // The list still grows afterwards.
        AddLine (&list, 9, 9, 9, 10, 0, 3);
        EXPECT_EQ (list.lineCount, held + 1);
        ClearSegments (&list);
    }
}

TEST_F (Segments, ReleasingTheAddOnReleasesBothLists)
{
    // Counted before either list has a line, so equality at the end means both blocks were
    // released.
    Int32 before = GSRootTest::LiveHandleCount ();
    AddLine (&WallLines, 0, 0, 1, 0, 0, 3);
    AddFill (0, 0, 0, 1);
    EXPECT_EQ (FreeAddOnData (), NoError);
    for (const ObstacleLineList* list : { &WallLines, &FillLines }) {
        EXPECT_EQ (list->lineCount, 0u);
        EXPECT_EQ (list->lines, nullptr);
    }
    EXPECT_EQ (GSRootTest::LiveHandleCount (), before);
}

// ------------------------------------------------------------ splitting

struct Line {
    // The order of the ends is the line's direction, which the cases vary to show that the result
    // doesn't depend on it.
    double x1, y1, x2, y2;
};

// codes has one entry fewer than xs. For { 0, 2, 8, 10 } the codes { 11, 131, 11 } belong to the
// edges 0-2, 2-8 and 8-10.
struct SplitCase {
    const char*         what;
    std::vector<Line>   lines;
    std::vector<double> xs;         // the eaves' vertices along y = 0, from x = 0 to x = 10
    std::vector<EdgeCode> codes;    // of the edges between them
};

TEST_F (WallPasses, AWallOrFillAlongTheEavesSplitsItWhereItEndsAndRecodesThePieceOnIt)
{
    // 11 is the eaves' code before the pass and 131 the code of a piece lying on the line. The
    // same table serves walls and fills, which must cut and recode alike here.
    const SplitCase cases[] = {
        { "within, same way", { { 2, 0, 8, 0 } }, { 0, 2, 8, 10 }, { 11, 131, 11 } },
        { "within, other way", { { 8, 0, 2, 0 } }, { 0, 2, 8, 10 }, { 11, 131, 11 } },
        { "overlapping the start", { { -5, 0, 5, 0 } }, { 0, 5, 10 }, { 131, 11 } },
        { "overlapping the end", { { 5, 0, 15, 0 } }, { 0, 5, 10 }, { 11, 131 } },
        { "overlapping the end, other way", { { 15, 0, 5, 0 } }, { 0, 5, 10 }, { 11, 131 } },
        { "overlapping the start, other way", { { 5, 0, -5, 0 } }, { 0, 5, 10 }, { 131, 11 } },
        { "ending within 0.001 of the start", { { 0.0005, 0, 8, 0 } }, { 0, 8, 10 }, { 131, 11 } },
        { "ending within 0.001 of the end", { { 2, 0, 9.9995, 0 } }, { 0, 2, 10 }, { 11, 131 } },
        // A line end within 0.001 of the edge's end is that end, also where
        // the line runs on beyond the edge's other end.
        { "overlapping the start, ending at the end", { { -2, 0, 10, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the start, ending 0.5 mm short of the end", { { -2, 0, 9.9995, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the start, ending 10 um short of the end", { { -2, 0, 9.99999, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the start, ending 10 mm short of the end", { { -5, 0, 9.99, 0 } }, { 0, 9.99, 10 }, { 131, 11 } },
        { "overlapping the start, ending 0.5 mm beyond the end", { { -2, 0, 10.0005, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the start, other way, from 0.5 mm short", { { 9.9995, 0, -2, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the end, from 0.5 mm into the edge", { { 0.0005, 0, 12, 0 } }, { 0, 10 }, { 131 } },
        { "overlapping the end, other way, to 0.5 mm into the edge", { { 12, 0, 0.0005, 0 } }, { 0, 10 }, { 131 } },
        { "touching the start from outside, 0.5 mm into the edge", { { -5, 0, 0.0005, 0 } }, { 0, 10 }, { 11 } },
        { "the same segment", { { 0, 0, 10, 0 } }, { 0, 10 }, { 131 } },
        { "the edge within the wall", { { 12, 0, -1, 0 } }, { 0, 10 }, { 131 } },
        { "beside the edge", { { 2, 0.5, 8, 0.5 } }, { 0, 10 }, { 11 } },
        { "several, in list order against their order along the edge",
          { { 6, 0, 8, 0 }, { 4, 0, 2, 0 }, { 9.5, 0, 8.5, 0 } }, { 0, 2, 4, 6, 8, 8.5, 9.5, 10 }, { 11, 131, 11, 131, 11, 131, 11 } },
        { "two overlapping walls", { { 2, 0, 6, 0 }, { 4, 0, 8, 0 } }, { 0, 2, 4, 6, 8, 10 }, { 11, 131, 131, 131, 11 } },
        // Directions just below 2pi: the edge, pointing towards +x, is mirrored
        // first, so they compare as running its way, not as opposite to its 0.
        { "within, along +x just below the axis", { { 2, 1e-9, 8, -1e-9 } }, { 0, 2, 8, 10 }, { 11, 131, 11 } },
        { "overlapping, along +x just below the axis", { { -5, 1e-9, 5, -1e-9 } }, { 0, 5, 10 }, { 131, 11 } },
    };
    for (bool fill : { false, true }) {
        for (const SplitCase& c : cases) {
            SCOPED_TRACE (testing::Message () << (fill ? "fill: " : "wall: ") << c.what);
            // This slope puts the eaves at z = 0, inside the range -1 to 10 given to the walls
            // below, so height plays no part in the outcome.
            UInt32 p = AddPlane ({ Rectangle () }, Slope { 0, 0, 0.5 });
            // Taken before the pass, because vertex 1 is no longer the end of the eaves once
            // points have been inserted.
            API_Coord3D from = Vertex (p, 0), to = Vertex (p, 1);
            PlanePoint fromUV = UV (p, 0), toUV = UV (p, 1);
            for (const Line& l : c.lines) {
                if (fill)
                    AddFill (l.x1, l.y1, l.x2, l.y2);
                else
                    AddLine (&WallLines, l.x1, l.y1, l.x2, l.y2, -1, 10);
            }
            if (fill)
                ApplyFills ();
            else
                ApplyWalls ();
            UInt32 m = UInt32 (c.xs.size ());
            // The plane starts with five entries, and xs counts the eaves' own two ends, so m - 2
            // points are new. Four positions give 5 + 4 - 2 = 7.
            ASSERT_EQ (Plane (p).vertexCount, 5 + m - 2);
            for (UInt32 k = 0; k < m; ++k) {
                EXPECT_NEAR (Vertex (p, k).x, c.xs[k], Near) << k;
                EXPECT_NEAR (Vertex (p, k).y, 0.0, Near) << k;
            }
            for (UInt32 k = 0; k + 1 < m; ++k) {
                EXPECT_EQ (Code (p, k), c.codes[k]) << k;
                // A piece keeps the kind of the edge it was cut from, even where its code changes.
                EXPECT_EQ (Kind (p, k), edgekind_level_lower) << k;
            }
            ExpectFrameOnEdge (p, 0, m, from, fromUV, to, toUV);
            // The rest of the outline is untouched.
            EXPECT_EQ (Code (p, m - 1), edgecode_gable);
            // Inserted points push the rest up by m - 2: the verge moves from 1 to m - 1, the
            // upper edge from 2 to m and the closing entry from 4 to m + 2. With m = 4 these are
            // 3, 4 and 6.
            EXPECT_EQ (Code (p, m), edgecode_shed_ridge);
            EXPECT_EQ (Code (p, m + 2), edgecode_contour_end);
            ExpectConsistentArrays (p);
            Reset ();
        }
    }
}

// The passes sweep the whole store, a plane that is no longer new included.
TEST_F (WallPasses, EveryPlaneOfTheStoreIsSwept)
{
    UInt32 first = AddPlane ({ Rectangle () }, Slope { 0, 0, 0.5 });
    UInt32 second = AddPlane ({ Rectangle () }, Slope { 0, 0, 0.5 });
    (*RoofPlanes.planes)[first].isNew = 0;
    // Lies along the eaves of both planes, which share one outline, so a single line must act on
    // each of them.
    AddLine (&WallLines, 2, 0, 8, 0, -1, 10);
    // Covers the upper edge from end to end, so the fill recodes it without adding a vertex.
    AddFill (10, 5, 0, 5);
    ApplyWalls ();
    ApplyFills ();
    for (UInt32 p : { first, second }) {
        // Five entries plus the two points the wall adds to the eaves. That also moves the upper
        // edge from index 2 to 4.
        ASSERT_EQ (Plane (p).vertexCount, 7u);
        EXPECT_EQ (Code (p, 1), edgecode_wall_eaves);
        EXPECT_EQ (Code (p, 4), edgecode_wall_upper);
    }
}

// ------------------------------------------------------------ height range

struct HeightCase {
    // As in SplitCase, xs holds the eaves' vertices with both ends, and codes the edges between
    // them.
    const char*           what;
    double                zLow, zHigh;
    std::vector<double>   xs;
    std::vector<EdgeCode> codes;
};

// The eaves lies at z = 3; the wall runs from x = 2 to x = 8 along it.
TEST_F (WallPasses, ALevelEdgeIsRecodedOnlyWithinTheWallsHeightRange)
{
    // Splitting and recoding have different limits. With the eaves at z = 3, a top at 3 or 3.0005
    // still splits the edge at 2 and 8 but leaves its code, a top at 3.002 also recodes the piece,
    // and a top at 2.9995 does neither. A wall starting exactly at 3 splits without recoding.
    const HeightCase cases[] = {
        { "inside the range", 0, 10, { 0, 2, 8, 10 }, { 11, 131, 11 } },
        { "resting on top of the wall", 0, 3, { 0, 2, 8, 10 }, { 11, 11, 11 } },
        { "within 0.001 of the top", 0, 3.0005, { 0, 2, 8, 10 }, { 11, 11, 11 } },
        { "just over 0.001 below the top", 0, 3.002, { 0, 2, 8, 10 }, { 11, 131, 11 } },
        { "just above the top", 0, 2.9995, { 0, 10 }, { 11 } },
        { "at the bottom of the wall", 3, 6, { 0, 2, 8, 10 }, { 11, 11, 11 } },
        { "below the bottom", 3.5, 6, { 0, 10 }, { 11 } },
        { "above the top", -2, 2.9, { 0, 10 }, { 11 } },
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE (c.what);
        UInt32 p = AddPlane ({ Rectangle () }, Slope { 3, 0, 0.5 });
        AddLine (&WallLines, 2, 0, 8, 0, c.zLow, c.zHigh);
        ApplyWalls ();
        UInt32 m = UInt32 (c.xs.size ());
        // Five entries when the wall leaves the eaves alone, seven when both of its ends go in.
        ASSERT_EQ (Plane (p).vertexCount, 5 + m - 2);
        for (UInt32 k = 0; k < m; ++k)
            EXPECT_NEAR (Vertex (p, k).x, c.xs[k], Near) << k;
        for (UInt32 k = 0; k + 1 < m; ++k)
            EXPECT_EQ (Code (p, k), c.codes[k]) << k;
        Reset ();
    }
}

struct Range {
    double zLow, zHigh;
};

// The heights in zs follow the direction of the edge, so they rise for edge 1 and fall for edge 3.
struct VergeCase {
    const char*           what;
    UInt32                edge;     // 1: the verge at x = 10 rising, 3: the one at x = 0 falling
    std::vector<Range>    walls;    // in list order, all along the verge
    std::vector<double>   zs;       // heights of the verge's vertices from its start
    std::vector<EdgeCode> codes;
};

// z = y: both verges run from z 0 to z 5 along the fall line, their wall along them.
TEST_F (WallPasses, AVergeAlongAWallIsCutWhereItLeavesTheWallsHeightRange)
{
    // A range of 1 to 3 cuts the rising verge at z = 1 and z = 3, and only the piece between
    // becomes 141. A range starting at -1 has its bottom below the verge, so only the top cuts. In
    // the last case the first wall cuts at 2 and leaves 2 to 5 free, which the second wall then
    // cuts at 4.
    const VergeCase cases[] = {
        { "rising through the whole wall", 1, { { 1, 3 } }, { 0, 1, 3, 5 }, { 21, 141, 21 } },
        { "rising from inside past the top", 1, { { -1, 3 } }, { 0, 3, 5 }, { 141, 21 } },
        { "rising from below to inside", 1, { { 2, 10 } }, { 0, 2, 5 }, { 21, 141 } },
        { "wholly inside", 1, { { -1, 10 } }, { 0, 5 }, { 141 } },
        { "wholly below the wall", 1, { { 6, 8 } }, { 0, 5 }, { 21 } },
        { "falling through the whole wall", 3, { { 1, 3 } }, { 5, 3, 1, 0 }, { 21, 141, 21 } },
        { "falling from above to inside", 3, { { -1, 3 } }, { 5, 3, 0 }, { 21, 141 } },
        { "two walls, one on the other", 1, { { 0, 2 }, { 2, 4 } }, { 0, 2, 4, 5 }, { 141, 141, 21 } },
    };
    for (const VergeCase& c : cases) {
        SCOPED_TRACE (c.what);
        UInt32 p = AddPlane ({ Rectangle () }, Slope { 0, 0, 1 });
        // For edge 3 the end is entry 4, the closing repeat at (0, 0).
        API_Coord3D from = Vertex (p, c.edge), to = Vertex (p, c.edge + 1);
        PlanePoint fromUV = UV (p, c.edge), toUV = UV (p, c.edge + 1);
        // from.x is 10 for edge 1 and 0 for edge 3. The walls run from y = -1 to y = 6, past both
        // ends of the verge, so their ends add no points and any new vertex comes from the height
        // range.
        for (const Range& r : c.walls)
            AddLine (&WallLines, from.x, -1, from.x, 6, r.zLow, r.zHigh);
        ApplyWalls ();
        UInt32 m = UInt32 (c.zs.size ());
        ASSERT_EQ (Plane (p).vertexCount, 5 + m - 2);
        for (UInt32 k = 0; k < m; ++k) {
            API_Coord3D v = Vertex (p, c.edge + k);
            EXPECT_NEAR (v.z, c.zs[k], Near) << k;
            // The plane is z = y, so the expected height of a vertex is its expected y too.
            EXPECT_NEAR (v.y, c.zs[k], Near) << k;
            EXPECT_NEAR (v.x, from.x, Near) << k;
        }
        for (UInt32 k = 0; k + 1 < m; ++k) {
            EXPECT_EQ (Code (p, c.edge + k), c.codes[k]) << k;
            EXPECT_EQ (Kind (p, c.edge + k), edgekind_fall_line) << k;
        }
        ExpectFrameOnEdge (p, c.edge, m, from, fromUV, to, toUV);
        ExpectConsistentArrays (p);
        Reset ();
    }
}

// A plane widening uphill falls across its oblique verges towards a wall beside them.
TEST_F (WallPasses, AnObliqueVergeCutByTheWallHeightTakesTheSideOfTheFall)
{
    // The right verge runs from (8, 0) to (10, 5), which is x = 8 + 0.4 y. As z = y, the same
    // formula gives x from the height.
    UInt32 p = AddPlane ({ { { 2, 0, edgecode_eaves, edgekind_level_lower },
                             { 8, 0, edgecode_gable_oblique, edgekind_oblique },
                             { 10, 5, edgecode_shed_ridge, edgekind_level_upper },
                             { 0, 5, edgecode_gable_oblique, edgekind_oblique } } },
                         Slope { 0, 0, 1 });
    // Both ends lie on the verge's line: 8 + 0.4 * -1 = 7.6 and 8 + 0.4 * 6 = 10.4. The cuts at z
    // = 1 and z = 3 therefore fall at x = 8.4 and x = 9.2.
    AddLine (&WallLines, 7.6, -1, 10.4, 6, 1, 3);
    ApplyWalls ();
    ASSERT_EQ (Plane (p).vertexCount, 7u);
    const double zs[] = { 0, 1, 3, 5 };
    // The middle piece gets 142 rather than 141 because the fall crosses the verge outwards: the
    // edge direction (2, 5) and the downhill direction (0, -1) have the cross product -2, so
    // downhill points to the right, away from the surface.
    const EdgeCode codes[] = { 22, 142, 22 };
    for (UInt32 k = 0; k < 4; ++k) {
        EXPECT_NEAR (Vertex (p, 1 + k).z, zs[k], Near) << k;
        EXPECT_NEAR (Vertex (p, 1 + k).x, 8 + 0.4 * zs[k], Near) << k;
    }
    for (UInt32 k = 0; k < 3; ++k)
        EXPECT_EQ (Code (p, 1 + k), codes[k]) << k;
}

// ------------------------------------------------------------ codes

struct RecodeCase {
    EdgeCode before, after;
};

// The eaves' geometry (level, the plane falling across it towards the line)
// under every code: only eaves, shed ridge, verges (11, 12, 21, 22) and
// unshared roof-window edges (51 to 53) are recoded.
TEST_F (WallPasses, OnlyFreeEdgesAreRecodedAndKindsStay)
{
    // Codes 21 and 22 both end as 142 because the geometry decides the side, and here the plane
    // falls straight across the edge. Codes 131 and 141, which the passes themselves assign, stay
    // as they are.
    const RecodeCase cases[] = {
        { 11, 131 }, { 12, 132 }, { 21, 142 }, { 22, 142 }, { 51, 231 }, { 52, 232 }, { 53, 242 },
        { 54, 54 }, { 55, 55 }, { 56, 56 }, { 111, 111 }, { 31, 31 }, { 41, 41 }, { 42, 42 },
        { 131, 131 }, { 141, 141 },
    };
    for (bool fill : { false, true }) {
        for (const RecodeCase& c : cases) {
            SCOPED_TRACE (testing::Message () << (fill ? "fill " : "wall ") << c.before);
            UInt32 p = AddPlane ({ Rectangle () }, Slope { 0, 0, 0.5 });
            // Replaces the eaves code that Rectangle gave edge 0, leaving its geometry and kind.
            SetCode (p, 0, c.before);
            if (fill) {
                AddFill (2, 0, 8, 0);
                ApplyFills ();
            } else {
                AddLine (&WallLines, 2, 0, 8, 0, -1, 10);
                ApplyWalls ();
            }
            // An edge that may not be recoded isn't split either, so an unchanged code goes with
            // the original five entries.
            bool split = c.after != c.before;
            ASSERT_EQ (Plane (p).vertexCount, split ? 7u : 5u);
            // After a split the piece on the line is edge 1, between the cuts at x = 2 and x = 8;
            // without one the whole edge is still edge 0.
            EXPECT_EQ (Code (p, split ? 1 : 0), c.after);
            if (split) {
                EXPECT_EQ (Code (p, 0), c.before);
                EXPECT_EQ (Code (p, 2), c.before);
            }
            for (UInt32 k = 0; k < (split ? 3u : 1u); ++k)
                EXPECT_EQ (Kind (p, k), edgekind_level_lower);
            Reset ();
        }
    }
}

TEST_F (WallPasses, FillsRecodeWhateverTheHeightAndLeaveWhatTheWallsRecoded)
{
    // The eaves lies at z = 100 and the upper edge at 102.5. The wall's range of 99 to 101 takes
    // in the eaves.
    UInt32 p = AddPlane ({ Rectangle () }, Slope { 100, 0, 0.5 });
    AddLine (&WallLines, 2, 0, 8, 0, 99, 101);
    ApplyWalls ();
    ASSERT_EQ (Plane (p).vertexCount, 7u);
    // Within the piece the wall recoded: neither split nor visited again.
    AddFill (4, 0, 6, 0);
    // This edge is at z = 102.5 and the verge filled next climbs from 100 to 102.5, so both show
    // fills working far above the ground.
    AddFill (10, 5, 0, 5);
    AddFill (10, -1, 10, 6);
    ApplyFills ();
    ASSERT_EQ (Plane (p).vertexCount, 7u);
    // The first three are the eaves as the wall left it, unchanged by the fill from 4 to 6. Then
    // come the filled verge, which the plane falls along (141), the filled upper edge (132), the
    // verge at x = 0 that no line touches (21) and the closing entry.
    const EdgeCode codes[] = { 11, 131, 11, 141, 132, 21, -1 };
    for (UInt32 k = 0; k < 7; ++k)
        EXPECT_EQ (Code (p, k), codes[k]) << k;
}

// after holds one expected code per corner of hole, for the edge starting there.
struct ChimneyCase {
    const char*          what;
    bool                 fill;
    std::vector<Corner>  hole;          // clockwise from above; the opening's edges
    std::vector<EdgeCode> after;
};

// A hole through the plane with walls or a fill around it.
TEST_F (WallPasses, RoofWindowEdgesAlongAChimneyBecomeChimneyAbutments)
{
    // Running clockwise keeps the roof surface to the left of each edge, as it is for the
    // counter-clockwise outline, so one side test can serve both.
    const Contour square = { { 4, 2, edgecode_skylight_side, edgekind_skylight_side },
                             { 4, 3, edgecode_skylight_upper, edgekind_skylight_upper },
                             { 6, 3, edgecode_skylight_side, edgekind_skylight_side },
                             { 6, 2, edgecode_skylight_lower, edgekind_skylight_lower } };
    // Only the upper and lower edges become shared. The sides keep their code and must still be
    // recoded, which shows that edges are judged singly and not by the opening as a whole.
    Contour shared = square;
    shared[1].code = edgecode_skylight_upper_shared;
    shared[3].code = edgecode_skylight_lower_shared;
    // Wider at the foot: the plane falls across both sides into the opening.
    const Contour widening = { { 3, 2, edgecode_skylight_side, edgekind_skylight_side },
                               { 4, 4, edgecode_skylight_upper, edgekind_skylight_upper },
                               { 6, 4, edgecode_skylight_side, edgekind_skylight_side },
                               { 7, 2, edgecode_skylight_lower, edgekind_skylight_lower } };
    // The sides of the square run along the fall and get 241. On the widening hole the side from
    // (3, 2) to (4, 4) has the direction (1, 2), whose cross product with the downhill direction
    // (0, -1) is -1, so the plane falls into the opening and the side gets 242.
    const ChimneyCase cases[] = {
        { "walls around a square hole", false, square, { 241, 232, 241, 231 } },
        { "a fill around a square hole", true, square, { 241, 232, 241, 231 } },
        { "shared window edges", false, shared, { 241, 55, 241, 54 } },
        { "walls around a hole wider at its foot", false, widening, { 242, 232, 242, 231 } },
        { "a fill around a hole wider at its foot", true, widening, { 242, 232, 242, 231 } },
    };
    for (const ChimneyCase& c : cases) {
        SCOPED_TRACE (c.what);
        // The rectangle takes entries 0 to 4 and the hole 5 to 9, the last being its closing
        // repeat.
        UInt32 p = AddPlane ({ Rectangle (), c.hole }, Slope { 0, 0, 0.5 });
        // The chimney's outline runs the other way round.
        for (size_t k = c.hole.size (); k-- > 0;) {
            // Each line is the hole's edge k with its ends swapped. For k = 3 the modulo makes the
            // start corner 0, so the line runs from corner 0 back to corner 3.
            const Corner& a = c.hole[(k + 1) % c.hole.size ()];
            const Corner& b = c.hole[k];
            if (c.fill)
                AddFill (a.x, a.y, b.x, b.y);
            else
                AddLine (&WallLines, a.x, a.y, b.x, b.y, 0, 10);
        }
        if (c.fill)
            ApplyFills ();
        else
            ApplyWalls ();
        // Each line ends exactly at the corners of its edge, so nothing is inserted and the
        // indices below still hold.
        ASSERT_EQ (Plane (p).vertexCount, 10u);
        for (UInt32 k = 0; k < 4; ++k) {
            EXPECT_EQ (Code (p, 5 + k), c.after[k]) << k;
            EXPECT_EQ (Kind (p, 5 + k), c.hole[k].kind) << k;
        }
        // The lines lie inside the outline and touch none of its edges, so its codes must be those
        // Rectangle set.
        for (UInt32 k = 0; k < 4; ++k)
            EXPECT_EQ (Code (p, k), Rectangle ()[k].code) << k;
        Reset ();
    }
}

// ------------------------------------------------------------ the side test

struct SideCase {
    // edge counts through the plane's whole vertex array, closing repeats included, so the first
    // side of a hole behind a four-cornered outline is 5.
    const char*          what;
    std::vector<Contour> contours;
    UInt32               edge;
    Slope                slope;
    EdgeCode             before;
    EdgeCode             after;     // a fill line along the edge
};

// Gives the corners neutral codes and kinds, since only the shape matters; the test sets the code
// of the one edge it looks at.
Contour Outline (std::initializer_list<std::pair<double, double>> points)
{
    Contour c;
    for (const auto& pt : points)
        c.push_back (Corner { pt.first, pt.second, edgecode_free, edgekind_none });
    return c;
}

TEST_F (WallPasses, TheSideTestAsksWhetherThePlaneFallsAcrossTheEdgeTowardsTheLine)
{
    const Slope fallsToMinusY { 0, 0, 0.5 };
    const Slope level { 3, 0, 0 };
    // The right verge, from (8, 0) to (10, 5), leans outwards, so the fall crosses it towards the
    // line. In the narrowing outline it runs from (10, 0) to (8, 5) and leans inwards, so the fall
    // leads back over the surface.
    const Contour widening = Outline ({ { 2, 0 }, { 8, 0 }, { 10, 5 }, { 0, 5 } });
    const Contour narrowing = Outline ({ { 0, 0 }, { 10, 0 }, { 8, 5 }, { 2, 5 } });
    const Contour hole = Outline ({ { 4, 2 }, { 4, 3 }, { 5, 3 }, { 5, 2 } });
    // For the narrowing right verge the direction (-2, 5) and the downhill direction (0, -1) have
    // the cross product 2, so downhill is on the surface's side and the code is 141, while the
    // widening one gives -2 and 142. A product of zero, as for a verge along the fall line or a
    // level plane, also gives 141.
    const SideCase cases[] = {
        { "widening uphill, right verge", { widening }, 1, fallsToMinusY, 22, 142 },
        { "widening uphill, left verge", { widening }, 3, fallsToMinusY, 22, 142 },
        { "narrowing uphill, right verge", { narrowing }, 1, fallsToMinusY, 22, 141 },
        { "narrowing uphill, left verge", { narrowing }, 3, fallsToMinusY, 22, 141 },
        // The plane falls along the line, or not at all: never towards it.
        { "verge along the fall line", { Outline ({ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } }) }, 1, fallsToMinusY, 21, 141 },
        { "level plane", { Outline ({ { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } }) }, 1, level, 21, 141 },
        { "convex corner after the edge", { Outline ({ { 0, 0 }, { 10, 0 }, { 12, 4 }, { 0, 4 } }) }, 1, fallsToMinusY, 22, 142 },
        // The outline turns right after the edge: the test falls from a point
        // beside the edge's start, not from the next corner.
        { "reflex corner after the edge", { Outline ({ { 0, 0 }, { 10, 0 }, { 12, 4 }, { 16, 4 }, { 16, 6 }, { 0, 6 } }) }, 1,
          fallsToMinusY, 22, 142 },
        { "reflex corner, leaning in", { Outline ({ { 0, 0 }, { 12, 0 }, { 10, 4 }, { 16, 4 }, { 16, 6 }, { 0, 6 } }) }, 1,
          fallsToMinusY, 22, 141 },
        // The comparison point stays on the edge's own contour and off its end point.
        { "the contour's last edge", { Outline ({ { 10, 5 }, { 0, 5 }, { 2, 0 }, { 8, 0 } }) }, 3, fallsToMinusY, 22, 142 },
        { "the contour's last edge, a hole after it", { Outline ({ { 10, 5 }, { 0, 5 }, { 2, 0 }, { 8, 0 } }), hole }, 3,
          fallsToMinusY, 22, 142 },
        { "a repeated vertex after the edge", { Outline ({ { 2, 0 }, { 8, 0 }, { 10, 5 }, { 10, 5 }, { 0, 5 } }) }, 1,
          fallsToMinusY, 22, 142 },
        { "narrowing, the contour's last edge", { Outline ({ { 8, 5 }, { 2, 5 }, { 0, 0 }, { 10, 0 } }), hole }, 3,
          fallsToMinusY, 22, 141 },
        // A hole, clockwise: the surface, left of its edges, lies outside the opening.
        { "hole side, opening wider at its foot", { Outline ({ { 0, 0 }, { 10, 0 }, { 10, 6 }, { 0, 6 } }),
                                                    Outline ({ { 3, 2 }, { 4, 4 }, { 6, 4 }, { 7, 2 } }) }, 5, fallsToMinusY, 53, 242 },
        { "hole side, opening narrower at its foot", { Outline ({ { 0, 0 }, { 10, 0 }, { 10, 6 }, { 0, 6 } }),
                                                       Outline ({ { 4, 2 }, { 3, 4 }, { 7, 4 }, { 6, 2 } }) }, 5, fallsToMinusY, 53, 241 },
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE (c.what);
        UInt32 p = AddPlane (c.contours, c.slope);
        SetCode (p, c.edge, c.before);
        // Relies on the closing repeat when the tested edge is its contour's last, as with edge 3
        // of a four-cornered outline.
        API_Coord3D a = Vertex (p, c.edge), b = Vertex (p, c.edge + 1);
        double dx = b.x - a.x, dy = b.y - a.y;
        // Runs one edge length past either end, so the fill covers the edge without splitting it
        // and the code can be read at the same index. The edge from (8, 0) to (10, 5) gets a fill
        // from (6, -5) to (12, 10).
        AddFill (a.x - dx, a.y - dy, b.x + dx, b.y + dy);
        ApplyFills ();
        EXPECT_EQ (Code (p, c.edge), c.after);
        Reset ();
    }
}

// ------------------------------------------------------------ failures

struct FailureCase {
    // edge is the one edge the line lies along; its pieces are followed from there.
    const char* what;
    Slope       slope;
    Line        line;
    double      zLow, zHigh;
    UInt32      edge;
};

// Every growth that can fail, one at a time: the plane stays whole, its
// edges never fold back, nothing leaks, and an edge whose point could not go
// in keeps its code.
TEST_F (WallPasses, AFailedInsertionLeavesTheEdgeWholeAndLeaksNothing)
{
    // Each case needs two insertions, the first from the wall's ends at x = 2 and x = 8, the
    // second from the height limits at z = 1 and z = 3, so a failure can come before, between or
    // after them.
    const FailureCase cases[] = {
        { "split of the eaves", Slope { 0, 0, 0.5 }, { 2, 0, 8, 0 }, -1, 10, 0 },
        { "cut of the verge", Slope { 0, 0, 1 }, { 10, -1, 10, 6 }, 1, 3, 1 },
    };
    for (const FailureCase& c : cases) {
        for (Int32 n = 1; n <= 12; ++n) {
            SCOPED_TRACE (testing::Message () << c.what << ", allocation " << n);
            // Counted before the plane and the line exist, so the check after Reset covers their
            // handles as well as those the pass makes.
            Int32 handles = GSRootTest::LiveHandleCount ();
            UInt32 p = AddPlane ({ Rectangle () }, c.slope);
            API_Coord3D from = Vertex (p, c.edge), to = Vertex (p, c.edge + 1);
            EdgeCode code = Code (p, c.edge);
            AddLine (&WallLines, c.line.x1, c.line.y1, c.line.x2, c.line.y2, c.zLow, c.zHigh);
            // Armed only after the plane and the line are in place, so n counts the allocations
            // made by ApplyWalls. If n is beyond those, nothing fails and the pass runs to its
            // end.
            GSRootTest::FailAllocationOn (n);
            ApplyWalls ();
            GSRootTest::FailAllocationOn (0);
            ExpectConsistentArrays (p);
            // Anything from 0 to 2 is allowed, depending on which allocation fails. The
            // subtraction is unsigned, so a plane that lost a vertex would wrap to a huge number
            // and fail the check below.
            UInt32 added = Plane (p).vertexCount - 5;
            ASSERT_LE (added, 2u);
            // Along the edge from its start, each piece forward; a recoded piece
            // lies within the wall.
            double ex = to.x - from.x, ey = to.y - from.y;
            double last = 0.0;
            // Walks from the first vertex after the edge's start to its end, which insertions have
            // moved to edge + added + 1. Requiring t to grow strictly from 0 rules out both a fold
            // and a repeated point.
            for (UInt32 k = c.edge + 1; k <= c.edge + added + 1; ++k) {
                API_Coord3D v = Vertex (p, k), u = Vertex (p, k - 1);
                double t = ((v.x - from.x) * ex + (v.y - from.y) * ey) / (ex * ex + ey * ey);
                EXPECT_GT (t, last) << k;
                last = t;
                // Only recoded pieces are held to the wall's extent. The smaller and larger values
                // are taken because neither the piece nor the wall need run in the rising
                // direction.
                if (Code (p, k - 1) != code) {
                    EXPECT_GE (std::fmin (u.z, v.z), c.zLow - Near);
                    EXPECT_LE (std::fmax (u.z, v.z), c.zHigh + Near);
                    EXPECT_GE (std::fmin (u.x, v.x), std::fmin (c.line.x1, c.line.x2) - Near);
                    EXPECT_LE (std::fmax (u.x, v.x), std::fmax (c.line.x1, c.line.x2) + Near);
                }
            }
            EXPECT_NEAR (Vertex (p, c.edge + added + 1).x, to.x, Near);
            EXPECT_NEAR (Vertex (p, c.edge + added + 1).y, to.y, Near);
            // With fewer than two points in, some piece would reach beyond the wall, so no piece
            // may be recoded. With both in, the loop is skipped, as recoding is then allowed.
            for (UInt32 k = c.edge; added < 2 && k <= c.edge + added; ++k)
                EXPECT_EQ (Code (p, k), code) << k;
            Reset ();
            EXPECT_EQ (GSRootTest::LiveHandleCount (), handles);
        }
    }
}

// ------------------------------------------------------------ a roof read from the model

class WallPassesOnARoof : public WallPasses {
protected:
    void SetUp () override
    {
        WallPasses::SetUp ();
        Host::AddMaterial (1, "Cserép felső");
        Host::AddMaterial (2, "Oldal");
        Host::AddMaterial (3, "Alsó");
        Host::AddBuildingMaterial (1, "Fa", 3);
    }

    // Builds the roof in the host's model from one ring of corners, given without a closing
    // repeat, so that its plane comes from ReadRoofPlanes and not from AddPlane.
    API_Guid Roof (const std::vector<API_Coord3D>& ring)
    {
        Host::RoofTopPlane plane;
        plane.contours.push_back (ring);
        API_Guid g = Host::AddRoof ({ plane });
        Host::GiveRoofDistinctTop (g);
        return g;
    }
};

// The inserted points take the frame the reader gave the plane.
TEST_F (WallPassesOnARoof, PointsInsertedIntoAReadPlaneTakeItsFrame)
{
    // z = 5 - x: the eaves along x = 2 at z = 3.
    ASSERT_EQ (ReadRoofPlanes (Roof ({ { 0, 0, 5 }, { 2, 0, 3 }, { 2, 3, 3 }, { 0, 3, 5 } }), NullGuid), NoError);
    ASSERT_EQ (RoofPlanes.planeCount, 1u);
    UInt32 n = Plane (0).vertexCount;
    ASSERT_EQ (n, 5u);
    // n stands for "not found", as no edge can start there; the ASSERT_LT after the loop stops the
    // test if it is still set.
    UInt32 eaves = n;
    for (UInt32 k = 0; k + 1 < n; ++k) {
        // The eaves is found by position, both ends at x = 2, so the test doesn't depend on where
        // the reader starts the contour.
        bool low = std::fabs (Vertex (0, k).x - 2) < Near && std::fabs (Vertex (0, k + 1).x - 2) < Near;
        SetCode (0, k, low ? edgecode_eaves : edgecode_free);
        if (low)
            eaves = k;
    }
    // The loop stops before the last entry, since no edge starts there; that entry must carry the
    // contour end code.
    SetCode (0, n - 1, edgecode_contour_end);
    ASSERT_LT (eaves, n);
    API_Coord3D from = Vertex (0, eaves), to = Vertex (0, eaves + 1);
    PlanePoint fromUV = UV (0, eaves), toUV = UV (0, eaves + 1);
    // Covers the eaves from y = 1 to y = 2 of its 0 to 3, with z = 3 well inside the range 0 to
    // 10. Two points go in, taking the count from 5 to 7.
    AddLine (&WallLines, 2, 1, 2, 2, 0, 10);
    ApplyWalls ();
    ASSERT_EQ (Plane (0).vertexCount, 7u);
    EXPECT_EQ (Code (0, eaves), edgecode_eaves);
    EXPECT_EQ (Code (0, eaves + 1), edgecode_wall_eaves);
    EXPECT_EQ (Code (0, eaves + 2), edgecode_eaves);
    // The four vertices are the eaves' start, the two new points and its end, checked against the
    // frame values read before the pass.
    ExpectFrameOnEdge (0, eaves, 4, from, fromUV, to, toUV);
}

}   // namespace
