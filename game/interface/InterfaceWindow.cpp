/*
 * Places a window from its element's relative and pixel values, then draws it as a frame or a
 * single quad. Positions and sizes are in screen widths on both axes.
 */
#include "game/interface/InterfaceWindow.h"

#include "game/interface/InterfaceHook.h"
#include "game/world/HudQuads.h"

#include "core/ElementAttributes.h"

void InterfaceWindow::Read(ElementAttributes& attributes, const InterfacePlacement& placement)
{
    ID = attributes.GetInt("ID");
    shown = attributes.GetInt("visible") != 0 ? 1 : 0;
    const float p = placement.pixel;
    const float a = placement.aspect;
    InterfaceRect rect;
    rect.w = attributes.GetFloat("x_size") + attributes.GetFloat("size_x_pix") * p;
    // Relative heights are scaled by the aspect, pixel parts are not: y 0.5 at aspect 0.75 with 10
    // pixels of 0.001 gives 0.375 + 0.01 = 0.385.
    rect.h = attributes.GetFloat("y_size") * a + attributes.GetFloat("size_y_pix") * p;
    rect.x = attributes.GetFloat("x") + attributes.GetFloat("x_pix") * p;
    rect.y = attributes.GetFloat("y") * a + attributes.GetFloat("y_pix") * p;
    square = attributes.GetInt("squareID");
    const Vec4Value colour = attributes.GetVector("color");
    color = {colour.x, colour.y, colour.z, colour.w};
    windowHook = attributes.GetInt("window_hook");
    screenHook = attributes.GetInt("screen_hook");
    quad = attributes.GetInt("QuadID");
    if (quad != 0)
    {
        // Replaced before the hooks run, so that they work with the quad's real size.
        const Vector4 size = HudQuads::Instance().GetQuadSize(quad);
        rect.w = size.x;
        rect.h = size.y;
    }
    ApplyInterfaceHooks(rect, screenHook, windowHook, a);
    x = rect.x;
    y = rect.y;
    w = rect.w;
    h = rect.h;
}

void InterfaceWindow::Draw(float pulse, float dx, float dy)
{
    if (!shown)
        return;
    // Overwrites the alpha read from the element; only the frame uses this colour, and it takes
    // precedence over a quad.
    color.w = pulse;
    const Vector4 position{x + dx, y + dy, 0.0f, 0.0f};
    HudQuads& quads = HudQuads::Instance();
    if (square != 0)
        quads.DrawFrame(square, position, {w, h, 0.0f, 0.0f}, color, false, true);
    else if (quad != 0)
        quads.DrawQuad(quad, position, false);
}
