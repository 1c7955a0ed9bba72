#pragma once

#include "game/interface/InterfaceElement.h"

#include "core/Vector4.h"

#include <cstdint>

class ElementAttributes;
struct InterfacePlacement;

// A framed or textured rectangle of an interface screen.
class InterfaceWindow : public InterfaceElement
{
public:
    // Fields and placement from a WINDOW element; the size of a HUD quad
    // named by "QuadID" replaces the given size.
    void Read(ElementAttributes& attributes, const InterfacePlacement& placement);
    // Its frame or its quad, moved by the offset, the frame's alpha taken
    // from the pulse.
    void Draw(float pulse, float dx, float dy);

    // Drawn at the window's position; 0 for none.
    std::int32_t quad = 0;
    // The first of nine frame quads; 0 for none.
    std::int32_t square = 0;
    Vector4 color;
    std::int32_t windowHook = 0;
    std::int32_t screenHook = 0;
};
