#pragma once

#include "game/interface/ActionIds.h"

#include "core/Vector4.h"
#include "input/Gamepad.h"

#include <cstdint>

class Fleet;
class FleetManager;
class InputControls;
class InterfaceManager;
class QuestManager;
class StrategicMap;

// The strategic map's own controls, run every frame before the screen
// actions. Over the quest log (screen 11) the wheel scrolls its list a row a
// step, and the pad's Start and Back buttons go to its first and last page.
// On the map panel (screen 4) the wheel zooms in (x 0.9 a step) and out
// (x 1.1 a step), and so do the pad's right and left triggers; the game's
// cursor follows the mouse or the left stick and stays on the panel, and
// pushing it past an edge scrolls the view a screen width a second; a drag
// with the right mouse button pulls the view along. The pad's Y button puts
// the cursor on the next fleet within the jump's range (on the player when
// there is none) and picks there. The view's centre keeps within the map's
// limits, the zoom within 100..500.
class MapControls
{
public:
    static constexpr std::int32_t kMapPanelScreen = 4;
    static constexpr std::int32_t kQuestLogScreen = 11;
    static constexpr float kZoomInStep = 0.9f;
    static constexpr float kZoomOutStep = 1.1f;
    // Zoom per second at a full trigger, as a share of the zoom.
    static constexpr float kPadZoomRate = 2.0f;
    // Screen widths per second at a full stick.
    static constexpr float kPadCursorSpeed = 0.25f;
    // The cursor's bounds: x from the panel's left edge with a pad, from near
    // the screen's with the mouse; y in units of the aspect.
    static constexpr float kPadLeft = 0.3f;
    static constexpr float kMouseLeft = 0.05f;
    static constexpr float kRight = 0.95f;
    static constexpr float kTop = 0.05f;
    static constexpr float kBottom = 0.95f;
    static constexpr std::uint32_t kSnapControl = Gamepad::kButtonY;
    static constexpr std::uint32_t kFirstPageControl = Gamepad::kStart;
    static constexpr std::uint32_t kLastPageControl = Gamepad::kBack;

    // The game's cursor, in 2D units.
    struct Cursor
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // What the frame knows besides the input.
    struct Frame
    {
        std::int32_t screenId = 0;
        float seconds = 0.0f;
        // Height / width.
        float aspect = 0.0f;
        // The player's place on the map and the reach of its jump.
        Vector4 playerPosition = {0.0f, 0.0f, 0.0f, 0.0f};
        float jumpRange = 0.0f;
        // The fleet the player picked last; null for none.
        const Fleet* selectedFleet = nullptr;
    };

    MapControls(StrategicMap& map, const FleetManager& fleets, QuestManager& quests, InterfaceManager& interface)
        : map_(map), fleets_(fleets), quests_(quests), interface_(interface)
    {
    }

    void Update(const Frame& frame, const InputControls& input, Cursor& cursor);

private:
    void UpdateQuestLog(const InputControls& input);
    void UpdateMapPanel(const Frame& frame, const InputControls& input, Cursor& cursor);
    void ZoomBy(float factor);
    // The view moved by world units, kept within the map's limits.
    void ScrollBy(float dx, float dz);
    // Keeps the cursor within its bounds; the pushing scrolls the view.
    void PushAtEdges(const Frame& frame, float left, Cursor& cursor);
    void SnapToNextFleet(const Frame& frame, Cursor& cursor);

    StrategicMap& map_;
    const FleetManager& fleets_;
    QuestManager& quests_;
    InterfaceManager& interface_;
};
