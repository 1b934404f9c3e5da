// Segment tests of the polygon topology, its marker elements and its traces.
#include "AddOnFixture.hpp"

#include "geometry/Markers.hpp"
#include "geometry/Segments.hpp"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Checks how 3D segments are related to each other: whether two cross, how one lies along another,
// and whether a point lies on one. Tables of cases place values just inside and just outside each
// tolerance, so a changed limit shows up in the row that names it. Most comparisons use this
// segment of length 4 along x as the target, which lets offsets be read straight from the
// coordinates. The later tests use the simulated host to check the marker elements and debug texts
// that go with this geometry.
const Segment3D Base = { { 0, 0, 0 }, { 4, 0, 0 } };

Segment3D Seg (API_Coord3D s, API_Coord3D e)
{
    return Segment3D { s, e };
}

void ExpectPoint (const API_Coord3D& got, const API_Coord3D& want, const char* what)
{
    EXPECT_NEAR (got.x, want.x, 1e-9) << what;
    EXPECT_NEAR (got.y, want.y, 1e-9) << what;
    EXPECT_NEAR (got.z, want.z, 1e-9) << what;
}

// ------------------------------------------------------------ crossings

TEST (IntersectSegments, CrossInsideBothSegmentsOnly)
{
    // The segment is 2 long, so a crossing at x has the position x / 2 along it: 1.97 gives 0.985
    // and counts, 1.99 gives 0.995 and does not. The margin at the ends is thus a share of the
    // segment's length, not a fixed distance, whereas the gap between the two lines is limited by
    // a distance of about 0.01.
    const Segment3D s = { { 0, 0, 0 }, { 2, 0, 0 } };
    struct Case { const char* what; Segment3D t; bool want; API_Coord3D at; };
    const Case cases[] = {
        { "square across the middle", Seg ({ 1, -1, 0 }, { 1, 1, 0 }), true, { 1, 0, 0 } },
        { "slanted", Seg ({ 0.5, -1, 0 }, { 1.5, 1, 0 }), true, { 1, 0, 0 } },
        { "touching s's end", Seg ({ 2, 0, 0 }, { 2, 2, 0 }), false, {} },
        { "starting on s", Seg ({ 1, 0, 0 }, { 1, 2, 0 }), false, {} },
        { "near s's end (0.995)", Seg ({ 1.99, -1, 0 }, { 1.99, 1, 0 }), false, {} },
        { "inside s's range (0.985)", Seg ({ 1.97, -1, 0 }, { 1.97, 1, 0 }), true, { 1.97, 0, 0 } },
        { "just inside s's start (0.0105)", Seg ({ 0.021, -1, 0 }, { 0.021, 1, 0 }), true, { 0.021, 0, 0 } },
        { "just outside s's start (0.0095)", Seg ({ 0.019, -1, 0 }, { 0.019, 1, 0 }), false, {} },
        { "passing 0.009 above", Seg ({ 1, -1, 0.009 }, { 1, 1, 0.009 }), true, { 1, 0, 0 } },
        { "passing 0.011 above", Seg ({ 1, -1, 0.011 }, { 1, 1, 0.011 }), false, {} },
        { "parallel", Seg ({ 0, 1, 0 }, { 2, 1, 0 }), false, {} },
        { "nearly parallel (determinant 0.0064)", Seg ({ 0, -0.02, 0 }, { 2, 0.02, 0 }), false, {} },
        { "shallow but crossing (determinant 0.0256)", Seg ({ 0, -0.04, 0 }, { 2, 0.04, 0 }), true, { 1, 0, 0 } },
        { "degenerate", Seg ({ 1, 0, 0 }, { 1.005, 0.009, -0.009 }), false, {} },
    };
    for (const Case& c : cases) {
        // An unlikely start value shows that the point is left alone when there is no crossing.
        API_Coord3D x = { -7, -7, -7 };
        EXPECT_EQ (IntersectSegments (s, c.t, &x), c.want) << c.what;
        if (c.want)
            ExpectPoint (x, c.at, c.what);
        else
            ExpectPoint (x, API_Coord3D { -7, -7, -7 }, c.what);
        // The point is optional: with a null pointer the answer must be the same.
        EXPECT_EQ (IntersectSegments (s, c.t, nullptr), c.want) << c.what;
        // Swapping the segments must not change the answer, so the end margin applies to both of
        // them. The point itself does depend on the order and is not compared here.
        EXPECT_EQ (IntersectSegments (c.t, s, nullptr), c.want) << c.what << " (the other way)";
    }
    // The first segment is the short one this time: at 0.009 long it counts as degenerate,
    // although the other one passes through its start.
    EXPECT_FALSE (IntersectSegments (Seg ({ 1, 0, 0 }, { 1.009, 0, 0 }), Seg ({ 1, -1, 0 }, { 1, 1, 0 }), nullptr));
}

TEST (IntersectSegments, GivesThePointOnTheFirstSegment)
{
    // Skew lines 0.005 apart: the point lies on s, not between the lines.
    API_Coord3D x = {};
    ASSERT_TRUE (IntersectSegments (Seg ({ 0, 0, 0 }, { 2, 0, 0 }), Seg ({ 1, -1, 0.005 }, { 1, 1, 0.005 }), &x));
    ExpectPoint (x, API_Coord3D { 1, 0, 0 }, "on s");
    // The same two segments swapped give z = 0.005 instead of 0, so a caller that uses the point
    // must pass the segment it wants the point on first.
    ASSERT_TRUE (IntersectSegments (Seg ({ 1, -1, 0.005 }, { 1, 1, 0.005 }), Seg ({ 0, 0, 0 }, { 2, 0, 0 }), &x));
    ExpectPoint (x, API_Coord3D { 1, 0, 0.005 }, "on the other");
}

// ------------------------------------------------------------ comparisons

TEST (CompareSegments, RelatesParallelSegmentsToTheTarget)
{
    // The relation says how many ends of s lie on the target without coinciding with one of its
    // ends: two give SegRel_Inside, one gives SegRel_EndInside, none gives SegRel_None unless the
    // segments are equal. Running from 2 to 6 over the target's 0 to 4 leaves only 2 as a point. A
    // segment from -2 to 6 covers the target but has no end on it, so it is not reported.
    const API_Coord3D none = {};
    struct Case { const char* what; Segment3D s; Int32 rel; Int16 n; API_Coord3D a, b; };
    const Case cases[] = {
        { "equal", Base, SegRel_Equal, 0, none, none },
        { "reversed", Seg ({ 4, 0, 0 }, { 0, 0, 0 }), SegRel_EqualReversed, 0, none, none },
        { "0.005 above", Seg ({ 0, 0, 0.005 }, { 4, 0, 0.005 }), SegRel_Equal, 0, none, none },
        { "0.005 above, reversed", Seg ({ 4, 0, 0.005 }, { 0, 0, 0.005 }), SegRel_EqualReversed, 0, none, none },
        { "ends 0.009 off", Seg ({ 0.009, 0, 0 }, { 4.009, 0, 0 }), SegRel_Equal, 0, none, none },
        { "inside", Seg ({ 1, 0, 0 }, { 3, 0, 0 }), SegRel_Inside, 2, { 1, 0, 0 }, { 3, 0, 0 } },
        { "inside, reversed: points in the target's order", Seg ({ 3, 0, 0 }, { 1, 0, 0 }), SegRel_Inside, 2, { 1, 0, 0 }, { 3, 0, 0 } },
        { "sharing the start", Seg ({ 0, 0, 0 }, { 2, 0, 0 }), SegRel_EndInside, 1, { 2, 0, 0 }, none },
        { "sharing the end", Seg ({ 2, 0, 0 }, { 4, 0, 0 }), SegRel_EndInside, 1, { 2, 0, 0 }, none },
        { "sharing the end, reversed", Seg ({ 4, 0, 0 }, { 2, 0, 0 }), SegRel_EndInside, 1, { 2, 0, 0 }, none },
        { "start inside, end beyond", Seg ({ 2, 0, 0 }, { 6, 0, 0 }), SegRel_EndInside, 1, { 2, 0, 0 }, none },
        { "end inside, start before", Seg ({ -2, 0, 0 }, { 3, 0, 0 }), SegRel_EndInside, 1, { 3, 0, 0 }, none },
        { "over the whole target", Seg ({ -2, 0, 0 }, { 6, 0, 0 }), SegRel_None, 0, none, none },
        { "touching end to end", Seg ({ 4, 0, 0 }, { 6, 0, 0 }), SegRel_None, 0, none, none },
        { "touching start to start", Seg ({ 0, 0, 0 }, { -2, 0, 0 }), SegRel_None, 0, none, none },
        { "collinear apart", Seg ({ 5, 0, 0 }, { 6, 0, 0 }), SegRel_None, 0, none, none },
        { "side by side", Seg ({ 1, 0.5, 0 }, { 3, 0.5, 0 }), SegRel_None, 0, none, none },
        { "0.011 above", Seg ({ 0, 0, 0.011 }, { 4, 0, 0.011 }), SegRel_None, 0, none, none },
        // Too short to give a point that is not already the target's end.
        { "short, at the target's start", Seg ({ 0, 0, 0 }, { 0.005, 0, 0 }), SegRel_None, 0, none, none },
    };
    for (const Case& c : cases) {
        InsPoint out;
        // Every byte gets the same pattern, padding included, so that the memcmp below can compare
        // the whole structure with a second one filled the same way.
        std::memset (&out, 0x5A, sizeof out);
        out.srcPoly = 11;
        out.actPoly = 12;
        out.actVert = 13;
        bool related = CompareSegments (c.s, Base, &out);
        EXPECT_EQ (related, c.rel != SegRel_None) << c.what;
        // These three fields belong to the caller: they keep their values whether or not a
        // relation is found.
        EXPECT_EQ (out.srcPoly, 11) << c.what;
        EXPECT_EQ (out.actPoly, 12) << c.what;
        EXPECT_EQ (out.actVert, 13) << c.what;
        if (!related) {
            InsPoint untouched;
            std::memset (&untouched, 0x5A, sizeof untouched);
            untouched.srcPoly = 11;
            untouched.actPoly = 12;
            untouched.actVert = 13;
            EXPECT_EQ (std::memcmp (&out, &untouched, sizeof out), 0) << c.what << ": left untouched";
            continue;
        }
        EXPECT_EQ (out.relType, c.rel) << c.what;
        EXPECT_EQ (out.insPointn, c.n) << c.what;
        // The points are checked only as far as insPointn says they are set; for equal segments
        // neither is. A single point is in pointA, whichever end of s it came from.
        if (c.n >= 1)
            ExpectPoint (out.pointA, c.a, c.what);
        if (c.n == 2)
            ExpectPoint (out.pointB, c.b, c.what);
    }
}

// AngleBetween gives exactly 0 or pi once the cosine is within 1e-5 of 1 or
// -1, that is below acos (1 - 1e-5) = 0.0044721 rad (0.2562 degree); past
// that it gives at least that angle. So segments closer than that count as
// parallel, and a point as between the ends when it is closer than that
// angle to the segment as seen from each of its ends.
constexpr double SnapInside = 0.00445, SnapOutside = 0.0045;

TEST (CompareSegments, TreatsSegmentsAsParallelWhileTheirAngleSnapsToZero)
{
    // The test segments run from x = 1 to x = 3 through (2, 0, 0), so an offset of tan (a) at a
    // distance of 1 from the middle tilts them by exactly the angle a. Their ends are also 1 away
    // from the nearer end of Base and are seen from there under the same angle, so the parallel
    // test and the point test reach their limits together.
    const double in = std::tan (SnapInside), out = std::tan (SnapOutside);
    const double degree = 1.0 / 57.29577951308232;
    const double tenth = std::tan (0.0105 * degree);
    struct Case { Segment3D s; bool want; };
    const Case cases[] = {
        { Seg ({ 1, -in, 0 }, { 3, in, 0 }), true },
        { Seg ({ 3, in, 0 }, { 1, -in, 0 }), true },
        { Seg ({ 1, -tenth, 0 }, { 3, tenth, 0 }), true },     // 0.0105 degree
        { Seg ({ 1, -out, 0 }, { 3, out, 0 }), false },
        { Seg ({ 3, out, 0 }, { 1, -out, 0 }), false },
        { Seg ({ 1, 0, -out }, { 3, 0, out }), false },
    };
    for (const Case& c : cases) {
        InsPoint got = {};
        EXPECT_EQ (CompareSegments (c.s, Base, &got), c.want) << c.s.start.x << ", " << c.s.end.y << ", " << c.s.end.z;
        if (!c.want) {
            // The result was zeroed and is not written without a relation, so this check relies on
            // SegRel_None being zero.
            EXPECT_EQ (got.relType, SegRel_None);
            continue;
        }
        EXPECT_EQ (got.relType, SegRel_Inside);
        EXPECT_EQ (got.insPointn, 2);
        // The second case runs from 3 to 1 and still gives 1 first, in the target's order. Only x
        // is compared, so the test does not settle whether the point is the segment's own end or
        // its foot on the target.
        EXPECT_NEAR (got.pointA.x, 1.0, 1e-12);
        EXPECT_NEAR (got.pointB.x, 3.0, 1e-12);
    }
}

TEST (PointOnSegment, AcceptsTheEndsAndPointsBetweenThem)
{
    // Base runs 4 along x; at its middle the snap allows up to 2 tan (0.0044721) = 0.0089443 off.
    struct Case { API_Coord3D p; bool want; };
    // Two rules overlap here. Near an end a point is accepted within 0.01 on each axis; elsewhere
    // the angle decides, so the allowed offset grows with the distance from the nearer end. At x =
    // 0.5 it is about 0.5 x 0.00447 = 0.0022, a quarter of that at the middle.
    const Case cases[] = {
        { { 0, 0, 0 }, true },
        { { 4.009, 0.009, -0.009 }, true },   // an end, within 0.01 on each axis
        { { 4.011, 0, 0 }, false },
        { { 2, 0, 0 }, true },
        { { 2, 0.0089, 0 }, true },
        { { 2, 0, -0.009 }, false },
        { { 0.5, 0.5 * std::tan (SnapInside), 0 }, true },
        { { 0.5, 0.5 * std::tan (SnapOutside), 0 }, false },
        { { 5, 0, 0 }, false },               // on the line beyond the end
        { { -1, 0, 0 }, false },
        { { 2, 1, 0 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ (PointOnSegment (c.p, Base), c.want) << c.p.x << ", " << c.p.y << ", " << c.p.z;
    EXPECT_TRUE (PointOnSegment (API_Coord3D { 1, 2, 3 }, Seg ({ 0, 0, 0 }, { 2, 4, 6 })));
    // A segment without length has no direction, so a point away from it is not on it.
    EXPECT_FALSE (PointOnSegment (API_Coord3D { 1, 0, 0 }, Seg ({ 0, 0, 0 }, { 0, 0, 0 })));
}

// The limit is strict: a difference of exactly 0.01 is already too much. The rows that test this
// compare 0.01 with a zero coordinate, so the difference is exact; 4.01 - 4 would carry a rounding
// error and could fall on either side.
TEST (SegmentsEqual, ComparesEachCoordinateStrictlyWithinTheTolerance)
{
    struct Case { Segment3D s; bool same, reversed; };
    const Case cases[] = {
        { Seg ({ 0.0099, -0.0099, 0.0099 }, { 4.0099, 0, -0.0099 }), true, false },
        { Seg ({ 0.01, 0, 0 }, { 4, 0, 0 }), false, false },
        { Seg ({ 0, 0, 0 }, { 4, 0, 0.01 }), false, false },
        { Seg ({ 4, 0, 0.0099 }, { -0.0099, 0, 0 }), false, true },
        { Seg ({ 4, 0.01, 0 }, { 0, 0, 0 }), false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ (SegmentsEqual (c.s, Base, 0.01), c.same) << c.s.start.x << " " << c.s.end.x;
        EXPECT_EQ (SegmentsEqualReversed (c.s, Base, 0.01), c.reversed) << c.s.start.x << " " << c.s.end.x;
    }
    // The tolerance is the caller's: 0.05 passes at 0.1 and would fail at 0.01.
    EXPECT_TRUE (SegmentsEqual (Seg ({ 0, 0, 0.05 }, { 4, 0, 0 }), Base, 0.1));
}

// ------------------------------------------------------------ markers and traces

using Markers = AddOnTest::AddOn;

// The result points to the project's own elements and is not a copy, so the tests collect the list
// again after placing markers.
std::vector<const Host::Element*> MarkersInProject ()
{
    std::vector<const Host::Element*> found;
    for (const Host::Element& e : Host::St ().project.elements)
        if (e.Type () == ElemType_Marker)
            found.push_back (&e);
    return found;
}

// The kind of marker is stored as a number in the element, 10 for a crossing and 4 for an inserted
// node. Each marker costs one call for the defaults and one for the creation, and nothing is
// reported.
TEST_F (Markers, EachMarkerIsAnElementWithItsValueAndPoint)
{
    PlaceMarker (API_Coord3D { 1.5, -2.0, 3.25 }, MarkerCrossing);
    PlaceMarker (API_Coord3D { 0, 0, 0 }, MarkerInsertedNode);
    std::vector<const Host::Element*> markers = MarkersInProject ();
    ASSERT_EQ (markers.size (), 2u);
    EXPECT_EQ (markers[0]->record.marker.value, 10);
    ExpectPoint (markers[0]->record.marker.point, API_Coord3D { 1.5, -2.0, 3.25 }, "first marker");
    EXPECT_EQ (markers[1]->record.marker.value, 4);
    ExpectPoint (markers[1]->record.marker.point, API_Coord3D { 0, 0, 0 }, "second marker");
    EXPECT_NE (markers[0]->Guid (), markers[1]->Guid ());
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_GetDefaults"), 2);
    EXPECT_EQ (Host::CallCount ("ACAPI_Element_Create"), 2);
    EXPECT_TRUE (Host::St ().reports.empty ());
}

TEST_F (Markers, AMarkerTheHostRefusesIsMissingAndNothingElseHappens)
{
    struct Case { const char* operation; int calls; };
    const Case cases[] = { { "ACAPI_Element_Create", 1 }, { "ACAPI_Element_GetDefaults", 1 } };
    for (const Case& c : cases) {
        size_t before = MarkersInProject ().size ();
        // Set anew in each round, as the failure applies to one call. The refused creation leaves
        // the count as it was, while the refused defaults still end in one more marker.
        Host::FailOn (c.operation, 1, APIERR_GENERAL);
        PlaceMarker (API_Coord3D { 1, 1, 1 }, MarkerInsertedNode);
        // A failed defaults call does not stop the creation.
        EXPECT_EQ (MarkersInProject ().size (), before + (std::string (c.operation) == "ACAPI_Element_Create" ? 0 : 1)) << c.operation;
    }
    EXPECT_TRUE (Host::St ().reports.empty ());
}

using Traces = AddOnTest::AddOn;

TEST_F (Traces, ATextGoesToTheReportAndTheDebugOutput)
{
    // The debug log is kept apart from the host's reports, so it has to be cleared separately
    // before lines are counted.
    GSRootTest::ClearDebugLog ();
    DebugMessage ("ResizePoly: 3 -> 4");
    ASSERT_EQ (Host::St ().reports.size (), 1u);
    EXPECT_EQ (Host::St ().reports[0].text, "ResizePoly: 3 -> 4");
    // A trace is not meant for the user, unlike the error messages of the roof reader.
    EXPECT_FALSE (Host::St ().reports[0].forUser);
    ASSERT_EQ (GSRootTest::DebugLogCount (), 1);
    EXPECT_STREQ (GSRootTest::DebugLogLine (0), "ResizePoly: 3 -> 4\n");
}

// Two ways lead to the same substitute text: no text was given, or the text is there but the
// buffer for it cannot be allocated. In the second case the original is lost, but a trace still
// appears in both outputs.
TEST_F (Traces, ANullTextOrNoBufferReadsMessageIsNull)
{
    struct Case { const char* text; Int32 failAllocation; };
    const Case cases[] = { { nullptr, 0 }, { "lost text", 1 } };
    for (const Case& c : cases) {
        Host::St ().reports.clear ();
        GSRootTest::ClearDebugLog ();
        GSRootTest::FailAllocationOn (c.failAllocation);
        DebugMessage (c.text);
        // Switched off before the checks, which may allocate themselves.
        GSRootTest::FailAllocationOn (0);
        ASSERT_EQ (Host::St ().reports.size (), 1u);
        EXPECT_EQ (Host::St ().reports[0].text, "(MESSAGE IS NULL)");
        EXPECT_FALSE (Host::St ().reports[0].forUser);
        ASSERT_EQ (GSRootTest::DebugLogCount (), 1);
        EXPECT_STREQ (GSRootTest::DebugLogLine (0), "(MESSAGE IS NULL\n)");
    }
}

TEST_F (Traces, ALongTextIsCopiedWhole)
{
    // 1500 characters plus a different ending give 1503, so a copy cut to a fixed buffer would
    // lose the ending and fail the comparison. The debug output adds one line break.
    std::string text (1500, 'x');
    text += "end";
    GSRootTest::ClearDebugLog ();
    DebugMessage (text.c_str ());
    ASSERT_EQ (GSRootTest::DebugLogCount (), 1);
    EXPECT_EQ (std::string (GSRootTest::DebugLogLine (0)), text + "\n");
}

}   // namespace
