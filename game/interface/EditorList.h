#pragma once

#include "game/interface/EditorWidget.h"

#include "core/String.h"

#include <cstdint>
#include <functional>
#include <vector>

// Rows drawn on HUD quad 1 from the widget's position down, at most
// kVisibleRows at once; "^^^" and "vvv" rows show that more lie above or
// below. Lists and menus share the hit test, the scrolling and the drawing.
class EditorRows
{
public:
    static constexpr std::int32_t kVisibleRows = 15;

    // The index of the row under the point among count rows whose first
    // visible one is top; -1 for none.
    static std::int32_t FindRowAt(const EditorWidget& widget, std::int32_t count, std::int32_t top, float px,
                                  float py);
    // Moves top by delta within 0..count - kVisibleRows; nothing for a
    // list that fits.
    static void Scroll(std::int32_t count, std::int32_t& top, std::int32_t delta);

    // Draws one visible row: the item's index, the row's number from 0 and
    // the row's top-left corner.
    using RowDrawer = std::function<void(std::int32_t item, std::int32_t row, float rowX, float rowY)>;
    // The caps, the arrows and the visible rows of a list of count rows,
    // offset by (dx, dy) from the widget's position; nothing when empty.
    static void Draw(const EditorWidget& widget, std::int32_t count, std::int32_t top, float dx, float dy,
                     const RowDrawer& drawRow);
    // The row's quad and its text centred in it; a row that opens a
    // submenu is marked " >".
    static void DrawRow(const EditorWidget& widget, float rowX, float rowY, const char* text, bool opensSubmenu);
};

// A scrolling list of texts.
class EditorList : public EditorWidget
{
public:
    // The index of the item under the point, or -1.
    std::int32_t FindItemAt(float px, float py) const;
    void Scroll(std::int32_t delta);
    void Draw() const;

    std::vector<String> items;
    // The first item shown.
    std::int32_t top = 0;
};
