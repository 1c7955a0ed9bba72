#include "game/world/StrategicMap.h"

#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/MapFleetList.h"
#include "game/world/Planet.h"
#include "game/world/SolarSystem.h"

#include "core/Vector4.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The open panel settles within this of its place, the closing one stops
    // this far short of it.
    constexpr float kOpenSnap = 0.001f;
    constexpr float kClosedRest = 0.01f;
    constexpr float kOpenRate = 10.0f;
    constexpr float kCloseRate = 2.0f;
}

StrategicMap& StrategicMap::Instance()
{
    static StrategicMap map;
    return map;
}

void StrategicMap::SetupForMission(float aspect)
{
    aspect_ = aspect;
    open_ = false;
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
        if (planet.GetMapQuadId() <= 0)
            continue;
        icons_.push_back({planet.GetPosition().x, planet.GetPosition().z, planet.GetMapQuadId(), planet.GetMapRadius()});
    }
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
        cursor_.x = centre_.x - zoom_ * (panelPosition_.x + centreOffset_.x);
        cursor_.y = centre_.y - zoom_ * (panelPosition_.y + centreOffset_.y);
    }
    icons_.clear();
    fleets_.clear();
}

StrategicMap::Point StrategicMap::WorldToScreen(const Vector4& worldPosition) const
{
    return {panelPosition_.x + centreOffset_.x + (worldPosition.x - centre_.x) / zoom_,
            panelPosition_.y + centreOffset_.y + (worldPosition.z - centre_.y) / zoom_};
}

void StrategicMap::ScreenToCursor(const Point& point)
{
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
    const float left = kClampLeft + halfWidth;
    const float top = kClampTop * aspect_ + halfHeight;
    return {std::max(left, std::min(point.x, kClampRight - halfWidth)),
            std::max(top, std::min(point.y, kClampBottom * aspect_ - halfHeight))};
}
