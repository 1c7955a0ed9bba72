#pragma once

#include "game/logic/NamedObject.h"

class DataElement;

// A named rectangle of the editor around some nodes.
class LogicGroup : public NamedObject
{
public:
    LogicGroup(float x1, float y1, float x2, float y2) : NamedObject("Group"), x1(x1), y1(y1), x2(x2), y2(y2) {}

    // The text form: the rectangle and the name as attributes of the
    // element.
    void WriteText(DataElement& element) const;
    void ReadText(const DataElement& element);

    float x1;
    float y1;
    float x2;
    float y2;
};
