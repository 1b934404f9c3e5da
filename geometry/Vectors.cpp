/*
 * Classifies how plan segments lie to each other and derives planes, normals and angles from 3D
 * vectors. The segment relation combines point equality, direction and a detour test. The 3D part
 * leans on Normalize, whose exact zero vector tells its callers that there is no direction. No
 * state is kept here, but PlaneFromPoints reuses the upNormal already in the caller's record.
 */
#include "Vectors.hpp"

#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double TwoPi = 6.283185307179586;

double PlanDistance (const API_Coord& a, const API_Coord& b)
{
    return std::hypot (b.x - a.x, b.y - a.y);
}

bool On (const API_Coord& a, const API_Coord& b, const API_Coord& c)
{
    return PlanPointOnSegment (a, b, c) != 0;
}

// Dividing by z turns a downward normal over and leaves z at 1 rather than unit length: (0, 0.6,
// -0.8) becomes (0, -0.75, 1). Callers must rule out a z near 0 first.
void MakeUpNormal (API_Coord3D* up, const API_Coord3D& n)
{
    *up = API_Coord3D { n.x / n.z, n.y / n.z, 1.0 };
}

}   // namespace

bool PlanEqual (const API_Coord& a, const API_Coord& b)
{
    return std::fabs (a.x - b.x) < PlanTolerance && std::fabs (a.y - b.y) < PlanTolerance;
}

double VecLength (const API_Coord3D& a)
{
    return std::sqrt (a.x * a.x + a.y * a.y + a.z * a.z);
}

Int32 AnglesEqual (double a, double b)
{
    return std::fabs (a - b) <= PlanTolerance ? 1 : 0;
}

double PlanDirection (const API_Coord& p, const API_Coord& q)
{
    double dx = q.x - p.x, dy = q.y - p.y;
    if (std::fabs (dx) < PlanTolerance && std::fabs (dy) < PlanTolerance)
        return 0.0;
    double a = std::atan2 (dy, dx);
    if (a < 0.0)
        a += TwoPi;
    // A tiny negative angle rounds up to 2pi itself, which lies outside the range.
    return a < TwoPi ? a : 0.0;
}

Int32 PlanPointOnSegment (const API_Coord& a, const API_Coord& b, const API_Coord& c)
{
    // The sideways allowance grows with length: 0.007 off the middle of a segment 10 long adds
    // 0.0000098 and passes, 0.008 adds 0.0000128 and fails.
    double ab = PlanDistance (a, b), bc = PlanDistance (b, c), ac = PlanDistance (a, c);
    return std::fabs ((bc + ab) - ac) < OnSegmentTolerance ? 1 : 0;
}

PlanRelation PlanSegmentRelation (const API_Coord& s1, const API_Coord& e1, const API_Coord& s2, const API_Coord& e2)
{
    if (PlanEqual (s1, s2) && PlanEqual (e1, e2))
        return 1;
    if (PlanEqual (s1, e2) && PlanEqual (e1, s2))
        return 2;
    double angA = PlanDirection (s1, e1), angB = PlanDirection (s2, e2);
    // Directions just either side of 0 differ by almost 2pi here, so callers must keep segments
    // away from that seam.
    if (std::fabs (angA - angB) < PlanTolerance) {
        // Containment is tested before overlap because a shared end can satisfy both: with A from
        // 0 to 4 and B from 2 to 4 on one line, the test for 7 would hold too.
        if (On (s1, s2, e1) && On (s1, e2, e1))
            return 3;
        if (On (s2, s1, e2) && On (s2, e1, e2))
            return 5;
        if (On (s1, s2, e1) && On (s2, e1, e2) && !PlanEqual (e1, s2))
            return 7;
        if (On (s2, s1, e2) && On (s1, e2, e1) && !PlanEqual (s1, e2))
            return 8;
        return 0;
    }
    if (On (s1, s2, e1) && On (s1, e2, e1))
        return 4;
    if (On (s2, s1, e2) && On (s2, e1, e2))
        return 6;
    if (On (s1, e2, e1) && On (e2, e1, s2) && !PlanEqual (e1, e2))
        return 9;
    if (On (e2, s1, s2) && On (s1, s2, e1) && !PlanEqual (s1, s2))
        return 10;
    return 0;
}

void Normalize (API_Coord3D* v)
{
    double l = VecLength (*v);
    if (l < ZeroVectorLength)
        *v = API_Coord3D { 0.0, 0.0, 0.0 };
    else
        *v = VecScale (*v, 1.0 / l);
}

void PlaneFromPointNormal (Plane3D* plane, const API_Coord3D& p, const API_Coord3D& n)
{
    *plane = Plane3D {};
    plane->origin = p;
    plane->normal = n;
    if (std::fabs (n.z) >= OnSegmentTolerance)
        MakeUpNormal (&plane->upNormal, n);
}

bool PlaneFromPoints (Plane3D* plane, const API_Coord3D& p1, const API_Coord3D& p2, const API_Coord3D& p3)
{
    // The cross product is twice the triangle's area long, so an area below 0.005 gives a zero
    // normal, no new upNormal and a false result.
    plane->normal = VecCross (VecSub (p1, p2), VecSub (p1, p3));
    Normalize (&plane->normal);
    plane->origin = p1;
    // A vertical triple keeps the upward normal of the triple before it.
    if (std::fabs (plane->normal.z) >= OnSegmentTolerance)
        MakeUpNormal (&plane->upNormal, plane->normal);
    Normalize (&plane->upNormal);
    return VecLength (plane->normal) >= OnSegmentTolerance;
}

double AngleBetween (const API_Coord3D& a, const API_Coord3D& b)
{
    double la = VecLength (a), lb = VecLength (b);
    if (la < OnSegmentTolerance || lb < OnSegmentTolerance)
        return 0.0;
    double k = VecDot (a, b) / (la * lb);
    // Snapping also catches a cosine that rounding has pushed just past 1, for which acos would
    // return NaN.
    if (std::fabs (k + 1.0) < OnSegmentTolerance)
        k = -1.0;
    else if (std::fabs (k - 1.0) < OnSegmentTolerance)
        k = 1.0;
    return std::acos (k);
}

bool PointsNear (const API_Coord3D& p, const API_Coord3D& q, double tol)
{
    return std::fabs (p.x - q.x) < tol && std::fabs (p.y - q.y) < tol && std::fabs (p.z - q.z) < tol;
}

double DihedralAngle (const API_Coord3D& na, const API_Coord3D& nb, const API_Coord3D& p, const API_Coord3D& q)
{
    API_Coord3D e = VecSub (p, q);
    Normalize (&e);
    API_Coord3D c = VecCross (na, nb);
    Normalize (&c);
    if (c.x == 0.0 && c.y == 0.0 && c.z == 0.0)
        return Pi;
    double t = VecDot (c, e);
    double angle = AngleBetween (na, nb);
    // e points from q to p, so -1 means the cross product runs from p to q. For an edge towards +y
    // with na along (-1, 0, 1) and nb along (1, 0, 1), t is -1 and the result is pi/2 + pi.
    if (std::fabs (t + 1.0) < DihedralTolerance)
        return angle + Pi;
    if (std::fabs (t - 1.0) < DihedralTolerance)
        return angle;
    return TwoPi - angle;
}
