#include "Obstacles.hpp"

ObstacleLineList WallLines = {};
ObstacleLineList FillLines = {};

void FreeObstacleLines (ObstacleLineList* list)
{
    if (list->lines != nullptr)
        BMKillHandle (reinterpret_cast<GSHandle*> (&list->lines));
    list->lineCount = 0;
    list->lines = nullptr;
}
