#pragma once

#include <cstdint>

// What every placed element of an interface screen has: its rectangle in
// screen units after placement, its ID and whether it is shown.
struct InterfaceElement
{
    void Hide() { shown = 0; }
    void Show() { shown = 1; }

    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::int32_t ID = 0;
    std::uint8_t shown = 1;
};
