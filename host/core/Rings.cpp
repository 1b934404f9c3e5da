// The checks of a project's rings. The plan-view tests (a ring's direction,
// spikes and crossings, openings outside their ring or overlapping) are
// Boost.Geometry's; the plane fitted to the outer ring, its pitch and the
// distances between corners and edges are worked out here.
#include "Rings.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <boost/geometry/geometries/ring.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

namespace Host {

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

using Plan = bg::model::d2::point_xy<double>;
using PlanRing = bg::model::ring<Plan, false, false>;       // counter-clockwise, open
using PlanArea = bg::model::polygon<Plan, false, false>;    // an outer ring alone
using PlanBox = bg::model::box<Plan>;

constexpr double Pi = 3.14159265358979323846;

struct P3 { double x, y, z; };

P3 Sub (P3 a, P3 b) { return P3 { a.x - b.x, a.y - b.y, a.z - b.z }; }
P3 Scaled (P3 a, double k) { return P3 { a.x * k, a.y * k, a.z * k }; }
P3 Cross (P3 a, P3 b) { return P3 { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
double Dot (P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length (P3 a) { return std::sqrt (Dot (a, a)); }

// A measure within a nanometre (or a billionth of a degree or square
// metre) of its limit is at the limit: corners written 0.05 m apart are
// 0.0499999999999998 m apart in doubles, and are as far apart as allowed.
constexpr double Slack = 1e-9;
bool Below (double measure, double limit) { return measure < limit - Slack; }
bool Beyond (double measure, double limit) { return measure > limit + Slack; }

// One ring of a plane or an outline (at z 0): its points as written, without
// the closing repeat.
typedef std::vector<P3> Ring;

// d to the given decimals, or to as many more as it takes to show it on
// its own side of the limit a refusal sets it against (0.0104 m against a
// limit of 0.01 m, not 0.010), so that the named measure is visibly beyond
// the limit it quotes.
std::string Number (double d, int decimals, double limit)
{
    char text[64];
    for (int k = decimals; k <= 20; ++k) {
        std::snprintf (text, sizeof text, "%.*f", k, d);
        double shown = std::strtod (text, nullptr);
        if ((shown < limit) == (d < limit) && (shown > limit) == (d > limit))
            break;
    }
    return text;
}

// A length or area, to a thousandth (or as far as it takes to show it on
// its side of the limit), without trailing zeros.
std::string Decimals (double d, double limit)
{
    if (d == 0.0)
        return "0";
    if (d < 0.001 && limit >= 0.001)
        return "less than 0.001";
    std::string s = Number (d, 3, limit);
    while (s.back () == '0')
        s.pop_back ();
    if (s.back () == '.')
        s.pop_back ();
    return s;
}

// The gap and the line angle as the refusals name them.
const std::string Gap = Decimals (RingMinGap, RingMinGap) + " m";
const std::string LineAngle = Decimals (RingLineDegrees, RingLineDegrees) + (RingLineDegrees == 1.0 ? " degree" : " degrees");

// A point of the plane for a refusal of ring 'own': "point 2", or "point 2
// of contours[0]" when it belongs to another ring.
std::string PointOf (size_t ring, size_t k, size_t own)
{
    return "point " + std::to_string (k) + (ring == own ? std::string () : " of contours[" + std::to_string (ring) + "]");
}

// Why the ring spans no area: its points all within the gap of one point
// or of one line (that through point 0 and the first point at least half
// as far from it as the farthest, so that an early point is named); empty
// when it spans one.
std::string Spread (const Ring& r)
{
    auto most = [&r] (const std::function<double (size_t)>& distance) {
        double m = 0.0;
        for (size_t k = 1; k < r.size (); ++k)
            m = std::max (m, distance (k));
        return m;
    };
    auto fromFirst = [&r] (size_t k) { return Length (Sub (r[k], r[0])); };
    double reach = most (fromFirst);
    if (Below (reach, RingMinGap))
        return "its points lie in one point (all within " + Gap + " of point 0)";
    size_t b = 1;
    while (fromFirst (b) < reach / 2.0)
        ++b;
    P3 line = Sub (r[b], r[0]);
    double length = Length (line);
    if (Below (most ([&] (size_t k) { return Length (Cross (Sub (r[k], r[0]), line)) / length; }), RingMinGap))
        return "its points lie on one line (all within " + Gap + " of the line through points 0 and " + std::to_string (b) + ")";
    return std::string ();
}

// A plane through a point, its unit normal turned upwards (z >= 0).
struct Plane {
    P3 at;
    P3 n;
};

// How far p lies above the plane, square to it.
double Above (const Plane& pl, P3 p)
{
    return Dot (Sub (p, pl.at), pl.n);
}

// The plane's height above the plan point (x, y); the plane must not be
// vertical.
double HeightAt (const Plane& pl, double x, double y)
{
    return pl.at.z - (pl.n.x * (x - pl.at.x) + pl.n.y * (y - pl.at.y)) / pl.n.z;
}

// The plane fitted to the points, each with its weight, by least squares
// square to the plane: through their centroid, square to the direction in
// which they spread least (the eigenvector of the smallest eigenvalue of
// their covariance, found by Jacobi rotations).
Plane Fitted (const Ring& r, const std::vector<double>& weight)
{
    P3 at { 0.0, 0.0, 0.0 };
    double total = 0.0;
    for (size_t k = 0; k < r.size (); ++k) {
        at = P3 { at.x + weight[k] * r[k].x, at.y + weight[k] * r[k].y, at.z + weight[k] * r[k].z };
        total += weight[k];
    }
    at = Scaled (at, 1.0 / total);
    double m[3][3] = {};
    for (size_t k = 0; k < r.size (); ++k) {
        P3 d = Sub (r[k], at);
        const double v[3] = { d.x, d.y, d.z };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] += weight[k] * v[i] * v[j];
    }
    // The eigenvectors gather in the columns of e while m becomes diagonal.
    double e[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    for (int sweep = 0; sweep < 50; ++sweep) {
        double off = std::fabs (m[0][1]) + std::fabs (m[0][2]) + std::fabs (m[1][2]);
        double diagonal = std::fabs (m[0][0]) + std::fabs (m[1][1]) + std::fabs (m[2][2]);
        if (!(off > 1e-30 * diagonal))
            break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (m[p][q] == 0.0)
                    continue;
                double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
                double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs (theta) + std::sqrt (theta * theta + 1.0));
                double c = 1.0 / std::sqrt (t * t + 1.0), s = t * c;
                // m = J' m J and e = e J, J the rotation by (c, s) in the p-q plane.
                for (int k = 0; k < 3; ++k) {
                    double kp = m[k][p], kq = m[k][q];
                    m[k][p] = c * kp - s * kq;
                    m[k][q] = s * kp + c * kq;
                }
                for (int k = 0; k < 3; ++k) {
                    double pk = m[p][k], qk = m[q][k];
                    m[p][k] = c * pk - s * qk;
                    m[q][k] = s * pk + c * qk;
                }
                for (int k = 0; k < 3; ++k) {
                    double kp = e[k][p], kq = e[k][q];
                    e[k][p] = c * kp - s * kq;
                    e[k][q] = s * kp + c * kq;
                }
            }
        }
    }
    int least = 0;
    for (int k = 1; k < 3; ++k)
        if (m[k][k] < m[least][least])
            least = k;
    P3 n { e[0][least], e[1][least], e[2][least] };
    n = Scaled (n, (n.z < 0.0 ? -1.0 : 1.0) / Length (n));
    return Plane { at, n };
}

// Whether one plane holds all the points within RingMaxOffPlane: the plane
// fitted to them by least squares, or, as that may leave a point just
// beyond where a plane nearer to the farthest points holds them all (one
// does for every plane written to the centimetre), one fitted again with
// each point weighted by how far it lay off the last (Lawson's iteration
// towards the plane whose farthest point is nearest), until a plane holds
// them or the rounds run out.
bool WithinOnePlane (const Ring& points)
{
    std::vector<double> weight (points.size (), 1.0);
    for (int round = 0; round < 100; ++round) {
        Plane plane = Fitted (points, weight);
        bool within = true;
        double total = 0.0;
        for (size_t k = 0; k < points.size (); ++k) {
            double off = std::fabs (Above (plane, points[k]));
            within = within && !Beyond (off, RingMaxOffPlane);
            weight[k] *= off;
            total += weight[k];
        }
        if (within)
            return true;
        if (!(total > 0.0))
            return false;
        for (double& w : weight)
            w /= total;
    }
    return false;
}

PlanRing PlanRingOf (const Ring& r, bool reversed)
{
    PlanRing ring;
    ring.push_back (Plan (r[0].x, r[0].y));
    for (size_t i = 1; i < r.size (); ++i) {
        const P3& p = r[reversed ? r.size () - i : i];
        ring.push_back (Plan (p.x, p.y));
    }
    return ring;
}

// Counter-clockwise seen from above (positive area); a ring of no area
// counts as such.
bool Counterclockwise (const Ring& r)
{
    return bg::area (PlanRingOf (r, false)) >= 0.0;
}

// The ring seen from above as a counter-clockwise area.
PlanArea AreaOf (const Ring& r)
{
    PlanArea a;
    a.outer () = PlanRingOf (r, !Counterclockwise (r));
    return a;
}

// Why the ring, seen from above, is no simple ring; empty when it is one.
std::string PlanFault (const Ring& r)
{
    bg::validity_failure_type failure = bg::no_failure;
    if (bg::is_valid (AreaOf (r).outer (), failure))
        return std::string ();
    switch (failure) {
        case bg::failure_spikes:
            return "doubles back on itself (a spike)";
        case bg::failure_self_intersections:
            return "crosses or touches itself";
        case bg::failure_few_points:
        case bg::failure_wrong_topological_dimension:
            return "has no area seen from above";
        default:
            return "is not a simple ring seen from above";
    }
}

PlanBox BoxOf (const Ring& r)
{
    PlanBox box (Plan (r[0].x, r[0].y), Plan (r[0].x, r[0].y));
    for (const P3& p : r)
        box = PlanBox (Plan (std::min (p.x, box.min_corner ().x ()), std::min (p.y, box.min_corner ().y ())),
                       Plan (std::max (p.x, box.max_corner ().x ()), std::max (p.y, box.max_corner ().y ())));
    return box;
}

// Where each opening lies against the outer ring and the openings before
// it, seen from above: the first that is not inside the outer ring and
// apart from the others, with the reason.
bool OpeningFault (const std::vector<Ring>& rings, RingFault* fault)
{
    std::vector<PlanArea> areas;
    for (const Ring& r : rings)
        areas.push_back (AreaOf (r));
    // Boxes of the openings, for the pairs worth comparing.
    bgi::rtree<std::pair<PlanBox, size_t>, bgi::quadratic<16>> boxes;
    for (size_t c = 1; c < rings.size (); ++c) {
        fault->ring = c;
        fault->point = -1;
        if (!bg::within (areas[c], areas[0])) {
            if (bg::disjoint (areas[c], areas[0]))
                fault->why = "lies outside the outer ring";
            else if (bg::covered_by (areas[0], areas[c]))
                fault->why = "holds the outer ring within it";
            else
                fault->why = "crosses the outer ring";
            return true;
        }
        PlanBox box = BoxOf (rings[c]);
        std::vector<std::pair<PlanBox, size_t>> near;
        boxes.query (bgi::intersects (box), std::back_inserter (near));
        std::sort (near.begin (), near.end (), [] (const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& candidate : near) {
            size_t d = candidate.second;
            if (bg::disjoint (areas[c], areas[d]))
                continue;
            std::string other = "contours[" + std::to_string (d) + "]";
            if (bg::covered_by (areas[c], areas[d]))
                fault->why = "lies within " + other;
            else if (bg::covered_by (areas[d], areas[c]))
                fault->why = "holds " + other + " within it";
            else
                fault->why = "overlaps " + other;
            return true;
        }
        boxes.insert (std::make_pair (box, c));
    }
    return false;
}

// A corner and an edge of the plane: which ring, which point or which edge
// (from point k to the next).
struct Corner {
    size_t ring, k;
};

double PlanDistance (P3 a, P3 b)
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

// Distance from p to the segment a-b, in plan.
double PlanToSegment (P3 p, P3 a, P3 b)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double l2 = dx * dx + dy * dy;
    double t = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    t = std::min (1.0, std::max (0.0, t));
    return std::hypot (p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double AngleBetween (P3 a, P3 b)
{
    double la = Length (a), lb = Length (b);
    if (la == 0.0 || lb == 0.0)
        return 0.0;
    double k = std::max (-1.0, std::min (1.0, Dot (a, b) / (la * lb)));
    return std::acos (k) * 180.0 / Pi;
}

bool Parallel (P3 a, P3 b)
{
    double angle = AngleBetween (a, b);
    return Below (angle, RingLineDegrees) || Beyond (angle, 180.0 - RingLineDegrees);
}

// The corners of all the rings against each other and against the edges:
// the first corner (in ring and point order) that lies within the gap of an
// earlier corner or of an edge it does not end, seen from above, or that the
// add-on would take as lying on an edge parallel to one of its own.
bool ClearanceFault (const std::vector<Ring>& rings, RingFault* fault)
{
    std::vector<Corner> corners;
    for (size_t c = 0; c < rings.size (); ++c)
        for (size_t k = 0; k < rings[c].size (); ++k)
            corners.push_back (Corner { c, k });
    auto point = [&rings] (const Corner& q) { return rings[q.ring][q.k]; };
    auto next = [&rings] (const Corner& q) { return rings[q.ring][(q.k + 1) % rings[q.ring].size ()]; };
    auto before = [&rings] (const Corner& q) { return rings[q.ring][(q.k + rings[q.ring].size () - 1) % rings[q.ring].size ()]; };
    auto boxAround = [] (P3 p, double r) { return PlanBox (Plan (p.x - r, p.y - r), Plan (p.x + r, p.y + r)); };

    // Corners near corners.
    bgi::rtree<std::pair<Plan, size_t>, bgi::quadratic<16>> points;
    for (size_t i = 0; i < corners.size (); ++i) {
        P3 p = point (corners[i]);
        std::vector<std::pair<Plan, size_t>> near;
        points.query (bgi::intersects (boxAround (p, RingMinGap)), std::back_inserter (near));
        std::sort (near.begin (), near.end (), [] (const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& n : near) {
            double d = PlanDistance (p, point (corners[n.second]));
            if (!Below (d, RingMinGap))
                continue;
            const Corner& q = corners[n.second];
            fault->ring = corners[i].ring;
            fault->point = -1;
            std::string them = q.ring == corners[i].ring
                                   ? "points " + std::to_string (q.k) + " and " + std::to_string (corners[i].k)
                                   : PointOf (corners[i].ring, corners[i].k, corners[i].ring) + " and " + PointOf (q.ring, q.k, corners[i].ring);
            fault->why = them + (d == 0.0 ? " coincide seen from above" : " are " + Decimals (d, RingMinGap) + " m apart seen from above") +
                         " (corners must be " + Gap + " apart)";
            return true;
        }
        points.insert (std::make_pair (Plan (p.x, p.y), i));
    }

    // Corners near edges, and on the line of a parallel edge. The box of an
    // edge from a to b reaches as far as either test does.
    bgi::rtree<std::pair<PlanBox, size_t>, bgi::quadratic<16>> edges;
    const double slope = std::tan (RingLineDegrees * Pi / 180.0);
    for (size_t e = 0; e < corners.size (); ++e) {
        P3 a = point (corners[e]), b = next (corners[e]);
        double reach = std::max (RingMinGap, slope * Length (Sub (b, a)) / 2.0);
        PlanBox box (Plan (std::min (a.x, b.x) - reach, std::min (a.y, b.y) - reach),
                     Plan (std::max (a.x, b.x) + reach, std::max (a.y, b.y) + reach));
        edges.insert (std::make_pair (box, e));
    }
    for (size_t i = 0; i < corners.size (); ++i) {
        const Corner& own = corners[i];
        P3 p = point (own);
        std::vector<std::pair<PlanBox, size_t>> near;
        edges.query (bgi::intersects (Plan (p.x, p.y)), std::back_inserter (near));
        std::sort (near.begin (), near.end (), [] (const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& n : near) {
            const Corner& edge = corners[n.second];
            size_t size = rings[edge.ring].size ();
            if (edge.ring == own.ring && (edge.k == own.k || (edge.k + 1) % size == own.k))
                continue;
            P3 a = point (edge), b = next (edge);
            std::string which = "the edge from point " + std::to_string (edge.k) + " to " + PointOf (edge.ring, (edge.k + 1) % size, own.ring);
            double d = PlanToSegment (p, a, b);
            fault->ring = own.ring;
            fault->point = -1;
            if (Below (d, RingMinGap)) {
                fault->why = "point " + std::to_string (own.k) + " is " + Decimals (d, RingMinGap) + " m from " + which +
                             " seen from above (a corner must be " + Gap + " from the edges it does not end)";
                return true;
            }
            // Within the angle of the edge's line, seen from both its ends,
            // and one of its own edges parallel to it.
            P3 along = Sub (b, a);
            bool onLine = Below (AngleBetween (Sub (p, a), along), RingLineDegrees) && Below (AngleBetween (Sub (p, b), Sub (a, b)), RingLineDegrees);
            if (onLine && (Parallel (Sub (next (own), p), along) || Parallel (Sub (p, before (own)), along))) {
                fault->why = "point " + std::to_string (own.k) + " lies within " + LineAngle + " of the line of " + which +
                             " seen from both its ends, and an edge of its own runs along it (the add-on would take the corner as lying on that edge)";
                return true;
            }
        }
    }
    return false;
}

Ring RingOf (const std::vector<API_Coord3D>& points)
{
    Ring r;
    for (size_t k = 0; k < RingPoints (points); ++k)
        r.push_back (P3 { points[k].x, points[k].y, points[k].z });
    return r;
}

// Turns a ring the other way round, as its list read backwards: a ring
// closed by a repeat of its first point keeps that point first and last.
void TurnRound (std::vector<API_Coord3D>* ring)
{
    std::reverse (ring->begin (), ring->end ());
}

// The add-on's test of points it takes as one.
bool Near (double a, double b)
{
    return std::fabs (a - b) < RingPointTolerance;
}

}   // namespace

std::size_t RingPoints (const std::vector<API_Coord3D>& ring)
{
    size_t n = ring.size ();
    bool closed = n > 3 && Near (ring.front ().x, ring.back ().x) && Near (ring.front ().y, ring.back ().y) &&
                  Near (ring.front ().z, ring.back ().z);
    return closed ? n - 1 : n;
}

std::size_t RingPoints (const std::vector<API_Coord>& ring)
{
    size_t n = ring.size ();
    bool closed = n > 3 && Near (ring.front ().x, ring.back ().x) && Near (ring.front ().y, ring.back ().y);
    return closed ? n - 1 : n;
}

bool TakeRoofPlane (std::vector<std::vector<API_Coord3D>>* contours, RingFault* fault)
{
    *fault = RingFault ();
    // Whether a ring closes on a repeat of its first point is read from it
    // as written, before its points move.
    std::vector<Ring> rings;
    std::vector<bool> closed;
    for (const auto& c : *contours) {
        rings.push_back (RingOf (c));
        closed.push_back (RingPoints (c) < c.size ());
    }
    if (rings.empty ())
        return true;
    auto refuse = [fault] (size_t ring, long point, const std::string& why) {
        fault->ring = ring;
        fault->point = point;
        fault->why = why;
        return false;
    };

    // Each ring spans an area in 3D.
    for (size_t i = 0; i < rings.size (); ++i) {
        std::string why = Spread (rings[i]);
        if (!why.empty ())
            return refuse (i, -1, why);
    }

    // The plane fitted to the outer ring's points is no steeper than a roof
    // plane can be.
    const Ring& outer = rings[0];
    Plane plane = Fitted (outer, std::vector<double> (outer.size (), 1.0));
    double pitch = std::atan2 (std::hypot (plane.n.x, plane.n.y), plane.n.z) * 180.0 / Pi;
    if (!(pitch <= RingMaxPitchDegrees + Slack))
        return refuse (0, -1, plane.n.z <= 0.0 || pitch >= 90.0 - 1e-9
                                  ? "is vertical: no area seen from above"
                                  : "is " + Number (pitch, 2, RingMaxPitchDegrees) + " degrees steep: a roof plane may be at most " +
                                        Number (RingMaxPitchDegrees, 0, RingMaxPitchDegrees) + " degrees steep, to have area seen from above");

    // One plane holds the points of all the rings: that plane, or else one
    // fitted to them all. When none does, the point farthest from the outer
    // ring's plane (the first of those as far, to a nanometre) is named
    // with its distance, beyond the limit as no plane keeps every point
    // within it.
    Ring points;
    for (const Ring& r : rings)
        points.insert (points.end (), r.begin (), r.end ());
    double farthest = 0.0;
    for (const P3& p : points)
        farthest = std::max (farthest, std::fabs (Above (plane, p)));
    if (Beyond (farthest, RingMaxOffPlane) && !WithinOnePlane (points)) {
        for (size_t i = 0; i < rings.size (); ++i) {
            for (size_t k = 0; k < rings[i].size (); ++k) {
                double off = Above (plane, rings[i][k]);
                if (std::fabs (off) < farthest - 1e-9)
                    continue;
                return refuse (i, long (k), Decimals (std::fabs (off), RingMaxOffPlane) + " m " + (off > 0 ? "above" : "below") +
                                                " the plane fitted to the outer ring (a roof plane's points must lie within " +
                                                Decimals (RingMaxOffPlane, RingMaxOffPlane) + " m of one plane, measured square to it)");
            }
        }
    }

    // The host cuts an opening through its roof plane where it lies in
    // plan: each opening's point keeps its plan position, and its height
    // goes onto the outer ring's plane (a point on it to a nanometre keeps
    // its height as written). The outer ring stays as written: its corners
    // are those its neighbours share.
    for (size_t i = 1; i < rings.size (); ++i)
        for (P3& p : rings[i])
            if (std::fabs (Above (plane, p)) > 1e-9)
                p.z = HeightAt (plane, p.x, p.y);

    // Seen from above: simple rings, the openings inside the outer ring and
    // apart, and the corners apart.
    for (size_t i = 0; i < rings.size (); ++i) {
        std::string why = PlanFault (rings[i]);
        if (!why.empty ())
            return refuse (i, -1, why);
    }
    if (OpeningFault (rings, fault) || ClearanceFault (rings, fault))
        return false;

    // A corner of the outer ring the add-on can take the slope from.
    double most = 0.0;
    for (size_t k = 1; k < outer.size (); ++k)
        most = std::max (most, Length (Cross (Sub (outer[k], outer[k - 1]), Sub (outer[(k + 1) % outer.size ()], outer[k]))) / 2.0);
    if (Below (most, RingMinCornerArea))
        return refuse (0, -1, "is too small or too flat for the add-on to take its slope from: no corner after its first spans a triangle of " +
                                  Decimals (RingMinCornerArea, RingMinCornerArea) + " square metres with its two neighbours (the largest spans " +
                                  Decimals (most, RingMinCornerArea) + ")");

    // The openings' heights on the plane; a ring written closed repeats its
    // first point exactly, as the host does; then the host's direction: the
    // outer ring counter-clockwise, the openings clockwise.
    for (size_t i = 0; i < rings.size (); ++i) {
        std::vector<API_Coord3D>& ring = (*contours)[i];
        for (size_t k = 0; k < rings[i].size (); ++k)
            ring[k] = API_Coord3D { rings[i][k].x, rings[i][k].y, rings[i][k].z };
        if (closed[i])
            ring.back () = ring.front ();
        if (Counterclockwise (rings[i]) != (i == 0))
            TurnRound (&ring);
    }
    return true;
}

bool TakeOutline (std::vector<API_Coord>* outline, RingFault* fault)
{
    *fault = RingFault ();
    Ring r;
    for (size_t k = 0; k < RingPoints (*outline); ++k)
        r.push_back (P3 { (*outline)[k].x, (*outline)[k].y, 0.0 });
    if (r.empty ())
        return true;
    fault->why = Spread (r);
    if (fault->why.empty ())
        fault->why = PlanFault (r);
    if (!fault->why.empty () || ClearanceFault (std::vector<Ring> { r }, fault))
        return false;
    // Closed on its first point exactly, as the host's plan polygons are.
    if (RingPoints (*outline) < outline->size ())
        outline->back () = outline->front ();
    else
        outline->push_back (outline->front ());
    return true;
}

}   // namespace Host
