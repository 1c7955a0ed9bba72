#pragma once

#include <cstdint>

class Text2D;

// What the logic editor's input box, list and menu share: a position and
// width in screen units, the height of a row and of the caps above and
// below the rows, and the font their texts are drawn in. Every row is drawn
// on HUD quad 1, which also gives the sizes.
class EditorWidget
{
public:
    // The HUD quad behind every row.
    static constexpr std::int32_t kRowQuad = 1;
    // Opaque black and opaque red, red in the low byte.
    static constexpr std::uint32_t kTextColour = 0xFF000000u;
    static constexpr std::uint32_t kOpenColour = 0xFF0000FFu;

    // The font; the width and heights from HUD quad 1.
    void SetFont(Text2D* newFont);

    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float rowHeight = 0.0f;
    float capHeight = 0.0f;
    Text2D* font = nullptr;

protected:
    // Black text at depth 0 over rows drawn at depth 1; the HUD quads keep
    // that depth until the game resets it.
    void PrepareDrawing() const;
};
