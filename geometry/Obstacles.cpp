/*
 * Holds the global wall and fill segment lists and the operations that append to a list's memory
 * handle or free it; lines stay until ClearSegments runs.
 */
#include "Obstacles.hpp"

#include <cstdint>

ObstacleLineList WallLines = {};
ObstacleLineList FillLines = {};

void ClearSegments (ObstacleLineList* list)
{
    if (list == nullptr)
        return;
    if (list->lines != nullptr)
        BMKillHandle (reinterpret_cast<GSHandle*> (&list->lines));
    list->lineCount = 0;
    list->lines = nullptr;
}

GSErrCode AddSegment (ObstacleLineList* list, const API_Coord& start, const API_Coord& end, double zLow, double zHigh)
{
    if (list == nullptr)
        return APIERR_BADPARS;
    // The memory manager sizes blocks in Int32 bytes.
    if (UInt64 (list->lineCount) + 1 > UInt64 (INT32_MAX) / sizeof (ObstacleLine))
        return APIERR_MEMFULL;
    UInt32 n = list->lineCount + 1;
    // Six doubles make 48 bytes, so a third line asks for a block of 144.
    Int32 size = Int32 (n * sizeof (ObstacleLine));
    GSHandle grown = list->lines == nullptr ? BMAllocateHandle (size, 0, 0)
                                            : BMReallocHandle (reinterpret_cast<GSHandle> (list->lines), size, 0, 0);
    // Handle and count change only once the block is there, so a failure keeps the old pair.
    if (grown == nullptr)
        return APIERR_MEMFULL;
    list->lines = reinterpret_cast<ObstacleLine**> (grown);
    (*list->lines)[n - 1] = ObstacleLine { start.x, start.y, end.x, end.y, zLow, zHigh };
    list->lineCount = n;
    return NoError;
}
