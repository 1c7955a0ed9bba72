/*
 * Orders, tests and outlines rectangles given as two corners; the point test needs the corners
 * ordered first.
 */
#include "game/interface/EditorRect.h"

#include "ui/Canvas2D.h"
#include "ui/Layer2DVertex.h"

#include <utility>

void EditorOrderRect(float& x0, float& y0, float& x1, float& y1)
{
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
}

bool EditorPointInRect(float px, float py, float x0, float y0, float x1, float y1)
{
    // Points on an edge are outside, and a rectangle of zero width or height contains none.
    return x0 < px && px < x1 && y0 < py && py < y1;
}

void EditorDrawRectOutline(float x0, float y0, float x1, float y1, std::uint32_t colour)
{
    Canvas2D& canvas = *Canvas2D::Instance();
    const Vector4 unpacked = UnpackLayer2DColour(colour);
    // The four lines run corner to corner and end where they began.
    canvas.DrawLine(x0, y0, &unpacked, x0, y1, &unpacked);
    canvas.DrawLine(x0, y1, &unpacked, x1, y1, &unpacked);
    canvas.DrawLine(x1, y1, &unpacked, x1, y0, &unpacked);
    canvas.DrawLine(x1, y0, &unpacked, x0, y0, &unpacked);
}
