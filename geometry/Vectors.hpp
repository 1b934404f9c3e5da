// Plan (x, y) and 3D vector helpers shared by the roof geometry. Angles are
// in radians; every tolerance is strict unless the function says otherwise.
#ifndef VECTORS_HPP
#define VECTORS_HPP

#include "APIdefs.hpp"

// Relation of plan segment A (s1 to e1) to plan segment B (s2 to e2):
//  0 none               1 identical            2 reversed
//  3 same way, B in A   4 other way, B in A    5 same way, A in B
//  6 other way, A in B  7 same way, A first    8 same way, B first
//  9 other way, the ends overlap              10 other way, the starts overlap
typedef Int32 PlanRelation;

struct Plane3D {
    API_Coord3D origin;
    API_Coord3D normal;
    API_Coord3D upNormal;      // the normal turned to point upwards
};

// Angles, plan points and directions agree within this (at most, for angles).
constexpr double PlanTolerance = 0.001;
// The detour a point on a segment may add, the shortest vector that has an
// angle, and the least height of a normal that can be turned upwards. It also
// snaps AngleBetween's cosine to +-1, which acts at about 0.26 degree.
constexpr double OnSegmentTolerance = 1e-5;
// Vectors shorter than this have no direction. For two unit normals a cross
// product this short means they lie within about 0.57 degree of parallel
// (the same or the opposite way).
constexpr double ZeroVectorLength = 0.01;
// The orientation test of the dihedral angle. It is compared with t - 1 and
// t + 1, where t is the cosine between the edge and the normals' cross
// product, so it takes an edge within about 1.07 degrees of that product's
// line (the value is 0.01 degree in radians, but is not used as an angle).
constexpr double DihedralTolerance = 0.00017453292519943296;

// Plan points that agree within PlanTolerance.
bool PlanEqual (const API_Coord& a, const API_Coord& b);
// 1 when a and b differ by at most PlanTolerance (no wrap-around), else 0.
Int32 AnglesEqual (double a, double b);
// Direction of p to q in [0, 2pi); 0 when the points agree within PlanTolerance.
double PlanDirection (const API_Coord& p, const API_Coord& q);
// 1 when b lies on the segment a-c (its detour below OnSegmentTolerance).
Int32 PlanPointOnSegment (const API_Coord& a, const API_Coord& b, const API_Coord& c);
PlanRelation PlanSegmentRelation (const API_Coord& s1, const API_Coord& e1, const API_Coord& s2, const API_Coord& e2);

// v at unit length; the zero vector when v is shorter than ZeroVectorLength.
void Normalize (API_Coord3D* v);
inline API_Coord3D UnitVector (API_Coord3D v) { Normalize (&v); return v; }
void PlaneFromPointNormal (Plane3D* plane, const API_Coord3D& p, const API_Coord3D& n);
// Keeps the record's upNormal when the points give a vertical plane; false
// when they give no normal.
bool PlaneFromPoints (Plane3D* plane, const API_Coord3D& p1, const API_Coord3D& p2, const API_Coord3D& p3);
// In [0, pi]; exactly 0 or pi for vectors within about 0.26 degree of that
// (the cosine within OnSegmentTolerance of +-1), and 0 when either vector is
// shorter than OnSegmentTolerance.
double AngleBetween (const API_Coord3D& a, const API_Coord3D& b);
bool PointsNear (const API_Coord3D& p, const API_Coord3D& q, double tol);
// Angle across the edge p (start) to q (end) between the own polygon (upward
// normal na) and its neighbour (upward normal nb). From the angle a between
// the normals: pi + a where na x nb runs from p to q (convex), a where it
// runs from q to p (concave, so near 0 for a nearly flat fold), 2pi - a
// otherwise, the direction within about 1.07 degrees; pi for normals within
// about 0.57 degree of parallel.
double DihedralAngle (const API_Coord3D& na, const API_Coord3D& nb, const API_Coord3D& p, const API_Coord3D& q);

// Small vector arithmetic.
inline API_Coord3D VecSub (const API_Coord3D& a, const API_Coord3D& b) { return API_Coord3D { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline API_Coord3D VecAdd (const API_Coord3D& a, const API_Coord3D& b) { return API_Coord3D { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline API_Coord3D VecScale (const API_Coord3D& a, double f) { return API_Coord3D { a.x * f, a.y * f, a.z * f }; }
inline double VecDot (const API_Coord3D& a, const API_Coord3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline API_Coord3D VecCross (const API_Coord3D& a, const API_Coord3D& b)
{
    return API_Coord3D { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}
double VecLength (const API_Coord3D& a);
inline API_Coord PlanOf (const API_Coord3D& a) { return API_Coord { a.x, a.y }; }

#endif
