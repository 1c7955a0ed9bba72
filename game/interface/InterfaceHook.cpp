/*
 * Turns an element's attributes and hook codes into a rectangle in screen units. The size must be
 * final before the hooks are applied, since the element's own hook point is scaled by it.
 */
#include "game/interface/InterfaceHook.h"

#include "core/ElementAttributes.h"

InterfaceHookPoint InterfaceHookFractions(std::int32_t code)
{
    switch (code)
    {
    case 0:
        return {0.5f, 0.5f};
    case 2:
        return {0.0f, 0.5f};
    case 3:
        return {0.0f, 1.0f};
    case 4:
        return {0.5f, 1.0f};
    case 5:
        return {1.0f, 1.0f};
    case 6:
        return {1.0f, 0.5f};
    case 7:
        return {1.0f, 0.0f};
    case 8:
        return {0.5f, 0.0f};
    default:
        return {};
    }
}

void ApplyInterfaceHooks(InterfaceRect& rect, std::int32_t screenHook, std::int32_t elementHook, float aspect)
{
    const InterfaceHookPoint screen = InterfaceHookFractions(screenHook);
    // With both hooks 5, aspect 0.5, no offset and a size of 0.2 by 0.1, x becomes 1 - 0.2 = 0.8
    // and y 0.5 - 0.1 = 0.4: the corners meet.
    rect.x += screen.x;
    rect.y += screen.y * aspect;
    const InterfaceHookPoint element = InterfaceHookFractions(elementHook);
    rect.x -= element.x * rect.w;
    rect.y -= element.y * rect.h;
}

InterfaceRect ReadInterfacePixelRect(ElementAttributes& attributes, const InterfacePlacement& placement)
{
    const float p = placement.pixel;
    InterfaceRect rect;
    rect.x = attributes.GetFloat("x") + attributes.GetFloat("x_pix") * p;
    rect.y = attributes.GetFloat("y") * placement.aspect + attributes.GetFloat("y_pix") * p;
    rect.w = attributes.GetFloat("size_x_pix") * p;
    rect.h = attributes.GetFloat("size_y_pix") * p;
    return rect;
}
