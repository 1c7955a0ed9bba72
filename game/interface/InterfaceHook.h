#pragma once

#include <cstdint>

class ElementAttributes;

// A point of a rectangle as fractions of its width and height, named by a
// hook code: 0 centre, 1 top-left, then round the edge anticlockwise from
// the middle of the left edge (2) to the middle of the top edge (8). Any
// other code is the top-left corner.
struct InterfaceHookPoint
{
    float x = 0.0f;
    float y = 0.0f;
};
InterfaceHookPoint InterfaceHookFractions(std::int32_t code);

// What the interface files' placement needs of the screen: the aspect
// factor A (height / width; y runs 0..A) and the size of a reference pixel
// in screen units.
struct InterfacePlacement
{
    float aspect = 0.0f;
    float pixel = 0.0f;
};

// A rectangle in screen units placed from its screen hook: its own hook
// point lands on the screen's hook point displaced by (x, y).
struct InterfaceRect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};
void ApplyInterfaceHooks(InterfaceRect& rect, std::int32_t screenHook, std::int32_t elementHook, float aspect);
// The rectangle of a button or text field before its hooks: the position
// from "x", "y" (fractions of the width and height) plus "x_pix", "y_pix",
// the size from "size_x_pix", "size_y_pix", all in reference pixels.
InterfaceRect ReadInterfacePixelRect(ElementAttributes& attributes, const InterfacePlacement& placement);
