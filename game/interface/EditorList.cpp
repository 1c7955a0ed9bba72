/*
 * Lays out, hit-tests and scrolls a column of equal rows for any widget, with the row contents
 * supplied by a callback. EditorList passes its item count and its top index to these shared
 * functions, and its callback draws each text. Drawing and hit testing agree because the first
 * visible row sits at the widget's own y, whether or not the list is scrolled.
 */
#include "game/interface/EditorList.h"

#include "game/world/HudQuads.h"

#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <algorithm>

namespace
{
// Centred on the point both ways.
constexpr std::uint32_t kEditorRowTextAlignment = Gadget::kAlignCentreX | Gadget::kAlignCentreY;

void DrawEditorRowQuad(float rowX, float rowY)
{
    HudQuads::Instance().DrawQuad(EditorWidget::kRowQuad, {rowX, rowY, 0.0f, 0.0f}, false);
}

// Names come from files: they are drawn through a format, never as one.
void DrawEditorRowText(const EditorWidget& widget, float rowX, float rowY, const char* text, bool opensSubmenu)
{
    if (!widget.font)
        return;
    const float at[2] = {rowX + widget.w * 0.5f, rowY + widget.rowHeight * 0.5f};
    if (opensSubmenu)
        widget.font->DrawFormatAt(at, kEditorRowTextAlignment, "%s >", text);
    else
        widget.font->DrawFormatAt(at, kEditorRowTextAlignment, "%s", text);
}
} // namespace

std::int32_t EditorRows::FindRowAt(const EditorWidget& widget, std::int32_t count, std::int32_t top, float px,
                                   float py)
{
    // The height test also protects the division below.
    if (widget.rowHeight <= 0.0f || px < widget.x || px > widget.x + widget.w || py < widget.y)
        return -1;
    const float below = py - widget.y;
    if (below > kVisibleRows * widget.rowHeight || below > static_cast<float>(count) * widget.rowHeight)
        return -1;
    // With rows 10 high and top 5, a point 45 below the widget's y gives 4 + 5 = item 9. The final
    // check covers the exact lower edge: in an unscrolled list of 3 rows, 30 / 10 gives 3, which
    // is no item.
    const std::int32_t index = static_cast<std::int32_t>(below / widget.rowHeight) + top;
    return index < count ? index : -1;
}

void EditorRows::Scroll(std::int32_t count, std::int32_t& top, std::int32_t delta)
{
    if (count <= kVisibleRows)
        return;
    // With 20 rows, top 3 and delta 5 stops at 5, so the last page stays full. The return above
    // keeps the upper bound from going negative, which std::clamp doesn't allow.
    top = std::clamp(top + delta, 0, count - kVisibleRows);
}

void EditorRows::Draw(const EditorWidget& widget, std::int32_t count, std::int32_t top, float dx, float dy,
                      const RowDrawer& drawRow)
{
    if (count <= 0)
        return;
    const float rowX = widget.x + dx;
    // Starts one cap above the first row. With y 100, caps of 4 and rows of 20, an unscrolled list
    // puts the cap at 96 and its first row at 100. A scrolled one puts the cap at 76 and the
    // arrows at 80, and its first row is still at 100.
    float rowY = widget.y + dy - widget.capHeight;
    float step = widget.capHeight;
    if (top > 0)
    {
        rowY -= widget.rowHeight;
        DrawEditorRowQuad(rowX, rowY);
        rowY += widget.capHeight;
        DrawRow(widget, rowX, rowY, "^^^", false);
        step = widget.rowHeight;
    }
    else
    {
        DrawEditorRowQuad(rowX, rowY);
    }
    for (std::int32_t row = 0; row < kVisibleRows && top + row < count; ++row)
    {
        rowY += step;
        // Only the first step can be a cap's height; later rows are a full row apart.
        step = widget.rowHeight;
        drawRow(top + row, row, rowX, rowY);
    }
    if (top + kVisibleRows < count)
    {
        rowY += widget.rowHeight;
        DrawRow(widget, rowX, rowY, "vvv", false);
    }
    DrawEditorRowQuad(rowX, rowY);
}

void EditorRows::DrawRow(const EditorWidget& widget, float rowX, float rowY, const char* text, bool opensSubmenu)
{
    DrawEditorRowQuad(rowX, rowY);
    DrawEditorRowText(widget, rowX, rowY, text, opensSubmenu);
}

std::int32_t EditorList::FindItemAt(float px, float py) const
{
    return EditorRows::FindRowAt(*this, static_cast<std::int32_t>(items.size()), top, px, py);
}

void EditorList::Scroll(std::int32_t delta)
{
    EditorRows::Scroll(static_cast<std::int32_t>(items.size()), top, delta);
}

void EditorList::Draw() const
{
    if (items.empty())
        return;
    PrepareDrawing();
    EditorRows::Draw(*this, static_cast<std::int32_t>(items.size()), top, 0.0f, 0.0f,
                     [this](std::int32_t item, std::int32_t, float rowX, float rowY) {
                         EditorRows::DrawRow(*this, rowX, rowY, items[static_cast<std::size_t>(item)].CStr(), false);
                     });
}
