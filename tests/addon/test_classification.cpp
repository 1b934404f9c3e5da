// Edge classification: the rules on their own, then whole roofs, built in
// the store directly or read from the stand-in's 3D model.
#include "AddOnFixture.hpp"
#include "TestPlanes.hpp"

#include "AddOnEntry.hpp"
#include "ProjectFile.hpp"
#include "geometry/EdgeClassification.hpp"
#include "geometry/RoofPlanes.hpp"
#include "geometry/RoofReader.hpp"
#include "geometry/Obstacles.hpp"
#include "geometry/WallPasses.hpp"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The divisor is the number of degrees in one radian, so multiplying by this constant turns
// degrees into radians, as in 180 * RadPerDeg = pi.
constexpr double RadPerDeg = 1.0 / 57.29577951308232;

using TestPlanes::Ring;

// ---------------------------------------------------------------------------
// The rules

struct RuleCase {
    const char* name;
    // These go unchanged into connState, slopeClass, edgeSide and angleClass of the topology
    // vertex, so a row states what the topology step would have found without any geometry behind
    // it.
    UInt32      conn, slope, side, angle;
    // Kept in degrees to be readable; the test converts it to radians for the vertex's dihedral.
    // Above 180 the fold is convex, below it concave.
    double      degrees;
    UInt8       hole, contourEnd;
    API_Coord3D own;
    // When false, the neighbour column is ignored: the rule gets a null pointer and the vertex a
    // partner index of -1.
    bool        hasNeighbour;
    API_Coord3D neighbour;
    EdgeCode    code;
    EdgeKind    kind;
};

// Unit normal of a plane pitched by the given degrees. An upward normal leans towards the downhill
// side, so Falling (30, -1) is about (0, -0.5, 0.866) and describes a plane dropping towards -y.
// towardsY has to be 1 or -1, otherwise the length is no longer 1.
API_Coord3D Falling (double degrees, double towardsY)
{
    double a = degrees * RadPerDeg;
    return { 0, towardsY * std::sin (a), std::cos (a) };
}

// These normals are computed at start-up in the order they are written, and ruleCases copies them,
// so they have to stay above the table.
const API_Coord3D Up = { 0, 0, 1 };
const API_Coord3D South30 = Falling (30, -1);     // falls towards -y
const API_Coord3D South60 = Falling (60, -1);
const API_Coord3D North30 = Falling (30, 1);

// Codes and kinds are written as plain numbers, while the roofs further down compare with the
// named constants; a renumbered constant therefore shows up here. The rows come in pairs around
// each limit: between planes with the same fall, 185 and 175 give 33 but exactly 190 and exactly
// 170 already give 32, so the flat band excludes its ends. Sloped folds behave alike, with 43
// inside the band and 41 or 42 from its ends outwards.
const RuleCase ruleCases[] = {
    { "closing record", 0, 0, 0, 0, 0, 0, 1, Up, false, {}, -1, 0 },
    { "not examined", 0, 5, 0, 0, 0, 0, 0, Up, false, {}, 111, 0 },
    { "eaves", 1, 1, 2, 0, 0, 0, 0, South30, false, {}, 11, 2 },
    { "nearly level upper edge", 1, 2, 4, 0, 0, 0, 0, South30, false, {}, 12, 1 },
    { "verge along the fall line", 1, 3, 0, 0, 0, 0, 0, South30, false, {}, 21, 3 },
    { "slope class 4 counts as 3", 1, 4, 0, 0, 0, 0, 0, South30, false, {}, 21, 3 },
    { "oblique verge", 1, 5, 0, 0, 0, 0, 0, South30, false, {}, 22, 4 },
    { "level ridge between opposite falls", 2, 1, 2, 3, 240, 0, 0, South30, true, North30, 31, 10 },
    { "same falls, convex 185", 2, 1, 2, 3, 185, 0, 0, South30, true, South60, 33, 11 },
    { "same falls, convex 200", 2, 1, 2, 3, 200, 0, 0, South30, true, South60, 32, 11 },
    { "same falls, convex exactly 190", 2, 1, 2, 3, 190, 0, 0, South30, true, South60, 32, 11 },
    { "same falls, concave 175", 2, 1, 4, 4, 175, 0, 0, South60, true, South30, 33, 11 },
    { "same falls, concave 165", 2, 1, 4, 4, 165, 0, 0, South60, true, South30, 32, 11 },
    { "same falls, concave exactly 170", 2, 1, 4, 4, 170, 0, 0, South60, true, South30, 32, 11 },
    { "level valley of planes falling towards each other", 2, 1, 2, 4, 120, 0, 0, North30, true, South30, 111, 0 },
    { "shared level edge without a valid partner", 2, 1, 2, 4, 120, 0, 0, South30, false, {}, 111, 0 },
    { "level planes on an edge flagged level", 2, 1, 2, 1, 180, 0, 0, Up, true, Up, 32, 11 },
    { "level planes as the engine flags them", 2, 3, 2, 1, 180, 0, 0, Up, true, Up, 43, 14 },
    { "hip", 2, 5, 0, 3, 240, 0, 0, South30, true, North30, 41, 12 },
    { "valley", 2, 5, 0, 4, 120, 0, 0, South30, true, North30, 42, 13 },
    { "sloped fold at 185", 2, 5, 0, 3, 185, 0, 0, South30, true, North30, 43, 14 },
    { "sloped fold at 175", 2, 3, 0, 4, 175, 0, 0, South30, true, North30, 43, 14 },
    { "sloped fold at exactly 190", 2, 5, 0, 3, 190, 0, 0, South30, true, North30, 41, 12 },
    { "sloped fold at exactly 170", 2, 5, 0, 4, 170, 0, 0, South30, true, North30, 42, 13 },
    { "found twice", 3, 1, 2, 0, 0, 0, 0, South30, false, {}, 111, 0 },
    { "window foot", 1, 1, 2, 0, 0, 1, 0, South30, false, {}, 51, 21 },
    { "window head", 1, 1, 4, 0, 0, 1, 0, South30, false, {}, 52, 20 },
    { "window side", 1, 3, 0, 0, 0, 1, 0, South30, false, {}, 53, 22 },
    { "shared window foot", 2, 1, 2, 3, 240, 1, 0, South30, true, North30, 54, 21 },
    { "shared window head", 2, 2, 4, 0, 0, 1, 0, South30, false, {}, 55, 20 },
    { "shared window side", 2, 5, 0, 3, 240, 1, 0, South30, true, North30, 56, 22 },
    { "window edge not examined", 0, 0, 0, 0, 0, 1, 0, South30, false, {}, 111, 0 },
};

// Feeds each row straight to ClassifyEdge, without planes in the store. The comparisons are
// non-fatal, so one broken rule does not hide the results of the rows after it.
TEST (ClassificationRules, EveryRuleInItsOrder)
{
    for (const RuleCase& c : ruleCases) {
        SCOPED_TRACE (c.name);
        // Zeroed anew for each row, so fields the table does not mention are 0 and nothing carries
        // over from the row before.
        TopoVertex v = {};
        v.connState = c.conn;
        v.slopeClass = c.slope;
        v.edgeSide = c.side;
        v.angleClass = c.angle;
        v.dihedral = c.degrees * RadPerDeg;
        v.isHole = c.hole;
        v.contourEnd = c.contourEnd;
        // Partner index and normal pointer are set together. The row with a shared level edge but
        // no valid partner relies on this: it has connection state 2 with index -1 and a null
        // normal, and must end as 111 instead of reading a normal.
        v.neigPolyIndex = c.hasNeighbour ? 1 : -1;
        EdgeClass r = ClassifyEdge (v, c.own, c.hasNeighbour ? &c.neighbour : nullptr);
        EXPECT_EQ (r.code, c.code);
        EXPECT_EQ (r.kind, c.kind);
    }
}

// ---------------------------------------------------------------------------
// Whole roofs

class Classify : public AddOnTest::AddOn {
protected:
    // The base fixture is set up first, so that the materials go into the host it leaves behind.
    void SetUp () override
    {
        AddOnTest::AddOn::SetUp ();
        Host::AddMaterial (1, "Cserép felső");
        Host::AddMaterial (2, "Oldal");
        Host::AddMaterial (3, "Alsó");
        Host::AddBuildingMaterial (1, "Fa", 3);
    }

    // The failure injection is switched off before anything else, so that neither freeing the
    // planes nor the base tear-down can run into an armed allocation failure. The planes go before
    // the host, in the reverse order of set-up.
    void TearDown () override
    {
        GSRootTest::FailAllocationOn (0);
        FreeRoofPlanes ();
        AddOnTest::AddOn::TearDown ();
    }

    // A plane put into the store the way the reader leaves it; its codes
    // hold 77 and its in-plane coordinates 99 so that a write-back shows.
    // Each contour closed by a repeat of its first vertex unless 'close' is false.
    void AddPlane (const std::vector<Ring>& contours, Int16 isNew = 1, bool close = true)
    {
        std::vector<API_Coord3D> pts = TestPlanes::Closed (contours);
        // With 'close' false the rings are joined as they are, without added closing points. The
        // caller then has to supply the points that end each contour.
        if (!close) {
            pts.clear ();
            for (const Ring& r : contours)
                pts.insert (pts.end (), r.begin (), r.end ());
        }
        // The first contour alone gives the normal; holes have to lie in the same plane. isNew
        // decides whether ClassifyRoofEdges will work on the plane: 0 marks one left from an
        // earlier run.
        UInt32 i = TestPlanes::AppendPlane (pts, TestPlanes::UpwardNormal (contours[0]), isNew);
        // A fatal check in a helper leaves only the helper, not the test that called it. It stops
        // the loop below from indexing the store with NoPlane.
        ASSERT_NE (i, TestPlanes::NoPlane);
        for (UInt32 k = 0; k < Plane (i).vertexCount; ++k) {
            (*Plane (i).edgeCodes)[k] = 77;
            (*Plane (i).planeCoords)[k] = PlanePoint { 99, 99 };
        }
    }

    // A roof of the stand-in, read into the store by the reader.
    void ReadRoof (const std::vector<Host::RoofTopPlane>& planes)
    {
        // Planes are appended to what the store already holds, so calling this twice puts two
        // roofs side by side. A failed read ends only this helper, which is why several callers
        // check planeCount before they use plane indices.
        API_Guid g = Host::AddRoof (planes);
        Host::GiveRoofDistinctTop (g);
        ASSERT_EQ (ReadRoofPlanes (g, NullGuid), NoError);
    }

    // The reference points into the block behind the store's handle. Fetch it again after a call
    // that adds or frees planes, since the block may have moved or gone.
    static const RoofPlane& Plane (UInt32 i) { return (*RoofPlanes.planes)[i]; }

    // Compares each axis on its own. The tolerance of 1e-6 absorbs rounding but still separates
    // (0.0005, 0, 0) from (0, 0, 0), which the test with the nearly closed contour needs.
    static bool Same (const API_Coord3D& a, const API_Coord3D& b)
    {
        return std::fabs (a.x - b.x) < 1e-6 && std::fabs (a.y - b.y) < 1e-6 && std::fabs (a.z - b.z) < 1e-6;
    }

    // Code and kind of the edge of plane p between a and b, either way.
    static EdgeClass EdgeOf (UInt32 p, const API_Coord3D& a, const API_Coord3D& b)
    {
        const RoofPlane& pl = Plane (p);
        // An edge runs from vertex k to k + 1 and its code is stored at k, so the last vertex
        // starts none. Writing the bound as k + 1 keeps an empty plane from wrapping the unsigned
        // count.
        for (UInt32 k = 0; k + 1 < pl.vertexCount; ++k) {
            const API_Coord3D& v = (*pl.vertices)[k];
            const API_Coord3D& w = (*pl.vertices)[k + 1];
            // A code of -1 marks the record that ends a contour. Without this test the step from
            // the outline's closing point to the first point of a hole, such as 4 to 5 in a
            // ten-point plane, would pass for an edge.
            if ((*pl.edgeCodes)[k] != -1 && ((Same (v, a) && Same (w, b)) || (Same (v, b) && Same (w, a))))
                return { (*pl.edgeCodes)[k], (*pl.edgeKinds)[k] };
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded here and a dummy result is returned.
        ADD_FAILURE () << "plane " << p << " has no edge (" << a.x << ", " << a.y << ", " << a.z << ") - (" << b.x << ", "
                       << b.y << ", " << b.z << ")";
        return { 0, 0 };
    }

    static void ExpectEdge (UInt32 p, const API_Coord3D& a, const API_Coord3D& b, EdgeCode code, EdgeKind kind)
    {
        EdgeClass c = EdgeOf (p, a, b);
        EXPECT_EQ (c.code, code) << "plane " << p << " edge (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y << ")";
        EXPECT_EQ (c.kind, kind) << "plane " << p << " edge (" << a.x << ", " << a.y << ") - (" << b.x << ", " << b.y << ")";
    }

    // The five arrays run in parallel by vertex index, so after vertices are added or removed each
    // must be exactly as long as the count says. For 5 vertices the edge codes take 5 * 2 = 10
    // bytes; an array left at its old length fails.
    static void ExpectArraysHoldTheCount (UInt32 p)
    {
        const RoofPlane& pl = Plane (p);
        UInt32 n = pl.vertexCount;
        EXPECT_EQ (UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (pl.vertices))), n * sizeof (API_Coord3D));
        EXPECT_EQ (UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (pl.edgeCodes))), n * sizeof (Int16));
        EXPECT_EQ (UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (pl.planeCoords))), n * sizeof (PlanePoint));
        EXPECT_EQ (UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (pl.edgeElementGuids))), n * sizeof (API_Guid));
        EXPECT_EQ (UInt32 (BMGetHandleSize (reinterpret_cast<GSHandle> (pl.edgeKinds))), n * sizeof (Int16));
    }

    // Sets the contours and leaves the other members of the plane at their defaults.
    static Host::RoofTopPlane Top (const std::vector<Ring>& contours)
    {
        Host::RoofTopPlane t;
        t.contours = contours;
        return t;
    }
};

// Gable over 0..10 x 0..8, ridge at y = 4, z = 2.
const Ring GableSouth = { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 4, 2 }, { 0, 4, 2 } };
// Both rings run counter-clockwise seen from above, so they pass the common ridge in opposite
// directions: the south plane from x = 10 to 0, this one from 0 to 10. The pitch is 2 over 4 on
// both sides.
const Ring GableNorth = { { 10, 8, 0 }, { 0, 8, 0 }, { 0, 4, 2 }, { 10, 4, 2 } };

TEST_F (Classify, AGableRoofHasEavesVergesAndARidge)
{
    AddPlane ({ GableSouth });
    AddPlane ({ GableNorth });
    ASSERT_TRUE (ClassifyRoofEdges ());
    for (UInt32 p = 0; p < 2; ++p) {
        // The planes mirror each other about y = 4, so the eaves line is the one thing that
        // differs between the two passes.
        double y = p == 0 ? 0 : 8;
        ExpectEdge (p, { 0, y, 0 }, { 10, y, 0 }, edgecode_eaves, edgekind_level_lower);
        ExpectEdge (p, { 10, y, 0 }, { 10, 4, 2 }, edgecode_gable, edgekind_fall_line);
        ExpectEdge (p, { 0, y, 0 }, { 0, 4, 2 }, edgecode_gable, edgekind_fall_line);
        ExpectEdge (p, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_ridge, edgekind_ridge);
        // Four corners plus the repeated first one make five records; index 4 is the repeat, which
        // starts no edge.
        EXPECT_EQ ((*Plane (p).edgeCodes)[4], edgecode_contour_end);
        EXPECT_EQ ((*Plane (p).edgeKinds)[4], edgekind_none);
        ExpectArraysHoldTheCount (p);
    }
    // Planes joined by a shared edge end up in one group. The second check rules out that both
    // merely kept 0.
    EXPECT_EQ (Plane (0).groupId, Plane (1).groupId);
    EXPECT_NE (Plane (0).groupId, 0u);
}

TEST_F (Classify, PlaneCoordinatesFollowTheReferenceLine)
{
    AddPlane ({ GableSouth });
    ASSERT_TRUE (ClassifyRoofEdges ());
    // The reference line runs towards -x; v grows downhill, along the slope.
    const RoofPlane& p = Plane (0);
    // v is a length measured on the slope, not in plan: 4 across and 2 up give sqrt (20) = 4 *
    // sqrt (5) / 2, about 4.472. The ridge corner (10, 4, 2) thus becomes u = -10, v = -4.472, and
    // the eaves lie at v = 0. The initial 99s would fail at each vertex.
    for (UInt32 k = 0; k < p.vertexCount; ++k) {
        const API_Coord3D& v = (*p.vertices)[k];
        SCOPED_TRACE (k);
        EXPECT_NEAR ((*p.planeCoords)[k].u, -v.x, 1e-9);
        EXPECT_NEAR ((*p.planeCoords)[k].v, -v.y * std::sqrt (5.0) / 2.0, 1e-9);
    }
}

// The same south plane as in the gable, now without its partner: its upper edge changes from ridge
// to shed ridge, while the eaves stay as they were.
TEST_F (Classify, ALeanToHasAFreeUpperEdge)
{
    AddPlane ({ GableSouth });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_shed_ridge, edgekind_level_upper);
    ExpectEdge (0, { 0, 0, 0 }, { 10, 0, 0 }, edgecode_eaves, edgekind_level_lower);
}

TEST_F (Classify, AWindowHoleHasItsOwnCodes)
{
    // The hole's corners satisfy z = y / 2 and so lie in the roof plane. It starts a second
    // contour in the same vertex list.
    AddPlane ({ GableSouth, { { 4, 1, 0.5 }, { 6, 1, 0.5 }, { 6, 3, 1.5 }, { 4, 3, 1.5 } } });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 4, 1, 0.5 }, { 6, 1, 0.5 }, edgecode_skylight_lower, edgekind_skylight_lower);
    ExpectEdge (0, { 4, 3, 1.5 }, { 6, 3, 1.5 }, edgecode_skylight_upper, edgekind_skylight_upper);
    ExpectEdge (0, { 4, 1, 0.5 }, { 4, 3, 1.5 }, edgecode_skylight_side, edgekind_skylight_side);
    ExpectEdge (0, { 6, 1, 0.5 }, { 6, 3, 1.5 }, edgecode_skylight_side, edgekind_skylight_side);
    // 4 + 1 records for the outline and 4 + 1 for the hole. Both closing records must carry the
    // contour-end code, not just the last one of the plane.
    ASSERT_EQ (Plane (0).vertexCount, 10u);
    EXPECT_EQ ((*Plane (0).edgeCodes)[4], edgecode_contour_end);
    EXPECT_EQ ((*Plane (0).edgeCodes)[9], edgecode_contour_end);
}

TEST_F (Classify, AVertexNearTheContoursStartEndsTheContour)
{
    // The outline comes back within 0.001 of its start; what follows is a hole.
    AddPlane ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 4, 2 }, { 0, 4, 2 }, { 0.0005, 0, 0 },
                  { 4, 1, 0.5 }, { 6, 1, 0.5 }, { 6, 3, 1.5 }, { 4, 3, 1.5 }, { 4, 1, 0.5 } } }, 1, false);
    ASSERT_TRUE (ClassifyRoofEdges ());
    ASSERT_EQ (Plane (0).vertexCount, 10u);
    EXPECT_EQ ((*Plane (0).edgeCodes)[4], edgecode_contour_end);
    EXPECT_EQ ((*Plane (0).edgeCodes)[9], edgecode_contour_end);
    ExpectEdge (0, { 4, 1, 0.5 }, { 6, 1, 0.5 }, edgecode_skylight_lower, edgekind_skylight_lower);
    // The near-miss point keeps its own x of 0.0005 instead of being moved onto the start, and the
    // slightly skewed last edge still counts as running along the fall line.
    ExpectEdge (0, { 0, 4, 2 }, { 0.0005, 0, 0 }, edgecode_gable, edgekind_fall_line);
}

TEST_F (Classify, TwoLevelPlanesSharingAnEdgeFollowTheFallLineRule)
{
    // A level plane has no fall to measure an edge against. The outcome equals the table row for
    // level planes with slope class 3, so the outer edges come out as gable and not as eaves.
    AddPlane ({ { { 0, 0, 3 }, { 4, 0, 3 }, { 4, 4, 3 }, { 0, 4, 3 } } });
    AddPlane ({ { { 4, 0, 3 }, { 8, 0, 3 }, { 8, 4, 3 }, { 4, 4, 3 } } });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 4, 0, 3 }, { 4, 4, 3 }, edgecode_hip_without_tiles, edgekind_sloped_break);
    ExpectEdge (0, { 0, 0, 3 }, { 4, 0, 3 }, edgecode_gable, edgekind_fall_line);
}

TEST_F (Classify, APitchChangeIsABreak)
{
    // A mansard's lower, steeper plane under an upper one, both falling to -y.
    AddPlane ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 2, 4 }, { 0, 2, 4 } } });
    AddPlane ({ { { 0, 2, 4 }, { 10, 2, 4 }, { 10, 5, 5 }, { 0, 5, 5 } } });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 0, 2, 4 }, { 10, 2, 4 }, edgecode_break, edgekind_break);
    ExpectEdge (1, { 0, 2, 4 }, { 10, 2, 4 }, edgecode_break, edgekind_break);
}

TEST_F (Classify, PlanesLeftFromAnEarlierRunAreNotTouched)
{
    // By geometry the two planes would form a gable. Marked as old, the first one must neither be
    // recoded nor serve as a partner for the new one.
    AddPlane ({ GableSouth }, 0);
    AddPlane ({ GableNorth });
    ASSERT_TRUE (ClassifyRoofEdges ());
    for (UInt32 k = 0; k < Plane (0).vertexCount; ++k)
        EXPECT_EQ ((*Plane (0).edgeCodes)[k], 77);
    // The new plane alone: its ridge is a free upper edge.
    ExpectEdge (1, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_shed_ridge, edgekind_level_upper);
}

TEST_F (Classify, WithoutNewPlanesTheEngineRejectsTheInput)
{
    // Two ways of having nothing to do: an empty store, then a store with an old plane only. Both
    // must return false, and the old plane keeps its 77.
    EXPECT_FALSE (ClassifyRoofEdges ());
    AddPlane ({ GableSouth }, 0);
    EXPECT_FALSE (ClassifyRoofEdges ());
    EXPECT_EQ ((*Plane (0).edgeCodes)[0], 77);
}

TEST_F (Classify, ARemovedShortEdgeShrinksEveryArray)
{
    // The edge from y = 0 to y = 0.005 is about 0.0056 long and gets dropped. Five corners and the
    // closing point make 6 records, of which 5 remain, and the two pieces of the right side are
    // found as one edge from (10, 0, 0) to (10, 4, 2).
    AddPlane ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 0.005, 0.0025 }, { 10, 4, 2 }, { 0, 4, 2 } } });
    ASSERT_TRUE (ClassifyRoofEdges ());
    EXPECT_EQ (Plane (0).vertexCount, 5u);
    ExpectArraysHoldTheCount (0);
    ExpectEdge (0, { 10, 0, 0 }, { 10, 4, 2 }, edgecode_gable, edgekind_fall_line);
}

TEST_F (Classify, NodesTheEngineInsertsGrowEveryArray)
{
    // A cut back along its own first edge: the engine splits that edge, the
    // matching (between planes only) does not.
    AddPlane ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 4, 0 }, { 6, 4, 0 }, { 6, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 } } });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ASSERT_EQ (Plane (0).vertexCount, 11u);
    ExpectArraysHoldTheCount (0);
    // The inserted nodes must have a null element guid as well, not whatever bytes the enlarged
    // array happened to contain.
    for (UInt32 k = 0; k < 11; ++k)
        EXPECT_EQ ((*Plane (0).edgeElementGuids)[k], NullGuid);
    // The new nodes stand in the order in which the first edge passes them. On this level plane u
    // follows +x, unlike on the pitched south plane, so their u values equal their x.
    EXPECT_TRUE (Same ((*Plane (0).vertices)[1], { 4, 0, 0 }));
    EXPECT_TRUE (Same ((*Plane (0).vertices)[2], { 6, 0, 0 }));
    EXPECT_NEAR ((*Plane (0).planeCoords)[1].u, 4.0, 1e-9);
    EXPECT_NEAR ((*Plane (0).planeCoords)[2].u, 6.0, 1e-9);
}

TEST_F (Classify, RoofsThatBreakTheEngineGiveFalse)
{
    struct Case {
        const char*       name;
        std::vector<Ring> planes;
        // The two flags tell what trace the failure leaves: a user message about duplicates, or
        // markers at the crossing. The case with three planes on one segment leaves neither.
        bool              duplicate;
        bool              crossing;
    };
    const Case cases[] = {
        { "a self-crossing plane", { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 3, 0 }, { 2, -1, 0 } } }, false, true },
        { "three planes on one segment", { GableSouth, GableNorth, { { 0, 4, 2 }, { 10, 4, 2 }, { 10, 6, 5 }, { 0, 6, 5 } } }, false, false },
        { "a copied duplicate", { GableSouth, GableSouth }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // Reports and elements are emptied for each case, since markers and messages of the
        // previous one would otherwise be counted again.
        Host::St ().reports.clear ();
        Host::St ().project.elements.clear ();
        for (const Ring& r : c.planes)
            AddPlane ({ r });
        EXPECT_FALSE (ClassifyRoofEdges ());
        // The crossing's markers stay in the project.
        int crossings = 0;
        for (const Host::Element& e : Host::St ().project.elements)
            crossings += e.Type () == ElemType_Marker && e.record.marker.value == 10 ? 1 : 0;
        EXPECT_EQ (crossings > 0, c.crossing);
        // A failed classification must not write back: the 77 from AddPlane is still at the start
        // of each plane.
        for (UInt32 p = 0; p < RoofPlanes.planeCount; ++p)
            EXPECT_EQ ((*Plane (p).edgeCodes)[0], 77);
        bool message65 = false;
        for (const Host::ReportLine& r : Host::St ().reports)
            message65 |= r.forUser && GS::UniString (r.text.c_str ()).ToUtf8 ().rfind ("A kijelölés dupla elemeket", 0) == 0;
        EXPECT_EQ (message65, c.duplicate);
        FreeRoofPlanes ();
    }
}

TEST_F (Classify, AFailedAllocationLeavesThePlanesAndLeaksNothing)
{
    // Fails the first allocation, then the second, and so on, with freshly built planes each time,
    // until the classification succeeds.
    for (Int32 n = 1;; ++n) {
        SCOPED_TRACE (n);
        AddPlane ({ GableSouth });
        AddPlane ({ GableNorth, { { 4, 5, 1.5 }, { 6, 5, 1.5 }, { 6, 6, 1 }, { 4, 6, 1 } } });
        // Counted after the planes are built and before the failure is armed, so the planes
        // themselves are part of the baseline. A run may resize their arrays but must leave as
        // many handles and pointers as before, whether it succeeds or not.
        Int32 handles = GSRootTest::LiveHandleCount ();
        Int32 ptrs = GSRootTest::LivePtrCount ();
        GSRootTest::FailAllocationOn (n);
        bool ok = ClassifyRoofEdges ();
        GSRootTest::FailAllocationOn (0);
        EXPECT_EQ (GSRootTest::LiveHandleCount (), handles);
        EXPECT_EQ (GSRootTest::LivePtrCount (), ptrs);
        if (!ok) {
            for (UInt32 p = 0; p < 2; ++p) {
                EXPECT_EQ ((*Plane (p).edgeCodes)[0], 77);
                // An array may have been enlarged before the failure, so here it need only be
                // large enough for the count, not exactly fitting.
                EXPECT_GE (BMGetHandleSize (reinterpret_cast<GSHandle> (Plane (p).edgeKinds)), Int32 (Plane (p).vertexCount * sizeof (Int16)));
            }
        }
        FreeRoofPlanes ();
        if (ok)
            break;
        // An upper bound on the loop, in case the classification never succeeds.
        ASSERT_LT (n, 200);
    }
}

// A plane whose closing edge runs back along its first one: the matching
// looks at other planes only, so the topology engine itself must put the
// corner into the first edge. Out of memory anywhere, also there, the
// classification fails and says it was the memory; whatever succeeds gives
// the fault-free result.
TEST_F (Classify, OutOfMemoryAnywhereFailsTheClassificationOrChangesNothing)
{
    // Five corners and the closing point give 6 records. The closing edge from (6, 0, 0) to (0, 0,
    // 0) lies on the first edge from 0 to 8, so the corner at x = 6 is inserted there and makes 7.
    auto build = [this] { AddPlane ({ { { 0, 0, 0 }, { 8, 0, 0 }, { 8, 4, 2 }, { 6, 4, 2 }, { 6, 0, 0 } } }); };
    // Copies the codes out of the store, so that the fault-free result outlives FreeRoofPlanes and
    // can be compared with later runs.
    auto result = [] {
        std::vector<std::vector<Int16>> codes;
        for (UInt32 p = 0; p < RoofPlanes.planeCount; ++p)
            codes.emplace_back (*Plane (p).edgeCodes, *Plane (p).edgeCodes + Plane (p).vertexCount);
        return codes;
    };
    build ();
    // Preset to the opposite of what is expected, here and in the loop: a successful call has to
    // clear the flag and a failed one has to set it.
    bool outOfMemory = true;
    ASSERT_TRUE (ClassifyRoofEdges (&outOfMemory));
    EXPECT_FALSE (outOfMemory);
    const std::vector<std::vector<Int16>> clean = result ();
    ASSERT_EQ (clean[0].size (), 7u);     // the corner went in
    FreeRoofPlanes ();

    int failed = 0;
    for (Int32 n = 1;; ++n) {
        SCOPED_TRACE (n);
        build ();
        GSRootTest::FailAllocationOn (n);
        outOfMemory = false;
        bool ok = ClassifyRoofEdges (&outOfMemory);
        // Has to be read before the injection is switched off below, because it asks whether the
        // armed failure is still waiting. If it is not, the n-th allocation was reached and
        // failed.
        bool fired = !GSRootTest::AllocationFailurePending ();
        GSRootTest::FailAllocationOn (0);
        if (ok) {
            EXPECT_FALSE (outOfMemory);
            // A run may survive a failed allocation, but then its codes must equal the fault-free
            // ones; a partly computed result does not pass as success.
            EXPECT_EQ (result (), clean);
        } else {
            EXPECT_TRUE (outOfMemory);
            ++failed;
        }
        FreeRoofPlanes ();
        // The loop goes on past successes and ends once n exceeds the number of allocations made.
        // Each allocation before that has then failed in one run, unlike in the test above, which
        // stops at the first success.
        if (!fired)
            break;
        ASSERT_LT (n, 400);
    }
    // Shows that the injection really reached the classification; without a single failure the
    // loop would have proved little.
    EXPECT_GT (failed, 0);
}

// ---------------------------------------------------------------------------
// Roofs read from the stand-in's 3D model

TEST_F (Classify, ACopiedRoofIsRefusedWithMessage65)
{
    // Read twice with the same coordinates, so planes 0 and 2 coincide, as do 1 and 3.
    ReadRoof ({ Top ({ GableSouth }), Top ({ GableNorth }) });
    ReadRoof ({ Top ({ GableSouth }), Top ({ GableNorth }) });
    ASSERT_EQ (RoofPlanes.planeCount, 4u);
    EXPECT_FALSE (ClassifyRoofEdges ());
    // Two pairs of planes coincide, yet the user gets a single message. Reading the roofs must not
    // have reported anything either.
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_TRUE (Host::St ().reports[0].forUser);
    EXPECT_EQ (GS::UniString (Host::St ().reports[0].text.c_str ()).ToUtf8 (), "A kijelölés dupla elemeket tartalmaz,\r\nígy nem lehet cserepezni!");
}

TEST_F (Classify, AReadGableRoof)
{
    ReadRoof ({ Top ({ GableSouth }), Top ({ GableNorth }) });
    ASSERT_EQ (RoofPlanes.planeCount, 2u);
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 0, 0, 0 }, { 10, 0, 0 }, edgecode_eaves, edgekind_level_lower);
    ExpectEdge (0, { 0, 0, 0 }, { 0, 4, 2 }, edgecode_gable, edgekind_fall_line);
    ExpectEdge (0, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_ridge, edgekind_ridge);
    ExpectEdge (1, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_ridge, edgekind_ridge);
    ExpectEdge (1, { 0, 8, 0 }, { 10, 8, 0 }, edgecode_eaves, edgekind_level_lower);
}

TEST_F (Classify, AReadHipRoof)
{
    // Each plane climbs 4 over 4, so the hips run diagonally in plan. The two end planes are
    // triangles without a ridge, and the ridge of the long sides spans x = 4 to 6.
    ReadRoof ({ Top ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 6, 4, 4 }, { 4, 4, 4 } } }),
                Top ({ { { 10, 0, 0 }, { 10, 8, 0 }, { 6, 4, 4 } } }),
                Top ({ { { 10, 8, 0 }, { 0, 8, 0 }, { 4, 4, 4 }, { 6, 4, 4 } } }),
                Top ({ { { 0, 8, 0 }, { 0, 0, 0 }, { 4, 4, 4 } } }) });
    ASSERT_EQ (RoofPlanes.planeCount, 4u);
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 10, 0, 0 }, { 6, 4, 4 }, edgecode_hip, edgekind_hip);
    ExpectEdge (0, { 0, 0, 0 }, { 4, 4, 4 }, edgecode_hip, edgekind_hip);
    // The same edge as in plane 0, now looked up from the other side: both planes sharing a hip
    // must carry the code.
    ExpectEdge (1, { 10, 0, 0 }, { 6, 4, 4 }, edgecode_hip, edgekind_hip);
    ExpectEdge (1, { 10, 8, 0 }, { 6, 4, 4 }, edgecode_hip, edgekind_hip);
    ExpectEdge (3, { 0, 8, 0 }, { 4, 4, 4 }, edgecode_hip, edgekind_hip);
    ExpectEdge (0, { 4, 4, 4 }, { 6, 4, 4 }, edgecode_ridge, edgekind_ridge);
    ExpectEdge (1, { 10, 0, 0 }, { 10, 8, 0 }, edgecode_eaves, edgekind_level_lower);
}

TEST_F (Classify, AReadLShapedRoofHasValleys)
{
    // A gable along x with a lower wing along y on its south side.
    ReadRoof ({ Top ({ { { 0, 0, 0 }, { 3, 0, 0 }, { 5, 2, 1 }, { 7, 0, 0 }, { 10, 0, 0 }, { 10, 4, 2 }, { 0, 4, 2 } } }),
                Top ({ GableNorth }),
                Top ({ { { 3, -6, 0 }, { 5, -6, 1 }, { 5, 2, 1 }, { 3, 0, 0 } } }),
                Top ({ { { 7, 0, 0 }, { 5, 2, 1 }, { 5, -6, 1 }, { 7, -6, 0 } } }) });
    ASSERT_EQ (RoofPlanes.planeCount, 4u);
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 3, 0, 0 }, { 5, 2, 1 }, edgecode_valley, edgekind_valley);
    ExpectEdge (0, { 5, 2, 1 }, { 7, 0, 0 }, edgecode_valley, edgekind_valley);
    ExpectEdge (2, { 3, 0, 0 }, { 5, 2, 1 }, edgecode_valley, edgekind_valley);
    ExpectEdge (3, { 5, 2, 1 }, { 7, 0, 0 }, edgecode_valley, edgekind_valley);
    ExpectEdge (2, { 5, -6, 1 }, { 5, 2, 1 }, edgecode_ridge, edgekind_ridge);
    ExpectEdge (2, { 3, -6, 0 }, { 5, -6, 1 }, edgecode_gable, edgekind_fall_line);
}

TEST_F (Classify, AReadRoofWithAWindow)
{
    // The opening given clockwise, the way the 3D model turns holes.
    ReadRoof ({ Top ({ GableSouth, { { 4, 1, 0.5 }, { 4, 3, 1.5 }, { 6, 3, 1.5 }, { 6, 1, 0.5 } } }), Top ({ GableNorth }) });
    ASSERT_TRUE (ClassifyRoofEdges ());
    // Turning the opening the other way round must not change the codes: they match those of the
    // counter-clockwise hole placed in the store directly.
    ExpectEdge (0, { 4, 1, 0.5 }, { 6, 1, 0.5 }, edgecode_skylight_lower, edgekind_skylight_lower);
    ExpectEdge (0, { 4, 3, 1.5 }, { 6, 3, 1.5 }, edgecode_skylight_upper, edgekind_skylight_upper);
    ExpectEdge (0, { 6, 1, 0.5 }, { 6, 3, 1.5 }, edgecode_skylight_side, edgekind_skylight_side);
    ExpectEdge (0, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_ridge, edgekind_ridge);
}

TEST_F (Classify, AReadLeanTo)
{
    ReadRoof ({ Top ({ GableSouth }) });
    ASSERT_TRUE (ClassifyRoofEdges ());
    ExpectEdge (0, { 0, 4, 2 }, { 10, 4, 2 }, edgecode_shed_ridge, edgekind_level_upper);
    ExpectEdge (0, { 0, 0, 0 }, { 10, 0, 0 }, edgecode_eaves, edgekind_level_lower);
    ExpectEdge (0, { 10, 0, 0 }, { 10, 4, 2 }, edgecode_gable, edgekind_fall_line);
}

}   // namespace

namespace {

// ---------------------------------------------------------------------------
// The sample projects, loaded into a fresh stand-in and read as DoTiles reads them

struct SampleEdge {
    // Index in the store, counted over the planes of all roofs of the project in the order in
    // which Load reads them.
    UInt32      plane;
    API_Coord3D a, b;
    EdgeCode    code;
    EdgeKind    kind;
};

struct SampleCase {
    const char*             file;
    std::vector<SampleEdge> edges;
};

// Loads and unloads the add-on itself instead of using the Classify fixture, because a single test
// goes through several projects and each needs a fresh host.
class SampleClassification : public ::testing::Test {
protected:
    void TearDown () override { Unload (); }

    // Frees what the previous sample left and checks that nothing leaked.
    void Unload ()
    {
        // Nothing to undo before the first Load or after one that stopped early. It also makes a
        // second call harmless.
        if (!bound)
            return;
        // The planes are freed and the add-on released before the counts are compared, so both
        // must have returned their memory for the numbers to match those taken in Load.
        FreeRoofPlanes ();
        EXPECT_EQ (entries.release (), NoError);
        EXPECT_EQ (GSRootTest::LiveHandleCount (), handles);
        EXPECT_EQ (GSRootTest::LivePtrCount (), ptrs);
        bound = false;
    }

    void Load (const char* file)
    {
        // The previous sample has to be unloaded while its host still exists; the reset comes
        // after that.
        Unload ();
        Host::Reset ();
        // The baseline is taken on the empty host, before project and add-on are loaded, so what
        // either of them leaves allocated shows in Unload.
        handles = GSRootTest::LiveHandleCount ();
        ptrs = GSRootTest::LivePtrCount ();
        std::string error;
        ASSERT_TRUE (Host::LoadProject (std::string (SDV_EXAMPLES_DIR) + "/" + file, &error)) << error;
        // The calls build on each other: the add-on hands out its entry points, receives the
        // host's functions, and can then register and initialise through them.
        GetExportedFuncAddrs (&entries);
        ASSERT_EQ (SetImportedFuncAddrs (&Host::Table ()), NoError);
        ASSERT_EQ (entries.registerMenus (), NoError);
        ASSERT_EQ (entries.initialize (Host::Context ()), NoError);
        // Set before the roofs are read, so that a failed read still leads to a proper clean-up in
        // Unload.
        bound = true;
        for (const Host::Element& e : Host::St ().project.elements) {
            if (e.Type () == ElemType_Roof) {
                ASSERT_EQ (ReadRoofPlanes (e.Guid (), NullGuid), NoError);
            }
        }
    }

    ExportedFuncAddrs entries = {};
    bool  bound = false;
    Int32 handles = 0;
    Int32 ptrs = 0;
};

// Same search as Classify::EdgeOf, but an edge that is not found gives { 0, 0 } without a failure
// of its own; the caller's comparison reports it. The plane index must be below the store's plane
// count, as it is not checked here.
EdgeClass SampleEdgeOf (const SampleEdge& s)
{
    const RoofPlane& pl = (*RoofPlanes.planes)[s.plane];
    auto same = [] (const API_Coord3D& p, const API_Coord3D& q) {
        return std::fabs (p.x - q.x) < 1e-6 && std::fabs (p.y - q.y) < 1e-6 && std::fabs (p.z - q.z) < 1e-6;
    };
    for (UInt32 k = 0; k + 1 < pl.vertexCount; ++k) {
        const API_Coord3D& v = (*pl.vertices)[k];
        const API_Coord3D& w = (*pl.vertices)[k + 1];
        if ((*pl.edgeCodes)[k] != -1 && ((same (v, s.a) && same (w, s.b)) || (same (v, s.b) && same (w, s.a))))
            return { (*pl.edgeCodes)[k], (*pl.edgeKinds)[k] };
    }
    return { 0, 0 };
}

TEST_F (SampleClassification, EveryRoofGetsItsEdgeTypes)
{
    // Shared by two samples. Walls have no say in ClassifyRoofEdges, so the gable with walls at
    // its eaves gives the same codes as the plain one at this stage.
    const SampleEdge gable[] = {
        { 0, { 0, 0, 3 }, { 10, 0, 3 }, edgecode_eaves, edgekind_level_lower },
        { 0, { 10, 0, 3 }, { 10, 4, 5 }, edgecode_gable, edgekind_fall_line },
        { 0, { 0, 0, 3 }, { 0, 4, 5 }, edgecode_gable, edgekind_fall_line },
        { 0, { 0, 4, 5 }, { 10, 4, 5 }, edgecode_ridge, edgekind_ridge },
        { 1, { 0, 4, 5 }, { 10, 4, 5 }, edgecode_ridge, edgekind_ridge },
        { 1, { 10, 8, 3 }, { 0, 8, 3 }, edgecode_eaves, edgekind_level_lower },
    };
    // Each list is a selection of edges, not the full outline. The chimney's opening still has
    // plain skylight codes here; the test with walls and fills expects others for the same edges.
    const SampleCase cases[] = {
        { "gable-roof.json", { std::begin (gable), std::end (gable) } },
        { "eaves-walls.json", { std::begin (gable), std::end (gable) } },
        { "hip-roof.json",
          { { 0, { 20, 0, 3 }, { 15, 5, 5.5 }, edgecode_hip, edgekind_hip },
            { 1, { 20, 10, 3 }, { 15, 5, 5.5 }, edgecode_hip, edgekind_hip },
            { 2, { 0, 10, 3 }, { 5, 5, 5.5 }, edgecode_hip, edgekind_hip },
            { 3, { 0, 0, 3 }, { 5, 5, 5.5 }, edgecode_hip, edgekind_hip },
            { 0, { 5, 5, 5.5 }, { 15, 5, 5.5 }, edgecode_ridge, edgekind_ridge },
            { 1, { 20, 0, 3 }, { 20, 10, 3 }, edgecode_eaves, edgekind_level_lower } } },
        { "l-roof.json",
          { { 2, { 9, 3, 4.5 }, { 6, 6, 3 }, edgecode_valley, edgekind_valley },
            { 3, { 9, 3, 4.5 }, { 6, 6, 3 }, edgecode_valley, edgekind_valley },
            { 0, { 12, 0, 3 }, { 9, 3, 4.5 }, edgecode_hip, edgekind_hip },
            { 0, { 0, 3, 4.5 }, { 9, 3, 4.5 }, edgecode_ridge, edgekind_ridge },
            { 1, { 9, 3, 4.5 }, { 9, 12, 4.5 }, edgecode_ridge, edgekind_ridge },
            { 1, { 12, 12, 3 }, { 9, 12, 4.5 }, edgecode_gable, edgekind_fall_line } } },
        { "roof-window.json",
          { { 0, { 3, 1, 3.5 }, { 5, 1, 3.5 }, edgecode_skylight_lower, edgekind_skylight_lower },
            { 0, { 3, 2.5, 4.25 }, { 5, 2.5, 4.25 }, edgecode_skylight_upper, edgekind_skylight_upper },
            { 0, { 3, 1, 3.5 }, { 3, 2.5, 4.25 }, edgecode_skylight_side, edgekind_skylight_side },
            { 0, { 5, 1, 3.5 }, { 5, 2.5, 4.25 }, edgecode_skylight_side, edgekind_skylight_side },
            { 0, { 0, 4, 5 }, { 10, 4, 5 }, edgecode_ridge, edgekind_ridge } } },
        { "chimney.json",
          { { 0, { 3, 1, 3.5 }, { 5, 1, 3.5 }, edgecode_skylight_lower, edgekind_skylight_lower },
            { 0, { 3, 2.5, 4.25 }, { 5, 2.5, 4.25 }, edgecode_skylight_upper, edgekind_skylight_upper } } },
        { "mansard.json",
          { { 0, { 0, 1, 5 }, { 10, 1, 5 }, edgecode_break, edgekind_break },
            { 1, { 0, 1, 5 }, { 10, 1, 5 }, edgecode_break, edgekind_break },
            { 2, { 0, 7, 5 }, { 10, 7, 5 }, edgecode_break, edgekind_break },
            { 3, { 0, 7, 5 }, { 10, 7, 5 }, edgecode_break, edgekind_break },
            { 1, { 0, 4, 6 }, { 10, 4, 6 }, edgecode_ridge, edgekind_ridge },
            { 3, { 0, 4, 6 }, { 10, 4, 6 }, edgecode_ridge, edgekind_ridge },
            { 0, { 0, 0, 3 }, { 10, 0, 3 }, edgecode_eaves, edgekind_level_lower },
            { 1, { 10, 1, 5 }, { 10, 4, 6 }, edgecode_gable, edgekind_fall_line } } },
        { "lean-to.json",
          { { 0, { 8, 4, 5 }, { 0, 4, 5 }, edgecode_shed_ridge, edgekind_level_upper },
            { 0, { 0, 0, 3 }, { 8, 0, 3 }, edgecode_eaves, edgekind_level_lower },
            { 0, { 8, 0, 3 }, { 8, 4, 5 }, edgecode_gable, edgekind_fall_line } } },
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE (c.file);
        Load (c.file);
        ASSERT_TRUE (ClassifyRoofEdges ());
        for (const SampleEdge& e : c.edges) {
            EdgeClass got = SampleEdgeOf (e);
            EXPECT_EQ (got.code, e.code) << "plane " << e.plane << " (" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
            EXPECT_EQ (got.kind, e.kind) << "plane " << e.plane << " (" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
        }
        // A roof that is classified must not leave a message for the user or in the report.
        EXPECT_TRUE (Host::St ().reports.empty ());
    }
}

// Every wall and fill of the project (the samples select them all) as the
// tiling driver lists the selected ones: one line per pair of outline points,
// a wall over its story's level plus its bottom offset up to its height, a
// fill without bounds.
void ListObstacles ()
{
    // The two lists are global and outlive a sample, so segments of the previous project would
    // otherwise recode edges of the next.
    ClearSegments (&WallLines);
    ClearSegments (&FillLines);
    const Host::Project& project = Host::St ().project;
    for (const Host::Element& e : project.elements) {
        bool wall = e.Type () == ElemType_Wall;
        if (!wall && e.Type () != ElemType_Fill)
            continue;
        double zLow = FillLowZ, zHigh = FillHighZ;
        if (wall) {
            ASSERT_EQ (e.record.wall.mustBeZero, 0);
            // Stays at 0 when no story has the wall's index.
            double level = 0.0;
            for (const Host::Story& st : project.stories)
                if (st.index == e.record.header.floorInd)
                    level = st.level;
            // For a story at 3, a bottom offset of -0.5 and a height of 4, the wall reaches from
            // 2.5 to 6.5.
            zLow = level + e.record.wall.bottomOffset;
            zHigh = zLow + e.record.wall.height;
        }
        // No segment from the last point back to the first is added, so an outline is closed only
        // if it repeats its first point. An outline with fewer than two points adds nothing.
        for (size_t k = 0; k + 1 < e.outline.size (); ++k)
            ASSERT_EQ (AddSegment (wall ? &WallLines : &FillLines, e.outline[k], e.outline[k + 1], zLow, zHigh), NoError);
    }
}

// Runs the steps in the order they depend on: classify, list the obstacles, then recode from them.
// The expected kinds are those of the plain classification throughout; walls and fills change the
// code alone. Edges without an obstacle are listed too, to show that they keep their codes.
TEST_F (SampleClassification, WallsAndFillsRecodeTheEdgesAlongThem)
{
    const SampleCase cases[] = {
        // The wall behind the lean-to rises past its upper edge.
        { "lean-to.json",
          { { 0, { 8, 4, 5 }, { 0, 4, 5 }, edgecode_wall_upper, edgekind_level_upper },
            { 0, { 0, 0, 3 }, { 8, 0, 3 }, edgecode_eaves, edgekind_level_lower },
            { 0, { 8, 0, 3 }, { 8, 4, 5 }, edgecode_gable, edgekind_fall_line } } },
        // The south wall rises past the eaves; the north eaves rests on its wall.
        { "eaves-walls.json",
          { { 0, { 0, 0, 3 }, { 10, 0, 3 }, edgecode_wall_eaves, edgekind_level_lower },
            { 1, { 10, 8, 3 }, { 0, 8, 3 }, edgecode_eaves, edgekind_level_lower },
            { 0, { 10, 0, 3 }, { 10, 4, 5 }, edgecode_gable, edgekind_fall_line },
            { 0, { 0, 4, 5 }, { 10, 4, 5 }, edgecode_ridge, edgekind_ridge } } },
        // The chimney's sides run along the fall line: no fall towards them.
        { "chimney.json",
          { { 0, { 3, 1, 3.5 }, { 5, 1, 3.5 }, edgecode_wall_skylight_lower, edgekind_skylight_lower },
            { 0, { 3, 2.5, 4.25 }, { 5, 2.5, 4.25 }, edgecode_wall_skylight_upper, edgekind_skylight_upper },
            { 0, { 3, 1, 3.5 }, { 3, 2.5, 4.25 }, edgecode_wall_skylight_side_away, edgekind_skylight_side },
            { 0, { 5, 1, 3.5 }, { 5, 2.5, 4.25 }, edgecode_wall_skylight_side_away, edgekind_skylight_side },
            { 0, { 0, 0, 3 }, { 10, 0, 3 }, edgecode_eaves, edgekind_level_lower } } },
        { "chimney-walls.json",
          { { 0, { 3, 1, 3.5 }, { 5, 1, 3.5 }, edgecode_wall_skylight_lower, edgekind_skylight_lower },
            { 0, { 3, 2.5, 4.25 }, { 5, 2.5, 4.25 }, edgecode_wall_skylight_upper, edgekind_skylight_upper },
            { 0, { 3, 1, 3.5 }, { 3, 2.5, 4.25 }, edgecode_wall_skylight_side_away, edgekind_skylight_side },
            { 0, { 5, 1, 3.5 }, { 5, 2.5, 4.25 }, edgecode_wall_skylight_side_away, edgekind_skylight_side },
            { 0, { 0, 4, 5 }, { 10, 4, 5 }, edgecode_ridge, edgekind_ridge } } },
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE (c.file);
        Load (c.file);
        ASSERT_TRUE (ClassifyRoofEdges ());
        ListObstacles ();
        // Makes sure the sample supplied at least one segment; with empty lists the edges expected
        // to stay unchanged would pass for nothing.
        EXPECT_GT (WallLines.lineCount + FillLines.lineCount, 0u);
        ApplyWalls ();
        ApplyFills ();
        for (const SampleEdge& e : c.edges) {
            EdgeClass got = SampleEdgeOf (e);
            EXPECT_EQ (got.code, e.code) << "plane " << e.plane << " (" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
            EXPECT_EQ (got.kind, e.kind) << "plane " << e.plane << " (" << e.a.x << ", " << e.a.y << ") - (" << e.b.x << ", " << e.b.y << ")";
        }
    }
}

}   // namespace
