// The rings a project gives, as the host could hold them: a roof plane's
// contours (its outer ring, then its openings, in 3D) and a wall's or fill's
// plan outline. The add-on reads a roof plane accepted here with one edge
// per side of its rings and finite values: its corners stay well apart from
// each other and from the edges, beyond the add-on's own tolerances for
// points it takes as one (a hundredth of a metre per coordinate) or as
// lying on an edge, and its plane has a slope the add-on can find.
#ifndef RINGS_HPP
#define RINGS_HPP

#include "APIdefs.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace Host {

// Each limit below but the point tolerance is met with a nanometre's slack
// (a billionth of a degree or square metre) for floating-point noise, so
// that a measure written at the limit is at it.

// Seen from above, no two corners of a plane or outline are closer than
// this, nor a corner to an edge it does not end: five times the add-on's
// point tolerance.
constexpr double RingMinGap = 0.05;
// A corner that lies between the ends of an edge parallel to one of its own
// edges (within this angle), and within this angle of that edge's line seen
// from both its ends, would be taken by the add-on (within about 0.26
// degree) as lying on it.
constexpr double RingLineDegrees = 0.5;
// A roof plane's points, of all its rings, lie within this distance, in
// metres and square to it, of one plane: the plane fitted to its outer
// ring's points, or else one fitted to them all. The limit is the front
// end's own: 0.01 m like the add-on's point tolerance, but measured square
// to the plane where that one is per coordinate. It lies beyond what
// coordinates written to the centimetre stray from their plane (0.005 m
// per coordinate, at most 0.0087 m square to it).
constexpr double RingMaxOffPlane = 0.01;
// Points closer than this to each other in every coordinate are one to the
// add-on: a ring's last point this near its first is its closing repeat.
constexpr double RingPointTolerance = 0.01;
// The add-on takes a plane's slope from the first corner of its outer ring,
// after the ring's first, that spans with its two neighbours a triangle of
// at least 0.005 square metres; one corner must span this much.
constexpr double RingMinCornerArea = 0.01;
// A roof plane steeper than this has too little area seen from above.
constexpr double RingMaxPitchDegrees = 89.0;

// Why a ring cannot be held: which ring of the plane (0 for an outline), the
// point that causes it as written (or -1: the ring as a whole), and why.
struct RingFault {
    std::size_t ring = 0;
    long        point = -1;
    std::string why;
};

// The points of a ring without its closing repeat of the first point: a
// last point closer than RingPointTolerance to the first in every
// coordinate, after at least three points.
std::size_t RingPoints (const std::vector<API_Coord3D>& ring);
std::size_t RingPoints (const std::vector<API_Coord>& ring);

// Checks a roof plane's contours, each of at least three points besides a
// closing repeat, puts the openings' heights onto the outer ring's plane
// with their plan kept as written (the host cuts an opening through its
// roof plane where it lies in plan), and brings the rings to the direction
// the host keeps them in: the outer ring counter-clockwise seen from above,
// the openings clockwise. A ring written with a closing repeat repeats its
// first point exactly, however far its heights moved. A ring the other way
// round is reversed as a list (a closed ring keeps its first point first
// and last), so the list written backwards reads as written forwards. False
// with the fault when the plane cannot be held; the contours are then left
// as they were.
bool TakeRoofPlane (std::vector<std::vector<API_Coord3D>>* contours, RingFault* fault);

// Checks a wall's or fill's outline the same way, in plan, and closes it as
// the host's plan polygons are: its first point repeated exactly at the end
// (a closing repeat nearer than the tolerance made exact, an open outline
// given one), so that an outline written open or closed reads alike. Either
// direction is kept. False with the fault, the outline left as it was, when
// it cannot be held.
bool TakeOutline (std::vector<API_Coord>* outline, RingFault* fault);

}   // namespace Host

#endif
