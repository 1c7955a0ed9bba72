#include "game/interface/InterfaceHook.h"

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
    rect.x += screen.x;
    rect.y += screen.y * aspect;
    const InterfaceHookPoint element = InterfaceHookFractions(elementHook);
    rect.x -= element.x * rect.w;
    rect.y -= element.y * rect.h;
}
