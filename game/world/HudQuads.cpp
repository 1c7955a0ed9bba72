/*
 * Turns database records into sprites and draws them by number, with all sizes and positions
 * measured in screen widths, vertical ones too. Build must run first: it fixes the reference
 * width, sizes the slot table and fills it, and until then lookups find nothing. Each slot holds a
 * sprite that callers change in place, next to the record values the bars are recomputed from.
 * Draws end in Paint, which hands the sprite to the installed painter or to the canvas. Since a
 * sprite is shared by later draws, temporary changes are either made on a copy or put back
 * afterwards.
 */
#include "game/world/HudQuads.h"

#include "game/world/ParameterDatabase.h"

#include "app/Console.h"
#include "ui/Canvas2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// The height of the band the HUD is laid out for, and the 16:9 ratio.
constexpr float kHudLowestHeight = 950.0f;
constexpr float kHudHighestHeight = 1080.0f;
constexpr float kHudWideRatio = 1.7777778f;
// Tiles stop this short of the area's edge, so rounding leaves no sliver.
constexpr float kHudTileSlack = 0.0001f;

// The console's "ui.off" and "ui.auto": registered for the console's own
// use and kept for the whole run, whichever set registered them.
struct HudConsoleValues
{
    float uiOff = 0.0f;
    bool uiAuto = true;
};

// The console is handed the addresses of these values, so they sit in static storage that outlives
// any quad set.
HudConsoleValues& HudConsoleStore()
{
    static HudConsoleValues values;
    return values;
}

void RegisterHudConsoleValues()
{
    HudConsoleValues& values = HudConsoleStore();
    // Each registration also resets both values to their defaults, so a rebuild discards what was
    // set through the console.
    values = HudConsoleValues();
    Console* console = GetConsole();
    console->RegisterFloat("ui.off", "", &values.uiOff);
    console->RegisterBool("ui.auto", "", &values.uiAuto);
}

class CanvasHudQuadPainter final : public HudQuadPainter
{
public:
    void Paint(Sprite2D& sprite, const Vector4& position, float factor) override
    {
        // A factor of exactly 1 takes the plain draw; any other scale goes through the rotating
        // draw with its last argument at zero.
        if (factor == 1.0f)
            sprite.Draw(position);
        else
            sprite.DrawRotated(position, factor, 0.0f);
    }
};

// Moves the right (bottom) edge of a tile's texture window back by the part
// of the tile that is cut off.
void CropHudTile(Sprite2D& tile, float keptWidth, float keptHeight, const Layer2DUV& atMin, const Layer2DUV& atMax,
                 float fullWidth, float fullHeight)
{
    // The window is worked out from the full tile's limits each time, so one sprite can be cropped
    // again and again without the cuts adding up. A tile 0.2 wide with window 0..1 that keeps 0.05
    // ends at u = 0.25. A zero full size would divide by zero, so the far limit is used as it is.
    const float u = fullWidth > 0.0f ? atMin.u + (atMax.u - atMin.u) * keptWidth / fullWidth : atMax.u;
    const float v = fullHeight > 0.0f ? atMin.v + (atMax.v - atMin.v) * keptHeight / fullHeight : atMax.v;
    tile.SetSize({keptWidth, keptHeight, 0.0f, 0.0f});
    tile.SetUVRect(0, atMin.u, atMin.v, u, v);
}
} // namespace

// Finds the height g of the 16:9 picture that fits the screen and scales only when g leaves the
// band. A 1280x1024 screen has ratio 1.25, so g = 1.25 * 9 / 16 * 1024 = 720, the scale is 720 /
// 950 = 0.758 and the virtual width 1280 * 950 / 720 = 1689. Inside the band the scale stays 1 and
// the virtual width is the real one.
HudReferenceScale ComputeHudReferenceScale(std::int32_t width, std::int32_t height)
{
    HudReferenceScale result;
    const float w = static_cast<float>(width);
    result.virtualWidth = w;
    if (height <= 0)
        return result;
    const float h = static_cast<float>(height);
    const float ratio = w / h;
    float g = h;
    if (ratio < kHudWideRatio)
        g = std::trunc(ratio * 9.0f * 0.0625f * h);
    // A very narrow screen can truncate g to 0, which must not reach the divisions below.
    if (g <= 0.0f)
        return result;
    if (g < kHudLowestHeight)
    {
        result.scale = g * (1.0f / kHudLowestHeight);
        result.virtualWidth = w * kHudLowestHeight / g;
    }
    else if (g > kHudHighestHeight)
    {
        result.scale = g * (1.0f / kHudHighestHeight);
        result.virtualWidth = w * kHudHighestHeight / g;
    }
    return result;
}

HudQuads& HudQuads::Instance()
{
    static HudQuads instance;
    return instance;
}

HudQuads::HudQuads() = default;
HudQuads::~HudQuads() = default;

// Clearing destroys the old sprites, so pointers from GetSprite do not survive a rebuild. The
// virtual width has to be set before the loop, because BuildQuad divides by it.
void HudQuads::Build(std::int32_t width, std::int32_t height)
{
    Clear();
    scale_ = 1.0f;
    RegisterHudConsoleValues();
    const HudReferenceScale reference = ComputeHudReferenceScale(width, height);
    scale_ = reference.scale;
    virtualWidth_ = reference.virtualWidth;
    backBufferWidth_ = width;

    const ParameterDatabase& database = ParameterDatabase::Instance();
    // The record ID is the index, hence one slot more than the highest ID. Gaps in the numbering
    // stay as slots without a sprite, which FindSlot treats as absent.
    slots_.resize(static_cast<std::size_t>(std::max(database.GetMaxQuadId(), 0)) + 1);
    depthOverride_ = kNoDepthOverride;
    for (const auto& record : database.GetQuads())
        BuildQuad(record->id, record.get());
}

// n matters only for the lookup when no record is passed; the slot is chosen by the record's own
// ID. Building an ID again replaces its sprite and invalidates pointers to the former one.
void HudQuads::BuildQuad(std::int32_t n, const QuadParams* record)
{
    if (!record)
        record = ParameterDatabase::Instance().FindQuad(n);
    // A record without a slot (a negative ID, or one past the table built
    // for the database) has nowhere to go.
    if (!record || record->id < 0 || static_cast<std::size_t>(record->id) >= slots_.size())
        return;
    const float v = virtualWidth_ > 0.0f ? virtualWidth_ : 1.0f;
    // Height is divided by the virtual width as well, so one unit is the same length in both
    // directions and pictures keep their proportions.
    const float size[2] = {record->w / v, record->h / v};
    RefHolder<DAL_Texture2D> texture;
    if (record->texture && record->texture[0] != '\0')
        texture = Canvas2D::Instance()->LoadTexture(record->texture);
    auto sprite = std::make_unique<Sprite2D>(size, texture, RefHolder<DAL_Texture2D>());
    sprite->SetUVRect(0, record->u1, record->v1, record->u2, record->v2);
    sprite->SetDepth(static_cast<std::uint32_t>(record->z));
    // The pivot is the point that lands on the draw position: the middle for centred records, the
    // top left corner for the rest.
    if (record->center >= 1)
        sprite->SetPivot(size[0] * 0.5f, size[1] * 0.5f);
    else
        sprite->SetPivot(0.0f, 0.0f);

    Slot& slot = slots_[static_cast<std::size_t>(record->id)];
    slot.sprite = std::move(sprite);
    // The width stays in reference pixels here, unlike the sprite's size; SetBarFillX does the
    // division itself.
    slot.width = record->w;
    slot.u1 = record->u1;
    slot.v1 = record->v1;
    slot.u2 = record->u2;
    slot.v2 = record->v2;
}

void HudQuads::Clear()
{
    slots_.clear();
}

HudQuads::Slot* HudQuads::FindSlot(std::int32_t n)
{
    if (n < 0 || static_cast<std::size_t>(n) >= slots_.size() || !slots_[static_cast<std::size_t>(n)].sprite)
        return nullptr;
    return &slots_[static_cast<std::size_t>(n)];
}

// The cast only shares the lookup; the result is const again and nothing is modified.
const HudQuads::Slot* HudQuads::FindSlot(std::int32_t n) const
{
    return const_cast<HudQuads*>(this)->FindSlot(n);
}

Sprite2D* HudQuads::GetSprite(std::int32_t n) const
{
    const Slot* slot = FindSlot(n);
    return slot ? slot->sprite.get() : nullptr;
}

void HudQuads::SetQuadDepth(std::int32_t n, std::int32_t depth)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetDepth(static_cast<std::uint32_t>(depth));
}

void HudQuads::SetQuadSize(std::int32_t n, float width, float height)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetSize({width, height, 0.0f, 0.0f});
}

void HudQuads::SetQuadWidth(std::int32_t n, float width)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetSize({width, sprite->GetSize().y, 0.0f, 0.0f});
}

void HudQuads::SetQuadHeight(std::int32_t n, float height)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetSize({sprite->GetSize().x, height, 0.0f, 0.0f});
}

Vector4 HudQuads::GetQuadSize(std::int32_t n) const
{
    const Sprite2D* sprite = GetSprite(n);
    return sprite ? sprite->GetSize() : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

float HudQuads::GetQuadWidth(std::int32_t n) const
{
    return GetQuadSize(n).x;
}

float HudQuads::GetQuadHeight(std::int32_t n) const
{
    return GetQuadSize(n).y;
}

void HudQuads::SetQuadColour(std::int32_t n, std::int32_t packed)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetColor(static_cast<std::uint32_t>(packed), Quad2D::kAllCorners);
}

void HudQuads::SetQuadColourVector(const Vector4& colour, std::int32_t n)
{
    if (Sprite2D* sprite = GetSprite(n))
        sprite->SetColorVector(colour, Quad2D::kAllCorners);
}

Vector4 HudQuads::GetQuadColour(std::int32_t n) const
{
    const Sprite2D* sprite = GetSprite(n);
    return sprite ? sprite->GetColors()[0] : Vector4{1.0f, 1.0f, 1.0f, 1.0f};
}

// The installed painter is not owned, so it must stay alive until another one or null is set.
void HudQuads::Paint(Sprite2D& sprite, const Vector4& position, float factor)
{
    if (painter_)
    {
        painter_->Paint(sprite, position, factor);
        return;
    }
    CanvasHudQuadPainter canvas;
    canvas.Paint(sprite, position, factor);
}

// Depth and gray state are saved and restored around the draw because the sprite serves later
// draws too. Passing false for gray does not clear the state of a sprite that is already gray.
void HudQuads::PaintWithOverride(Sprite2D& sprite, const Vector4& position, float factor, bool gray)
{
    const bool wasGray = sprite.IsGray();
    const std::uint32_t depth = sprite.GetDepth();
    if (gray)
        sprite.SetGray(true);
    if (depthOverride_ >= 0)
        sprite.SetDepth(static_cast<std::uint32_t>(depthOverride_));
    Paint(sprite, position, factor);
    sprite.SetDepth(depth);
    sprite.SetGray(wasGray);
}

void HudQuads::DrawQuad(std::int32_t n, const Vector4& position, bool gray)
{
    if (Sprite2D* sprite = GetSprite(n))
        PaintWithOverride(*sprite, position, 1.0f, gray);
}

void HudQuads::DrawQuadScaled(std::int32_t n, const Vector4& position, float factor, bool gray)
{
    if (Sprite2D* sprite = GetSprite(n))
        PaintWithOverride(*sprite, position, factor, gray);
}

// Intersects the quad's rectangle with the clip rectangle and maps the cut edges back to the
// texture in proportion. A quad 0.2 wide with its left edge at 0.4, clipped from 0.45, starts a
// quarter of the way into its window. No overlap, or a quad without area, draws nothing.
void HudQuads::DrawQuadClipped(const Vector4& colour, std::int32_t n, const Vector4& position,
                               const Vector4& clipPosition, const Vector4& clipSize)
{
    const Sprite2D* sprite = GetSprite(n);
    if (!sprite)
        return;
    const Vector4 size = sprite->GetSize();
    const Vector4& pivot = sprite->GetPivot();
    const float left = position.x - pivot.x;
    const float top = position.y - pivot.y;
    const float cutLeft = std::max(left, clipPosition.x);
    const float cutTop = std::max(top, clipPosition.y);
    const float cutRight = std::min(left + size.x, clipPosition.x + clipSize.x);
    const float cutBottom = std::min(top + size.y, clipPosition.y + clipSize.y);
    if (cutRight <= cutLeft || cutBottom <= cutTop || size.x <= 0.0f || size.y <= 0.0f)
        return;
    const Layer2DUV atMin = sprite->GetUVMin(0);
    const Layer2DUV atMax = sprite->GetUVMax(0);
    const float du = atMax.u - atMin.u;
    const float dv = atMax.v - atMin.v;
    // Working on a copy leaves the stored sprite's size, window and colour alone. Its pivot
    // becomes the top left corner, since the cut position is already a corner.
    Sprite2D piece = *sprite;
    piece.SetPivot(0.0f, 0.0f);
    piece.SetSize({cutRight - cutLeft, cutBottom - cutTop, 0.0f, 0.0f});
    piece.SetUVRect(0, atMin.u + du * (cutLeft - left) / size.x, atMin.v + dv * (cutTop - top) / size.y,
                    atMin.u + du * (cutRight - left) / size.x, atMin.v + dv * (cutBottom - top) / size.y);
    piece.SetColorVector(colour, Quad2D::kAllCorners);
    PaintWithOverride(piece, {cutLeft, cutTop, 0.0f, 0.0f}, 1.0f, false);
}

void HudQuads::DrawQuadTiled(std::int32_t n, float x, float y, float areaWidth, float areaHeight)
{
    const Sprite2D* sprite = GetSprite(n);
    if (!sprite)
        return;
    const Vector4 size = sprite->GetSize();
    // The loops below step by the tile size, so a size of zero or less would never reach the far
    // edge.
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    const Layer2DUV atMin = sprite->GetUVMin(0);
    const Layer2DUV atMax = sprite->GetUVMax(0);
    const float right = x + areaWidth;
    const float bottom = y + areaHeight;
    // Every tile is drawn from its top-left corner, cropped where the area
    // ends; the quad's own depth stays.
    Sprite2D tile = *sprite;
    tile.SetPivot(0.0f, 0.0f);
    // An area 0.5 wide with tiles of 0.2 gets columns at 0, 0.2 and 0.4 from x, the last one
    // cropped to 0.1.
    for (float column = x; column < right - kHudTileSlack; column += size.x)
    {
        const float keptWidth = std::min(size.x, right - column);
        for (float row = y; row < bottom - kHudTileSlack; row += size.y)
        {
            const float keptHeight = std::min(size.y, bottom - row);
            CropHudTile(tile, keptWidth, keptHeight, atMin, atMax, size.x, size.y);
            // Paint is called directly, so the depth override does not apply to tiles.
            Paint(tile, {column, row, 0.0f, 0.0f}, 1.0f);
        }
    }
}

// Colours and sizes of the nine quads are changed in place, drawn and restored. The corners are
// placed by the sizes of quads first and first + 3 alone, so first + 1 must be as wide as first +
// 3 and first + 2 as tall. Corners are drawn by their own pivot and fit only if that is the top
// left one.
void HudQuads::DrawFrame(std::int32_t first, const Vector4& position, const Vector4& size, const Vector4& colour,
                         bool tileAcross, bool tileDown)
{
    constexpr std::int32_t kPieces = 9;
    Vector4 kept[kPieces];
    for (std::int32_t piece = 0; piece < kPieces; ++piece)
    {
        kept[piece] = GetQuadColour(first + piece);
        SetQuadColourVector(colour, first + piece);
    }
    // The position rounds down and the size up to whole pixels.
    const Vector4 p{SnapToPixel(position.x, false), SnapToPixel(position.y, false), 0.0f, 0.0f};
    const Vector4 s{SnapToPixel(size.x, true), SnapToPixel(size.y, true), 0.0f, 0.0f};
    const Vector4 corner = GetQuadSize(first);
    const Vector4 farCorner = GetQuadSize(first + 3);
    const float cw = corner.x;
    const float ch = corner.y;
    // A frame smaller than its corners makes these negative; the edges and the centre then draw
    // nothing while the corners still appear.
    const float middleWidth = s.x - cw - farCorner.x;
    const float middleHeight = s.y - ch - farCorner.y;

    DrawQuad(first, p, false);
    DrawQuad(first + 1, {p.x + cw + middleWidth, p.y, 0.0f, 0.0f}, false);
    DrawQuad(first + 3, {p.x + cw + middleWidth, p.y + ch + middleHeight, 0.0f, 0.0f}, false);
    DrawQuad(first + 2, {p.x, p.y + ch + middleHeight, 0.0f, 0.0f}, false);

    Vector4 ownSizes[kPieces];
    for (std::int32_t piece = 4; piece < kPieces; ++piece)
        ownSizes[piece] = GetQuadSize(first + piece);
    // A piece stretched to the full middle length fills its area as a single tile, so the same
    // tiling calls serve both modes. The centre, piece 8, belongs to both directions.
    if (!tileAcross)
    {
        for (const std::int32_t piece : {6, 7, 8})
            SetQuadWidth(first + piece, middleWidth);
    }
    if (!tileDown)
    {
        for (const std::int32_t piece : {4, 5, 8})
            SetQuadHeight(first + piece, middleHeight);
    }
    DrawQuadTiled(first + 8, p.x + cw, p.y + ch, middleWidth, middleHeight);
    DrawQuadTiled(first + 6, p.x + cw, p.y, middleWidth, ch);
    DrawQuadTiled(first + 7, p.x + cw, p.y + ch + middleHeight, middleWidth, farCorner.y);
    DrawQuadTiled(first + 4, p.x, p.y + ch, cw, middleHeight);
    DrawQuadTiled(first + 5, p.x + cw + middleWidth, p.y + ch, farCorner.x, middleHeight);

    // Without this the next frame from these quads would start from stretched sizes.
    for (std::int32_t piece = 4; piece < kPieces; ++piece)
        SetQuadSize(first + piece, ownSizes[piece].x, ownSizes[piece].y);
    for (std::int32_t piece = 0; piece < kPieces; ++piece)
        SetQuadColourVector(kept[piece], first + piece);
}

// Shrinks window and width together, so the picture is cut, not squeezed. With a window of
// 0.2..0.6, a fraction of 0.25 ends it at 0.3 and leaves a quarter of the record's width. Both
// come from the slot, so repeated calls do not compound. The fraction is not clamped.
void HudQuads::SetBarFillX(std::int32_t n, float fraction)
{
    Slot* slot = FindSlot(n);
    if (!slot)
        return;
    Sprite2D& sprite = *slot->sprite;
    const float right = slot->u2 - (slot->u2 - slot->u1) * (1.0f - fraction);
    sprite.SetUVRect(0, slot->u1, slot->v1, right, slot->v2);
    const float v = virtualWidth_ > 0.0f ? virtualWidth_ : 1.0f;
    sprite.SetSize({slot->width * fraction / v, sprite.GetSize().y, 0.0f, 0.0f});
}

// Only the window moves: for 0..1 a fraction of 0.25 starts it at 0.75. The size is untouched, so
// the caller sets a matching height if the picture must keep its proportions.
void HudQuads::SetBarFillBottom(std::int32_t n, float fraction)
{
    Slot* slot = FindSlot(n);
    if (!slot)
        return;
    const float top = slot->v1 + (slot->v2 - slot->v1) * (1.0f - fraction);
    slot->sprite->SetUVRect(0, slot->u1, top, slot->u2, slot->v2);
}

// Mirrors SetBarFillBottom by pulling up the lower limit; here too the height is left to the
// caller.
void HudQuads::SetBarFillTop(std::int32_t n, float fraction)
{
    Slot* slot = FindSlot(n);
    if (!slot)
        return;
    const float bottom = slot->v2 - (slot->v2 - slot->v1) * (1.0f - fraction);
    slot->sprite->SetUVRect(0, slot->u1, slot->v1, slot->u2, bottom);
}

// The grid is one pixel of the back buffer's width, which suits vertical values too as they share
// the unit. At 1920 pixels, 0.1003 is pixel 192.576 and snaps to 192 or 193. Before Build the
// value passes through unchanged.
float HudQuads::SnapToPixel(float v, bool up) const
{
    if (backBufferWidth_ <= 0)
        return v;
    const float w = static_cast<float>(backBufferWidth_);
    return (up ? std::ceil(w * v) : std::floor(w * v)) / w;
}
