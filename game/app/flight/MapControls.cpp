/*
 * Turns wheel, pad and mouse input into scrolling of the quest log or into zoom, scrolling and
 * cursor moves on the map, depending on the frame's screen. The map's view changes only through
 * ZoomBy and ScrollBy, which keep it within its limits. The object holds nothing but references,
 * so what lasts between frames lives in the map, the quest log and the caller's cursor.
 */
#include "game/app/flight/MapControls.h"

#include "game/app/QuestManager.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/StrategicMap.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Whole wheel notches of the frame; a smooth wheel's part of one is one.
    std::int32_t MapControlsWheelSteps(float wheel)
    {
        // A wheel of 0.3 gives 1 step and 2.4 gives 2. Zero would give 1 as well, so callers test
        // for it first; the cap keeps the cast in range and the quest log's loop short.
        const float steps = std::max(1.0f, std::round(std::fabs(wheel)));
        return static_cast<std::int32_t>(std::min(steps, 100.0f));
    }
}

void MapControls::Update(const Frame& frame, const InputControls& input, Cursor& cursor)
{
    if (frame.screenId == kQuestLogScreen)
        UpdateQuestLog(input);
    else if (frame.screenId == kMapPanelScreen && map_.IsReady())
        UpdateMapPanel(frame, input, cursor);
}

void MapControls::UpdateQuestLog(const InputControls& input)
{
    if (input.wheel != 0.0f)
    {
        for (std::int32_t step = MapControlsWheelSteps(input.wheel); step > 0; --step)
        {
            if (input.wheel > 0.0f)
                quests_.ScrollUp(interface_, false);
            else
                quests_.ScrollDown(interface_, false);
        }
    }
    const Gamepad* pad = input.HasPad() ? input.GetPad() : nullptr;
    if (pad == nullptr)
        return;
    if (pad->WasControlPressed(kFirstPageControl))
        quests_.ScrollUp(interface_, true);
    if (pad->WasControlPressed(kLastPageControl))
        quests_.ScrollDown(interface_, true);
}

void MapControls::UpdateMapPanel(const Frame& frame, const InputControls& input, Cursor& cursor)
{
    // The zoom is the world width on the screen, so a smaller one is closer: three steps in take
    // 400 to 400 * 0.729 = 291.6.
    if (input.wheel > 0.0f)
        ZoomBy(std::pow(kZoomInStep, static_cast<float>(MapControlsWheelSteps(input.wheel))));
    else if (input.wheel < 0.0f)
        ZoomBy(std::pow(kZoomOutStep, static_cast<float>(MapControlsWheelSteps(input.wheel))));

    const Gamepad* pad = input.HasPad() ? input.GetPad() : nullptr;
    if (pad != nullptr)
    {
        // The left trigger widens the view and the right one narrows it, equal pulls cancelling
        // out; a full left pull for 0.02 s gives a factor of 1.04.
        const float triggers = pad->GetLeftTrigger() - pad->GetRightTrigger();
        ZoomBy(1.0f + kPadZoomRate * frame.seconds * triggers);
        cursor.x += kPadCursorSpeed * frame.seconds * input.leftStick.x;
        // Subtracted because the cursor's y grows downwards.
        cursor.y -= kPadCursorSpeed * frame.seconds * input.leftStick.y;
        PushAtEdges(frame, kPadLeft, cursor);
        if (pad->WasControlPressed(kSnapControl))
            SnapToNextFleet(frame, cursor);
        return;
    }
    // Grabbed with the right button, the map moves with the mouse.
    if (input.button2Dragging && input.GetScreenWidth() > 0.0f)
    {
        // At zoom 200 on a screen 1000 pixels wide a pixel is 0.2 units; a drag of 50 to the right
        // moves the centre by -10, so the map follows the hand.
        const float worldPerPixel = map_.GetZoom() / input.GetScreenWidth();
        ScrollBy(-input.dragOffset2.x * worldPerPixel, -input.dragOffset2.y * worldPerPixel);
    }
    PushAtEdges(frame, kMouseLeft, cursor);
}

void MapControls::ZoomBy(float factor)
{
    // A NaN would pass through the clamp and then stay in the zoom for good.
    if (!std::isfinite(factor))
        return;
    map_.SetZoom(std::clamp(map_.GetZoom() * factor, StrategicMap::kMinZoom, StrategicMap::kMaxZoom));
}

void MapControls::ScrollBy(float dx, float dz)
{
    // The limits are ordered low x, low z, high x, high z; the centre's y holds the world's z.
    const float* limits = map_.GetCentreLimits();
    const StrategicMap::Point& centre = map_.GetCentre();
    map_.SetCentre({std::clamp(centre.x + dx, limits[0], limits[2]), std::clamp(centre.y + dz, limits[1], limits[3])});
}

void MapControls::PushAtEdges(const Frame& frame, float left, Cursor& cursor)
{
    const float step = frame.seconds * map_.GetZoom();
    const float top = kTop * frame.aspect;
    const float bottom = kBottom * frame.aspect;
    float dx = 0.0f;
    float dz = 0.0f;
    // Tested before the clamp below: a cursor lying exactly on an edge does not scroll, so the
    // view moves only while the input pushes past it.
    if (cursor.x < left)
        dx = -step;
    else if (cursor.x > kRight)
        dx = step;
    if (cursor.y < top)
        dz = -step;
    else if (cursor.y > bottom)
        dz = step;
    cursor.x = std::clamp(cursor.x, left, kRight);
    cursor.y = std::clamp(cursor.y, top, bottom);
    if (dx != 0.0f || dz != 0.0f)
        ScrollBy(dx, dz);
}

void MapControls::SnapToNextFleet(const Frame& frame, Cursor& cursor)
{
    const Fleet* next = fleets_.FindNextInRange(frame.playerPosition, frame.selectedFleet, frame.jumpRange);
    const Vector4 target = next != nullptr ? next->GetPosition() : frame.playerPosition;
    StrategicMap::Point point = map_.WorldToScreen(target);
    // A fleet beyond the panel's edge is brought into view first.
    const float top = kTop * frame.aspect;
    const float bottom = kBottom * frame.aspect;
    if (point.x < kPadLeft || point.x > kRight || point.y < top || point.y > bottom)
    {
        // Centres the view on the target as far as the map's limits allow, which is why its screen
        // place is worked out again.
        ScrollBy(target.x - map_.GetCentre().x, target.z - map_.GetCentre().y);
        point = map_.WorldToScreen(target);
    }
    cursor.x = std::clamp(point.x, kPadLeft, kRight);
    cursor.y = std::clamp(point.y, top, bottom);
    // The pick itself is left to the interface action, which needs the cursor already in place.
    interface_.pendingAction = ActionIds::kMapPick;
}
