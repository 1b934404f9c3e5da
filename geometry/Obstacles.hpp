// Plan segments of the selected walls and fills, with their height range.
#ifndef OBSTACLES_HPP
#define OBSTACLES_HPP

#include "HostKit.hpp"

struct ObstacleLine {
    double x1, y1, x2, y2;
    double zLow, zHigh;
};

struct ObstacleLineList {
    UInt32          lineCount;
    ObstacleLine**  lines;
};

extern ObstacleLineList WallLines;
extern ObstacleLineList FillLines;

// Releases the list's handle and empties it.
void FreeObstacleLines (ObstacleLineList* list);

#endif
