/*
 * Sizes a widget from its HUD quad when the font is set, and puts text colour and both depths in
 * place for drawing.
 */
#include "game/interface/EditorWidget.h"

#include "game/world/HudQuads.h"

#include "ui/Text2D.h"

void EditorWidget::SetFont(Text2D* newFont)
{
    font = newFont;
    const Vector4 size = HudQuads::Instance().GetQuadSize(kRowQuad);
    w = size.x;
    rowHeight = size.y;
    capHeight = size.y;
}

void EditorWidget::PrepareDrawing() const
{
    if (font)
    {
        font->SetColor(kTextColour);
        font->SetDepth(0);
    }
    HudQuads::Instance().SetDepthOverride(1);
}
