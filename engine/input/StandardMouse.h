#pragma once

#include "input/Mouse.h"

// The system mouse, fed by the window's pointer events.
class StandardMouse : public Mouse
{
public:
    StandardMouse() = default;

    void Init() override;
};
