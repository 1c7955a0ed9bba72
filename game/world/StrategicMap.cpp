/*
 * Runs the map panel from mission setup to drawing. SetupForMission lays the panel out and makes
 * the map ready; until then Update and Draw return at once. Update re-reads bodies and fleets on a
 * timer and slides the panel, and Draw turns the stored world points into screen points through
 * panelPosition_, centre_ and zoom_, which WorldToScreen and ScreenToCursor share. The fog is a
 * separate layer written by BeginFog, RevealArea and EndFog, in that order, and laid under the
 * icons by Draw.
 */
#include "game/world/StrategicMap.h"

#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/HudQuads.h"
#include "game/world/MapFleetList.h"
#include "game/world/Planet.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/ShipEngines.h"
#include "game/world/SolarSystem.h"

#include "core/Vector4.h"
#include "ui/Canvas2D.h"
#include "ui/Layer2DRecords.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The open panel settles within this of its place, the closing one stops
    // this far short of it.
    constexpr float kOpenSnap = 0.001f;
    constexpr float kClosedRest = 0.01f;
    // Share of the remaining distance covered per second: a frame of 0.02 s closes a fifth of the
    // gap when opening and a twenty-fifth when closing.
    constexpr float kOpenRate = 10.0f;
    constexpr float kCloseRate = 2.0f;
    // A closed panel this near its resting place is off the screen.
    constexpr float kHiddenDistance = 0.02f;
    // The interface has no fading of its own yet.
    constexpr float kInterfaceAlpha = 1.0f;
    // 1 / 880, the inverse of kFogSide, so the fog's whole side maps to 0..1. The offsets below
    // and kFogCentreX belong to the same square and have to change with it.
    constexpr float kFogPerWorldUnit = 0.0011363636f;
    constexpr float kFogLeft = 240.0f;
    constexpr float kFogTop = 440.0f;
    constexpr float kFogClear = 0.7f;
    // Quad 71 is drawn a thirtieth of the screen's pixels per fog unit.
    constexpr float kRevealQuadFactor = 0.033333335f;
    constexpr std::int32_t kCircleSegments = 48;
    // A 48th of a full turn in radians; it has to follow kCircleSegments, or the circle no longer
    // closes.
    constexpr float kCircleStep = 0.1308997f;
    const Vector4 kOrbitColour{0.7f, 0.8f, 1.0f, 0.2f};
    const Vector4 kJumpRangeColour{0.5f, 0.8f, 1.0f, 0.5f};
    const Vector4 kJumpAllowedColour{0.5f, 0.8f, 1.0f, 1.0f};
    const Vector4 kJumpRefusedColour{1.0f, 0.5f, 0.5f, 0.4f};

    Vector4 ToVector(const StrategicMap::Point& point)
    {
        return {point.x, point.y, 0.0f, 0.0f};
    }
}

StrategicMap& StrategicMap::Instance()
{
    static StrategicMap map;
    return map;
}

StrategicMap::PlayerMark StrategicMap::MarkPlayer(const Player& player)
{
    PlayerMark mark;
    mark.mapPosition = player.GetMapPosition().position;
    mark.quadId = player.GetMapQuad();
    const Ship* ship = player.GetShip();
    const ShipEngines* engines = ship != nullptr ? ship->GetEngines() : nullptr;
    // A ship without engines gets the shortest range too, just as a missing ship does.
    mark.jumpRange = engines != nullptr ? engines->GetJumpRange() : ShipEngines::kMinJumpRange;
    mark.jumpAllowed = player.IsJumpAllowed();
    return mark;
}

void StrategicMap::SetupForMission(float aspect)
{
    aspect_ = aspect;
    open_ = false;
    // centreOffset_ is half of this size, so the map centre falls in the middle of the panel.
    // Placed at openPosition_ the panel covers x 0.3 to 0.95 and y 0.05 to 0.95 of the aspect, the
    // same box ClampToPanel keeps to.
    panelSize_ = {0.65f, 0.9f * aspect};
    centreOffset_ = {0.325f, 0.45f * aspect};
    closedPosition_ = {0.3f, -1.0f};
    panelPosition_ = closedPosition_;
    openPosition_ = {0.3f, 0.05f * aspect};
    centreLimits_[0] = 10.0f;
    centreLimits_[1] = -20.0f;
    centreLimits_[2] = 390.0f;
    centreLimits_[3] = 20.0f;
    centre_ = {20.0f, 0.0f};
    zoom_ = kStartZoom;
    // At zero, the first Update with any time in it fills the lists at once instead of after
    // kRefreshSeconds.
    refreshTimer_ = 0.0f;
    backgroundQuad_ = kBackgroundQuad;
    cursorQuad_ = kCursorQuad;
    ignoreNextClick_ = false;
    ready_ = true;
}

void StrategicMap::Open(bool restore)
{
    open_ = true;
    if (restore)
        panelPosition_ = openPosition_;
    MapFleetList::Instance().Clear();
}

void StrategicMap::Close(bool restore)
{
    open_ = false;
    if (restore)
        panelPosition_ = closedPosition_;
    MapFleetList::Instance().Clear();
}

void StrategicMap::Update(float seconds)
{
    if (!ready_)
        return;
    refreshTimer_ -= seconds;
    if (refreshTimer_ < 0.0f)
    {
        Refresh(SolarSystem::Instance(), FleetManager::Instance());
        refreshTimer_ = kRefreshSeconds;
    }
    // Both resting places have x 0.3, so the distance in y alone tells how far the slide has come.
    const Point& goal = open_ ? openPosition_ : closedPosition_;
    const float distance = std::fabs(goal.y - panelPosition_.y);
    if (open_ && distance <= kOpenSnap)
    {
        panelPosition_ = goal;
        return;
    }
    if (!open_ && distance <= kClosedRest)
        return;
    // A long frame moves the panel no further than its place.
    const float blend = std::min(1.0f, (open_ ? kOpenRate : kCloseRate) * seconds);
    panelPosition_.x = (1.0f - blend) * panelPosition_.x + blend * goal.x;
    panelPosition_.y = (1.0f - blend) * panelPosition_.y + blend * goal.y;
}

void StrategicMap::Refresh(const SolarSystem& solarSystem, const FleetManager& fleets)
{
    icons_.clear();
    for (std::size_t index = 0; index < solarSystem.GetCount(); ++index)
    {
        const Planet& planet = solarSystem.GetPlanet(index);
        // Bodies without a map quad have nothing to draw and stay off the list.
        if (planet.GetMapQuadId() <= 0)
            continue;
        icons_.push_back({planet.GetPosition().x, planet.GetPosition().z, planet.GetMapQuadId(), planet.GetMapRadius()});
    }
    // These pointers are borrowed from the fleet manager, and Draw follows them until the next
    // refresh. A listed fleet must therefore stay alive until then, or Reset must empty the list
    // first.
    fleets_.clear();
    for (const auto& fleet : fleets.GetFleets())
    {
        if (fleet->IsActive() && fleet->GetInactiveTime() <= 0.0f && fleet->GetVisibility() > 0.0f)
            fleets_.push_back(fleet.get());
    }
}

void StrategicMap::Reset()
{
    const bool coversOrigin = panelPosition_.x <= 0.0f && panelPosition_.y <= 0.0f &&
                              panelPosition_.x + panelSize_.x >= 0.0f && panelPosition_.y + panelSize_.y >= 0.0f;
    if (coversOrigin)
    {
        // The formula of ScreenToCursor worked out for the screen point 0, 0.
        cursor_.x = centre_.x - zoom_ * (panelPosition_.x + centreOffset_.x);
        cursor_.y = centre_.y - zoom_ * (panelPosition_.y + centreOffset_.y);
    }
    icons_.clear();
    fleets_.clear();
}

StrategicMap::Point StrategicMap::WorldToScreen(const Vector4& worldPosition) const
{
    // The zoom is the number of world units per screen width. With the starting view (centre x 20,
    // zoom 150) and the panel open, world x 50 lands at 0.3 + 0.325 + 30 / 150 = 0.825.
    return {panelPosition_.x + centreOffset_.x + (worldPosition.x - centre_.x) / zoom_,
            panelPosition_.y + centreOffset_.y + (worldPosition.z - centre_.y) / zoom_};
}

void StrategicMap::ScreenToCursor(const Point& point)
{
    // Tested against the panel's present position, so the area that accepts points slides along
    // with it.
    if (point.x < panelPosition_.x || point.x > panelPosition_.x + panelSize_.x || point.y < panelPosition_.y ||
        point.y > panelPosition_.y + panelSize_.y)
        return;
    cursor_.x = centre_.x + zoom_ * (point.x - panelPosition_.x - centreOffset_.x);
    cursor_.y = centre_.y + zoom_ * (point.y - panelPosition_.y - centreOffset_.y);
}

StrategicMap::Point StrategicMap::ClampToPanel(const Point& point, float width, float height) const
{
    // The box is centred on the point; one larger than the bounds keeps to
    // their first edge.
    const float halfWidth = width * 0.5f;
    const float halfHeight = height * 0.5f;
    // With an aspect of 0.5 and a box of 0.1 by 0.1, the centre may lie at x 0.35 to 0.9 and y
    // 0.075 to 0.425, so a point at 1.2, 0.2 moves to 0.9, 0.2.
    const float left = kClampLeft + halfWidth;
    const float top = kClampTop * aspect_ + halfHeight;
    return {std::max(left, std::min(point.x, kClampRight - halfWidth)),
            std::max(top, std::min(point.y, kClampBottom * aspect_ - halfHeight))};
}

void StrategicMap::Draw(const PlayerMark& player, const std::vector<Marker>& markers) const
{
    // The closing slide stops up to kClosedRest short of its place. kHiddenDistance has to stay
    // larger than that, or a closed panel would go on being drawn for good.
    if (!ready_ || (!open_ && std::fabs(panelPosition_.y - closedPosition_.y) <= kHiddenDistance))
        return;
    Canvas2D& canvas = *Canvas2D::Instance();
    HudQuads& quads = HudQuads::Instance();
    const float scale = GetIconScale();
    const Vector4 panel = ToVector(panelPosition_);
    quads.DrawQuadClipped({1.0f, 1.0f, 1.0f, kInterfaceAlpha}, backgroundQuad_, panel, panel, ToVector(panelSize_));
    const float topLeft[2] = {panelPosition_.x, panelPosition_.y};
    const float bottomRight[2] = {panelPosition_.x + panelSize_.x, panelPosition_.y + panelSize_.y};
    // The rectangle stays on the shared canvas until ResetClipRect at the end, so a return added
    // in between must reset it as well.
    canvas.SetClipRect(topLeft, bottomRight);
    DrawFog();
    // DrawFog leaves the multiply mode behind, or the caller's mode when there is no fog layer, so
    // the mode is set here for everything drawn after it.
    canvas.SetBlendMode(kLayer2DAlpha);
    const Point cursor = WorldToScreen({cursor_.x, 0.0f, cursor_.y, 0.0f});
    quads.DrawQuad(cursorQuad_, ToVector(cursor), false);
    for (const Icon& icon : icons_)
    {
        const Point point = WorldToScreen({icon.worldX, 0.0f, icon.worldZ, 0.0f});
        quads.DrawQuadScaled(icon.quadId, ToVector(point), scale, false);
        if (icon.orbitRadius > 0.0f)
            DrawCircle(kOrbitColour, point, icon.orbitRadius / zoom_);
    }
    // A fleet whose visibility ran out since the refresh stays hidden.
    for (const Fleet* fleet : fleets_)
    {
        if (fleet->GetVisibility() > 0.0f)
            quads.DrawQuadScaled(fleet->GetMapQuadId(), ToVector(WorldToScreen(fleet->GetPosition())), scale, false);
    }
    for (const Marker& marker : markers)
    {
        // The clamp bounds are fixed on the screen while the clip rectangle follows the panel, so
        // during a slide a marker beyond the panel's edge is cut off.
        const Point point = ClampToPanel(marker.point, quads.GetQuadWidth(marker.quadId) * scale,
                                         quads.GetQuadHeight(marker.quadId) * scale);
        quads.DrawQuadScaled(marker.quadId, ToVector(point), scale, false);
    }
    const Point own = WorldToScreen(player.mapPosition);
    quads.DrawQuadScaled(player.quadId, ToVector(own), scale, false);
    DrawCircle(kJumpRangeColour, own, player.jumpRange / zoom_);
    // The line from the player to the cursor shows by its colour whether the jump is allowed.
    const Vector4& lineColour = player.jumpAllowed ? kJumpAllowedColour : kJumpRefusedColour;
    canvas.DrawLine(own.x, own.y, &lineColour, cursor.x, cursor.y, &lineColour);
    canvas.ResetClipRect();
}

void StrategicMap::DrawFog() const
{
    const RefHolder<DAL_Texture2D> fog = Canvas2D::GetLayerTarget(kFogLayer);
    if (!fog)
        return;
    Canvas2D& canvas = *Canvas2D::Instance();
    canvas.SetBlendMode(kLayer2DMultiply);
    // The texture is placed by its centre, world 200, 0, and scaled like the map itself, so it
    // stays aligned with the bodies at any zoom; at zoom 150 its side is 880 / 150, about 5.9
    // screen widths.
    const Point centre = WorldToScreen({kFogCentreX, 0.0f, 0.0f, 0.0f});
    const float side = kFogSide / zoom_;
    canvas.DrawTexturedQuad(ToVector(centre), {side, side, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
                            {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, &fog, nullptr);
}

void StrategicMap::DrawCircle(const Vector4& colour, const Point& centre, float radius)
{
    Canvas2D& canvas = *Canvas2D::Instance();
    float fromX = centre.x;
    // Angle 0 is straight below the centre because y grows downwards; segment 12, a quarter turn,
    // ends to the right of it.
    float fromY = centre.y + radius;
    for (std::int32_t segment = 1; segment <= kCircleSegments; ++segment)
    {
        const float angle = kCircleStep * static_cast<float>(segment);
        const float toX = centre.x + std::sin(angle) * radius;
        const float toY = centre.y + std::cos(angle) * radius;
        canvas.DrawLine(fromX, fromY, &colour, toX, toY, &colour);
        fromX = toX;
        fromY = toY;
    }
}

// Without a canvas (a run without drawing) the fog is left alone.
void StrategicMap::BeginFog()
{
    Canvas2D* canvas = Canvas2D::PeekInstance();
    if (canvas == nullptr)
        return;
    // Sized before drawing starts on the layer; EndFog closes what BeginRotated opens here.
    Canvas2D::ResizeLayer(kFogLayer, kFogPixels, kFogPixels);
    const Vector4 clear{kFogClear, kFogClear, kFogClear, kFogClear};
    canvas->BeginRotated(kFogLayer, &clear, 0.0f, false, nullptr);
}

void StrategicMap::RevealArea(const Vector4& mapPosition, float radius)
{
    const Canvas2D* canvas = Canvas2D::PeekInstance();
    if (canvas == nullptr)
        return;
    // For a radius of 88 on a screen 1920 pixels wide this gives 0.1 x 1920 / 30 = 6.4 times the
    // quad's own size.
    const float factor =
        radius * kFogPerWorldUnit * static_cast<float>(canvas->GetScreenWidth()) * kRevealQuadFactor;
    HudQuads::Instance().DrawQuadScaled(kFogRevealQuad, ToVector(FogPoint(mapPosition)), factor, false);
}

void StrategicMap::EndFog()
{
    if (Canvas2D* canvas = Canvas2D::PeekInstance())
        canvas->End();
}

StrategicMap::Point StrategicMap::FogPoint(const Vector4& mapPosition)
{
    // World x 200, z 0 gives 440 / 880 = 0.5 on both axes, the middle of the texture.
    return {(mapPosition.x + kFogLeft) * kFogPerWorldUnit, (mapPosition.z + kFogTop) * kFogPerWorldUnit};
}
