// Plan segments of the selected walls and fills, with their height range.
#ifndef OBSTACLES_HPP
#define OBSTACLES_HPP

#include "HostKit.hpp"

struct ObstacleLine {
    double startX, startY;
    double endX, endY;
    double zLow;        // a fill's range is unbounded: FillLowZ to FillHighZ
    double zHigh;
};

// lineCount records in the order they were added; an empty list has no handle.
struct ObstacleLineList {
    UInt32          lineCount;
    ObstacleLine**  lines;
};

constexpr double FillLowZ = -1e11;
constexpr double FillHighZ = 1e11;

extern ObstacleLineList WallLines;
extern ObstacleLineList FillLines;

// Releases the list's handle and empties it.
void ClearSegments (ObstacleLineList* list);
// Appends one line; APIERR_MEMFULL leaves the list as it was.
GSErrCode AddSegment (ObstacleLineList* list, const API_Coord& start, const API_Coord& end, double zLow, double zHigh);

#endif
