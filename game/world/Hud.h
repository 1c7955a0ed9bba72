#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"
#include "core/WString.h"

#include <array>
#include <cstdint>
#include <vector>

class Canvas2D;
class HudQuads;
class Player;
class Ship;
class SpaceObject;
class Text2D;
class Turret;
class WorldObjects;

// The HUD's texts, translated by the game.
struct HudTexts
{
    WString targetDistance;
    WString targetHitPoints;
    WString targetShield;
    WString targetArmor;
    WString shieldsLow;
    WString meters;
    WString kilometres;
    WString missileHoming;
    WString fireFlare;
};

// A world point on the screen through the renderer's camera, x 0..1
// across, y 0..aspect down; the origin without a camera.
Vector4 ProjectToScreen(const Vector4& point, float aspect);

// The flight display over the 3D view: the hit flash, the gauge cluster, the
// missile warning, the mouse aim pointer and the weapon sight, the front and
// rear radars with a blip for every ship and special object, and target
// frames with their bars and distances. It reads the player's state and
// draws with the HUD quad set. Main thread only.
class Hud
{
public:
    // Colours 8..14 of the HUD, by index from 0.
    enum Colour : std::int32_t
    {
        kShieldColour = 0,
        kEnergyColour = 1,
        kAmmoColour = 2,
        kHullColour = 3,
        kLitColour = 4,
        kDarkColour = 5,
        kFrameColour = 6,
        kColourCount = 7
    };

    static constexpr std::int32_t kRearRadarQuad = 8;
    static constexpr std::int32_t kBlipQuad = 11;
    static constexpr std::int32_t kRadarCentreQuad = 12;
    static constexpr std::int32_t kTargetBlipQuad = 14;
    static constexpr std::int32_t kFrontRadarQuad = 33;
    static constexpr std::int32_t kMissileBarQuad = 79;
    static constexpr std::int32_t kBarrelLightQuad = 208;
    static constexpr std::int32_t kHitFlashQuad = 210;
    static constexpr std::int32_t kDefaultCursor = 1;
    static constexpr std::uint32_t kBaseColour = 0x88FFCC99u;
    static constexpr std::uint32_t kLockingColour = 0xFF88FFFFu;
    static constexpr std::uint32_t kMissileBarRed = 0xFF2222FFu;
    static constexpr std::uint32_t kMissileBarRest = 0xAA00CCFFu;
    static constexpr std::uint32_t kTargetBlipColour = 0xFF44FFFFu;
    static constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
    static constexpr std::uint32_t kFrameAlpha = 0xAA;
    static constexpr std::uint32_t kDistanceAlpha = 0x88;
    static constexpr std::uint32_t kAimPointerAlpha = 0x44;
    // The plain quad under the target's readout, black (the plain quads let
    // some of what lies behind them through), at the depth of the HUD's own
    // quads: what is drawn later lies over it.
    static constexpr std::int32_t kReadoutPlateQuad = 65;
    static constexpr std::int32_t kReadoutPlateDepth = 10;
    static constexpr std::uint32_t kReadoutPlateColour = 0xFF000000u;
    static constexpr float kFrontRadarX = 0.11f;
    static constexpr float kRearRadarX = 0.89f;
    static constexpr float kRadarY = 0.085f;
    static constexpr float kBlipRadiusPerWidth = 0.42f;
    static constexpr float kFrameCosine = 0.63f;
    static constexpr float kFlareHintDistance = 100.0f;
    static constexpr float kChaseCentreAhead = 4.0f;
    static constexpr float kAimPointerScale = 0.8f;
    static constexpr float kSpecialBlinkSeconds = 0.06f;

    // The player and the world outlive the HUD.
    Hud(Player& player, WorldObjects& world);

    // The HUD text font and the target frames' distance font; null draws
    // no text of that kind.
    void SetFonts(Text2D* textFont, Text2D* distanceFont);
    void SetTexts(const HudTexts& texts) { texts_ = texts; }
    // The top of the screen down to y (2D units) shows something else, a
    // transmission: the target's texts, which stand there, are left out and
    // the gauge cluster with its figures keeps below it. 0 frees it.
    void SetReservedTop(float y) { reservedTop_ = y; }
    // The lower edge (2D units) of the target's readout this frame drew, 0
    // without one: what stands under it keeps below.
    float GetReadoutBottom() const { return readoutBottom_; }

    // The frame's HUD on a screen of that aspect (height / width): nothing
    // without a ship, while it is docked or in hyperspace, or outside the
    // cockpit and chase views. A dialog hides the missile warning.
    void Update(float aspect, bool dialogPlaying);

    void DrawGauges(float x, float y);
    // The target's name, its part, shield, hit points, armour and distance,
    // a line each, as the readout at the top of the screen shows them.
    std::vector<WString> TargetTextLines(const Ship& target) const;
    // The target's readout over everything the HUD drew before, on a dark
    // plate: the frames and the sight pass under it wherever the target
    // stands.
    void DrawTargetTexts(const Ship& target);
    // The frame of cursor record cursorId at the point, with its bars and
    // the distance in world units.
    void DrawTargetFrame(const Vector4& point, std::int32_t cursorId, std::uint32_t colour, float hitPoints,
                         float shield, float distance);
    void DrawObjectFrame(const SpaceObject& object, std::uint32_t colour, bool target);
    // direction is in the ship's space; the target shows in its own colour.
    void DrawRadarBlip(const Vector4& direction, float distance, std::uint32_t colour, bool target);
    void DrawSight();
    void DrawBarrelLights(Turret& weapon, const Vector4& sight, bool ready);
    void DrawAimPointer();
    // The gauge quads at scale times their own size; 0 puts their own
    // sizes back.
    void SetGaugeSizes(float scale);
    void SetColours(float alpha);

    const Vector4& GetColour(Colour colour) const { return colours_[colour]; }
    float GetGaugeScale() const { return gaugeScale_; }
    // The selected target's distance, from its blip.
    float GetTargetDistance() const { return targetDistance_; }
    float GetMissileDistance() const { return missileDistance_; }
    // Whether the last frame's ship matrix could be inverted for the blips.
    bool HasShipSpace() const { return shipSpaceValid_; }

private:
    void PrepareQuads();
    void DrawHitFlash();
    void DrawMissileWarning(bool flaresLeft);
    void DrawRadars(const Ship& ship);
    // The inverse of the ship's world matrix, marked invalid when the matrix
    // is singular.
    void UpdateShipSpace(const Ship& ship);
    Vector4 ToShipSpace(const Vector4& point) const;
    void DrawShips(const Ship& ship);
    void DrawSpecialObjects(const Ship& ship);
    void DrawMissileBlip(const Ship& ship);
    // The quad's picture stretched to the width, its top left corner at
    // the point.
    void DrawStretched(std::int32_t quad, const Vector4& topLeft, float width, std::uint32_t colour);
    void DrawBar(std::int32_t quad, bool vertical, float fraction, const Vector4& position);
    // A figure of the gauge cluster, kept for DrawGaugeFigures.
    void AddGaugeFigure(const Vector4& colour, float x, float y, std::uint32_t alignment, const WString& text);
    void AddGaugeFigure(const Vector4& colour, float x, float y, std::uint32_t alignment, const char* text);
    // The figures kept this frame, over everything the HUD drew before.
    void DrawGaugeFigures(Canvas2D& canvas);
    void SetQuadColour(std::int32_t quad, const Vector4& colour);
    std::int32_t GaugeQuad(std::int32_t gauge) const;

    Player& player_;
    WorldObjects& world_;
    HudQuads& quads_;
    Text2D* textFont_ = nullptr;
    Text2D* distanceFont_ = nullptr;
    HudTexts texts_;
    struct GaugeFigure
    {
        Vector4 colour;
        float x = 0.0f;
        float y = 0.0f;
        std::uint32_t alignment = 0;
        WString text;
    };
    std::vector<GaugeFigure> gaugeFigures_;
    // The target whose readout the frame shows once all else is drawn.
    const Ship* readoutTarget_ = nullptr;
    std::array<Vector4, kColourCount> colours_ = {};
    float aspect_ = 0.0f;
    float reservedTop_ = 0.0f;
    float readoutBottom_ = 0.0f;
    float gaugeScale_ = 1.0f;
    float radarHalfWidth_ = 0.0f;
    float blipRadius_ = 0.0f;
    float targetDistance_ = 0.0f;
    float missileDistance_ = 0.0f;
    Matrix4 shipSpace_;
    bool shipSpaceValid_ = false;
    // The gauge quads' own sizes while they are scaled.
    std::array<Vector4, 6> gaugeSizes_ = {};
    bool gaugesScaled_ = false;
};
