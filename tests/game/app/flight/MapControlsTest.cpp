#include "game/app/flight/MapControls.h"
#include "game/app/QuestManager.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/StrategicMap.h"
#include "support/HeadlessSdl.h"

#include "input/Gamepad.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    constexpr float kMapAspect = 0.5625f;
    constexpr float kMapFrame = 0.1f;
    constexpr float kMapScreenPixels = 1000.0f;

    // The map of a mission, open, its view centred at (200, 0) at the start
    // zoom of 150, driven by the mouse of a 1000-pixel-wide screen or by a
    // pad; the game's cursor follows the mouse as the game's frame makes it.
    class MapControlsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            UseHeadlessSdl();
            input.Init();
            mouse = static_cast<Mouse*>(input.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
            ASSERT_NE(mouse, nullptr);
            controls = std::make_unique<InputControls>(input, nullptr, 1);
            controls->SetScreenWidth(kMapScreenPixels);
            map.SetupForMission(kMapAspect);
            map.Open(true);
            map.SetCentre({200.0f, 0.0f});
            frame.screenId = MapControls::kMapPanelScreen;
            frame.seconds = kMapFrame;
            frame.aspect = kMapAspect;
        }
        void TearDown() override
        {
            controls.reset();
            input.Shutdown();
        }

        // One frame: the devices, what the player does, the input controls
        // and the map's controls.
        void Frame(const std::function<void()>& act = {})
        {
            input.Update(kMapFrame);
            if (act)
                act();
            controls->Update();
            if (!controls->HasPad())
                cursor = {controls->cursor.x, controls->cursor.y};
            MapControls(map, fleets, quests, interface).Update(frame, *controls, cursor);
        }
        void MoveTo(float x, float y)
        {
            const InputVector from = mouse->GetPosition();
            mouse->OnMove(x, y, x - from.x, y - from.y);
        }
        Fleet& AddFleet(std::int32_t id, float x, float z)
        {
            Fleet& fleet = fleets.AddFleet(std::make_unique<Fleet>(id));
            fleet.SetPosition({x, 0.0f, z, 1.0f});
            fleet.SetVisibility(1.0f);
            fleet.SetState(Fleet::kIdle);
            return fleet;
        }

        InputManager input;
        Mouse* mouse = nullptr;
        std::unique_ptr<InputControls> controls;
        StrategicMap map;
        FleetManager fleets;
        QuestManager quests;
        InterfaceManager interface;
        MapControls::Frame frame;
        MapControls::Cursor cursor;
    };
}

TEST_F(MapControlsTest, TheWheelZoomsInAndOutByStepsWithinItsLimits)
{
    const struct
    {
        float wheel;
        float zoom;
    } cases[] = {{1.0f, 135.0f}, {-1.0f, 165.0f}, {2.0f, 121.5f}, {0.4f, 135.0f}, {30.0f, 100.0f}, {-30.0f, 500.0f}};
    for (const auto& item : cases)
    {
        map.SetZoom(StrategicMap::kStartZoom);
        Frame([&] { mouse->OnWheel(Mouse::kWheelVertical, item.wheel); });
        EXPECT_NEAR(map.GetZoom(), item.zoom, 1e-3f) << item.wheel;
    }
    // Only on the map panel.
    map.SetZoom(StrategicMap::kStartZoom);
    frame.screenId = 3;
    Frame([&] { mouse->OnWheel(Mouse::kWheelVertical, 1.0f); });
    EXPECT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
}

TEST_F(MapControlsTest, TheMousePushedPastAnEdgeScrollsTheViewWithinTheMapsLimits)
{
    // A tenth of a second at zoom 150 scrolls 15 units.
    const struct
    {
        float x;
        float y;
        float centreX;
        float centreZ;
        MapControls::Cursor kept;
    } cases[] = {{0.0f, 281.0f, 185.0f, 0.0f, {0.05f, 0.281f}},
                 {1000.0f, 281.0f, 215.0f, 0.0f, {0.95f, 0.281f}},
                 {500.0f, 0.0f, 200.0f, -15.0f, {0.5f, 0.05f * kMapAspect}},
                 {500.0f, 562.0f, 200.0f, 15.0f, {0.5f, 0.95f * kMapAspect}},
                 {10.0f, 10.0f, 185.0f, -15.0f, {0.05f, 0.05f * kMapAspect}},
                 {500.0f, 281.0f, 200.0f, 0.0f, {0.5f, 0.281f}}};
    for (const auto& item : cases)
    {
        map.SetCentre({200.0f, 0.0f});
        Frame([&] { MoveTo(item.x, item.y); });
        EXPECT_NEAR(map.GetCentre().x, item.centreX, 1e-3f) << item.x << ' ' << item.y;
        EXPECT_NEAR(map.GetCentre().y, item.centreZ, 1e-3f) << item.x << ' ' << item.y;
        EXPECT_NEAR(cursor.x, item.kept.x, 1e-5f) << item.x << ' ' << item.y;
        EXPECT_NEAR(cursor.y, item.kept.y, 1e-5f) << item.x << ' ' << item.y;
    }

    // At the map's edge the view stays; z is kept within -20..20.
    map.SetCentre({10.0f, -18.0f});
    Frame([&] { MoveTo(0.0f, 0.0f); });
    EXPECT_EQ(map.GetCentre().x, 10.0f);
    EXPECT_EQ(map.GetCentre().y, -20.0f);

    // Dragged with the right button, the map follows the mouse: 100 pixels
    // to the right are 15 units at zoom 150.
    map.SetCentre({200.0f, 0.0f});
    Frame([&] {
        MoveTo(500.0f, 281.0f);
        mouse->OnButton(Mouse::kHeld, 2);
    });
    Frame([&] { MoveTo(600.0f, 281.0f); });
    EXPECT_NEAR(map.GetCentre().x, 185.0f, 1e-3f);
}

TEST_F(MapControlsTest, ThePadZoomsWithTheTriggersAndItsSnapPicksTheNextFleetInRange)
{
    VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    for (int frames = 0; frames < 5 && !controls->HasPad(); ++frames)
        Frame();
    ASSERT_TRUE(controls->HasPad());
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, false);
    cursor = {0.5f, 0.5f * kMapAspect};

    // A full right trigger for a tenth of a second zooms in by a fifth.
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    for (int frames = 0; frames < 5 && map.GetZoom() == StrategicMap::kStartZoom; ++frames)
        Frame();
    EXPECT_NEAR(map.GetZoom(), 120.0f, 1e-3f);
    pad.ReleaseTriggers();
    for (int frames = 0; frames < 3; ++frames)
        Frame();
    // The pad keeps the cursor on the panel's side of the screen.
    cursor.x = 0.1f;
    Frame();
    EXPECT_EQ(cursor.x, MapControls::kPadLeft);

    // Fleets 1 and 2 lie within the jump's 200 units of the player at
    // (20, 0); fleet 3 beyond; fleet 4 is hidden.
    map.SetCentre({20.0f, 0.0f});
    map.SetZoom(StrategicMap::kStartZoom);
    Fleet& first = AddFleet(1, 60.0f, 10.0f);
    Fleet& second = AddFleet(2, 180.0f, -10.0f);
    AddFleet(3, 390.0f, 0.0f);
    AddFleet(4, 30.0f, 0.0f).SetVisibility(0.0f);
    frame.playerPosition = {20.0f, 0.0f, 0.0f, 1.0f};
    frame.jumpRange = 200.0f;
    const auto snap = [&] {
        interface.pendingAction = 0;
        pad.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
        for (int frames = 0; frames < 5 && interface.pendingAction == 0; ++frames)
            Frame();
        pad.SetButton(SDL_CONTROLLER_BUTTON_Y, false);
        Frame();
        EXPECT_EQ(interface.pendingAction, ActionIds::kMapPick);
    };
    snap();
    StrategicMap::Point expected = map.WorldToScreen(first.GetPosition());
    EXPECT_NEAR(cursor.x, expected.x, 1e-5f);
    EXPECT_NEAR(cursor.y, expected.y, 1e-5f);

    // After the picked fleet comes the next; one off the panel is brought
    // into view.
    frame.selectedFleet = &first;
    snap();
    EXPECT_EQ(map.GetCentre().x, 180.0f);
    expected = map.WorldToScreen(second.GetPosition());
    EXPECT_NEAR(cursor.x, expected.x, 1e-5f);
    EXPECT_NEAR(cursor.y, expected.y, 1e-5f);

    // With no fleet in range the cursor goes to the player.
    frame.jumpRange = 5.0f;
    snap();
    expected = map.WorldToScreen(frame.playerPosition);
    EXPECT_NEAR(cursor.x, expected.x, 1e-5f);
}

TEST_F(MapControlsTest, OnTheQuestLogTheWheelScrollsTheListARowAStep)
{
    for (std::int32_t id = 1; id <= 10; ++id)
        quests.AddQuest(id, 0, 0.0f, 0.0f);
    frame.screenId = MapControls::kQuestLogScreen;
    Frame([&] { mouse->OnWheel(Mouse::kWheelVertical, -2.0f); });
    EXPECT_EQ(quests.GetScrollOffset(), 2);
    Frame([&] { mouse->OnWheel(Mouse::kWheelVertical, 1.0f); });
    EXPECT_EQ(quests.GetScrollOffset(), 1);
    // Past the last page it stops.
    Frame([&] { mouse->OnWheel(Mouse::kWheelVertical, -9.0f); });
    EXPECT_EQ(quests.GetScrollOffset(), 10 - QuestManager::kRowsPerPage);
    EXPECT_EQ(map.GetZoom(), StrategicMap::kStartZoom);
}
