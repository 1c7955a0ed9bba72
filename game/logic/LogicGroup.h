#pragma once

#include "game/logic/NamedObject.h"

// A named rectangle of the editor around some nodes.
class LogicGroup : public NamedObject
{
public:
    LogicGroup(float x1, float y1, float x2, float y2) : NamedObject("Group"), x1(x1), y1(y1), x2(x2), y2(y2) {}

    float x1;
    float y1;
    float x2;
    float y2;
};
