/*
 * Searches the whole list without stopping early, so of overlapping lines the later entry wins.
 */
#include "game/app/DialogLine.h"

const DialogLine* FindShownLine(const DialogLines& lines, double milliseconds)
{
    const DialogLine* shown = nullptr;
    for (const DialogLine& line : lines)
    {
        if (line.start <= milliseconds && milliseconds < line.end)
            shown = &line;
    }
    return shown;
}
