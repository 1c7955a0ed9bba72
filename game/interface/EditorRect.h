#pragma once

#include <cstdint>

// Swaps the coordinates that are out of order, so (x0, y0) is the top-left
// corner and (x1, y1) the bottom-right.
void EditorOrderRect(float& x0, float& y0, float& x1, float& y1);
// Strictly inside: a point on an edge is outside.
bool EditorPointInRect(float px, float py, float x0, float y0, float x1, float y1);
// Four lines round the rectangle in the packed colour (red in the low byte).
void EditorDrawRectOutline(float x0, float y0, float x1, float y1, std::uint32_t colour);
