// Plan and 3D vector helpers: their tolerances, at and around each bound.
#include "geometry/Vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
// Bound for angles, which are checked against exact multiples of Pi; vectors get the looser 1e-9
// of ExpectVector.
constexpr double Eps = 1e-12;

// Compares each component on its own and without aborting, so one call can report up to three
// failures. The message names the quantity but not the table row.
void ExpectVector (const API_Coord3D& got, const API_Coord3D& want, const char* what)
{
    EXPECT_NEAR (got.x, want.x, 1e-9) << what;
    EXPECT_NEAR (got.y, want.y, 1e-9) << what;
    EXPECT_NEAR (got.z, want.z, 1e-9) << what;
}

TEST (AnglesEqual, AgreeWithinAThousandthInclusiveWithoutWrapping)
{
    struct Case { double a, b; Int32 want; };
    // Both sides of the bound are covered, with the difference taken in either sign. In the last
    // row the directions lie 0.0008 apart around the circle, yet their plain difference is about
    // 6.28, so they count as different.
    const Case cases[] = {
        { 0.0, 0.001, 1 },          // the bound itself counts
        { 0.0, 0.0011, 0 },
        { 2.5, 2.4995, 1 },
        { -0.0005, 0.0005, 1 },
        { 0.0, 2 * Pi, 0 },         // no wrap-around
        { 0.0004, 2 * Pi - 0.0004, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (AnglesEqual (c.a, c.b), c.want) << c.a << " vs " << c.b;
}

TEST (PlanDirection, LiesInZeroToTwoPiAndIsZeroForCoincidentPoints)
{
    struct Case { API_Coord q; double want; };
    // In the last row the raw angle is about -1e-20. Adding 2 * Pi to it rounds to exactly 2 * Pi,
    // which the half-open range excludes, so 0 is wanted instead.
    const Case cases[] = {
        { { 1, 0 }, 0.0 },
        { { 1, 1 }, Pi / 4 },
        { { -1, 0 }, Pi },
        { { 0, -1 }, 3 * Pi / 2 },
        { { 1, -1 }, 7 * Pi / 4 },
        { { 0.0009, -0.0009 }, 0.0 },      // both below 0.001: no direction
        { { 0.0, -0.001 }, 3 * Pi / 2 },   // 0.001 itself is a direction
        { { 1, -1e-20 }, 0.0 },            // rounds to 2pi: kept inside the range
    };
    for (const Case& c : cases) {
        double got = PlanDirection (API_Coord { 0, 0 }, c.q);
        EXPECT_NEAR (got, c.want, Eps) << c.q.x << ", " << c.q.y;
        // Needed beside the nearness check: where 0 is wanted, a result such as -1e-13 would be
        // within Eps and still lie outside the range.
        EXPECT_GE (got, 0.0);
        EXPECT_LT (got, 2 * Pi);
    }
    // Off the origin, the direction must come from the difference (0, 3). The second point's own
    // coordinates would give about 1.17 instead of Pi / 2.
    EXPECT_NEAR (PlanDirection (API_Coord { 3, 4 }, API_Coord { 3, 7 }), Pi / 2, Eps);
}

TEST (PlanPointOnSegment, AllowsADetourBelowOneHundredThousandth)
{
    // On (0, 0)-(1, 0); at the middle a point may be up to about 0.0022 off.
    struct Case { API_Coord b; Int32 want; };
    // The detour is the way from one end through the point to the other end, less the segment's
    // length. A point d off the middle adds about 2 * d * d: 0.0022 gives 9.7e-6 and passes,
    // 0.00225 gives 1.01e-5 and fails. Beyond an end the overshoot counts twice, so the bound
    // there is far tighter, about 5e-6.
    const Case cases[] = {
        { { 0, 0 }, 1 },
        { { 1, 0 }, 1 },
        { { 0.3, 0 }, 1 },
        { { 2, 0 }, 0 },
        { { -0.000004, 0 }, 1 },       // detour 8e-6
        { { -0.00001, 0 }, 0 },        // detour 2e-5
        { { 0.5, 0.001 }, 1 },
        { { 0.5, 0.0022 }, 1 },
        { { 0.5, 0.00225 }, 0 },
        { { 0.5, 0.003 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (PlanPointOnSegment (API_Coord { 0, 0 }, c.b, API_Coord { 1, 0 }), c.want) << c.b.x << ", " << c.b.y;
}

TEST (PlanSegmentRelation, GivesEachRelationToTheTenMetreSegment)
{
    const API_Coord s1 = { 0, 0 }, e1 = { 10, 0 };
    struct Case { API_Coord s2, e2; PlanRelation want; };
    // The code describes the second segment against the first. 1 and 2 are the same segment, 3 and
    // 4 lie inside it, 5 and 6 contain it, 7 and 9 run over its end, 8 and 10 over its start. In
    // each pair the first code means the same direction and the second the opposite one. 0 covers
    // the rest, including collinear segments that share just an end point.
    const Case cases[] = {
        { { 0, 0 }, { 10, 0 }, 1 },
        { { 0.0009, -0.0009 }, { 10.0009, 0.0009 }, 1 },   // equal within 0.001
        { { 10, 0 }, { 0, 0 }, 2 },
        { { 2, 0 }, { 5, 0 }, 3 },
        { { 0.001, 0 }, { 10, 0 }, 3 },                    // 0.001 off: no longer identical
        { { 5, 0 }, { 2, 0 }, 4 },
        { { 10, 0 }, { 0.001, 0 }, 4 },
        { { -1, 0 }, { 12, 0 }, 5 },
        { { 12, 0 }, { -1, 0 }, 6 },
        { { 5, 0 }, { 15, 0 }, 7 },
        { { -5, 0 }, { 5, 0 }, 8 },
        { { 15, 0 }, { 5, 0 }, 9 },
        { { 5, 0 }, { -5, 0 }, 10 },
        { { 10, 0 }, { 20, 0 }, 0 },                       // touching end to end
        { { 20, 0 }, { 10, 0 }, 0 },
        { { -5, 0 }, { 0, 0 }, 0 },
        { { 0, 5 }, { 10, 5 }, 0 },
        { { 0, 0 }, { 10, 10 }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (PlanSegmentRelation (s1, e1, c.s2, c.e2), c.want)
            << "(" << c.s2.x << ", " << c.s2.y << ")-(" << c.e2.x << ", " << c.e2.y << ")";
}

TEST (PlanSegmentRelation, DirectionsJustEitherSideOfZeroDiffer)
{
    // A runs at 0.0004 rad; B starts on A and runs at 2pi - 0.0004, its end
    // 0.0024 off A's line but within the on-segment detour: B lies in A, and
    // the directions, compared without wrap-around, count as opposite.
    const API_Coord s1 = { 0, 0 }, e1 = { 10, 10 * std::tan (0.0004) };
    const API_Coord s2 = { 2, 2 * std::tan (0.0004) }, e2 = { 5, s2.y - 3 * std::tan (0.0004) };
    // At x = 5, A is at height 0.002 and B's end at -0.0004. Near the middle of a segment of
    // length 10 that 0.0024 makes a detour of about 1.2e-6, well below 1e-5, so only the direction
    // test separates this case from the next.
    EXPECT_EQ (PlanSegmentRelation (s1, e1, s2, e2), 4);
    // Same start and same x, but the end is now on A's line, so both directions are 0.0004 and the
    // relation turns from 4 to 3.
    const API_Coord e2Same = { 5, 5 * std::tan (0.0004) };
    EXPECT_EQ (PlanSegmentRelation (s1, e1, s2, e2Same), 3);
}

TEST (Normalize, GivesUnitLengthOrZeroBelowOneHundredth)
{
    struct Case { API_Coord3D v, want; };
    // The bound applies to the length, not to single components or their sum: (0.005, 0.005, 0) is
    // about 0.0071 long and becomes zero. A length of exactly 0.01 is still scaled.
    const Case cases[] = {
        { { 3, 4, 0 }, { 0.6, 0.8, 0 } },
        { { 0, 0, -2 }, { 0, 0, -1 } },
        { { 0.01, 0, 0 }, { 1, 0, 0 } },
        { { 0.0099, 0, 0 }, { 0, 0, 0 } },
        { { 0.005, 0.005, 0 }, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Normalize works in place, so it gets a copy of the constant row.
        API_Coord3D v = c.v;
        Normalize (&v);
        ExpectVector (v, c.want, "normalised");
    }
}

TEST (PlaneFromPointNormal, ClearsTheRecordAndScalesTheNormalToAUnitHeight)
{
    struct Case { API_Coord3D n, up; };
    // The upward normal is the given normal divided by its z, so (1, 2, 2) becomes (0.5, 1, 1):
    // its height is 1, not its length. With too little height it is zero.
    const Case cases[] = {
        { { 0, 0, 1 }, { 0, 0, 1 } },
        { { 1, 2, 2 }, { 0.5, 1, 1 } },
        { { 1, 0, 0.00001 }, { 100000, 0, 1 } },   // 1e-5 is still a height
        { { 1, 0, 0.0000099 }, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Filled with sevens so that any field left unwritten shows up, above all in the last row,
        // where the upward normal must become zero.
        Plane3D plane = { { 7, 7, 7 }, { 7, 7, 7 }, { 7, 7, 7 } };
        PlaneFromPointNormal (&plane, API_Coord3D { 1, 2, 3 }, c.n);
        ExpectVector (plane.origin, API_Coord3D { 1, 2, 3 }, "origin");
        ExpectVector (plane.normal, c.n, "normal kept as given");
        // The tolerance grows with the value, since dividing by a height of 1e-5 magnifies
        // rounding: for 100000 it is about 0.1, for 0 it is 1e-6.
        EXPECT_NEAR (plane.upNormal.x, c.up.x, 1e-6 * (1 + std::fabs (c.up.x)));
        EXPECT_NEAR (plane.upNormal.y, c.up.y, 1e-9);
        EXPECT_NEAR (plane.upNormal.z, c.up.z, 1e-9);
    }
}

TEST (PlaneFromPoints, GivesAUnitNormalAndAnUpwardNormal)
{
    const double h = std::sqrt (0.5);
    struct Case { API_Coord3D p1, p2, p3, normal, up; };
    // Swapping the second and third points flips the normal, while the upward normal keeps its
    // positive z. Here it has unit length, (-h, 0, h), unlike the unit height that
    // PlaneFromPointNormal gives.
    const Case cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 0, 0, 1 } },
        { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { 0, 0, 1 } },
        { { 0, 0, 0 }, { 1, 0, 1 }, { 0, 1, 0 }, { -h, 0, h }, { -h, 0, h } },
        { { 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 1 }, { h, 0, -h }, { -h, 0, h } },
        { { 0, 0, 0 }, { 0.1, 0, 0 }, { 0, 0.1, 0 }, { 0, 0, 1 }, { 0, 0, 1 } },   // cross product 0.01
    };
    for (const Case& c : cases) {
        Plane3D plane = {};
        EXPECT_TRUE (PlaneFromPoints (&plane, c.p1, c.p2, c.p3));
        ExpectVector (plane.origin, c.p1, "origin");
        ExpectVector (plane.normal, c.normal, "normal");
        ExpectVector (plane.upNormal, c.up, "upward normal");
    }
}

TEST (PlaneFromPoints, KeepsThePreviousUpwardNormalWhenThereIsNone)
{
    struct Case { API_Coord3D p1, p2, p3; bool result; API_Coord3D normal; };
    // The result tells whether the points gave a normal, not whether there is an upward one: the
    // vertical plane returns true and still leaves the upward normal to its previous value.
    const Case cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, false, { 0, 0, 0 } },        // collinear
        { { 0, 0, 0 }, { 0.1, 0, 0 }, { 0, 0.09, 0 }, false, { 0, 0, 0 } },   // cross product 0.009
        { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, true, { 0, -1, 0 } },        // vertical
    };
    for (const Case& c : cases) {
        // The old upward normal has length 2, so the expected (0, 0, 1) shows that it is kept but
        // rescaled. The nines must be replaced even when the call returns false.
        Plane3D plane = { { 9, 9, 9 }, { 9, 9, 9 }, { 0, 0, 2 } };
        EXPECT_EQ (PlaneFromPoints (&plane, c.p1, c.p2, c.p3), c.result);
        ExpectVector (plane.normal, c.normal, "normal");
        ExpectVector (plane.upNormal, API_Coord3D { 0, 0, 1 }, "previous upward normal, at unit length");
        ExpectVector (plane.origin, c.p1, "origin");

        // With nothing to fall back on, a caller gets a zero upward normal, even for the vertical
        // plane where the call succeeds.
        Plane3D cleared = {};
        PlaneFromPoints (&cleared, c.p1, c.p2, c.p3);
        ExpectVector (cleared.upNormal, API_Coord3D { 0, 0, 0 }, "a zero upward normal stays zero");
    }
}

TEST (AngleBetween, IsZeroForTinyVectorsAndSnapsNearTheEnds)
{
    struct Case { API_Coord3D a, b; double want; };
    // A vector shorter than 1e-5 gives 0 even when it is square to the other. Near the ends the
    // cosine is what snaps: a true angle of 0.001 has a cosine 5e-7 below 1 and becomes exactly 0.
    const Case cases[] = {
        { { 1, 0, 0 }, { 0, 1, 0 }, Pi / 2 },
        { { 1, 0, 0 }, { -1, 0, 0 }, Pi },
        { { 2, 2, 0 }, { 1, 1, 0 }, 0.0 },
        { { 0, 0, 0 }, { 1, 2, 3 }, 0.0 },
        { { 0.0000099, 0, 0 }, { 0, 1, 0 }, 0.0 },
        { { 0.00001, 0, 0 }, { 0, 1, 0 }, Pi / 2 },
        { { 1, 0, 0 }, { -1, 0.001, 0 }, Pi },                         // cosine within 1e-5 of -1
        { { 1, 0, 0 }, { -1, 0.01, 0 }, Pi - std::atan (0.01) },        // 5e-5 away: not snapped
        { { 1, 0, 0 }, { 1, 0.001, 0 }, 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR (AngleBetween (c.a, c.b), c.want, Eps) << c.b.x << ", " << c.b.y << ", " << c.b.z;
}

TEST (PointsNear, IsStrictOnEachAxis)
{
    struct Case { API_Coord3D q; bool want; };
    // The tolerance spans a box, not a ball: the first point is about 0.017 away in a straight
    // line but within 0.01 on each axis.
    const Case cases[] = {
        { { 0.0099, -0.0099, 0.0099 }, true },
        { { 0.01, 0, 0 }, false },
        { { 0, -0.01, 0 }, false },
        { { 0, 0, 0.01 }, false },
        { { 0, 0, 0 }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ (PointsNear (API_Coord3D { 0, 0, 0 }, c.q, 0.01), c.want) << c.q.x << ", " << c.q.y << ", " << c.q.z;
    EXPECT_TRUE (PointsNear (API_Coord3D { 5, 5, 5 }, API_Coord3D { 5.0009, 5, 5 }, 0.001));
}

TEST (DihedralAngle, DependsOnTheEdgeRunningAlongTheNormalsCrossProduct)
{
    // Two planes meeting at a ridge along x; their normals' cross product is -x.
    const API_Coord3D na = { 0, -1, 1 }, nb = { 0, 1, 1 };
    // 1 - cos: 1.62e-4 and 1.90e-4, either side of DihedralTolerance (which
    // lets the edge lie up to about 1.07 degrees off the product's line).
    const double t = 0.018, u = 0.0195;
    struct Case { API_Coord3D p, q; double want; };
    // The normals are square to each other, so the two answers lie a quarter turn either side of
    // Pi. Only an edge p - q close to the cross product's direction gives the smaller one; an edge
    // along neither direction gets the larger.
    const Case cases[] = {
        { { 0, 0, 0 }, { 1, 0, 0 }, Pi / 2 },                                     // p - q along -x
        { { 1, 0, 0 }, { 0, 0, 0 }, 3 * Pi / 2 },                                 // against it
        { { 0, 0, 0 }, { 0, 1, 0 }, 3 * Pi / 2 },                                 // square to it
        { { 0, 0, 0 }, { std::cos (t), -std::sin (t), 0 }, Pi / 2 },              // 1.03 degrees off: along it
        { { 0, 0, 0 }, { std::cos (u), -std::sin (u), 0 }, 3 * Pi / 2 },          // 1.12 degrees off: along neither
    };
    for (const Case& c : cases)
        EXPECT_NEAR (DihedralAngle (na, nb, c.p, c.q), c.want, 1e-9) << c.q.x << ", " << c.q.y;
}

TEST (DihedralAngle, IsPiForParallelNormals)
{
    const API_Coord3D p = { 0, 0, 0 }, q = { 1, 0, 0 };
    EXPECT_DOUBLE_EQ (DihedralAngle (API_Coord3D { 0, 0, 1 }, API_Coord3D { 0, 0, 1 }, p, q), Pi);
    // The normals are really about 0.005 rad apart, and their cosine is 1.25e-5 below 1, too far
    // for AngleBetween to snap. The exact Pi therefore comes from the short cross product counting
    // as parallel.
    EXPECT_DOUBLE_EQ (DihedralAngle (API_Coord3D { 0, 0, 1 }, API_Coord3D { 0.005, 0, 1 }, p, q), Pi);   // cross 0.005
}

}   // namespace
