/*
 * Decides how two 3D segments relate: whether they cross at a point, or run parallel and share a
 * stretch. IntersectSegments rejects parallel lines and CompareSegments rejects those that are
 * not, so the two complement each other. CompareSegments sorts the parallel case by asking
 * PointOnSegment about both ends of s, which makes the order of its arguments matter. Nothing is
 * kept between calls.
 */
#include "Segments.hpp"

#include "Vectors.hpp"

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double DegreesPerRadian = 57.29577951308232;

bool Degenerate (const API_Coord3D& d)
{
    return std::fabs (d.x) < CrossingTolerance && std::fabs (d.y) < CrossingTolerance && std::fabs (d.z) < CrossingTolerance;
}

bool IsEnd (const API_Coord3D& p, const Segment3D& t)
{
    return PointsNear (p, t.start, SegmentPointTolerance) || PointsNear (p, t.end, SegmentPointTolerance);
}

void SetPoints (InsPoint* out, Int32 relType, Int16 count, const API_Coord3D& a, const API_Coord3D& b)
{
    out->relType = relType;
    out->insPointn = count;
    out->pointA = a;
    out->pointB = b;
}

}   // namespace

bool IntersectSegments (const Segment3D& s, const Segment3D& t, API_Coord3D* out)
{
    // Finds the closest points pa and pb of the two infinite lines, mua and mub being their
    // positions along s and t. For s from (0,0,0) to (2,0,0) and t from (1,-1,0) to (1,1,0), denom
    // is 16, both parameters are 0.5 and pa is (1,0,0).
    API_Coord3D p43 = VecSub (t.end, t.start);
    if (Degenerate (p43))
        return false;
    API_Coord3D p21 = VecSub (s.end, s.start);
    if (Degenerate (p21))
        return false;
    API_Coord3D p13 = VecSub (s.start, t.start);
    double d1343 = VecDot (p13, p43), d4321 = VecDot (p43, p21), d1321 = VecDot (p13, p21);
    double d4343 = VecDot (p43, p43), d2121 = VecDot (p21, p21);
    double denom = d2121 * d4343 - d4321 * d4321;
    // Parallel lines bring denom to zero, and the division below would have no usable result.
    if (std::fabs (denom) < CrossingTolerance)
        return false;
    double mua = (d1343 * d4321 - d1321 * d4343) / denom;
    double mub = (d1343 + mua * d4321) / d4343;
    API_Coord3D pa = VecAdd (s.start, VecScale (p21, mua));
    API_Coord3D pb = VecAdd (t.start, VecScale (p43, mub));
    bool crossing = VecLength (VecSub (pa, pb)) < CrossingTolerance && CrossingParamMin < mua && mua < CrossingParamMax &&
                    CrossingParamMin < mub && mub < CrossingParamMax;
    if (crossing && out != nullptr)
        *out = pa;
    return crossing;
}

// Writes through out unchecked, so it must not be null; on false it is left untouched. A t lying
// strictly inside s gives false, since neither end of s is then on t.
bool CompareSegments (const Segment3D& s, const Segment3D& t, InsPoint* out)
{
    double alpha = AngleBetween (UnitVector (VecSub (s.start, s.end)), UnitVector (VecSub (t.start, t.end))) * DegreesPerRadian;
    bool sameWay = std::fabs (alpha) < ParallelDegrees;
    if (!sameWay && !(std::fabs (alpha - 180.0) < ParallelDegrees))
        return false;
    const API_Coord3D none = {};
    if (SegmentsEqualReversed (s, t, SegmentPointTolerance)) {
        SetPoints (out, SegRel_EqualReversed, 0, none, none);
        return true;
    }
    if (SegmentsEqual (s, t, SegmentPointTolerance)) {
        SetPoints (out, SegRel_Equal, 0, none, none);
        return true;
    }
    bool startOn = PointOnSegment (s.start, t), endOn = PointOnSegment (s.end, t);
    if (!startOn && !endOn)
        return false;
    if (!startOn) {
        // Segments that merely touch end to end do not count as overlapping.
        if (IsEnd (s.end, t))
            return false;
        SetPoints (out, SegRel_EndInside, 1, s.end, none);
        return true;
    }
    if (!endOn) {
        if (IsEnd (s.start, t))
            return false;
        SetPoints (out, SegRel_EndInside, 1, s.start, none);
        return true;
    }
    // Both ends at ends of t without being equal: one of the two is too short
    // to carry a point that is not already an end of t.
    if (IsEnd (s.start, t) && IsEnd (s.end, t))
        return false;
    // Two inside points are stored in t's direction: with t from 0 to 10 and s from 7 to 3, pointA
    // is 3 and pointB 7.
    if (IsEnd (s.start, t))
        SetPoints (out, SegRel_EndInside, 1, s.end, none);
    else if (IsEnd (s.end, t))
        SetPoints (out, SegRel_EndInside, 1, s.start, none);
    else if (sameWay)
        SetPoints (out, SegRel_Inside, 2, s.start, s.end);
    else
        SetPoints (out, SegRel_Inside, 2, s.end, s.start);
    return true;
}

bool PointOnSegment (const API_Coord3D& p, const Segment3D& t)
{
    if (IsEnd (p, t))
        return true;
    // Between the ends, the directions from them to p are opposite, so one angle is near Pi and
    // the other near 0. Beyond an end both angles agree and the test fails.
    API_Coord3D along = VecSub (t.start, t.end);
    double m = AngleBetween (VecSub (p, t.start), along);
    double o = AngleBetween (VecSub (p, t.end), along);
    return (std::fabs (m - Pi) < BetweenEndsRadians && std::fabs (o) < BetweenEndsRadians) ||
           (std::fabs (m) < BetweenEndsRadians && std::fabs (o - Pi) < BetweenEndsRadians);
}

bool SegmentsEqual (const Segment3D& s, const Segment3D& t, double tol)
{
    return PointsNear (s.start, t.start, tol) && PointsNear (s.end, t.end, tol);
}

bool SegmentsEqualReversed (const Segment3D& s, const Segment3D& t, double tol)
{
    return PointsNear (s.start, t.end, tol) && PointsNear (s.end, t.start, tol);
}
