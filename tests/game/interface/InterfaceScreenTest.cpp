/*
 * Drives the game's interface from files to results: screens, windows and buttons are written as
 * parameter documents, loaded by an InterfaceManager and fed through the engine's keyboard, mouse
 * and pad objects. InterfaceScreenInput builds this chain in SetUp and takes it apart in TearDown.
 * A test loads its elements, changes device state with PointAt, LeftButton, Key or a VirtualPad,
 * and runs Frame so that the change reaches the manager. Results are read from the state of the
 * manager and its buttons or, for drawing, from what ScreenTestPainter has recorded. Load has to
 * come before Button, which looks in the current screen.
 */
#include "support/HeadlessSdl.h"
#include "support/ParameterFolderTest.h"

#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"
#include "game/world/ParameterDatabase.h"

#include "app/ConsoleOverlay.h"
#include "app/Overlay.h"
#include "app/OverlayList.h"
#include "input/Gamepad.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// 1080 / 1920. Lengths are in screen widths on both axes, so the screen is 1 wide and 0.5625 high.
constexpr float kScreenTestAspect = 0.5625f;
// One back-buffer pixel in those units: a quad 384 pixels wide covers 384 / 1920 = 0.2.
constexpr float kScreenTestPixel = 1.0f / 1920.0f;
// A power of two, so the frame time itself is exact in a float.
constexpr float kScreenTestFrame = 1.0f / 64.0f;
// Windows virtual-key codes.
constexpr std::int32_t kScreenTestKeyReturn = 13;
constexpr std::int32_t kScreenTestKeySpace = 32;
// HUD quads: a 200 x 50 button, a check box of 96, a slider track of 384
// (0.2 screen units) and its fill, a background.
constexpr std::int32_t kScreenTestButtonQuad = 12;
constexpr std::int32_t kScreenTestPressedQuad = 13;
constexpr std::int32_t kScreenTestDisabledQuad = 14;
constexpr std::int32_t kScreenTestCheckQuad = 15;
constexpr std::int32_t kScreenTestTrackQuad = 20;
constexpr std::int32_t kScreenTestFillQuad = 21;
constexpr std::int32_t kScreenTestWindowQuad = 16;
// The highest quad ID used here. ScreenTestPainter::Paint ends its search at it, so a quad with a
// larger ID would be recorded as 0.
constexpr std::int32_t kScreenTestBackgroundQuad = 30;

using ScreenTestAttributes = std::vector<std::pair<std::string, ParameterValue>>;

// A SCREEN element with just its ID unless more attributes are passed; those follow behind it,
// with no look for a name given twice.
ParameterElement ScreenTestScreen(std::int32_t id, ScreenTestAttributes more = {})
{
    ParameterElement element{"SCREEN", {{"ID", id}}};
    element.attributes.insert(element.attributes.end(), more.begin(), more.end());
    return element;
}

// A shown button on the screen whose top-left corner lies at (x, y) in
// screen units, w by h of them.
ParameterElement ScreenTestButton(std::int32_t id, std::int32_t screenId, float x, float y, float w, float h,
                                  ScreenTestAttributes more = {})
{
    // x goes in as it is, but the file's y is a share of the screen height and its sizes are
    // pixels. For a button at y 0.1 and 0.2 wide, y becomes 0.1 / 0.5625 = 0.178 and size_x_pix
    // 0.2 × 1920 = 384.
    ParameterElement element{"BUTTON",
                             {{"ID", id},
                              {"scrID", screenId},
                              {"screen_hook", 1},
                              {"button_hook", 1},
                              {"x", x},
                              {"y", y / kScreenTestAspect},
                              {"size_x_pix", w / kScreenTestPixel},
                              {"size_y_pix", h / kScreenTestPixel},
                              {"visible", 1}}};
    // Added at the end without replacing anything: a name from the list above that is passed again
    // in more would stand there twice.
    element.attributes.insert(element.attributes.end(), more.begin(), more.end());
    return element;
}

// One recorded draw: quad is the HUD quad's ID, or 0 where no ID from 1 to 30 matched, and x and y
// are the position handed to the painter, in screen units.
struct ScreenTestPaint
{
    std::int32_t quad = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Records which quad was drawn where.
class ScreenTestPainter final : public HudQuadPainter
{
public:
    // The painter is handed a sprite and not an ID, so the ID is found by comparing the sprite's
    // address with that of each quad from 1 up, ending at the first match.
    void Paint(Sprite2D& sprite, const Vector4& position, float) override
    {
        std::int32_t quad = 0;
        for (std::int32_t n = 1; n <= kScreenTestBackgroundQuad && quad == 0; ++n)
            quad = HudQuads::Instance().GetSprite(n) == &sprite ? n : 0;
        paints.push_back({quad, position.x, position.y});
    }
    // Gives the first draw of the quad, or null if it was not drawn. The pointer leads into
    // paints, so a further Paint or a clear() makes it invalid.
    const ScreenTestPaint* Find(std::int32_t quad) const
    {
        for (const ScreenTestPaint& paint : paints)
        {
            if (paint.quad == quad)
                return &paint;
        }
        return nullptr;
    }

    // In drawing order, which lets a test check that the background comes before a window.
    std::vector<ScreenTestPaint> paints;
};

// Interface files over HUD quads for a 1920 x 1080 back buffer, fed by the
// engine's keyboard, mouse and (virtual) pads, one frame of 1/64 s at a time.
class InterfaceScreenInput : public ParameterFolderTest
{
protected:
    // The steps build on each other: the quad document must exist before ParameterDatabase loads
    // it, HudQuads::Build follows that load, and input.Init comes before the device slots are
    // asked for. The manager gets its raw pointers last, once the devices and the controls exist.
    void SetUp() override
    {
        ParameterFolderTest::SetUp();
        PutDocument("Parameters/Parameters1.bml", {ScreenTestQuad(kScreenTestButtonQuad, 200.0f, 50.0f),
                                                   ScreenTestQuad(kScreenTestPressedQuad, 200.0f, 50.0f),
                                                   ScreenTestQuad(kScreenTestDisabledQuad, 200.0f, 50.0f),
                                                   ScreenTestQuad(kScreenTestCheckQuad, 96.0f, 50.0f),
                                                   ScreenTestQuad(kScreenTestWindowQuad, 300.0f, 300.0f),
                                                   ScreenTestQuad(kScreenTestTrackQuad, 384.0f, 40.0f),
                                                   ScreenTestQuad(kScreenTestFillQuad, 384.0f, 40.0f),
                                                   ScreenTestQuad(kScreenTestBackgroundQuad, 100.0f, 100.0f)});
        ParameterDatabase::Instance().Load(true);
        HudQuads::Instance().Build(1920, 1080);
        UseHeadlessSdl();
        input.Init();
        // The casts are unchecked: they rely on the keyboard slot holding a Keyboard and the
        // pointing slot a Mouse, each as device 0.
        keyboard = static_cast<Keyboard*>(input.GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
        mouse = static_cast<Mouse*>(input.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
        controls = std::make_unique<InputControls>(input, nullptr, 1);
        controls->SetScreenWidth(1920.0f);
        manager.SetInputDevices(keyboard, mouse, controls.get());
    }
    void TearDown() override
    {
        // A test's painter is a local of the test body and is already destroyed here, so it is
        // detached before anything else.
        HudQuads::Instance().SetPainter(nullptr);
        // Taken apart against the building order: the manager is cleared while the controls it was
        // given still exist, and controls, built on input, is destroyed before input shuts down.
        manager.Clear();
        controls.reset();
        input.Shutdown();
        // The list is a singleton, so a console added by one test would otherwise still be there
        // for the next.
        OverlayList::DeleteInstance();
        HudQuads::Instance().Clear();
        ParameterDatabase::Destroy();
        ParameterFolderTest::TearDown();
    }

    static ParameterElement ScreenTestQuad(std::int32_t id, float w, float h)
    {
        return {"QUAD", {{"ID", id}, {"w", w}, {"h", h}}};
    }

    // The elements as the only interface file, the first screen shown.
    void Load(const std::vector<ParameterElement>& elements)
    {
        // Writes over the document of an earlier Load in the same test. The elements must hold at
        // least one SCREEN, because the screen at index 0 is dereferenced for its ID.
        PutDocument("Parameters/Interface1.bml", elements);
        manager.Load(kScreenTestAspect, false);
        manager.ShowScreen(manager.GetScreenAt(0)->ID, true);
    }
    // Looks only in the current screen and dereferences the result, so the ID must belong to that
    // screen. After a transition, a button of the old screen is reached through a reference taken
    // before.
    InterfaceButton& Button(std::int32_t id) const { return *manager.GetCurrentScreen()->FindButton(id); }

    // The game's order: the interface, then the devices for the next frame.
    void Frame(float dt = kScreenTestFrame)
    {
        // A state set by PointAt, LeftButton or Key before the call is thus seen by manager.Update
        // before input.Update moves the devices on.
        controls->Update();
        manager.Update(dt);
        manager.UpdateNavigation(dt);
        input.Update(dt);
    }
    // Both axes are scaled by the width, since y is in screen widths too: (0.5, 0.22) becomes
    // pixel (960, 422.4).
    void PointAt(float x, float y) { mouse->OnMove(x * 1920.0f, y * 1920.0f, 0.0f, 0.0f); }
    void LeftButton(bool down) { mouse->OnButton(down ? Mouse::kHeld : Mouse::kReleased, 1); }
    void Key(std::int32_t code, bool down)
    {
        keyboard->OnKeyEvent(down ? Keyboard::kKeyDown : Keyboard::kKeyUp, static_cast<std::uint32_t>(code), 0, 0);
    }
    // A pad's change reaches its device a frame or two later.
    template <typename Condition>
    bool PadFramesUntil(Condition condition)
    {
        // Gives up after five frames. The manager is not updated here, so waiting for the pad
        // raises no action and uses up none of the repeat time.
        for (int frame = 0; frame < 5; ++frame)
        {
            input.Update(kScreenTestFrame);
            controls->Update();
            if (condition())
                return true;
        }
        return false;
    }

    InputManager input;
    Keyboard* keyboard = nullptr;
    Mouse* mouse = nullptr;
    std::unique_ptr<InputControls> controls;
    InterfaceManager manager;
};
} // namespace

TEST_F(InterfaceScreenInput, ShowScreenRemembersTheWayBackOnlyFromSmallerIds)
{
    // Screen 0 stands for every screen whose file gives no ID.
    Load({ScreenTestScreen(30, {{"start_action", 9}}), ScreenTestScreen(12), ScreenTestScreen(40),
          ScreenTestScreen(0), ScreenTestScreen(1)});
    EXPECT_EQ(manager.GetCurrentScreenId(), 30);
    EXPECT_EQ(manager.startAction, 9);
    EXPECT_FALSE(manager.IsForceShow());

    // Screen 30 was entered from no smaller ID: back leads nowhere.
    manager.ShowScreen(InterfaceManager::kBackScreen, false);
    EXPECT_EQ(manager.GetCurrentScreenId(), 30);

    // 12 is smaller than 30, so it becomes the way back of 30. Coming from 40 later leaves that 12
    // in place, and going back from 30 therefore leads to 12 and not to 40.
    manager.ShowScreen(12, true);
    manager.ShowScreen(30, true);
    EXPECT_EQ(manager.FindScreen(30)->back, 12);
    manager.ShowScreen(40, true);
    manager.ShowScreen(30, true);
    EXPECT_EQ(manager.FindScreen(30)->back, 12);
    manager.ShowScreen(InterfaceManager::kBackScreen, true);
    EXPECT_EQ(manager.GetCurrentScreenId(), 12);

    // The current screen again, or a missing one, switches nothing.
    manager.ShowScreen(12, false);
    manager.ShowScreen(77, false);
    EXPECT_EQ(manager.GetCurrentScreenId(), 12);
    EXPECT_EQ(manager.GetTransitionState(), InterfaceManager::kNoTransition);
    // Screen 12 is second in the file, index 1, so the previous index now names the shown screen
    // itself and not screen 30 at index 0.
    EXPECT_EQ(manager.GetPreviousScreenIndex(), 1);

    manager.ShowScreen(InterfaceManager::kMainScreenId, true);
    EXPECT_TRUE(manager.IsMainScreenShown());
    manager.ShowScreen(0, true);
    EXPECT_FALSE(manager.IsMainScreenShown());
    EXPECT_EQ(manager.GetCurrentScreenId(), 0);
}

TEST_F(InterfaceScreenInput, APushButtonFiresOnReleaseOverItAfterAPressOverIt)
{
    // The button covers 0.4 to 0.6 across and 0.2 to 0.25 down, so (0.5, 0.22) and (0.55, 0.24)
    // lie on it and (0.7, 0.22) lies to its right.
    Load({ScreenTestScreen(1), ScreenTestScreen(2),
          ScreenTestButton(5, 1, 0.4f, 0.2f, 0.2f, 0.05f, {{"action", 7}, {"transition", 2}})});
    // Kept as a reference because the last step moves to screen 2, which has no button 5.
    InterfaceButton& button = Button(5);
    PointAt(0.5f, 0.22f);
    LeftButton(true);
    Frame();
    // The second frame shows that holding keeps the button pressed without firing it.
    Frame();
    EXPECT_EQ(button.pressed, 1);
    EXPECT_EQ(manager.pendingAction, 0);

    // Moved off before the release: nothing fires.
    PointAt(0.7f, 0.22f);
    LeftButton(false);
    Frame();
    EXPECT_EQ(button.pressed, 0);
    EXPECT_EQ(manager.pendingAction, 0);

    // A press off the button that ends over it fires nothing either.
    LeftButton(true);
    Frame();
    PointAt(0.5f, 0.22f);
    LeftButton(false);
    Frame();
    EXPECT_EQ(manager.pendingAction, 0);

    // Press and release both fall on the button; action and transition take effect in the frame of
    // the release.
    PointAt(0.55f, 0.24f);
    LeftButton(true);
    Frame();
    LeftButton(false);
    Frame();
    EXPECT_EQ(manager.pendingAction, 7);
    EXPECT_EQ(manager.GetCurrentScreenId(), 2);
    EXPECT_EQ(button.pressed, 0);
}

TEST_F(InterfaceScreenInput, BoundKeysReactOnGoingDownAndHoldButtonsWhileHeld)
{
    // Type 1 is the hold kind, which raises its action in each frame its key is down. Button 5
    // gives no type and is a push button; by key it needs no release.
    Load({ScreenTestScreen(1), ScreenTestScreen(2),
          ScreenTestButton(5, 1, 0.1f, 0.1f, 0.1f, 0.05f,
                           {{"action", 7}, {"transition", 2}, {"keyboard_button", kScreenTestKeyReturn}}),
          ScreenTestButton(6, 1, 0.1f, 0.3f, 0.1f, 0.05f,
                           {{"action", 8}, {"type", 1}, {"keyboard_button", kScreenTestKeySpace}})});
    Key(kScreenTestKeySpace, true);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Cleared before each frame, so an 8 found afterwards was raised by that frame and is not
        // left over from the one before.
        manager.pendingAction = 0;
        Frame();
        EXPECT_EQ(manager.pendingAction, 8) << frame;
        EXPECT_EQ(Button(6).pressed, 0);
    }
    Key(kScreenTestKeySpace, false);
    manager.pendingAction = 0;
    Frame();
    EXPECT_EQ(manager.pendingAction, 0);

    // Return comes last: its button switches to screen 2, and Button(6) above looks only in the
    // current screen.
    Key(kScreenTestKeyReturn, true);
    Frame();
    EXPECT_EQ(manager.pendingAction, 7);
    EXPECT_EQ(manager.GetCurrentScreenId(), 2);
}

TEST_F(InterfaceScreenInput, ACheckBoxTogglesOncePerPress)
{
    Load({ScreenTestScreen(1), ScreenTestButton(5, 1, 0.1f, 0.1f, 0.2f, 0.05f,
                                                {{"action", 40}, {"type", 2}, {"quadID", kScreenTestCheckQuad}})});
    const InterfaceButton& box = Button(5);
    PointAt(0.15f, 0.12f);
    LeftButton(true);
    // Four frames with the mouse button held: if each of them toggled, the box would be back at 0.
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(box.checked, 1);
    // toggleState takes the box's new value along with the pending action.
    EXPECT_EQ(manager.toggleState, 1);
    EXPECT_EQ(manager.pendingAction, 40);
    // A frame has to see the release before the next press can count as a new one.
    LeftButton(false);
    Frame();
    EXPECT_EQ(box.pressed, 0);

    // Two held frames for the same reason as above: two toggles would end at 1 again.
    LeftButton(true);
    Frame();
    Frame();
    EXPECT_EQ(box.checked, 0);
    EXPECT_EQ(manager.toggleState, 0);
}

TEST_F(InterfaceScreenInput, ASliderTakesThePointerAlongItsTrackAtItsRightEnd)
{
    // The button ends at 0.8; its track is 0.2 wide.
    Load({ScreenTestScreen(1), ScreenTestButton(5, 1, 0.4f, 0.1f, 0.4f, 0.05f,
                                                {{"action", 41}, {"type", 3}, {"quadID", kScreenTestTrackQuad}})});
    const InterfaceButton& slider = Button(5);
    // 384 pixels / 1920. With the button ending at 0.4 + 0.4 = 0.8, the track runs from 0.6 to
    // 0.8, and the values below rest on that.
    ASSERT_NEAR(slider.trackSize[0], 0.2f, 1e-6f);
    PointAt(0.65f, 0.12f);
    LeftButton(true);
    Frame();
    // (0.65 - 0.6) / 0.2 = 0.25. The slider answers in the frame of the press, with no release
    // needed.
    EXPECT_NEAR(slider.value, 0.25f, 1e-5f);
    EXPECT_NEAR(manager.sliderValue, 0.25f, 1e-5f);
    EXPECT_EQ(manager.pendingAction, 41);

    // Dragged on while held; left of the track it stays at 0.
    PointAt(0.75f, 0.12f);
    Frame();
    EXPECT_NEAR(slider.value, 0.75f, 1e-5f);
    // 0.45 is still on the button but left of the track: (0.45 - 0.6) / 0.2 = -0.75, which is held
    // at 0.
    PointAt(0.45f, 0.12f);
    Frame();
    EXPECT_EQ(slider.value, 0.0f);
}

TEST_F(InterfaceScreenInput, NavigationPassesDisabledAndHiddenButtonsAndEndsOnRings)
{
    // Right from 1 runs over 2, 3 (disabled) and 4 (hidden) to 5; down from
    // 1 enters a ring of disabled 6 and 7; left from 1 names a missing button.
    std::vector<ParameterElement> elements{ScreenTestScreen(1)};
    const std::pair<std::int32_t, ScreenTestAttributes> buttons[] = {
        {1, {{"hilighted", 1}, {"nextR", 2}, {"nextD", 6}, {"nextL", 99}}},
        {2, {{"nextR", 3}}},
        {3, {{"nextR", 4}}},
        {4, {{"nextR", 5}}},
        {5, {{"nextL", 1}}},
        {6, {{"nextD", 7}}},
        {7, {{"nextD", 6}}},
    };
    for (const auto& [id, links] : buttons)
        elements.push_back(ScreenTestButton(id, 1, 0.1f * static_cast<float>(id), 0.1f, 0.05f, 0.05f, links));
    Load(elements);
    InterfaceScreen& screen = *manager.GetCurrentScreen();
    // Button 2 is disabled as well, so the walk to the right has to pass three buttons in a row
    // before it reaches 5.
    for (std::int32_t id : {2, 3, 6, 7})
        screen.SetButtonEnabled(id, false);
    screen.HideButton(4);

    // No button has the ID 99, so the focus stays on 1. The request is used up all the same and is
    // not tried again in the next frame.
    manager.SetNavigationRequest(InterfaceManager::kNavigateLeft);
    Frame();
    EXPECT_EQ(screen.buttons.FindHighlighted()->ID, 1);
    EXPECT_EQ(manager.GetNavigationRequest(), InterfaceManager::kNoNavigation);

    manager.SetNavigationRequest(InterfaceManager::kNavigateRight);
    Frame();
    EXPECT_EQ(screen.buttons.FindHighlighted()->ID, 5);

    // Back and into the ring: the walk stops on one of its buttons.
    screen.Navigate(InterfaceManager::kNavigateLeft);
    // 6 and 7 are both disabled and name only each other downwards, so a walk that went on until
    // it found a usable button would not end. Which of the two it stops on is left open.
    screen.Navigate(InterfaceManager::kNavigateDown);
    const std::int32_t stuck = screen.buttons.FindHighlighted()->ID;
    EXPECT_TRUE(stuck == 6 || stuck == 7) << stuck;

    // Out-of-range requests are dropped.
    manager.SetNavigationRequest(-2);
    Frame();
    EXPECT_EQ(manager.GetNavigationRequest(), InterfaceManager::kNoNavigation);
    // The 7 is a direction here, not button 7.
    screen.Navigate(7);
    EXPECT_EQ(screen.buttons.FindHighlighted()->ID, stuck);
}

TEST_F(InterfaceScreenInput, TheHeldStickMovesTheFocusEveryFifthOfASecondAndSlidersSmoothly)
{
    // Buttons 1 and 2 name each other to the right, so a stick held right keeps the focus moving.
    // Type 3 is a slider and type 5 a selector.
    Load({ScreenTestScreen(1), ScreenTestScreen(2),
          ScreenTestButton(1, 1, 0.1f, 0.1f, 0.05f, 0.05f, {{"hilighted", 1}, {"nextR", 2}, {"action", 3}}),
          ScreenTestButton(2, 1, 0.2f, 0.1f, 0.05f, 0.05f, {{"nextR", 1}}),
          ScreenTestButton(3, 1, 0.4f, 0.3f, 0.4f, 0.05f, {{"type", 3}, {"action", 41}}),
          ScreenTestButton(4, 1, 0.4f, 0.4f, 0.4f, 0.05f, {{"type", 5}, {"action", 42}})});
    VirtualPad pad;
    ASSERT_TRUE(pad.IsAttached());
    // 32767 is the top of SDL's axis range, fully right. The two checks that follow make sure the
    // stick reads as pushed before frames are counted.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(PadFramesUntil([&] { return manager.IsPadConnected(); }));
    ASSERT_GT(manager.GetConnectedPad()->GetLeftStick().x, 0.5f);

    // The focus flips between the two buttons; 0.2 s is 12.8 frames.
    InterfaceScreen& screen = *manager.GetCurrentScreen();
    // A move sets the repeat timer to 0.2 s, and the same frame already counts down. Twelve frames
    // leave 0.2 - 12/64 = 0.0125; the thirteenth takes it to about -0.003, so frame 13 moves
    // again.
    std::vector<int> moves;
    std::int32_t focus = 1;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame();
        if (screen.buttons.FindHighlighted()->ID != focus)
        {
            focus = screen.buttons.FindHighlighted()->ID;
            moves.push_back(frame);
        }
    }
    EXPECT_EQ(moves, (std::vector<int>{0, 13, 26, 39}));

    // A selector steps instead, at the same pace.
    screen.buttons.SetHighlighted(4);
    // With the timer at 0 the next frame acts at once and does not wait out what the focus moves
    // left on it.
    manager.SetPadRepeatTimer(0.0f);
    Frame();
    EXPECT_EQ(manager.stepDirection, 1);
    EXPECT_EQ(manager.pendingAction, 42);
    EXPECT_FLOAT_EQ(manager.GetPadRepeatTimer(), 0.2f - kScreenTestFrame);
    EXPECT_EQ(screen.buttons.FindHighlighted()->ID, 4);

    // A highlighted slider follows the stick by x × dt each frame.
    screen.buttons.SetHighlighted(3);
    manager.SetPadRepeatTimer(0.0f);
    // Eight frames of 0.0625 s are half a second, so a stick near 1 takes the slider from 0 to
    // about 0.5. The tolerance leaves room for a stick that reads slightly less.
    for (int frame = 0; frame < 8; ++frame)
        Frame(0.0625f);
    EXPECT_NEAR(screen.FindButton(3)->value, 0.5f, 0.01f);
    EXPECT_EQ(manager.pendingAction, 41);

    // A on the highlighted push button fires it at once.
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    ASSERT_TRUE(PadFramesUntil([&] { return manager.GetConnectedPad()->GetLeftStick().x == 0.0f; }));
    screen.buttons.SetHighlighted(1);
    manager.pendingAction = 0;
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    // The press takes a frame or two to come through, so frames run until the action appears, five
    // at most. The button is not let go in between: a pad press fires without a release.
    for (int frame = 0; frame < 5 && manager.pendingAction == 0; ++frame)
        Frame();
    EXPECT_EQ(manager.pendingAction, 3);

    // Switching screens stops the pad's motors.
    Gamepad& engaged = *manager.GetConnectedPad();
    engaged.OnFocus(true);
    // Asserted so that the speed of 0 below is known to be a stop and not a motor that never ran.
    // No frame runs in between, so ShowScreen itself does it.
    ASSERT_TRUE(engaged.SetLeftVibration(1.0f, 10.0f));
    manager.ShowScreen(2, true);
    EXPECT_EQ(engaged.GetLeftSpeed(), 0.0f);
    EXPECT_EQ(engaged.GetRightSpeed(), 0.0f);
}

TEST_F(InterfaceScreenInput, TheOpenConsoleKeepsEveryButtonStill)
{
    Load({ScreenTestScreen(1),
          ScreenTestButton(5, 1, 0.1f, 0.1f, 0.2f, 0.05f, {{"action", 40}, {"type", 2}, {"keyboard_button", 32}})});
    // A plain Overlay stands for the console by carrying its ID.
    auto* console = new Overlay(ConsoleOverlay::kId, "console");
    ASSERT_TRUE(OverlayList::Instance().Add(console));
    console->Open();
    // The point lies on the check box and Space is its key, so either input would toggle it if the
    // console were closed.
    PointAt(0.15f, 0.12f);
    LeftButton(true);
    Key(kScreenTestKeySpace, true);
    Frame();
    EXPECT_EQ(Button(5).checked, 0);
    EXPECT_EQ(manager.pendingAction, 0);

    console->Close();
    // Both inputs are let go and a frame is run, so that Space goes down afresh and toggles the
    // box once.
    LeftButton(false);
    Key(kScreenTestKeySpace, false);
    Frame();
    Key(kScreenTestKeySpace, true);
    Frame();
    EXPECT_EQ(Button(5).checked, 1);
}

TEST_F(InterfaceScreenInput, ScreensDrawTheirBackgroundAndEachButtonInItsState)
{
    // The quads differ by state, so the recorded IDs tell what was drawn: 14 for the disabled
    // button 5, 13 for the checked box 6, 20 and 21 for the slider's track and fill.
    Load({ScreenTestScreen(1, {{"background", kScreenTestBackgroundQuad}}),
          {"WINDOW", {{"ID", 1}, {"scrID", 1}, {"x", 0.7f}, {"screen_hook", 1}, {"window_hook", 1}, {"visible", 1},
                      {"QuadID", kScreenTestWindowQuad}, {"color", Vec4Value{1.0f, 1.0f, 1.0f, 1.0f}}}},
          ScreenTestButton(5, 1, 0.1f, 0.1f, 0.2f, 0.05f,
                           {{"quadID", kScreenTestButtonQuad}, {"quadIDdisabled", kScreenTestDisabledQuad}}),
          ScreenTestButton(6, 1, 0.1f, 0.2f, 0.2f, 0.05f,
                           {{"type", 2}, {"quadID", kScreenTestCheckQuad}, {"quadIDpressed", kScreenTestPressedQuad}}),
          ScreenTestButton(7, 1, 0.4f, 0.3f, 0.4f, 0.05f,
                           {{"type", 3}, {"quadID", kScreenTestTrackQuad}, {"quadIDpressed", kScreenTestFillQuad}}),
          ScreenTestButton(8, 1, 0.1f, 0.4f, 0.2f, 0.05f, {{"quadID", kScreenTestButtonQuad}})});
    ScreenTestPainter painter;
    HudQuads::Instance().SetPainter(&painter);
    InterfaceScreen& screen = *manager.GetCurrentScreen();
    screen.SetButtonEnabled(5, false);
    Button(6).SetChecked(true);
    Button(8).visible = 0;
    manager.Draw();

    ASSERT_NE(painter.Find(kScreenTestBackgroundQuad), nullptr);
    // The middle of the screen height: 0.5625 × 0.5 = 0.28125.
    EXPECT_FLOAT_EQ(painter.Find(kScreenTestBackgroundQuad)->y, kScreenTestAspect * 0.5f);
    ASSERT_NE(painter.Find(kScreenTestDisabledQuad), nullptr);
    ASSERT_NE(painter.Find(kScreenTestWindowQuad), nullptr);
    EXPECT_FLOAT_EQ(painter.Find(kScreenTestWindowQuad)->x, 0.7f);
    // The invisible button 8 draws nothing, so quad 12 never shows.
    EXPECT_EQ(painter.Find(kScreenTestButtonQuad), nullptr);
    const ScreenTestPaint* check = painter.Find(kScreenTestPressedQuad);
    ASSERT_NE(check, nullptr);
    // 48 is half of the check quad's 96 pixels, which gives 0.1 + 0.025 = 0.125. The quad drawn is
    // the pressed one, 200 pixels wide, yet its place follows from the normal one.
    EXPECT_NEAR(check->x, 0.1f + 48.0f * kScreenTestPixel, 1e-5f);
    const ScreenTestPaint* track = painter.Find(kScreenTestTrackQuad);
    ASSERT_NE(track, nullptr);
    // The left end of the track: 0.4 + 0.4 - 0.2.
    EXPECT_NEAR(track->x, 0.6f, 1e-5f);
    ASSERT_NE(painter.Find(kScreenTestFillQuad), nullptr);

    // Without a keyboard only pad-visible buttons would draw.
    painter.paints.clear();
    manager.SetInputDevices(nullptr, mouse, controls.get());
    manager.Draw();
    ASSERT_EQ(painter.paints.size(), 2u);
    EXPECT_EQ(painter.paints[0].quad, kScreenTestBackgroundQuad);
    EXPECT_EQ(painter.paints[1].quad, kScreenTestWindowQuad);
}

TEST_F(InterfaceScreenInput, ThePulseSwingsBetweenHalfAndNineTenthsAndLightsTheWindows)
{
    Load({ScreenTestScreen(1), {"WINDOW", {{"ID", 1}, {"scrID", 1}, {"visible", 1}, {"squareID", 1}}}});
    float low = 1.0f;
    float high = 0.0f;
    for (int frame = 0; frame < 200; ++frame)
    {
        manager.Update(0.1f);
        low = std::min(low, manager.GetPulse());
        // The pulse starts at 1, above the 0.95 it later turns at, so the first 11 frames are left
        // out of the maximum.
        if (frame > 10)
            high = std::max(high, manager.GetPulse());
    }
    EXPECT_NEAR(low, 0.5f, 0.011f);
    EXPECT_NEAR(high, 0.95f, 0.011f);
    manager.Draw();
    EXPECT_FLOAT_EQ(manager.GetCurrentScreen()->FindWindow(1)->color.w, manager.GetPulse());

    // A reset interface, as the next game in the process loads it, pulses
    // from the start again.
    manager.Update(1.0f);
    manager.Reset();
    EXPECT_FLOAT_EQ(manager.GetPulse(), 1.0f);
    Load({ScreenTestScreen(1)});
    // One second takes the pulse from 1 to 1 - kPulseSpeed. That also shows that it falls first
    // after a Reset, whichever way it was moving before.
    manager.Update(1.0f);
    EXPECT_NEAR(manager.GetPulse(), 1.0f - InterfaceManager::kPulseSpeed, 1e-5f);
}

// Keys exist for 0 to 17. A number on either side gives null, so a caller has to check before it
// uses the result.
TEST(InterfacePadPictures, EveryPadControlHasAKeyAndOthersNone)
{
    EXPECT_STREQ(InterfacePadPictureKey(0), "");
    EXPECT_STREQ(InterfacePadPictureKey(1), "X");
    EXPECT_STREQ(InterfacePadPictureKey(11), "<!XBPad_Key_A!>");
    EXPECT_STREQ(InterfacePadPictureKey(17), "<!XBPad_Key_RT!>");
    EXPECT_EQ(InterfacePadPictureKey(18), nullptr);
    EXPECT_EQ(InterfacePadPictureKey(-1), nullptr);
}
