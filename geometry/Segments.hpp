// Segment tests of the polygon topology: crossings, parallel relations and
// the points one segment asks to be inserted into another.
#ifndef SEGMENTS_HPP
#define SEGMENTS_HPP

#include "APIdefs.hpp"

struct Segment3D {
    API_Coord3D start;
    API_Coord3D end;
};

// Relation of a source segment S to a target segment T; the points to insert
// go into T. The value 1 is not used.
enum SegmentRelation : Int32 {
    SegRel_None          = 0,
    SegRel_EqualReversed = 2,   // S's start is T's end and S's end T's start
    SegRel_Equal         = 3,
    SegRel_Inside        = 4,   // both ends of S inside T: two points
    SegRel_EndInside     = 5,   // one end of S inside T: one point
    SegRel_Crossing      = 6,   // set by the callers of IntersectSegments
    SegRel_FoundTwice    = 7    // set by the edge flagging only
};

// One segment comparison, and the record of one node insertion.
struct InsPoint {
    Int32       relType;        // SegmentRelation
    Int16       insPointn;      // points to insert into the target: 0, 1 or 2
    Int32       srcPoly;        // polygon of the source edge
    Int32       actPoly;        // polygon of the target edge
    Int32       actVert;        // start record of the target edge; the points go in after it
    API_Coord3D pointA;
    API_Coord3D pointB;         // with insPointn 2 only, inserted after pointA
};

// Points agree when each coordinate differs by less than this.
constexpr double SegmentPointTolerance = 0.01;
// 0.01 degree: parallel segments, and a point between a segment's ends.
// Both compare angles from AngleBetween, which gives exactly 0 or pi within
// about 0.26 degree and at least that much otherwise, so in effect they take
// directions within about 0.26 degree.
constexpr double ParallelDegrees = 0.01;
constexpr double BetweenEndsRadians = 0.00017453292519943296;
// Crossings: shortest usable segment (per coordinate), smallest determinant
// of non-parallel lines, and the gap allowed between the lines.
constexpr double CrossingTolerance = 0.01;
// Crossing parameters must lie strictly inside this range on both segments.
constexpr double CrossingParamMin = 0.01;
constexpr double CrossingParamMax = 0.99;

// True when s and t cross at a point inside both; that point of s goes to
// out (when given). Segments that only touch near an end never cross.
bool IntersectSegments (const Segment3D& s, const Segment3D& t, API_Coord3D* out);
// True when a relation 2 to 5 holds; fills out's relType, insPointn, pointA
// and pointB only, and leaves out untouched when it returns false.
bool CompareSegments (const Segment3D& s, const Segment3D& t, InsPoint* out);
// p equals an end of t or lies between its ends.
bool PointOnSegment (const API_Coord3D& p, const Segment3D& t);
bool SegmentsEqual (const Segment3D& s, const Segment3D& t, double tol);
bool SegmentsEqualReversed (const Segment3D& s, const Segment3D& t, double tol);

#endif
