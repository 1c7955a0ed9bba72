#pragma once

#include "core/Vector4.h"
#include "ui/Sprite2D.h"

#include <cstdint>
#include <memory>
#include <vector>

struct QuadParams;

// The HUD's reference scale: the layout is made for a 16:9 frame between
// 950 and 1080 pixels high and scaled outside that band.
struct HudReferenceScale
{
    float scale = 1.0f;
    // The screen width in reference pixels.
    float virtualWidth = 0.0f;
};
HudReferenceScale ComputeHudReferenceScale(std::int32_t width, std::int32_t height);

// Where the quad set's draws go: the sprite's own draw through the global
// canvas unless a program or a test puts another painter in.
class HudQuadPainter
{
public:
    virtual ~HudQuadPainter() = default;
    // The sprite's pivot lands on the position; factor scales about it.
    virtual void Paint(Sprite2D& sprite, const Vector4& position, float factor) = 0;
};

// Every numbered picture of the game's 2D layer, built from the QUAD
// parameter records as sprites sized for the screen, drawn and changed by
// quad number. Positions and sizes are in screen units (x 0..1 across the
// back buffer). A number outside the table, or without a sprite, makes every
// operation do nothing; getters then answer zero size or white.
class HudQuads
{
public:
    // SetQuadColour's packed white.
    static constexpr std::int32_t kWhite = -1;
    static constexpr std::int32_t kNoDepthOverride = -1;

    static HudQuads& Instance();

    HudQuads();
    ~HudQuads();
    HudQuads(const HudQuads&) = delete;
    HudQuads& operator=(const HudQuads&) = delete;

    // Rebuilds every quad of the parameter database for the back buffer.
    void Build(std::int32_t width, std::int32_t height);
    // The sprite of one record (of the database's record with ID n when
    // record is null) at the record's ID; records without a slot are passed
    // over.
    void BuildQuad(std::int32_t n, const QuadParams* record);
    void Clear();

    // A null painter restores drawing on the canvas.
    void SetPainter(HudQuadPainter* painter) { painter_ = painter; }
    // 0 or more replaces the depth of plain, scaled and frame-corner draws.
    void SetDepthOverride(std::int32_t depth) { depthOverride_ = depth; }
    std::int32_t GetDepthOverride() const { return depthOverride_; }
    float GetScale() const { return scale_; }
    float GetVirtualWidth() const { return virtualWidth_; }
    std::int32_t GetBackBufferWidth() const { return backBufferWidth_; }
    std::size_t GetQuadCount() const { return slots_.size(); }
    // The quad's sprite, or null.
    Sprite2D* GetSprite(std::int32_t n) const;

    void SetQuadDepth(std::int32_t n, std::int32_t depth);
    // The size setters keep the quad's centre.
    void SetQuadSize(std::int32_t n, float width, float height);
    void SetQuadWidth(std::int32_t n, float width);
    void SetQuadHeight(std::int32_t n, float height);
    Vector4 GetQuadSize(std::int32_t n) const;
    float GetQuadWidth(std::int32_t n) const;
    float GetQuadHeight(std::int32_t n) const;
    // Red in the low byte; kWhite is opaque white.
    void SetQuadColour(std::int32_t n, std::int32_t packed);
    void SetQuadColourVector(const Vector4& colour, std::int32_t n);
    Vector4 GetQuadColour(std::int32_t n) const;

    // gray draws this one draw in gray scale.
    void DrawQuad(std::int32_t n, const Vector4& position, bool gray);
    void DrawQuadScaled(std::int32_t n, const Vector4& position, float factor, bool gray);
    // The quad in the colour, cut to the rectangle at clipPosition of
    // clipSize: what lies outside is cropped from the picture, not squeezed.
    void DrawQuadClipped(const Vector4& colour, std::int32_t n, const Vector4& position, const Vector4& clipPosition,
                         const Vector4& clipSize);
    // Copies of the quad from (x, y) over the area, the last column and row
    // cropped to it.
    void DrawQuadTiled(std::int32_t n, float x, float y, float areaWidth, float areaHeight);
    // A nine-slice frame from quads first..first+8: four corners, the left,
    // right, top and bottom edges and the centre. Edges not tiled are
    // stretched.
    void DrawFrame(std::int32_t first, const Vector4& position, const Vector4& size, const Vector4& colour,
                   bool tileAcross, bool tileDown);

    // Bars by fraction 0..1 of the record's texture window: one filling from
    // the left, one keeping the lower part and one keeping the upper part.
    void SetBarFillX(std::int32_t n, float fraction);
    void SetBarFillBottom(std::int32_t n, float fraction);
    void SetBarFillTop(std::int32_t n, float fraction);

    // v on the back buffer's pixel grid, rounded up or down.
    float SnapToPixel(float v, bool up) const;

private:
    // The record's values that the bars start from each time.
    struct Slot
    {
        std::unique_ptr<Sprite2D> sprite;
        float width = 0.0f;
        float u1 = 0.0f;
        float v1 = 0.0f;
        float u2 = 0.0f;
        float v2 = 0.0f;
    };

    Slot* FindSlot(std::int32_t n);
    const Slot* FindSlot(std::int32_t n) const;
    void Paint(Sprite2D& sprite, const Vector4& position, float factor);
    void PaintWithOverride(Sprite2D& sprite, const Vector4& position, float factor, bool gray);

    std::int32_t depthOverride_ = kNoDepthOverride;
    float scale_ = 1.0f;
    float virtualWidth_ = 0.0f;
    std::int32_t backBufferWidth_ = 0;
    std::vector<Slot> slots_;
    HudQuadPainter* painter_ = nullptr;
};
