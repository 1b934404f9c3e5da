// The polygon-topology engine: input processing and edge flagging on small
// polygon sets built directly.
#include "AddOnFixture.hpp"

#include "geometry/PolyTopology.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double DegToRad = 3.141592653589793 / 180.0;

using Ring = std::vector<API_Coord3D>;     // an open contour
using Polygon = std::vector<Ring>;         // the outer contour, then holes

// Each coordinate is compared on its own, with a strict limit. The default 1e-9 lies far below the
// 0.01 at which the engine merges points, so a vertex at y = 0.005 can't pass for its kept
// neighbour at y = 0.
bool Near (const API_Coord3D& a, const API_Coord3D& b, double tol = 1e-9)
{
    return std::fabs (a.x - b.x) < tol && std::fabs (a.y - b.y) < tol && std::fabs (a.z - b.z) < tol;
}

std::string Text (const API_Coord3D& p)
{
    char buf[96];
    // %g prints six significant digits, so two points that fail Near by a tiny amount can look the
    // same in a failure message.
    std::snprintf (buf, sizeof buf, "(%g, %g, %g)", p.x, p.y, p.z);
    return buf;
}

// Holds one topology and the helpers to fill it, run it and read it back. A test calls Build, runs
// the whole processing or a single step, then checks the records, the log text and what reached
// the simulated host: reports and marker elements. A test that builds more than once releases topo
// in between, because Build overwrites the old handles without freeing them.
class Topology : public AddOnTest::AddOn {
protected:
    void TearDown () override
    {
        // A test left early by a failed ASSERT may still have an allocation failure armed;
        // disarming it first keeps it out of the cleanup below. The handles then go back before
        // the base fixture is torn down.
        GSRootTest::FailAllocationOn (0);
        topo.Release ();
        AddOnTest::AddOn::TearDown ();
    }

    // Each contour closed by a repeat of its first point, as the builder hands it over.
    void Build (const std::vector<Polygon>& polys)
    {
        // Starts from a zeroed topology, so counters, log text and results of an earlier case
        // don't carry over. Any handles still held must have been released before this.
        topo = PolyTopology {};
        topo.polygonCount = UInt32 (polys.size ());
        // A handle is a pointer to a pointer, so records are reached as (*handle)[i]. The size is
        // in bytes.
        topo.polygons = reinterpret_cast<TopoPolygon**> (BMAllocateHandle (Int32 (polys.size () * sizeof (TopoPolygon)), 0, 0));
        for (size_t p = 0; p < polys.size (); ++p) {
            std::vector<TopoVertex> recs;
            for (const Ring& ring : polys[p]) {
                // The loop runs one step past the ring, and the modulo brings back its first
                // point: a ring of 4 gives 5 records, the fifth equal to the first and marked
                // contourEnd. A ring needs at least one point, or the modulo divides by zero; a
                // polygon with no rings is fine and gets no records.
                for (size_t k = 0; k <= ring.size (); ++k) {
                    TopoVertex v = {};
                    v.position = ring[k % ring.size ()];
                    v.contourEnd = k == ring.size () ? 1 : 0;
                    // -1 stands for no neighbour, since 0 is a valid polygon and edge index.
                    v.neigPolyIndex = -1;
                    v.neigEdgeIndex = -1;
                    recs.push_back (v);
                }
            }
            TopoPolygon& poly = (*topo.polygons)[p];
            // A non-zero kind lets the tests tell a found partner, whose kind is copied to
            // neigPolyKind, from the 0 of an edge without one.
            poly.polyKind = 1;
            poly.vertexCount = UInt32 (recs.size ());
            poly.vertices = reinterpret_cast<TopoVertex**> (BMAllocateHandle (Int32 (recs.size () * sizeof (TopoVertex)), 0, 0));
            // A polygon without rings leaves recs empty, and there is nothing to copy.
            if (!recs.empty ())
                std::memcpy (*poly.vertices, recs.data (), recs.size () * sizeof (TopoVertex));
        }
    }

    // Flagging starts only when the processing returned true. Success does not mean an empty log:
    // a bad polygon before the last one is logged and the processing still succeeds.
    bool Run () { return topo.ProcessInputPolygons () && topo.FlagEdges (); }

    std::vector<API_Coord3D> Points (UInt32 p)
    {
        std::vector<API_Coord3D> pts;
        // Closing records are included, so a square comes back as five points and expected lists
        // must repeat the first point of each contour.
        for (UInt32 k = 0; k < topo.Poly (p).vertexCount; ++k)
            pts.push_back (topo.Vert (p, k).position);
        return pts;
    }

    void ExpectPoints (UInt32 p, const std::vector<API_Coord3D>& expected)
    {
        std::vector<API_Coord3D> pts = Points (p);
        // A failed ASSERT leaves this helper, not the calling test. It is needed here because the
        // loop below indexes expected by the size of pts.
        ASSERT_EQ (pts.size (), expected.size ()) << "polygon " << p;
        for (size_t k = 0; k < pts.size (); ++k)
            EXPECT_TRUE (Near (pts[k], expected[k])) << "record " << k << ": " << Text (pts[k]) << " instead of " << Text (expected[k]);
    }

    // The record of polygon p whose edge runs between a and b, either way.
    const TopoVertex& Edge (UInt32 p, const API_Coord3D& a, const API_Coord3D& b)
    {
        // Written as k + 1 < count rather than k < count - 1: the count is unsigned, and the
        // subtraction would wrap for a polygon without records.
        for (UInt32 k = 0; k + 1 < topo.Poly (p).vertexCount; ++k) {
            const TopoVertex& v = topo.Vert (p, k);
            const TopoVertex& w = topo.Vert (p, k + 1);
            // A closing record starts no edge. Without the contourEnd test, the step from the end
            // of the outline to the first point of a hole would be taken for one. Matching both
            // directions keeps the lookup valid after a contour has been reversed.
            if (v.contourEnd == 0 && ((Near (v.position, a) && Near (w.position, b)) || (Near (v.position, b) && Near (w.position, a))))
                return v;
        }
        ADD_FAILURE () << "no edge " << Text (a) << " - " << Text (b) << " in polygon " << p;
        // Static, so the returned reference stays valid after the failure is recorded and the test
        // goes on. A found record is a reference into the polygon's handle: don't keep it across a
        // step that inserts vertices or across Release.
        static TopoVertex none = {};
        return none;
    }

    UInt32 EdgeIndex (UInt32 p, const API_Coord3D& a, const API_Coord3D& b)
    {
        // The index is the distance from the start of the polygon's records, so it means something
        // only if Edge found the edge; otherwise the failure is already recorded.
        return UInt32 (&Edge (p, a, b) - *topo.Poly (p).vertices);
    }

    // logText stays null until the first message, and a std::string can't be built from null.
    std::string Log () const { return topo.logText != nullptr ? topo.logText : ""; }

    // Counts marker elements with this value, at one point or, with a null pointer, anywhere.
    // Build and Release don't clear the host's elements, so counts add up over the steps of a
    // test.
    static int Markers (Int16 value, const API_Coord3D* at = nullptr)
    {
        int n = 0;
        for (const Host::Element& e : Host::St ().project.elements)
            if (e.Type () == ElemType_Marker && e.record.marker.value == value && (at == nullptr || Near (e.record.marker.point, *at)))
                ++n;
        return n;
    }

    // The whole text and the audience flag must match. Reports pile up in the host, which is why
    // looping tests clear them for each case.
    static int Reports (const std::string& text, bool forUser)
    {
        int n = 0;
        for (const Host::ReportLine& r : Host::St ().reports)
            if (r.text == text && r.forUser == forUser)
                ++n;
        return n;
    }

    PolyTopology topo = {};
};

// With x0 < x1 and y0 < y1 the ring is counter-clockwise, which is the order the engine keeps for
// outlines. Edge 0 is the bottom, 1 the right side, 2 the top and 3 the left side.
Ring Square (double x0, double y0, double x1, double y1, double z = 0)
{
    return { { x0, y0, z }, { x1, y0, z }, { x1, y1, z }, { x0, y1, z } };
}

// ---------------------------------------------------------------------------
// Input check and duplicates

TEST_F (Topology, AnEmptyTopologyIsRejected)
{
    EXPECT_FALSE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Invalid or not enough input polygons!\n");
    EXPECT_EQ (topo.errorCount, 1);
}

TEST_F (Topology, ASinglePolygonIsProcessed)
{
    Build ({ { Square (0, 0, 4, 4) } });
    EXPECT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (topo.logText, nullptr);
    // The total counts records, not corners: four corners and the closing record.
    EXPECT_EQ (topo.vertexTotal, 5);
    EXPECT_EQ (topo.Poly (0).subpolynum, 1u);
    EXPECT_NEAR (topo.Poly (0).netArea, 16.0, 1e-12);
    EXPECT_EQ (topo.Poly (0).orderChecked, 1);
}

// Records are compared pairwise by index, with a tolerance of 0.01. Starting at (4, 0, 0) already
// differs in record 0, and the opposite direction differs in record 1, (0, 4, 0) against (4, 0,
// 0), so neither counts as a duplicate though the outline is the same.
TEST_F (Topology, DuplicatesAreTheSamePointsInTheSameOrder)
{
    struct Case {
        const char* name;
        Polygon     second;
        bool        duplicate;
    };
    const Case cases[] = {
        { "same points, same start", { Square (0, 0, 4, 4) }, true },
        { "within 0.01", { { { 0.009, 0, 0 }, { 4, 0.009, 0 }, { 4, 4, 0.009 }, { 0, 4, 0 } } }, true },
        { "another start", { { { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } } }, false },
        { "the other way", { { { 0, 0, 0 }, { 0, 4, 0 }, { 4, 4, 0 }, { 4, 0, 0 } } }, false },
        // Compared before the short edges go: one record more is no duplicate.
        { "the same once a short edge goes", { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0.005, 0 }, { 4, 4, 0 }, { 0, 4, 0 } } }, false },
    };
    const std::string message65 = "A kijelölés dupla elemeket tartalmaz,\r\nígy nem lehet cserepezni!";
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        Host::St ().reports.clear ();
        Build ({ { Square (0, 0, 4, 4) }, c.second });
        EXPECT_EQ (topo.ProcessInputPolygons (), !c.duplicate);
        EXPECT_EQ (Log () == "Duplicated polygons found!\n", c.duplicate);
        int shown = 0;
        // The report is converted to UTF-8 before it is compared, so the accented letters are in
        // the same encoding as the expected text.
        for (const Host::ReportLine& r : Host::St ().reports)
            if (r.forUser && GS::UniString (r.text.c_str ()).ToUtf8 () == message65)
                ++shown;
        EXPECT_EQ (shown, c.duplicate ? 1 : 0);
        topo.Release ();
    }
}

// With equal counts of zero there is no record that could differ, so the pair is a duplicate. The
// log holds just that line: the run ends before the plane and contour checks could add theirs.
TEST_F (Topology, TwoPolygonsWithoutRecordsAreDuplicates)
{
    Build ({ {}, {} });
    EXPECT_FALSE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Duplicated polygons found!\n");
}

// ---------------------------------------------------------------------------
// Short edges

TEST_F (Topology, AShortEdgeLosesItsEndVertex)
{
    // The edge from (4, 0, 0) to (4, 0.005, 0) is 0.005 long, under the 0.01 limit. Its start
    // stays and its end goes, so the corner doesn't move.
    Build ({ { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0.005, 0 }, { 4, 4, 0 }, { 0, 4, 0 } } } });
    EXPECT_TRUE (topo.RemoveShortEdges ());
    ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (Reports ("Shrinking polygon:0 by one record", false), 1);
    EXPECT_EQ (Reports ("Growing polygon:0 by one record", false), 0);
}

TEST_F (Topology, ThreePointsWithinTheToleranceLoseTwoRecords)
{
    // After (4, 0.004, 0) is gone, the next point is measured from the kept (4, 0, 0): 0.008 is
    // still under 0.01, so it goes as well. Two reports show that the records leave one at a time.
    Build ({ { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 0.004, 0 }, { 4, 0.008, 0 }, { 4, 4, 0 }, { 0, 4, 0 } } } });
    topo.RemoveShortEdges ();
    ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (Reports ("Shrinking polygon:0 by one record", false), 2);
}

TEST_F (Topology, AShortClosingEdgeKeepsTheClosingRecord)
{
    // In both short closing edges the end vertex is the closing record. Dropping it would open the
    // contour, so the vertex before it goes instead: (2.005, 2, 0) in the hole and (0, 0.005, 0)
    // in the second polygon. The end marks must then sit on records 9 and 4.
    Build ({ { Square (0, 0, 10, 10), { { 2, 2, 0 }, { 2, 4, 0 }, { 4, 4, 0 }, { 4, 2, 0 }, { 2.005, 2, 0 } } },
             { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0.005, 0 } } } });
    topo.RemoveShortEdges ();
    ExpectPoints (0, { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 0 }, { 0, 0, 0 },
                       { 2, 2, 0 }, { 2, 4, 0 }, { 4, 4, 0 }, { 4, 2, 0 }, { 2, 2, 0 } });
    ExpectPoints (1, { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (topo.Vert (0, 9).contourEnd, 1);
    EXPECT_EQ (topo.Vert (1, 4).contourEnd, 1);
}

TEST_F (Topology, AContourThatShrinksToAPointIsCaughtByTheAreaTest)
{
    // The sides are 0.004, 0.004 and about 0.0057, all under 0.01. What remains is the first point
    // and its closing record, which give neither a plane nor an area; hence the two log lines.
    Build ({ { { { 0, 0, 0 }, { 0.004, 0, 0 }, { 0.004, 0.004, 0 } } } });
    EXPECT_FALSE (topo.ProcessInputPolygons ());
    ExpectPoints (0, { { 0, 0, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (topo.Vert (0, 1).contourEnd, 1);
    EXPECT_EQ (Log (), "Polygon no.0 is not planar!\nPolygon no.0 vertexorder is invalid!\n");
}

// ---------------------------------------------------------------------------
// Planes

TEST_F (Topology, APolygonOfTwoRecordsIsNotPlanarAndProcessingGoesOn)
{
    // A ring of one point becomes two records. The failure is not final because the good square
    // comes last. errorCount is not the number of log lines: two lines go with a count of 3 here.
    Build ({ { { { 0, 0, 0 } } }, { Square (0, 0, 4, 4) } });
    EXPECT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Polygon no.0 is not planar!\nPolygon no.0 vertexorder is invalid!\n");
    EXPECT_EQ (topo.errorCount, 3);
}

TEST_F (Topology, ANonPlanarPolygonTakesThePlaneOfTheFirstDifferingTriple)
{
    // The first three points lie in z = 0. The next triple starts at (4, 0, 0) with the steps (0,
    // 4, 0) and (-4, 0, 2), whose cross product (8, 0, 16) normalises to (1, 0, 2) / sqrt 5. Its
    // pitch is atan (1 / 2), and ComputePlane still returns true.
    Build ({ { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 2 } } } });
    TopoPolygon& p = topo.Poly (0);
    EXPECT_TRUE (p.ComputePlane ());
    EXPECT_TRUE (Near (p.planeOrigin, { 4, 0, 0 }));
    EXPECT_TRUE (Near (p.upNormal, { 1 / std::sqrt (5.0), 0, 2 / std::sqrt (5.0) }, 1e-12));
    EXPECT_NEAR (p.pitch, std::atan (0.5), 1e-12);
}

TEST_F (Topology, ASlopedPlaneHasItsUpwardNormalAndPitch)
{
    // z = 0.5 y, given clockwise: the upward normal does not depend on the order.
    Build ({ { { { 0, 0, 0 }, { 0, 4, 2 }, { 4, 4, 2 }, { 4, 0, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_TRUE (Near (topo.Poly (0).upNormal, { 0, -1 / std::sqrt (5.0), 2 / std::sqrt (5.0) }, 1e-12));
    EXPECT_NEAR (topo.Poly (0).pitch, std::atan (0.5), 1e-12);
}

// ---------------------------------------------------------------------------
// T-junction nodes

TEST_F (Topology, AnEdgeEndingInsideAnotherPlanesEdgeAddsANode)
{
    // The lower plane's top edge runs from (4, 0, 0) to (0, 0, 0) along the square's bottom edge,
    // 0 to 8. Its end at 0 meets a corner and adds nothing; its end at 4 lies inside and becomes a
    // node, reported and marked with value 4.
    Build ({ { Square (0, 0, 8, 4) }, { { { 0, 0, 0 }, { 0, -3, 0 }, { 4, -3, 0 }, { 4, 0, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 8, 0, 0 }, { 8, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (topo.Poly (1).vertexCount, 5u);
    API_Coord3D node = { 4, 0, 0 };
    EXPECT_EQ (Markers (4, &node), 1);
    EXPECT_EQ (Reports ("Growing polygon:0 by one record", false), 1);
    // The node follows record 0, so it is record 1. It must not end the contour, and it starts
    // without a neighbour.
    const TopoVertex& v = topo.Vert (0, 1);
    EXPECT_EQ (v.contourEnd, 0);
    EXPECT_EQ (v.neigPolyIndex, -1);
    EXPECT_TRUE (Near (v.planPosition, { 0, 0, 0 }));
}

TEST_F (Topology, AnEdgeInsideALongerEdgeAddsTwoNodesInTheLongerEdgesOrder)
{
    // The source edge runs from 6 to 2, against the target's direction. The nodes must still go in
    // as 2, then 6, or the outline would double back on itself.
    Build ({ { Square (0, 0, 8, 4) }, { { { 2, 0, 0 }, { 2, -3, 0 }, { 6, -3, 0 }, { 6, 0, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    ExpectPoints (0, { { 0, 0, 0 }, { 2, 0, 0 }, { 6, 0, 0 }, { 8, 0, 0 }, { 8, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (Markers (4), 2);
    EXPECT_EQ (Reports ("Growing polygon:0 by one record", false), 2);
}

TEST_F (Topology, NodesAimedAtOneEdgeStandInTheirOrderAlongIt)
{
    // Both planes aim two nodes at edge 0 of the square, and each insertion moves the later
    // records up by one. The result 2, 4, 8, 10 must not depend on which plane is met first.
    const Polygon low = { { { 2, 0, 0 }, { 2, -3, 0 }, { 4, -3, 0 }, { 4, 0, 0 } } };
    const Polygon high = { { { 8, 0, 0 }, { 8, -3, 0 }, { 10, -3, 0 }, { 10, 0, 0 } } };
    // Found in the edge's order, and the one inside 8..10 before the one inside 2..4.
    for (bool reversed : { false, true }) {
        SCOPED_TRACE (reversed);
        Build ({ { Square (0, 0, 12, 4) }, reversed ? high : low, reversed ? low : high });
        ASSERT_TRUE (topo.ProcessInputPolygons ());
        ExpectPoints (0, { { 0, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 }, { 8, 0, 0 }, { 10, 0, 0 }, { 12, 0, 0 },
                           { 12, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
        EXPECT_EQ (Reports ("Growing polygon:0 by one record", false), 4);
        Host::St ().reports.clear ();
        topo.Release ();
    }
}

TEST_F (Topology, ANodeTwoPlanesAskForGoesInOnce)
{
    // The planes 0 to 4 and 4 to 8 both ask for a node at 4. A second copy would leave an edge of
    // zero length. With one node, each half of the bottom edge has its own partner, as the two
    // shared states show.
    Build ({ { Square (0, 0, 8, 4) },
             { { { 0, 0, 0 }, { 0, -3, 0 }, { 4, -3, 0 }, { 4, 0, 0 } } },
             { { { 4, 0, 0 }, { 4, -3, 0 }, { 8, -3, 0 }, { 8, 0, 0 } } } });
    ASSERT_TRUE (Run ());
    ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 8, 0, 0 }, { 8, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    EXPECT_EQ (Edge (0, { 0, 0, 0 }, { 4, 0, 0 }).connState, UInt32 (EdgeState_Shared));
    EXPECT_EQ (Edge (0, { 4, 0, 0 }, { 8, 0, 0 }).connState, UInt32 (EdgeState_Shared));
}

// The source edge starts at (0, 0, 0), which triggers the messages. With the target from 2 to 8
// just the source's end at 4 lies inside, giving a point count of 1 and one message; from -4 to 8
// both ends do, giving 2 and a second message. Each goes to the user report and, with a newline,
// to the debug log.
TEST_F (Topology, AnEdgeFromTheOriginShowsTheOriginDiagnostics)
{
    struct Case {
        Ring        target;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        // The source edge's end lies inside the target edge.
        { Square (2, 0, 8, 4), "AOrigo in srcPoly:1, srcVert:0, actPoly:0, actVert:0, insPointn:1", nullptr },
        // The whole source edge lies inside it.
        { Square (-4, 0, 8, 4), "AOrigo in srcPoly:1, srcVert:0, actPoly:0, actVert:0, insPointn:2",
          "BOrigo in srcPoly:1, srcVert:0, actPoly:0, actVert:0, insPointn:2" },
    };
    for (const Case& c : cases) {
        Host::St ().reports.clear ();
        GSRootTest::ClearDebugLog ();
        Build ({ { c.target }, { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, -3, 0 }, { 0, -3, 0 } } } });
        topo.ProcessInputPolygons ();
        EXPECT_EQ (Reports (c.first, true), 1);
        std::vector<std::string> debug;
        for (Int32 i = 0; i < GSRootTest::DebugLogCount (); ++i)
            if (std::strstr (GSRootTest::DebugLogLine (i), "Origo") != nullptr)
                debug.push_back (GSRootTest::DebugLogLine (i));
        ASSERT_EQ (debug.size (), c.second != nullptr ? 2u : 1u);
        EXPECT_EQ (debug[0], std::string (c.first) + "\n");
        if (c.second != nullptr) {
            EXPECT_EQ (Reports (c.second, true), 1);
            EXPECT_EQ (debug[1], std::string (c.second) + "\n");
        }
        topo.Release ();
    }
}

// A crossing is the flagging's to judge: a source edge whose last comparison
// crosses another plane's edge does not cost the nodes of the other edges.
TEST_F (Topology, ACrossingDoesNotStopTheNodeInsertion)
{
    // The triangle's edges cross the square's right edge, x = 8, at y = 1.5 and y = 2.5. They are
    // marked with value 10 but add no vertex there, while the node at (4, 0, 0) still goes in.
    Build ({ { Square (0, 0, 8, 4) },
             { { { 0, 0, 0 }, { 0, -3, 0 }, { 4, -3, 0 }, { 4, 0, 0 } } },
             // Its last edge, the last target of the square's right edge, crosses it.
             { { { 10, 1, 0 }, { 10, 3, 0 }, { 6, 2, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (topo.logText, nullptr);
    ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 8, 0, 0 }, { 8, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
    API_Coord3D low = { 8, 1.5, 0 }, high = { 8, 2.5, 0 };
    // A lower bound, since one crossing can be marked more than once, from either of its two
    // edges.
    EXPECT_GE (Markers (10, &low), 1);
    EXPECT_GE (Markers (10, &high), 1);
}

TEST_F (Topology, HoleEdgesAreNeitherSourcesNorTargets)
{
    // Polygon 1's edge from 3 to 5 at y = 6 lies inside the hole's top edge and would split it if
    // holes were targets. Polygon 2's edge from 1 to 8 at y = 2 contains the hole's bottom edge
    // and would be split itself if holes were sources. Unchanged record counts rule out both.
    Build ({ { Square (0, 0, 10, 10), Square (2, 2, 6, 6) },
             { { { 3, 6, 0 }, { 5, 6, 0 }, { 5, 8, 0 }, { 3, 8, 0 } } },
             { { { 1, 2, 0 }, { 8, 2, 0 }, { 8, 1, 0 }, { 1, 1, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (topo.Poly (0).vertexCount, 10u);
    EXPECT_EQ (topo.Poly (1).vertexCount, 5u);
    EXPECT_EQ (topo.Poly (2).vertexCount, 5u);
    EXPECT_EQ (Markers (4), 0);
}

TEST_F (Topology, AFailedGrowthLeavesThePolygonAsItWas)
{
    // Whichever allocation fails, the polygon is whole: grown by the node or unchanged.
    for (Int32 n = 1; n <= 3; ++n) {
        SCOPED_TRACE (n);
        Build ({ { Square (0, 0, 4, 4) } });
        // Armed after Build, so the count starts at the allocations of InsertVertex itself. It is
        // disarmed before the checks, which allocate too.
        GSRootTest::FailAllocationOn (n);
        bool ok = topo.InsertVertex (0, 0, { 2, 0, 0 });
        GSRootTest::FailAllocationOn (0);
        if (ok) {
            ExpectPoints (0, { { 0, 0, 0 }, { 2, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
        } else {
            ExpectPoints (0, { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 4, 0 }, { 0, 4, 0 }, { 0, 0, 0 } });
            EXPECT_EQ (Log (), "Memory full error!\n");
        }
        topo.Release ();
    }
}

TEST_F (Topology, AFailedAllocationInTheNodeInsertionIsLogged)
{
    for (Int32 n = 1; n <= 8; ++n) {
        SCOPED_TRACE (n);
        Build ({ { Square (0, 0, 8, 4) }, { { { 2, 0, 0 }, { 2, -3, 0 }, { 6, -3, 0 }, { 6, 0, 0 } } } });
        // ProcessInputPolygons normally fills in the total. Here InsertNodes runs alone, so the
        // test computes it first.
        topo.ComputeVertexTotal ();
        GSRootTest::FailAllocationOn (n);
        bool ok = topo.InsertNodes ();
        GSRootTest::FailAllocationOn (0);
        if (ok) {
            EXPECT_EQ (topo.Poly (0).vertexCount, 7u);
        } else if (Log () == "Memory full error: can't allocate insPoints!\n") {
            EXPECT_EQ (topo.Poly (0).vertexCount, 5u);
        } else {
            // The count isn't checked here: of the two nodes, the first may already be in when
            // growing for the second fails.
            EXPECT_EQ (Log (), "Memory full error!\n");
        }
        topo.Release ();
    }
    // In the whole processing a failed insertion is logged and the rest goes on.
    int listFailures = 0, growthFailures = 0;
    for (Int32 n = 1; n <= 8; ++n) {
        SCOPED_TRACE (testing::Message () << "processing, allocation " << n);
        Build ({ { Square (0, 0, 8, 4) }, { { { 2, 0, 0 }, { 2, -3, 0 }, { 6, -3, 0 }, { 6, 0, 0 } } } });
        GSRootTest::FailAllocationOn (n);
        bool ok = topo.ProcessInputPolygons ();
        GSRootTest::FailAllocationOn (0);
        EXPECT_TRUE (ok);
        // Contours are counted after the insertion step, so a count of 1 shows that the processing
        // went on past the failure.
        EXPECT_EQ (topo.Poly (0).subpolynum, 1u);
        if (Log () == "Memory full error: can't allocate insPoints!\nError inserting nodes to input polygons!\n") {
            ++listFailures;
            EXPECT_EQ (topo.Poly (0).vertexCount, 5u);
        } else if (Log () == "Memory full error!\nError inserting nodes to input polygons!\n") {
            ++growthFailures;
        } else {
            EXPECT_EQ (Log (), "");
            EXPECT_EQ (topo.Poly (0).vertexCount, 7u);
        }
        topo.Release ();
    }
    // Without these two checks the loop would also pass if no n ever hit the list or the growth.
    EXPECT_GE (listFailures, 1);
    EXPECT_GE (growthFailures, 1);
}

// ---------------------------------------------------------------------------
// Contours and orientation

TEST_F (Topology, ClockwiseOutlinesAreReversedKeepingTheirStart)
{
    // A ring of n has n - 1 records to reverse between its fixed first and closing records. Sizes
    // 3, 4 and 5 cover even and odd counts; with 4, the middle record (4, 4, 0) stays where it is.
    const std::vector<Ring> clockwise = {
        { { 0, 0, 0 }, { 0, 4, 0 }, { 4, 0, 0 } },
        { { 0, 0, 0 }, { 0, 4, 0 }, { 4, 4, 0 }, { 4, 0, 0 } },
        { { 0, 0, 0 }, { 0, 3, 0 }, { 2, 5, 0 }, { 4, 3, 0 }, { 4, 0, 0 } },
    };
    for (const Ring& ring : clockwise) {
        SCOPED_TRACE (ring.size ());
        Build ({ { ring } });
        ASSERT_TRUE (topo.ProcessInputPolygons ());
        std::vector<API_Coord3D> expected = { ring[0] };
        for (size_t k = ring.size () - 1; k >= 1; --k)
            expected.push_back (ring[k]);
        expected.push_back (ring[0]);
        ExpectPoints (0, expected);
        EXPECT_GT (topo.SubPolyArea (0, 0), 0.0);
        topo.Release ();
    }
}

TEST_F (Topology, ACounterClockwiseHoleIsReversed)
{
    // The hole's area is 2 * 3 = 6, taken from the outline's 100. It ends up clockwise, opposite
    // to the outline, and still starts at (2, 2, 0). Records 5 to 9, the closing one included,
    // carry the hole's contour index and flag.
    Build ({ { Square (0, 0, 10, 10), Square (2, 2, 4, 5) } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    ExpectPoints (0, { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 10, 0 }, { 0, 10, 0 }, { 0, 0, 0 },
                       { 2, 2, 0 }, { 2, 5, 0 }, { 4, 5, 0 }, { 4, 2, 0 }, { 2, 2, 0 } });
    EXPECT_NEAR (topo.Poly (0).netArea, 100.0 - 6.0, 1e-12);
    EXPECT_EQ (topo.Poly (0).subpolynum, 2u);
    for (UInt32 k = 0; k < 10; ++k) {
        EXPECT_EQ (topo.Vert (0, k).contourIndex, k < 5 ? 0u : 1u);
        EXPECT_EQ (topo.Vert (0, k).isHole, k < 5 ? 0 : 1);
    }
}

TEST_F (Topology, ATinyHoleFailsTheRunOnlyInTheLastPolygon)
{
    // The sides are about 0.1 and 0.05 long, so the short-edge step leaves them, but the area is
    // just 0.1 * 0.0005 / 2 = 0.000025. Both orders log the error and count 2; the return value
    // follows the last polygon.
    const Ring sliver = { { 5, 5, 0 }, { 5.1, 5, 0 }, { 5.05, 5.0005, 0 } };
    Build ({ { Square (20, 0, 30, 10) }, { Square (0, 0, 10, 10), sliver } });
    EXPECT_FALSE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Polygon no.1 vertexorder is invalid!\n");
    EXPECT_EQ (topo.errorCount, 2);
    topo.Release ();

    Build ({ { Square (0, 0, 10, 10), sliver }, { Square (20, 0, 30, 10) } });
    EXPECT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Polygon no.0 vertexorder is invalid!\n");
    EXPECT_EQ (topo.errorCount, 2);
}

TEST_F (Topology, APolygonWithoutAClosingRecordHasNoContours)
{
    Build ({ { Square (0, 0, 4, 4) } });
    // The points still close the square, but contours are counted by their end marks, so none is
    // found.
    topo.Vert (0, 4).contourEnd = 0;
    EXPECT_FALSE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Log (), "Polygon no.0 subpolynum is incorrect!\n");
}

// ---------------------------------------------------------------------------
// Log

TEST_F (Topology, TheLogKeepsOneLinePerMessageAndSurvivesAFailedGrowth)
{
    // Null and empty messages add no line, not even a blank one. When the text can't grow, the new
    // message is dropped and the old text stays usable for later ones. AddMessage leaves
    // errorCount alone.
    topo.AddMessage ("first");
    topo.AddMessage ("");
    topo.AddMessage (nullptr);
    topo.AddMessage ("second");
    EXPECT_EQ (Log (), "first\nsecond\n");
    GSRootTest::FailAllocationOn (1);
    topo.AddMessage ("lost");
    GSRootTest::FailAllocationOn (0);
    EXPECT_EQ (Log (), "first\nsecond\n");
    topo.AddMessage ("third");
    EXPECT_EQ (Log (), "first\nsecond\nthird\n");
    EXPECT_EQ (topo.errorCount, 0);
}

// ---------------------------------------------------------------------------
// Edge flagging: slope class and side

// A mono-pitch plane rising towards +y: z = 0.5 y.
Ring MonoPitch () { return { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 4, 2 }, { 0, 4, 2 } }; }

TEST_F (Topology, FreeEdgesOfAMonoPitchPlane)
{
    Build ({ { MonoPitch () } });
    ASSERT_TRUE (Run ());
    // The plane rises from this edge, which makes it the lower side; the level edge at z = 2 is
    // the upper one. An edge along the fall line gets no side, and without a partner it has no
    // angle class or dihedral.
    const TopoVertex& eaves = Edge (0, { 0, 0, 0 }, { 10, 0, 0 });
    EXPECT_EQ (eaves.slopeClass, UInt32 (SlopeClass_Level));
    EXPECT_EQ (eaves.edgeSide, UInt32 (EdgeSide_Lower));
    EXPECT_EQ (eaves.connState, UInt32 (EdgeState_Free));
    EXPECT_EQ (eaves.neigPolyIndex, -1);
    const TopoVertex& upper = Edge (0, { 10, 4, 2 }, { 0, 4, 2 });
    EXPECT_EQ (upper.slopeClass, UInt32 (SlopeClass_Level));
    EXPECT_EQ (upper.edgeSide, UInt32 (EdgeSide_Upper));
    const TopoVertex& verge = Edge (0, { 10, 0, 0 }, { 10, 4, 2 });
    EXPECT_EQ (verge.slopeClass, UInt32 (SlopeClass_FallLine));
    EXPECT_EQ (verge.edgeSide, UInt32 (EdgeSide_NotSet));
    EXPECT_EQ (verge.angleClass, UInt32 (AngleClass_NotSet));
    EXPECT_EQ (verge.dihedral, 0.0);
    // Record 4 is the closing one. No edge starts there, so flagging leaves it as it was.
    EXPECT_EQ (topo.Vert (0, 4).connState, UInt32 (EdgeState_NotExamined));
}

TEST_F (Topology, AnObliqueFreeEdgeIsOtherSloped)
{
    // The edge from (10, 0, 0) to (8, 4, 2) is neither level nor parallel to the fall line, which
    // runs along y.
    Build ({ { { { 0, 0, 0 }, { 10, 0, 0 }, { 8, 4, 2 }, { 2, 4, 2 } } } });
    ASSERT_TRUE (Run ());
    EXPECT_EQ (Edge (0, { 10, 0, 0 }, { 8, 4, 2 }).slopeClass, UInt32 (SlopeClass_Other));
}

TEST_F (Topology, NearlyLevelEdgesByLengthAndRise)
{
    struct Case {
        double length, rise;
        UInt32 slope;
        bool   side;
    };
    // The limit isn't the rise alone: 0.2 over 10 is nearly level, but the smaller 0.05 over 1 is
    // not. A rise of 0.009, below 0.01, counts as level. A side is set for the level and nearly
    // level cases.
    const Case cases[] = { { 10, 0.2, SlopeClass_NearlyLevel, true }, { 10, 0.3, SlopeClass_Other, false },
                           { 1, 0.05, SlopeClass_Other, false }, { 1, 0.009, SlopeClass_Level, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.rise);
        // The edge runs across the plane's fall line (z = rise/dx x + y).
        double dx = std::sqrt (c.length * c.length - c.rise * c.rise);
        API_Coord3D a = { 0, 0, 0 }, b = { dx, 0, c.rise };
        Build ({ { { a, b, { 0, 5, 5 } } } });
        ASSERT_TRUE (Run ());
        const TopoVertex& e = Edge (0, a, b);
        EXPECT_EQ (e.slopeClass, c.slope);
        EXPECT_EQ (e.edgeSide != EdgeSide_NotSet, c.side);
        topo.Release ();
    }
}

TEST_F (Topology, EveryEdgeOfAHorizontalPlaneRunsAlongTheFallLine)
{
    // A horizontal plane has no direction of fall, yet its edges are classed as fall lines and,
    // unlike those of a sloped plane, still get the lower side.
    Build ({ { Square (0, 0, 4, 3, 2) } });
    ASSERT_TRUE (Run ());
    for (UInt32 k = 0; k < 4; ++k) {
        EXPECT_EQ (topo.Vert (0, k).slopeClass, UInt32 (SlopeClass_FallLine));
        EXPECT_EQ (topo.Vert (0, k).edgeSide, UInt32 (EdgeSide_Lower));
    }
}

TEST_F (Topology, RoofWindowEdgesHaveTheSideOfTheOpening)
{
    Build ({ { MonoPitch (), { { 4, 1, 0.5 }, { 6, 1, 0.5 }, { 6, 3, 1.5 }, { 4, 3, 1.5 } } } });
    ASSERT_TRUE (Run ());
    // The roof surface lies below this edge and the opening above it, so the side is judged from
    // the opening: the foot is its lower edge.
    const TopoVertex& foot = Edge (0, { 4, 1, 0.5 }, { 6, 1, 0.5 });
    EXPECT_EQ (foot.isHole, 1);
    EXPECT_EQ (foot.edgeSide, UInt32 (EdgeSide_Lower));
    EXPECT_EQ (Edge (0, { 6, 3, 1.5 }, { 4, 3, 1.5 }).edgeSide, UInt32 (EdgeSide_Upper));
    EXPECT_EQ (Edge (0, { 4, 1, 0.5 }, { 4, 3, 1.5 }).slopeClass, UInt32 (SlopeClass_FallLine));
}

// ---------------------------------------------------------------------------
// Edge flagging: shared edges and dihedral angles

// Two planes meeting along the x axis from 0 to 10; each rises away from
// the edge by its angle (negative: falls away).
std::vector<Polygon> Fold (double riseSouth, double riseNorth, double northLift = 0)
{
    // The planes are 4 deep, so a rise of 30 degrees lifts the outer edge by 4 * tan 30, about
    // 2.31. The common edge runs from 10 to 0 in the south plane and from 0 to 10 in the north
    // one, both outlines being counter-clockwise. northLift raises the whole north plane and opens
    // a gap along that edge.
    double zs = 4 * std::tan (riseSouth * DegToRad);
    double zn = 4 * std::tan (riseNorth * DegToRad);
    return { { { { 0, -4, zs }, { 10, -4, zs }, { 10, 0, 0 }, { 0, 0, 0 } } },
             { { { 0, 0, northLift }, { 10, 0, northLift }, { 10, 4, zn + northLift }, { 0, 4, zn + northLift } } } };
}

TEST_F (Topology, AGableRidgeIsSharedWithItsPartner)
{
    Build (Fold (-30, -30));
    ASSERT_TRUE (Run ());
    // Looked up after the run, because node insertion and reversal can move records.
    UInt32 e0 = EdgeIndex (0, { 0, 0, 0 }, { 10, 0, 0 });
    UInt32 e1 = EdgeIndex (1, { 0, 0, 0 }, { 10, 0, 0 });
    const TopoVertex& r0 = topo.Vert (0, e0);
    const TopoVertex& r1 = topo.Vert (1, e1);
    EXPECT_EQ (r0.connState, UInt32 (EdgeState_Shared));
    EXPECT_EQ (r1.connState, UInt32 (EdgeState_Shared));
    EXPECT_EQ (r0.neigPolyIndex, 1);
    EXPECT_EQ (r0.neigEdgeIndex, Int32 (e1));
    EXPECT_EQ (r1.neigPolyIndex, 0);
    EXPECT_EQ (r1.neigEdgeIndex, Int32 (e0));
    EXPECT_EQ (r0.neigPolyKind, 1);
    EXPECT_EQ (r0.pairFlags, 1u);
    EXPECT_EQ (r1.pairFlags, 2u);
    EXPECT_GT (r0.dihedral, 3.141592653589793);
    // The angle is 180 degrees less both rises: with -30 and -30 it is 240. Above 180 the fold is
    // convex, as at a ridge; below it is concave.
    EXPECT_NEAR (r0.dihedral, (180 + 60) * DegToRad, 1e-9);
    EXPECT_EQ (r0.angleClass, UInt32 (AngleClass_Convex));
    EXPECT_EQ (r1.angleClass, UInt32 (AngleClass_Convex));
}

TEST_F (Topology, AngleClassesOfFolds)
{
    struct Case {
        const char* name;
        double      south, north;
        UInt32      angleClass;
    };
    // The fold is the sum of the two rises, so -20 and 20 make one flat plane. A fold of exactly 2
    // degrees still counts as nearly flat, while 2.02 does not, in either direction: 182.02 is
    // convex and 177.98 concave.
    const Case cases[] = {
        { "valley", 30, 30, AngleClass_Concave },
        { "coplanar", -20, 20, AngleClass_Flat },
        { "fold of 1 degree", 0, -1, AngleClass_NearlyFlat },
        { "fold of 2 degrees", 0, -2, AngleClass_NearlyFlat },
        { "fold of 2.02 degrees", 0, -2.02, AngleClass_Convex },
        { "valley of 2.02 degrees", 0, 2.02, AngleClass_Concave },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        Build (Fold (c.south, c.north));
        ASSERT_TRUE (Run ());
        const TopoVertex& e = Edge (0, { 0, 0, 0 }, { 10, 0, 0 });
        EXPECT_EQ (e.connState, UInt32 (EdgeState_Shared));
        EXPECT_EQ (e.angleClass, c.angleClass);
        if (c.angleClass == AngleClass_Flat) {
            EXPECT_NEAR (e.dihedral, 3.141592653589793, 1e-12);
        }
        topo.Release ();
    }
}

TEST_F (Topology, EdgesHalfAToleranceApartInHeightArePartners)
{
    // The gap of 0.005 is half the 0.01 tolerance. The lookups below use each plane's own height,
    // since Near would not bridge it.
    Build (Fold (-30, -30, 0.005));
    ASSERT_TRUE (Run ());
    EXPECT_EQ (Edge (0, { 0, 0, 0 }, { 10, 0, 0 }).connState, UInt32 (EdgeState_Shared));
    EXPECT_EQ (Edge (1, { 0, 0, 0.005 }, { 10, 0, 0.005 }).connState, UInt32 (EdgeState_Shared));
}

TEST_F (Topology, ThreePlanesOnOneSegmentStopTheFlagging)
{
    std::vector<Polygon> polys = Fold (-30, -30);
    // The third plane's first edge lies on the common segment, so the scan of polygon 0's edge has
    // more targets after finding its second partner, and the flagging stops there.
    polys.push_back ({ { { 0, 0, 0 }, { 10, 0, 0 }, { 10, 4, 4 }, { 0, 4, 4 } } });
    Build (polys);
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_FALSE (topo.FlagEdges ());
    char expected[128];
    std::snprintf (expected, sizeof expected, "Multiple (morer than 2) connecting polygon edges found at polygon 0, edge %u\n",
                   unsigned (EdgeIndex (0, { 0, 0, 0 }, { 10, 0, 0 })));
    EXPECT_EQ (Log (), expected);
}

TEST_F (Topology, ASecondPartnerAsTheLastTargetIsNoError)
{
    // The third plane's last edge, the last target any scan compares, lies on the segment too.
    std::vector<Polygon> polys = { { Square (0, 0, 10, 4) },
                                   { { { 10, 0, 0 }, { 0, 0, 0 }, { 0, -4, 0 }, { 10, -4, 0 } } },
                                   { { { 10, 0, 0 }, { 10, 3, 3 }, { 0, 3, 3 }, { 0, 0, 0 } } } };
    Build (polys);
    InsPoint out = {};
    // With the second partner as the very last target, the call succeeds and out doesn't report
    // it. The record does: its state is FoundTwice and its neighbour fields are back to none,
    // since neither partner can be chosen.
    EXPECT_TRUE (topo.FlagEdge (0, 0, topo.Vert (0, 0).position, topo.Vert (0, 1).position, &out));
    EXPECT_NE (out.relType, Int32 (SegRel_FoundTwice));
    const TopoVertex& v = topo.Vert (0, 0);
    EXPECT_EQ (v.connState, UInt32 (EdgeState_FoundTwice));
    EXPECT_EQ (v.neigPolyKind, 0);
    EXPECT_EQ (v.neigPolyIndex, -1);
    EXPECT_EQ (v.neigEdgeIndex, -1);
    topo.Release ();

    // The whole flagging stops at the third plane's edge, whose scan goes on
    // past its second partner.
    Build (polys);
    // The edges of polygons 0 and 1 meet their second partner at the last target, so both pass
    // with FoundTwice. Edge 3 of polygon 2 finds its two partners in polygons 0 and 1 with targets
    // still to come, and that ends the flagging.
    EXPECT_FALSE (topo.FlagEdges ());
    EXPECT_EQ (Log (), "Multiple (morer than 2) connecting polygon edges found at polygon 2, edge 3\n");
    EXPECT_EQ (topo.Vert (0, 0).connState, UInt32 (EdgeState_FoundTwice));
    EXPECT_EQ (topo.Vert (1, 0).connState, UInt32 (EdgeState_FoundTwice));
}

TEST_F (Topology, CrossingEdgesOfOnePolygonStopTheFlagging)
{
    // Edge 2, from (4, 3, 0) to (2, -1, 0), has a slope of 2 and cuts the bottom edge at x = 2.5.
    // Within one polygon this is an error, unlike between two.
    Build ({ { { { 0, 0, 0 }, { 4, 0, 0 }, { 4, 3, 0 }, { 2, -1, 0 } } } });
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    // Markers already drawn by the processing are subtracted, so the check below sees what the
    // flagging adds.
    int before = Markers (10);
    EXPECT_FALSE (topo.FlagEdges ());
    EXPECT_EQ (Log (), "Intersecting polygon edges found at polygon 0, edge 2\n");
    API_Coord3D crossing = { 2.5, 0, 0 };
    EXPECT_EQ (Markers (10, &crossing) - before, 1);
}

TEST_F (Topology, CrossingEdgesOfTwoPolygonsAreMarkedOnly)
{
    Build ({ { Square (0, 0, 4, 4) }, { Square (2, 2, 6, 6) } });
    // Each crossing is met from both of its edges, once in the node
    // insertion and once in the flagging: a marker every time.
    API_Coord3D a = { 4, 2, 0 }, b = { 2, 4, 0 };
    ASSERT_TRUE (topo.ProcessInputPolygons ());
    EXPECT_EQ (Markers (10, &a), 2);
    EXPECT_EQ (Markers (10, &b), 2);
    ASSERT_TRUE (topo.FlagEdges ());
    EXPECT_EQ (topo.logText, nullptr);
    EXPECT_EQ (Markers (10, &a), 4);
    EXPECT_EQ (Markers (10, &b), 4);
    EXPECT_EQ (Markers (10), 8);
    EXPECT_EQ (Markers (4), 0);
    // A crossed edge keeps its initial state, neither free nor shared, while the bottom edge,
    // which nothing touches, is flagged free.
    EXPECT_EQ (Edge (0, { 4, 0, 0 }, { 4, 4, 0 }).connState, UInt32 (EdgeState_NotExamined));
    EXPECT_EQ (Edge (0, { 0, 0, 0 }, { 4, 0, 0 }).connState, UInt32 (EdgeState_Free));
}

}   // namespace
