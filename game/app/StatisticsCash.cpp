/*
 * Formats cash as dollar text, padding the last three digits: 1005 gives "$1 005".
 */
#include "game/app/StatisticsCash.h"

#include <cstdio>

String FormatStatisticsCash(std::int32_t cash)
{
    char text[32];
    if (cash < 1000)
        std::snprintf(text, sizeof(text), "$%d", cash);
    else
        std::snprintf(text, sizeof(text), "$%d %03d", cash / 1000, cash % 1000);
    return String(text);
}
