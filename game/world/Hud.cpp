/*
 * Draws the flight HUD for the player's ship in cockpit and chase view: gauges, sight, radars,
 * object frames, missile warning and target readout. Update drives one frame in a fixed order,
 * because later draws cover earlier ones and several steps leave state for others. Gauge drawing
 * queues its numbers and Update paints them after the frames; framing the target records which
 * ship the readout describes. World positions reach the screen through ProjectToScreen and the
 * radars through the inverse of the ship's matrix. Quads are shared, so helpers that resize or
 * stretch one put its size back after drawing.
 */
#include "game/world/Hud.h"

#include "game/world/ChaseCamera.h"
#include "game/world/FigureText.h"
#include "game/world/GameEntity.h"
#include "game/world/HudQuads.h"
#include "game/world/HudReadouts.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/PartyRelations.h"
#include "game/world/Player.h"
#include "game/world/Shield.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/Turret.h"
#include "game/world/WorldObjects.h"

#include "core/FormatArgumentString.h"
#include "core/FormatArgumentWString.h"
#include "core/PtrVector.h"
#include "core/String.h"
#include "core/VectorMath.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "ui/Canvas2D.h"
#include "ui/Gadget.h"
#include "ui/Layer2DVertex.h"
#include "ui/Text2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace
{
// The projection the HUD places its marks with.
constexpr float kHudNear = 0.2f;
constexpr float kHudFar = 2048.0f;
constexpr std::int32_t kHudAdditiveBlend = 2;
constexpr std::int32_t kHudAlphaBlend = 1;
// Text alignment bits: right edge, centred across, bottom edge, centred down.
constexpr float kHudTextGap = 0.005f;
constexpr float kHudTargetTextLine = 0.02f;
// The dark plate's margin round the target's readout.
constexpr float kHudReadoutMargin = 0.005f;
// A fraction of the screen's height: users multiply it by the aspect, since y runs from 0 to the
// aspect and not to 1.
constexpr float kHudWarningTop = 0.05f;
constexpr float kHudMissileBarLeft = 0.4f;
constexpr float kHudLowShield = 0.25f;
constexpr float kHudLowEnergy = 0.2f;
// The two flash limits are compared with the lock beep timer: the sight shows its flash colour
// while the timer is below them.
constexpr float kHudLockingFlash = 0.25f;
constexpr float kHudLockedFlash = 0.05f;
// Where the sight sits when the weapon's reach is unknown.
constexpr float kHudSightDistance = 20.0f;
constexpr std::size_t kHudTextCapacity = 64;

// Gauge slots of the quads the gauge cluster scales, in order.
constexpr Player::HudQuad kHudScaledGauges[] = {Player::kFrame,     Player::kRightFrame,  Player::kShieldGauge,
                                                Player::kHullGauge, Player::kEnergyGauge, Player::kAmmoGauge};

// Catches both NaN and infinity in each of the sixteen elements, so a matrix that passes can place
// marks without spreading bad numbers into the quads.
bool HudIsFinite(const Matrix4& matrix)
{
    for (const Vector4& row : matrix.rows)
    {
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) || !std::isfinite(row.w))
            return false;
    }
    return true;
}

// Only x, y and z count; w is left out of the dot product, so points with different w still
// compare correctly.
float HudPointDistance(const Vector4& a, const Vector4& b)
{
    const Vector4 d = Vector4Difference(a, b);
    return std::sqrt(Dot3(d, d));
}

// A w of 1 lets the translation row of a matrix act on the vector; with 0 it would only be rotated
// and scaled.
Vector4 HudAsPoint(const Vector4& v)
{
    return {v.x, v.y, v.z, 1.0f};
}

// Keeps a font's own colour while the HUD writes with it.
class HudFontColourScope
{
public:
    // A null font is allowed: the saved colour is then just zero and the destructor does nothing.
    explicit HudFontColourScope(Text2D* font) : font_(font), colour_(font ? font->GetColor() : Vector4{})
    {
    }
    // Runs on every way out of the enclosing scope, so drawing code can change the font's colour
    // freely without restoring it itself.
    ~HudFontColourScope()
    {
        if (font_)
            font_->SetColorVector(colour_.x, colour_.y, colour_.z, colour_.w);
    }
    // A copy would write the saved colour back a second time, at the end of its own lifetime, so
    // copying is disabled.
    HudFontColourScope(const HudFontColourScope&) = delete;
    HudFontColourScope& operator=(const HudFontColourScope&) = delete;

private:
    Text2D* font_;
    Vector4 colour_;
};

// A line of the target texts: the label as {0}, then the numbers, then the
// unit when there is one.
WString HudTargetLine(const char16_t* pattern, const WString& label, std::initializer_list<std::int32_t> values,
                   const WString* unit)
{
    // The order of the pushes fixes the placeholder numbers in the pattern: label, then each
    // value, then the unit. With values 3 and 4 and a unit, {0} is the label, {1} is 3, {2} is 4
    // and {3} is the unit.
    PtrVector<FormatArgument> arguments;
    arguments.PushBack(new FormatArgumentWString(label));
    for (const std::int32_t value : values)
        arguments.PushBack(new FormatArgumentString(FigureText::Whole(value)));
    // The unit's index depends on how many values came before it, so a pattern with one number
    // uses {2} for it and a pattern with two uses {3}.
    if (unit)
        arguments.PushBack(new FormatArgumentWString(*unit));
    WString line;
    WString::Format(line, WString(pattern), arguments);
    return line;
}
} // namespace

// Gives HUD coordinates: x from 0 to 1 across and y from 0 to the aspect downwards for points in
// view. With an aspect of 0.75 a point in the middle of the view lands on (0.5, 0.375). Without a
// renderer or camera the result is all zero, which is also the top left corner, so callers can't
// tell the two apart. A point behind the camera still gets a position; DrawObjectFrame tests the
// viewing angle before it uses the result.
Vector4 ProjectToScreen(const Vector4& point, float aspect)
{
    Renderer* renderer = PeekRenderer();
    if (!renderer || !renderer->camera)
        return {};
    // Works on a copy, so the HUD's own near and far planes don't change the camera the scene is
    // rendered with.
    Camera lens;
    lens.CopyFrom(*renderer->camera);
    lens.nearDistance = kHudNear;
    lens.farDistance = kHudFar;
    // The planes were written directly into the copy, so it has to be marked as changed before its
    // matrices are asked for.
    lens.dirty = true;
    Matrix4 view;
    Matrix4 projection;
    lens.GetViewMatrix(view);
    lens.GetProjectionMatrix(projection);
    const Vector4 clip = TransformRowVector(TransformRowVector(HudAsPoint(point), view), projection);
    // Guards the perspective divide below.
    if (clip.w == 0.0f)
        return {};
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    // Clip space has y pointing up and the HUD has it pointing down, hence 1 - y. For y = 1 this
    // gives 0, the top edge, and for y = -1 the full aspect, the bottom edge.
    return {(x + 1.0f) * 0.5f, (1.0f - y) * 0.5f * aspect, 0.0f, 0.0f};
}

// The palette is filled at once, so it holds usable colours before the first Update.
Hud::Hud(Player& player, WorldObjects& world) : player_(player), world_(world), quads_(HudQuads::Instance())
{
    SetColours(player.GetHudAlpha());
}

// Either font may be null. Without the text font the figures, radar numbers, warnings and readout
// are skipped; without the distance font only the distances beside the frames are. Bars and quads
// are drawn in both cases.
void Hud::SetFonts(Text2D* textFont, Text2D* distanceFont)
{
    textFont_ = textFont;
    distanceFont_ = distanceFont;
}

// Draws one frame. The early returns come before any quad, font or canvas state is touched, so a
// frame without a HUD leaves everything as it was, apart from the readout's bottom edge. A playing
// dialog suppresses the missile warning but not the missile's blip.
void Hud::Update(float aspect, bool dialogPlaying)
{
    // Cleared before the early returns, so a frame that shows no readout reports 0 and not the
    // bottom edge of an older one.
    readoutBottom_ = 0.0f;
    Ship* ship = player_.GetShip();
    if (!ship || !ship->GetEntity())
        return;
    const std::int32_t aiState = ship->GetAiState();
    if (aiState == ChaseCamera::kDockedState || aiState == Player::kHyperspaceState)
        return;
    const std::int32_t viewMode = player_.GetViewMode();
    if (viewMode != ChaseCamera::kCockpit && viewMode != ChaseCamera::kChase)
        return;
    aspect_ = aspect;
    // Both scopes last until the end of Update, so the fonts get their colours back only after the
    // last text is drawn.
    const HudFontColourScope textColour(textFont_);
    const HudFontColourScope distanceColour(distanceFont_);
    Canvas2D* canvas = Canvas2D::Instance();
    canvas->SetStereoDepth(0.0f);
    // The shield colour depends on the shield's current strength and the opacity can change, so
    // the palette is rebuilt each frame before anything reads it.
    SetColours(player_.GetHudAlpha());
    // Has to come before the flash and the radars: it sizes the flash quad to the screen and sets
    // the radii the blips are placed with.
    PrepareQuads();
    DrawHitFlash();

    // The gauge cluster's bars lie under the target frames, which must show
    // where the player aims; its figures are drawn last, over the frames.
    const GameEntity& hull = *ship->GetEntity();
    // In the cockpit the cluster stays at the middle of the screen, at depth 0. In chase view it
    // follows a point ahead of the hull and takes a matching stereo depth.
    Vector4 centre{0.5f, aspect * 0.5f, 0.0f, 0.0f};
    float gaugeDepth = 0.0f;
    if (viewMode == ChaseCamera::kChase)
    {
        const Vector4 ahead = Vector4Sum(hull.position, Vector4Scaled(hull.forward, kChaseCentreAhead));
        centre = ProjectToScreen(ahead, aspect);
        // The depth is the camera's distance to the hull plus the lead of the projected point: 12
        // units to the hull and a lead of 30 would give 42. Without a camera it stays 0.
        if (Renderer* renderer = PeekRenderer(); renderer && renderer->camera)
            gaugeDepth = HudPointDistance(renderer->camera->position, hull.position) + kChaseCentreAhead;
    }
    canvas->SetStereoDepth(gaugeDepth);
    DrawGauges(centre.x, centre.y);
    canvas->SetStereoDepth(0.0f);

    // The warning reads the missile distance that DrawMissileBlip stores further down, so the
    // value shown comes from an earlier update.
    if (player_.GetIncomingMissile() && !dialogPlaying)
        DrawMissileWarning(ship->GetFlareCount() > 0);
    DrawAimPointer();
    if (ship->GetMainTurret())
        DrawSight();
    DrawRadars(*ship);
    // The blips need the ship's space; a ship whose matrix cannot be
    // inverted still gets its frames.
    UpdateShipSpace(*ship);
    DrawShips(*ship);
    DrawSpecialObjects(*ship);
    DrawMissileBlip(*ship);

    // The queued figures go back to the depth their gauges were drawn at, so numbers and bars line
    // up in stereo.
    canvas->SetStereoDepth(gaugeDepth);
    DrawGaugeFigures(*canvas);
    canvas->SetStereoDepth(0.0f);
    // DrawObjectFrame sets this pointer while the ships are drawn. It is cleared below in the same
    // frame, so it isn't kept until a later one, when the ship may no longer exist.
    if (readoutTarget_ != nullptr)
        DrawTargetTexts(*readoutTarget_);
    readoutTarget_ = nullptr;
}

void Hud::PrepareQuads()
{
    quads_.SetQuadColour(kFrontRadarQuad, static_cast<std::int32_t>(kBaseColour));
    quads_.SetQuadColour(kRearRadarQuad, static_cast<std::int32_t>(kBaseColour));
    // The radii follow the radar quad's present width, so blips keep to the radar's scale if that
    // quad is resized.
    const float radarWidth = quads_.GetQuadWidth(kFrontRadarQuad);
    radarHalfWidth_ = radarWidth * 0.5f;
    blipRadius_ = radarWidth * kBlipRadiusPerWidth;
    // The HUD's units make the whole screen 1 wide and one aspect high, so this size covers it
    // exactly.
    quads_.SetQuadSize(kHitFlashQuad, 1.0f, aspect_);
}

// Rebuilds the whole palette for one opacity. Entries are addressed by their colour constants, and
// code that draws with them must run after this.
void Hud::SetColours(float alpha)
{
    const Ship* ship = player_.GetShip();
    const float shield = ship ? ship->GetShieldFraction() : 0.0f;
    colours_[kShieldColour] = HudReadouts::ShieldColour(shield, alpha);
    colours_[kEnergyColour] = {0.5f, 0.7f, 1.0f, alpha};
    colours_[kAmmoColour] = {1.0f, 0.7f, 0.4f, alpha};
    colours_[kHullColour] = {0.7f, 0.7f, 0.7f, alpha};
    // Slightly more opaque than the rest: with an alpha of 0.6 the lit colour gets 0.7, so lit
    // lamps stand out from dark ones.
    colours_[kLitColour] = {1.0f, 0.3f, 0.2f, alpha + 0.1f};
    colours_[kDarkColour] = {0.2f, 0.2f, 0.5f, alpha};
    colours_[kFrameColour] = {0.5f, 0.8f, 1.0f, alpha};
}

void Hud::DrawHitFlash()
{
    const float flash = player_.GetHitFlash();
    Sprite2D* sprite = quads_.GetSprite(kHitFlashQuad);
    // Written as a negated comparison so that a NaN flash value also ends here.
    if (!(flash > 0.0f) || !sprite)
        return;
    Vector4 colour = colours_[kShieldColour];
    // The opacity is twice the flash value, capped at 1: a flash of 0.25 gives 0.5, and everything
    // from 0.5 up is fully opaque. The flash therefore holds at full strength before it starts to
    // fade.
    colour.w = std::min(2.0f * flash, 1.0f);
    quads_.SetQuadColourVector(colour, kHitFlashQuad);
    sprite->SetBlendMode(kHudAdditiveBlend);
    // Over the whole screen, whatever the quad's pivot.
    quads_.DrawQuad(kHitFlashQuad, sprite->GetPivot(), false);
    // Puts the sprite in alpha blending whatever its mode was before, so later users of it don't
    // draw additively.
    sprite->SetBlendMode(kHudAlphaBlend);
}

// Turns a gauge slot into the quad id the player's HUD uses for it. DrawGauges takes an id of 0 to
// mean that the gauge is absent.
std::int32_t Hud::GaugeQuad(std::int32_t gauge) const
{
    return player_.GetHudQuad(static_cast<Player::HudQuad>(gauge));
}

// A positive scale enlarges or shrinks the cluster's quads; zero or less gives them back their own
// sizes. DrawGauges makes one call of each kind around its drawing.
void Hud::SetGaugeSizes(float scale)
{
    // The same index runs through gaugeSizes_ and kHudScaledGauges, so a gauge added to one needs
    // a slot in the other.
    for (std::size_t slot = 0; slot < gaugeSizes_.size(); ++slot)
    {
        const std::int32_t quad = GaugeQuad(kHudScaledGauges[slot]);
        // Own sizes are read only while the quads are unscaled. Otherwise scales would multiply: a
        // width of 0.1 scaled by 1.5 and then by 2 has to become 0.2, not 0.3.
        if (!gaugesScaled_)
            gaugeSizes_[slot] = quads_.GetQuadSize(quad);
        const Vector4& own = gaugeSizes_[slot];
        if (scale > 0.0f)
            quads_.SetQuadSize(quad, own.x * scale, own.y * scale);
        else
            quads_.SetQuadSize(quad, own.x, own.y);
    }
    gaugesScaled_ = scale > 0.0f;
    gaugeScale_ = scale > 0.0f ? scale : 1.0f;
}

void Hud::SetQuadColour(std::int32_t quad, const Vector4& colour)
{
    quads_.SetQuadColourVector(colour, quad);
}

// Only queues the figure. DrawGaugeFigures paints the queue later in the frame, once the target
// frames are down.
void Hud::AddGaugeFigure(const Vector4& colour, float x, float y, std::uint32_t alignment, const WString& text)
{
    gaugeFigures_.push_back({colour, x, y, alignment, text});
}

void Hud::AddGaugeFigure(const Vector4& colour, float x, float y, std::uint32_t alignment, const char* text)
{
    AddGaugeFigure(colour, x, y, alignment, WString(String(text)));
}

void Hud::DrawGaugeFigures(Canvas2D& canvas)
{
    // The 2D layer joins a primitive to any earlier batch of the same state,
    // which would put the figures' glyphs under frames drawn since.
    canvas.BreakBatching();
    // Each figure is edged dark, a pixel round every stroke, so that it
    // reads where a target frame's red edge or a bright hull crosses it.
    const float pixel = 1.0f / static_cast<float>(std::max(canvas.GetScreenWidth(), 1u));
    // The eight neighbours of a pixel, without the centre, which the coloured text takes. One
    // pixel size serves both axes because x and y are both measured in screen widths: on a screen
    // 2000 pixels wide it is 0.0005.
    static constexpr std::pair<float, float> kEdgeOffsets[] = {{-1.0f, -1.0f}, {0.0f, -1.0f}, {1.0f, -1.0f},
                                                               {-1.0f, 0.0f},  {1.0f, 0.0f},  {-1.0f, 1.0f},
                                                               {0.0f, 1.0f},   {1.0f, 1.0f}};
    if (textFont_)
        for (const GaugeFigure& figure : gaugeFigures_)
        {
            // The edge takes the figure's own opacity, so text and outline fade together.
            textFont_->SetColorVector(0.0f, 0.0f, 0.0f, figure.colour.w);
            for (const auto& [dx, dy] : kEdgeOffsets)
                textFont_->DrawWideTextAt(figure.x + dx * pixel, figure.y + dy * pixel, figure.alignment, figure.text);
            textFont_->SetColorVector(figure.colour.x, figure.colour.y, figure.colour.z, figure.colour.w);
            textFont_->DrawWideTextAt(figure.x, figure.y, figure.alignment, figure.text);
        }
    // Emptied even without a font, so the queue never carries figures over into the next frame.
    gaugeFigures_.clear();
}

// Draws a quad filled to a fraction of its length, cutting the image and the size by the same
// share so that the picture isn't squeezed. The fraction is clamped to 0 to 1 first. A horizontal
// bar keeps its position and loses length along x.
void Hud::DrawBar(std::int32_t quad, bool vertical, float fraction, const Vector4& position)
{
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const Vector4 size = quads_.GetQuadSize(quad);
    if (vertical)
    {
        // The bar empties from the top: its lower part stays in place.
        quads_.SetBarFillBottom(quad, fraction);
        quads_.SetQuadSize(quad, size.x, size.y * fraction);
        // The position moves down by the missing height. A bar 0.2 high at a quarter is drawn 0.05
        // high and 0.15 lower, so its bottom edge stays at position.y + 0.2.
        quads_.DrawQuad(quad, {position.x, position.y + size.y * (1.0f - fraction), 0.0f, 0.0f}, false);
        quads_.SetBarFillBottom(quad, 1.0f);
    }
    else
    {
        quads_.SetBarFillX(quad, fraction);
        quads_.SetQuadSize(quad, size.x * fraction, size.y);
        quads_.DrawQuad(quad, position, false);
        quads_.SetBarFillX(quad, 1.0f);
    }
    // Callers measure the quad again after the bar is drawn, for example to place the next gauge
    // beside it, so the full size has to be back by then.
    quads_.SetQuadSize(quad, size.x, size.y);
}

// Lays the cluster out around the given centre, with the shield and hull on the left and
// ammunition and energy on the right. Bars and frames are drawn at once; the numbers are queued.
void Hud::DrawGauges(float x, float y)
{
    Ship* ship = player_.GetShip();
    if (!ship || GaugeQuad(Player::kGaugeBase) == 0)
        return;
    const bool cockpit = player_.GetViewMode() == ChaseCamera::kCockpit;
    // Must come before any size is read below, since the whole layout is derived from the scaled
    // quads.
    SetGaugeSizes(HudReadouts::GaugeScale(player_.GetHudScale(), cockpit, ship->GetThrottle()));
    SetColours(player_.GetHudAlpha());
    const Vector4 white = UnpackLayer2DColour(kWhite);
    const Vector4 base = UnpackLayer2DColour(kBaseColour);
    const bool flashing = player_.GetGaugeFlashTimer() > 0.0f;
    // The index picks the gauge that flashes white: 0 the shield, 1 the ammunition, 2 the energy.
    const std::int32_t flashed = player_.GetGaugeFlashIndex();
    const Vector4 shieldSize = quads_.GetQuadSize(GaugeQuad(Player::kShieldGauge));
    const float e = shieldSize.x;
    const float v = shieldSize.y;
    // The gap on each side of the centre, in shield gauge widths. With a width of 0.02, a HUD
    // distance of 2 and x = 0.5, the gap is 0.04: the left gauge covers 0.44 to 0.46 and the right
    // one starts at 0.54.
    const float k = player_.GetHudDistance() * e;
    // The figures stand above the cluster, each over the outer edge of its
    // own gauge and growing away from the centre, where the sight is; below
    // the centre lies the ship itself. Two lines of them (the low-shield
    // warning over the shield's figure) keep clear of the reserved top.
    const float lineHeight = textFont_ ? textFont_->GetHeight("0", 1) : 0.0f;
    if (reservedTop_ > 0.0f)
        y = std::max(y, reservedTop_ + 2.0f * lineHeight + kHudTextGap + v);
    const Vector4 left{x - k - e, y - v, 0.0f, 0.0f};
    const Vector4 right{x + k, y - v, 0.0f, 0.0f};
    char text[kHudTextCapacity];

    const std::int32_t frame = GaugeQuad(Player::kFrame);
    SetQuadColour(frame, colours_[kFrameColour]);
    quads_.DrawQuad(frame, left, false);

    const float aboveFrames = left.y - kHudTextGap;
    if (const Shield* shield = ship->GetShield())
    {
        const float fraction = ship->GetShieldFraction();
        const std::int32_t gauge = GaugeQuad(Player::kShieldGauge);
        // The flash test comes first, so a flashing gauge is white whatever its strength.
        SetQuadColour(gauge, flashing && flashed == 0 ? white : colours_[kShieldColour]);
        DrawBar(gauge, true, fraction, left);
        if (textFont_)
        {
            AddGaugeFigure(base, left.x, aboveFrames, Gadget::kAlignRight | Gadget::kAlignBottom,
                           FigureText::Whole(static_cast<std::int32_t>(shield->GetPower())).CStr());
            if (fraction < kHudLowShield)
                AddGaugeFigure(base, left.x, aboveFrames - lineHeight, Gadget::kAlignRight | Gadget::kAlignBottom,
                               texts_.shieldsLow);
        }
    }

    // The horizontal bars run outward from the frames' tops.
    const std::int32_t hull = GaugeQuad(Player::kHullGauge);
    const float fullHull = ship->GetParams().object.hitPoints;
    SetQuadColour(hull, colours_[kHullColour]);
    // The full width of the hull bar is set aside left of the frame, so its place and its figure
    // don't move as the hull takes damage.
    const Vector4 hullPosition{left.x - quads_.GetQuadWidth(hull) - kHudTextGap, left.y, 0.0f, 0.0f};
    // A full hull value of zero shows an empty bar instead of dividing by zero.
    DrawBar(hull, false, fullHull > 0.0f ? ship->GetHitPoints() / fullHull : 0.0f, hullPosition);
    if (textFont_)
    {
        AddGaugeFigure(colours_[kHullColour], hullPosition.x - kHudTextGap, left.y, Gadget::kAlignRight,
                       FigureText::Whole(static_cast<std::int32_t>(ship->GetHitPoints())).CStr());
    }

    const std::int32_t rightFrame = GaugeQuad(Player::kRightFrame);
    SetQuadColour(rightFrame, colours_[kFrameColour]);
    quads_.DrawQuad(rightFrame, right, false);

    const Turret* weapon = ship->GetMainTurret();
    const std::int32_t ammo = GaugeQuad(Player::kAmmoGauge);
    if (ammo != 0 && weapon && weapon->GetParams())
    {
        const CannonParams& cannon = *weapon->GetParams();
        // A weapon without a shot limit above zero shows an empty bar, which also keeps the
        // division valid.
        const float fraction =
            cannon.maxShots > 0 ? static_cast<float>(weapon->GetAmmunition()) / static_cast<float>(cannon.maxShots)
                                : 0.0f;
        SetQuadColour(ammo, flashing && flashed == 1 ? white : colours_[kAmmoColour]);
        DrawBar(ammo, true, fraction, right);
        if (textFont_)
        {
            const Vector4& colour = colours_[kAmmoColour];
            // Measured after DrawBar, which has restored the gauge's full width.
            const float outer = right.x + quads_.GetQuadWidth(ammo);
            AddGaugeFigure(colour, outer, aboveFrames, Gadget::kAlignBottom,
                           FigureText::Whole(weapon->GetAmmunition()).CStr());
            const float nameTimer = player_.GetWeaponNameTimer();
            // The name's opacity is the timer itself, capped at 1: it stays solid until the timer
            // falls below 1 and then fades out, so 0.3 left gives an alpha of 0.3.
            if (nameTimer > 0.0f && cannon.name.hasName)
                AddGaugeFigure({colour.x, colour.y, colour.z, std::min(nameTimer, 1.0f)}, outer,
                               aboveFrames - lineHeight, Gadget::kAlignBottom, cannon.name.name);
        }
    }

    const std::int32_t energy = GaugeQuad(Player::kEnergyGauge);
    const float power = ship->GetEnginePowerFraction();
    Vector4 energyColour = power < kHudLowEnergy ? Vector4{1.0f, 0.2f, 0.2f, player_.GetHudAlpha()}
                                                 : colours_[kEnergyColour];
    // Comes after the choice between red and the normal colour, so the flash also wins over the
    // low energy red. The figure beside the bar uses the same final colour.
    if (flashing && flashed == 2)
        energyColour = white;
    SetQuadColour(energy, energyColour);
    const Vector4 energyPosition{right.x + quads_.GetQuadWidth(ammo) + kHudTextGap, right.y, 0.0f, 0.0f};
    DrawBar(energy, false, power, energyPosition);
    if (textFont_)
    {
        const ShipEngines* engines = ship->GetEngines();
        const float after = energyPosition.x + quads_.GetQuadWidth(energy) + kHudTextGap;
        AddGaugeFigure(energyColour, after, right.y, 0,
                       FigureText::Whole(engines ? static_cast<std::int32_t>(engines->GetPower()) : 0).CStr());
        // Tenths by integers: the speed reads the same in every locale.
        const std::int32_t tenths = static_cast<std::int32_t>(std::lround(ship->GetEngineSpeed() * 10.0f));
        // The sign is written separately because the whole part alone would lose it: a speed of
        // -0.4 gives -4 tenths, whose whole part is 0, and prints as -0.4. A speed of 12.34 gives
        // 123 tenths and prints as 12.3.
        std::snprintf(text, sizeof text, "%s%s.%d", tenths < 0 ? "-" : "",
                      FigureText::Whole(std::abs(tenths) / 10).CStr(), std::abs(tenths) % 10);
        // A whole line below the power, whatever the bar's height.
        AddGaugeFigure(base, after, right.y + std::max(lineHeight, quads_.GetQuadHeight(energy)) + kHudTextGap, 0,
                       text);
    }
    // Gives the quads their own sizes back. There is no return between this and the scaling call
    // above, and one added there would leave the gauges scaled.
    SetGaugeSizes(0.0f);
}

void Hud::DrawMissileWarning(bool flaresLeft)
{
    const float blink = HudReadouts::WarningBlink(player_.GetWarningBlink());
    const float top = kHudWarningTop * aspect_;
    if (textFont_)
    {
        // Red stays at 1 while green and blue follow the blink: at 0 they are 0.2, a strong red,
        // and at 1 they are 0.8, nearly white.
        textFont_->SetColorVector(1.0f, 0.6f * blink + 0.2f, 0.6f * blink + 0.2f, 1.0f);
        textFont_->DrawWideTextAt(0.5f, top + 0.02f, Gadget::kAlignCentreX | Gadget::kAlignCentreY,
                                  texts_.missileHoming);
        // The flare hint needs both a flare on board and a missile closer than the hint distance.
        if (flaresLeft && missileDistance_ < kFlareHintDistance)
            textFont_->DrawWideTextAt(0.5f, top + 0.06f, Gadget::kAlignCentreX | Gadget::kAlignCentreY,
                                      texts_.fireFlare);
    }
    // The bar is two pieces laid end to end from a fixed left edge, the second starting where the
    // red one stops. A piece of no length is dropped by DrawStretched.
    const HudMissileBar bar = HudReadouts::MissileBar(missileDistance_);
    const float y = top + 0.04f;
    DrawStretched(kMissileBarQuad, {kHudMissileBarLeft, y, 0.0f, 0.0f}, bar.redLength, kMissileBarRed);
    DrawStretched(kMissileBarQuad, {kHudMissileBarLeft + bar.redLength, y, 0.0f, 0.0f}, bar.restLength,
                  kMissileBarRest);
}

// Draws a quad at a chosen width and colour, then restores both, so one quad can be used for
// several pieces in a row. A missing sprite or a width that isn't positive draws nothing.
void Hud::DrawStretched(std::int32_t quad, const Vector4& topLeft, float width, std::uint32_t colour)
{
    const Sprite2D* sprite = quads_.GetSprite(quad);
    if (!sprite || !(width > 0.0f))
        return;
    const Vector4 size = quads_.GetQuadSize(quad);
    const Vector4 ownColour = quads_.GetQuadColour(quad);
    const Vector4 pivot = sprite->GetPivot();
    quads_.SetQuadSize(quad, width, size.y);
    quads_.SetQuadColour(quad, static_cast<std::int32_t>(colour));
    // DrawQuad places the sprite's pivot, so adding the pivot makes the given point the top left
    // corner.
    quads_.DrawQuad(quad, Vector4Sum(topLeft, pivot), false);
    quads_.SetQuadSize(quad, size.x, size.y);
    quads_.SetQuadColourVector(ownColour, quad);
}

void Hud::DrawAimPointer()
{
    // With a pad connected there is no pointer, and the steering reset at the end of this method
    // is skipped too.
    if (player_.IsPadConnected())
        return;
    const std::int32_t pointer = player_.GetHudQuad(Player::kAimPointer);
    const Vector4 point = ProjectToScreen(player_.GetAimPoint(), aspect_);
    quads_.SetQuadColour(pointer, static_cast<std::int32_t>(HudReadouts::WithAlpha(kBaseColour, kAimPointerAlpha)));
    quads_.DrawQuadScaled(pointer, point, kAimPointerScale, false);
    quads_.SetQuadColour(pointer, HudQuads::kWhite);
    // A side effect on the player, not drawing: the steering is zeroed on each frame in which the
    // pointer is drawn. Moving or skipping this method therefore changes the controls as well.
    player_.SetSteering(0.0f, 0.0f, false);
}

// Needs a ship with an entity, which Update has checked. It draws nothing without a weapon, its
// parameters or a sight quad, or while the player can't use weapons.
void Hud::DrawSight()
{
    Ship* ship = player_.GetShip();
    Turret* weapon = ship ? ship->GetMainTurret() : nullptr;
    const std::int32_t sight = player_.GetHudQuad(Player::kAimingSight);
    if (!weapon || !weapon->GetParams() || sight == 0 || !player_.CanUseWeapons())
        return;
    const bool ready = weapon->CanFire(true);
    const float beep = player_.GetLockBeepTimer();
    Vector4 colour = UnpackLayer2DColour(kBaseColour);
    // The order sets the priority: a weapon that can't fire is dark whatever the lock does. While
    // locking, the sight alternates between the locking colour and the base colour; once locked,
    // between white and the lit colour.
    if (!ready)
        colour = colours_[kDarkColour];
    else if (player_.GetLockOnState() == Player::kLocking && beep < kHudLockingFlash)
        colour = UnpackLayer2DColour(kLockingColour);
    else if (player_.GetLockOnState() == Player::kLocked)
        colour = beep < kHudLockedFlash ? UnpackLayer2DColour(kWhite) : colours_[kLitColour];
    // A weapon with no target quad gets neither sight nor barrel lights.
    if (weapon->GetParams()->targetQuadId == 0)
        return;
    // The sight marks where the weapon's shots go: along its barrel, as far
    // as they reach.
    const GameEntity* aim = weapon->GetAimEntity();
    // Without an aim entity of its own the weapon is taken to point along the hull.
    const Vector4 from = aim ? aim->position : ship->GetEntity()->position;
    const Vector4 along = aim ? aim->forward : ship->GetEntity()->forward;
    const float reach = weapon->GetParams()->range > 0.0f ? weapon->GetParams()->range : kHudSightDistance;
    // The direction is brought to unit length first, so that the reach is a true distance in the
    // world.
    const Vector4 target = Vector4Sum(from, Vector4Scaled(Normalize3(along), reach));
    const Vector4 point = ProjectToScreen(target, aspect_);
    // The lights are drawn at the same depth as the sight they surround, and the depth is reset
    // only after both.
    Canvas2D::Instance()->SetStereoDepth(HudPointDistance(target, ship->GetEntity()->position));
    SetQuadColour(sight, colour);
    quads_.DrawQuad(sight, point, false);
    DrawBarrelLights(*weapon, point, ready);
    Canvas2D::Instance()->SetStereoDepth(0.0f);
}

// Places one lamp per barrel around the sight. Layouts exist for one to four barrels; any other
// count draws no lamps.
void Hud::DrawBarrelLights(Turret& weapon, const Vector4& sight, bool ready)
{
    const CannonParams* cannon = weapon.GetParams();
    if (!cannon)
        return;
    const std::int32_t barrels = cannon->barrelsCount;
    if (barrels < 1 || barrels > 4)
        return;
    // Half the sight's width, with h a quarter of it: a sight 0.08 wide gives offsets of 0.04 and
    // 0.02, so the lamps scale with the sight.
    const float g = quads_.GetQuadWidth(player_.GetHudQuad(Player::kAimingSight)) * 0.5f;
    const float h = g * 0.5f;
    // Offsets of barrels 0..3 for each count; y grows downwards.
    const Vector4 two[2] = {{-g, h, 0, 0}, {g, h, 0, 0}};
    // The position in each table is the barrel's number, as compared with GetNextBarrel. With
    // three barrels, barrel 0 is lower right, 1 is at the top and 2 is lower left.
    const Vector4 three[3] = {{g, h, 0, 0}, {0, -g, 0, 0}, {-g, h, 0, 0}};
    const Vector4 four[4] = {{-g, h, 0, 0}, {g, h, 0, 0}, {-g, -h, 0, 0}, {g, -h, 0, 0}};
    const Vector4 one[1] = {{0, g, 0, 0}};
    const Vector4* offsets = barrels == 1 ? one : barrels == 2 ? two : barrels == 3 ? three : four;
    for (std::int32_t barrel = 0; barrel < barrels; ++barrel)
    {
        // In salvo mode every lamp lights; otherwise only the barrel due to fire next does. A
        // single barrel needs no such test, and none light until the weapon is ready.
        const bool lit = ready && (barrels == 1 || weapon.IsSalvoMode() || weapon.GetNextBarrel() == barrel);
        SetQuadColour(kBarrelLightQuad, colours_[lit ? kLitColour : kDarkColour]);
        const Vector4& offset = offsets[barrel];
        quads_.DrawQuad(kBarrelLightQuad, {sight.x + offset.x, sight.y + offset.y, 0.0f, 0.0f}, false);
    }
}

// The radars lie beneath the blips, so this runs before the ships and objects are drawn. The
// storage figure stands to the right of the front radar and the flare count to the left of the
// rear one.
void Hud::DrawRadars(const Ship& ship)
{
    const Vector4 front{kFrontRadarX, kRadarY, 0.0f, 0.0f};
    const Vector4 rear{kRearRadarX, kRadarY, 0.0f, 0.0f};
    quads_.DrawQuad(kFrontRadarQuad, front, false);
    quads_.SetQuadColour(kRadarCentreQuad, static_cast<std::int32_t>(kBaseColour));
    quads_.DrawQuad(kRadarCentreQuad, front, false);
    quads_.DrawQuad(kRearRadarQuad, rear, false);
    if (!textFont_)
        return;
    textFont_->SetColor(kBaseColour);
    textFont_->DrawTextAt(front.x + radarHalfWidth_ + kHudTextGap, front.y, Gadget::kAlignCentreY,
                          FigureText::Whole(ship.GetStorage()).CStr());
    const Vector4& ammo = colours_[kAmmoColour];
    textFont_->SetColorVector(ammo.x, ammo.y, ammo.z, 1.0f);
    textFont_->DrawTextAt(rear.x - radarHalfWidth_ - kHudTextGap, rear.y, Gadget::kAlignRight | Gadget::kAlignCentreY,
                          FigureText::Whole(ship.GetFlareCount()).CStr());
}

// The inverse of the hull's world matrix takes world points into the ship's own axes. It is worked
// out once a frame and shared by all the blips.
void Hud::UpdateShipSpace(const Ship& ship)
{
    Vector4 determinant;
    MatrixInverse(shipSpace_, determinant, ship.GetEntity()->GetWorldMatrix());
    // A zero determinant means there is no inverse, and a tiny one can still overflow, so the
    // result's elements are checked as well. When this is false the blips are skipped but frames
    // are still drawn.
    shipSpaceValid_ = determinant.x != 0.0f && std::isfinite(determinant.x) && HudIsFinite(shipSpace_);
}

// Returns a direction only; the distance is lost in the normalisation, so callers pass it on
// separately. Meaningful only while shipSpaceValid_ is true.
Vector4 Hud::ToShipSpace(const Vector4& point) const
{
    return Normalize3(TransformRowVector(HudAsPoint(point), shipSpace_));
}

void Hud::DrawRadarBlip(const Vector4& direction, float distance, std::uint32_t colour, bool target)
{
    // Positive x in ship space goes left and positive y goes up. With a blip radius of 0.1, a
    // direction of (0.6, 0, 0.8) lies 0.06 left of the front radar's centre, and something
    // straight ahead lies on it.
    Vector4 point{kFrontRadarX - direction.x * blipRadius_, kRadarY - direction.y * blipRadius_, 0.0f, 0.0f};
    // Anything behind, or exactly abeam with z at 0, goes to the rear radar, centred at 1 -
    // kFrontRadarX. The sideways sense stays the same, so an object doesn't change sides as it
    // passes.
    if (!(direction.z > 0.0f))
        point.x = 1.0f - direction.x * blipRadius_ - kFrontRadarX;
    std::int32_t quad = kBlipQuad;
    if (target)
    {
        quad = kTargetBlipQuad;
        colour = kTargetBlipColour;
        // The target's distance is kept as a side effect of drawing its blip, so passing target as
        // true for anything else would overwrite it. The target also ignores the given colour and
        // isn't dimmed.
        targetDistance_ = distance;
    }
    else
    {
        colour = HudReadouts::DimBlipColour(colour, distance);
    }
    quads_.SetQuadColour(quad, static_cast<std::int32_t>(colour));
    quads_.DrawQuad(quad, point, false);
}

void Hud::DrawShips(const Ship& ship)
{
    const PartyRelations& parties = PartyRelations::Instance();
    const Ship* target = player_.GetTarget();
    const Vector4& position = ship.GetEntity()->position;
    for (const Ship* other : world_.GetShips())
    {
        // The player's own ship is in the world's list too and must not mark itself.
        if (!other || other == &ship || !other->IsAlive() || !other->GetEntity())
            continue;
        const bool isTarget = other == target;
        const std::uint32_t colour = parties.GetPartyColour(other->GetParty());
        const Vector4& at = other->GetEntity()->position;
        if (shipSpaceValid_)
            DrawRadarBlip(ToShipSpace(at), HudPointDistance(at, position), colour, isTarget);
        // Blips are drawn for all living ships, but a frame only for the target or for a party
        // marked visible. The target keeps its party colour unchanged, while the others get the
        // frame opacity.
        if (isTarget || parties.IsPartyVisible(other->GetParty()))
            DrawObjectFrame(*other, isTarget ? colour : HudReadouts::WithAlpha(colour, kFrameAlpha), isTarget);
    }
}

void Hud::DrawSpecialObjects(const Ship& ship)
{
    const Vector4& position = ship.GetEntity()->position;
    const bool blink = player_.GetRadarBlinkTimer() < kSpecialBlinkSeconds;
    const std::size_t count = world_.GetSpecialObjectCount();
    for (std::size_t index = 0; index < count; ++index)
    {
        const SpaceObject* object = world_.GetSpecialObject(static_cast<std::int32_t>(index));
        if (!object || !object->IsAlive() || !object->GetEntity())
            continue;
        const std::uint32_t colour = object->GetCursorColour();
        const Vector4& at = object->GetEntity()->position;
        if (shipSpaceValid_)
            DrawRadarBlip(ToShipSpace(at), HudPointDistance(at, position), colour, false);
        // Only the frame blinks to white; the blip keeps the object's own colour. Special objects
        // are never passed as the target, so they can't claim the readout.
        DrawObjectFrame(*object, HudReadouts::WithAlpha(blink ? kWhite : colour, kFrameAlpha), false);
    }
}

void Hud::DrawMissileBlip(const Ship& ship)
{
    const Missile* missile = player_.GetIncomingMissile();
    if (!missile)
        return;
    const GameEntity* entity = missile->GetEntity();
    // Stored before the ship space test, because the warning needs the distance even when no blip
    // can be placed.
    missileDistance_ = entity ? HudPointDistance(entity->position, ship.GetEntity()->position) : 0.0f;
    if (!shipSpaceValid_)
        return;
    // A missile without an entity is shown straight ahead, at the centre of the front radar.
    const Vector4 direction = entity ? ToShipSpace(entity->position) : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    // The same mapping as in DrawRadarBlip. It is repeated here because that method would recolour
    // the blip and replace the stored target distance; a change to the mapping has to be made in
    // both.
    Vector4 point{kFrontRadarX - direction.x * blipRadius_, kRadarY - direction.y * blipRadius_, 0.0f, 0.0f};
    if (!(direction.z > 0.0f))
        point.x = 1.0f - direction.x * blipRadius_ - kFrontRadarX;
    quads_.SetQuadColour(kTargetBlipQuad, HudQuads::kWhite);
    quads_.DrawQuad(kTargetBlipQuad, point, false);
}

void Hud::DrawObjectFrame(const SpaceObject& object, std::uint32_t colour, bool target)
{
    const Ship* ship = player_.GetShip();
    if (!ship)
        return;
    // The texts give way to a missile warning and, like it, to a
    // transmission, which takes their place at the top of the screen.
    if (target && !player_.GetIncomingMissile() && !(reservedTop_ > 0.0f) && object.IsShip())
        readoutTarget_ = static_cast<const Ship*>(&object);
    Renderer* renderer = PeekRenderer();
    if (!renderer || !renderer->camera)
        return;
    const Camera& camera = *renderer->camera;
    const Vector4 aim = object.GetAimPoint();
    const Vector4 toObject = Normalize3(Vector4Difference(aim, camera.position));
    // Compares cosines instead of angles: a smaller cosine means the object lies further off the
    // view axis, and its frame is left out.
    if (Dot3(Normalize3(camera.direction), toObject) < kFrameCosine)
        return;
    // Measured from the ship, not from the camera, so the number doesn't change with the view
    // mode.
    const float distance = HudPointDistance(aim, ship->GetEntity()->position);
    Canvas2D::Instance()->SetStereoDepth(distance);
    DrawTargetFrame(ProjectToScreen(aim, aspect_), object.GetCursorId(), colour, object.GetHitPointFraction(),
                    object.GetShieldFraction(), distance);
    Canvas2D::Instance()->SetStereoDepth(0.0f);
}

void Hud::DrawTargetFrame(const Vector4& point, std::int32_t cursorId, std::uint32_t colour, float hitPoints,
                          float shield, float distance)
{
    const ParameterDatabase& database = ParameterDatabase::Instance();
    // Ids of zero or less fall back to the default cursor; if the database has no entry, nothing
    // is drawn.
    const TargetCursorParams* cursor = database.FindTargetCursor(cursorId > 0 ? cursorId : kDefaultCursor);
    if (!cursor)
        return;
    quads_.SetQuadColour(cursor->quadId, static_cast<std::int32_t>(colour));
    quads_.DrawQuad(cursor->quadId, point, false);
    const Vector4 size = quads_.GetQuadSize(cursor->quadId);
    const bool vertical = cursor->vertical != 0;
    // Offsets are multiples of the frame's size: an offset of 0.5 on a frame 0.04 wide moves the
    // bar 0.02 to the right. An empty shield draws no bar at all.
    if (shield > 0.0f && cursor->shieldQuadId > 0)
        DrawBar(cursor->shieldQuadId, vertical, shield,
                {point.x + cursor->shieldOffsetX * size.x, point.y + cursor->shieldOffsetY * size.y, 0.0f, 0.0f});
    if (hitPoints > 0.0f && cursor->hitPointsQuadId > 0)
        DrawBar(cursor->hitPointsQuadId, vertical, hitPoints,
                {point.x + cursor->hitPointsOffsetX * size.x, point.y + cursor->hitPointsOffsetY * size.y, 0.0f,
                 0.0f});
    if (!(distance > 1.0f) || !distanceFont_)
        return;
    char text[kHudTextCapacity];
    HudReadouts::FormatFrameDistance(HudReadouts::FrameDistance(distance), text, sizeof text);
    distanceFont_->SetColor(HudReadouts::WithAlpha(colour, kDistanceAlpha));
    distanceFont_->DrawTextAt(point.x + cursor->distanceOffsetX * size.x, point.y + cursor->distanceOffsetY * size.y,
                              0, text);
}

// Builds the readout from top to bottom: names, shield, hit points, armor, distance. The result is
// empty if either ship has no entity, and DrawTargetTexts then draws no plate.
std::vector<WString> Hud::TargetTextLines(const Ship& target) const
{
    std::vector<WString> lines;
    const Ship* ship = player_.GetShip();
    if (!ship || !ship->GetEntity() || !target.GetEntity())
        return lines;
    lines.push_back(target.GetTargetedPartName(false));
    // Anything but the hull counts as a part. It adds a second name line and switches the armor
    // line to the part's own value.
    const bool partTargeted = target.GetTargetedPartKind() != Ship::kHull;
    if (partTargeted)
        lines.push_back(target.GetTargetedPartName(true));
    if (target.GetShieldHitPoints() > 0.0f)
        lines.push_back(HudTargetLine(u"{0} {1}", texts_.targetShield,
                                      {static_cast<std::int32_t>(target.GetShieldHitPoints())}, nullptr));
    // The cast drops the fraction, so 99.9 hit points read as 99.
    lines.push_back(HudTargetLine(u"{0} {1}", texts_.targetHitPoints,
                                  {static_cast<std::int32_t>(target.GetTargetedPartHitPoints())}, nullptr));
    const ShipParams& record = target.GetParams();
    if (!partTargeted && record.armor > 0)
    {
        // Two equal values are shown once. If they differ, armorTop comes first: an armorTop of 40
        // and an armor of 25 read as 40% / 25%.
        if (record.armor == record.armorTop)
            lines.push_back(HudTargetLine(u"{0} {1}%", texts_.targetArmor, {record.armor}, nullptr));
        else
            lines.push_back(
                HudTargetLine(u"{0} {1}% / {2}%", texts_.targetArmor, {record.armorTop, record.armor}, nullptr));
    }
    else if (partTargeted && target.GetTargetedPartArmor() > 0)
    {
        lines.push_back(HudTargetLine(u"{0} {1}%", texts_.targetArmor, {target.GetTargetedPartArmor()}, nullptr));
    }
    const HudDistance distance =
        HudReadouts::TargetTextDistance(HudPointDistance(target.GetEntity()->position, ship->GetEntity()->position));
    // Only kilometres carry a tenth: whole 3 and tenth 4 read as 3.4 and the unit, while metres
    // show the whole number alone.
    if (distance.kilometres)
        lines.push_back(HudTargetLine(u"{0} {1}.{2} {3}", texts_.targetDistance, {distance.whole, distance.tenth},
                                      &texts_.kilometres));
    else
        lines.push_back(HudTargetLine(u"{0} {1} {2}", texts_.targetDistance, {distance.whole}, &texts_.meters));
    return lines;
}

void Hud::DrawTargetTexts(const Ship& target)
{
    if (!textFont_)
        return;
    const std::vector<WString> lines = TargetTextLines(target);
    if (lines.empty())
        return;
    // All lines are measured before the plate is drawn, because it must fit the widest and has to
    // lie beneath the text.
    float widest = 0.0f;
    for (const WString& line : lines)
        widest = std::max(widest, textFont_->GetWidthWide(line, -1));
    const float top = kHudWarningTop * aspect_;
    const float lineHeight = textFont_->GetHeight("Wy", 2);
    // The spacing counts between lines only, and the last adds its real height: four lines of
    // height 0.018 make 3 * 0.02 + 0.018 = 0.078.
    const float height = kHudTargetTextLine * static_cast<float>(lines.size() - 1) + lineHeight;
    Canvas2D& canvas = *Canvas2D::Instance();
    // Its own batch, so that nothing drawn since joins an earlier one under
    // the plate.
    canvas.BreakBatching();
    // Only the plate's colour is saved and restored; its size and depth are set anew each time it
    // is drawn.
    const Vector4 plateColour = quads_.GetQuadColour(kReadoutPlateQuad);
    quads_.SetQuadColour(kReadoutPlateQuad, static_cast<std::int32_t>(kReadoutPlateColour));
    quads_.SetQuadDepth(kReadoutPlateQuad, kReadoutPlateDepth);
    quads_.SetQuadSize(kReadoutPlateQuad, widest + 2.0f * kHudReadoutMargin, height + 2.0f * kHudReadoutMargin);
    quads_.DrawQuad(kReadoutPlateQuad, {0.5f - 0.5f * widest - kHudReadoutMargin, top - kHudReadoutMargin, 0.0f, 0.0f},
                    false);
    quads_.SetQuadColourVector(plateColour, kReadoutPlateQuad);
    // The plate's lower edge, margin included. It stays at 0 in a frame without a readout.
    readoutBottom_ = top + height + kHudReadoutMargin;
    textFont_->SetColor(kBaseColour);
    float y = top;
    for (const WString& line : lines)
    {
        textFont_->DrawWideTextAt(0.5f, y, Gadget::kAlignCentreX, line);
        y += kHudTargetTextLine;
    }
}
