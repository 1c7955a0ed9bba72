/*
 * Drives the GUI manager with a simulated mouse and pad on a 200 x 100 device and checks pointer,
 * focus, modals and deletion, then runs single steps of the pong game. The fixture builds the
 * manager and a screen of three buttons; events go into an input device, and UpdateInput then
 * turns the device's state into pointer and focus. Screens given to AddScreen are left for the
 * manager to delete, while modals held by a test stay the test's own. The pong tests bypass the
 * manager and pass a keyboard, or null, straight to Step.
 */
#include "core/RuntimeRandom.h"
#include "core/VectorMath.h"
#include "dal/DAL_Types.h"
#include "input/Gamepad.h"
#include "input/GamepadControlSet.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/Mouse.h"
#include "support/LayerRenderer.h"
#include "ui/GadgetButton.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/PongGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A screen that counts what the manager hands it.
class CountingScreen : public GadgetScreen
{
public:
    explicit CountingScreen(const char* name) : GadgetScreen(0, name, 0.5f, 0.5f, 1.0f, 1.0f) {}

    // Counts first and then lets the base class do its work, so a step is recorded whatever the
    // base returns and the screen still behaves as a plain GadgetScreen.
    bool OnPointer(const GadgetPointer& pointer, bool consumed) override
    {
        ++pointerSteps;
        return GadgetScreen::OnPointer(pointer, consumed);
    }
    void Draw() override
    {
        ++draws;
        GadgetScreen::Draw();
    }

    int pointerSteps = 0;
    int draws = 0;
};

// A pad the test sets control by control, answering queries as a real
// pad's controls do.
class ScriptedPad : public Gamepad
{
public:
    // Init has to run before a test sets control states, since it is what gives the pad its
    // control set.
    void Init() override
    {
        Gamepad::Init();
        SetControlSet(new GamepadControlSet);
    }
};

// The stand-in device at 200 x 100 pixels: GUI units are fractions of 200.
class GuiManagerTest : public LayerRenderer
{
protected:
    // 1/16 is exact in binary floating point, so sums of frames carry no rounding error: four
    // frames are exactly 0.25.
    static constexpr float kFrame = 0.0625f;

    GuiManagerTest() { EXPECT_TRUE(Start(DAL_DEVICE_DX11, 0, 200, 100)); }
    // The manager goes before the input manager whose devices it reads.
    ~GuiManagerTest() override
    {
        GuiManager::DeleteInstance();
        DestroyInputManager();
    }

    // A current screen with three buttons stacked down its middle, the
    // first focused.
    CountingScreen& ScreenWithButtons()
    {
        auto* screen = new CountingScreen("main");
        gui_.AddScreen(screen);
        gui_.SetCurrentScreen(screen);
        // The centres lie at y = 0.1, 0.2 and 0.3 with a height of 0.05, so the buttons do not
        // overlap. On this device the visible height is 100 / 200 = 0.5.
        for (int i = 0; i < 3; ++i)
        {
            buttons_[i] = new GadgetButton(i + 1, "button", 0.5f, 0.1f + 0.1f * static_cast<float>(i), 0.2f, 0.05f,
                                           "B", true);
            screen->AddChild(buttons_[i]);
        }
        gui_.SetFocus(buttons_[0]);
        return *screen;
    }

    Mouse& AddMouse()
    {
        auto* mouse = new Mouse;
        mouse->Init();
        EXPECT_TRUE(GetInputManager()->AddDevice(mouse));
        return *mouse;
    }
    Gamepad& AddPad()
    {
        auto* pad = new ScriptedPad;
        pad->Init();
        EXPECT_TRUE(GetInputManager()->AddDevice(pad));
        return *pad;
    }
    // One frame of the pad with the control held or let go.
    void PadFrame(Gamepad& pad, std::uint32_t control, bool held)
    {
        // The order matters: the state is set, the pad takes it in, and then the GUI reads the
        // pad. A call changes one control and leaves the others, and the stick, as they were.
        pad.SetControlState(control, held ? Gamepad::kHeld : Gamepad::kIdle);
        pad.Update(kFrame);
        gui_.UpdateInput(kFrame);
    }

    // Bound by a member initializer, so the manager already exists when the constructor body
    // starts the device.
    GuiManager& gui_ = GuiManager::CreateInstance();
    GadgetButton* buttons_[3] = {};
};
} // namespace

TEST_F(GuiManagerTest, TheDeviceUsedLastDrivesThePointerAndAnIdleOneLeavesItAlone)
{
    ScreenWithButtons();
    Mouse& mouse = AddMouse();
    Gamepad& pad = AddPad();

    // The first pair is the position in pixels and the second the movement: 100 / 200 = 0.5 across
    // and 50 / 200 = 0.25 down.
    mouse.OnMove(100.0f, 50.0f, 4.0f, 0.0f);
    mouse.Update(kFrame);
    pad.Update(kFrame);
    gui_.UpdateInput(kFrame);
    EXPECT_TRUE(gui_.IsMouseMode());
    // Both axes are fractions of the width.
    EXPECT_FLOAT_EQ(gui_.GetPointer().x, 0.5f);
    EXPECT_FLOAT_EQ(gui_.GetPointer().y, 0.25f);

    // An update without a new move makes the mouse idle for this frame, so the pressed pad button
    // can take over the pointer.
    mouse.Update(kFrame);
    PadFrame(pad, Gamepad::kButtonA, true);
    EXPECT_FALSE(gui_.IsMouseMode());
    // In pad mode the pointer sits at the centre of the focused button, and A acts as the first
    // pointer button.
    const GadgetRect& focused = buttons_[0]->GetRect();
    EXPECT_FLOAT_EQ(gui_.GetPointer().x, (focused.left + focused.right) / 2.0f);
    EXPECT_FLOAT_EQ(gui_.GetPointer().y, (focused.top + focused.bottom) / 2.0f);
    EXPECT_TRUE(gui_.GetPointer().buttonNow[0]);
    EXPECT_FALSE(gui_.GetPointer().buttonNow[2]);

    // The idle mouse keeps out of the pad's way, until it moves again.
    mouse.Update(kFrame);
    PadFrame(pad, Gamepad::kButtonA, false);
    EXPECT_FLOAT_EQ(gui_.GetPointer().x, (focused.left + focused.right) / 2.0f);
    // The mouse moves and the pad is idle, so the mouse takes over again: 20 / 200 = 0.1 and 10 /
    // 200 = 0.05.
    mouse.OnMove(20.0f, 10.0f, -80.0f, -40.0f);
    // The numbering differs between the two sides: mouse button 1 arrives in pointer slot 0, as
    // the click test shows, and mouse button 2 in slot 2.
    mouse.OnButton(Mouse::kHeld, 2);
    mouse.Update(kFrame);
    PadFrame(pad, Gamepad::kButtonA, false);
    EXPECT_TRUE(gui_.IsMouseMode());
    EXPECT_FLOAT_EQ(gui_.GetPointer().x, 0.1f);
    EXPECT_FLOAT_EQ(gui_.GetPointer().y, 0.05f);
    // The right button is the third.
    EXPECT_FALSE(gui_.GetPointer().buttonNow[0]);
    EXPECT_TRUE(gui_.GetPointer().buttonNow[2]);
}

// A click pressed and let go within one frame, the window's activity
// changing in between, is held for that frame and let go in the next.
TEST_F(GuiManagerTest, AClickWithinOneFrameIsHeldForThatFrameAndLetGoInTheNext)
{
    ScreenWithButtons();
    Mouse& mouse = AddMouse();
    mouse.OnMove(100.0f, 20.0f, 1.0f, 0.0f);
    mouse.Update(kFrame);
    gui_.UpdateInput(kFrame);

    // The events come after the mouse's update and before the GUI's, so press, focus loss and
    // release all fall into one frame. The press must outlast the release until UpdateInput has
    // seen it, or the click would be lost.
    mouse.Update(kFrame);
    mouse.OnButton(Mouse::kHeld, 1);
    mouse.OnFocus(false);
    mouse.OnButton(Mouse::kReleased, 1);
    gui_.UpdateInput(kFrame);
    EXPECT_TRUE(gui_.GetPointer().buttonNow[0]);

    // The following update lets the button go, so the pointer shows the change from held to
    // released that makes a complete click.
    mouse.Update(kFrame);
    gui_.UpdateInput(kFrame);
    EXPECT_TRUE(gui_.GetPointer().buttonBefore[0]);
    EXPECT_FALSE(gui_.GetPointer().buttonNow[0]);
}

TEST_F(GuiManagerTest, WithoutARenderDeviceTheMousePointerStaysOffTheGui)
{
    ScreenWithButtons();
    Mouse& mouse = AddMouse();
    // With the device gone, the same move that gives 0.5 and 0.25 in the first test gives -1 on
    // both axes, a position outside the GUI.
    renderer_.Shutdown();
    mouse.OnMove(100.0f, 50.0f, 4.0f, 0.0f);
    mouse.Update(kFrame);
    gui_.UpdateInput(kFrame);
    EXPECT_EQ(gui_.GetPointer().x, -1.0f);
    EXPECT_EQ(gui_.GetPointer().y, -1.0f);
}

TEST_F(GuiManagerTest, APadTapMovesTheFocusOneRepeatLaterAndHoldingRepeatsAndWraps)
{
    ScreenWithButtons();
    Gamepad& pad = AddPad();
    // The tap starts a count of four frames, 4 * 0.0625 = 0.25. The three idle frames after it
    // bring no step; the fourth moves the focus.
    PadFrame(pad, Gamepad::kDpadDown, true);
    for (int frame = 0; frame < 3; ++frame)
        PadFrame(pad, Gamepad::kDpadDown, false);
    EXPECT_EQ(gui_.GetFocus(), buttons_[0]);
    PadFrame(pad, Gamepad::kDpadDown, false);
    EXPECT_EQ(gui_.GetFocus(), buttons_[1]);

    // Held: a step every fourth frame, the last button wrapping to the first.
    std::vector<Gadget*> seen;
    // Frame 0 starts the count, so the steps fall on frames 4 and 8: from the second button to the
    // third, then round to the first. Frames 3 and 7 show that nothing moves early.
    for (int frame = 0; frame < 9; ++frame)
    {
        PadFrame(pad, Gamepad::kDpadDown, true);
        seen.push_back(gui_.GetFocus());
    }
    EXPECT_EQ(seen[3], buttons_[1]);
    EXPECT_EQ(seen[4], buttons_[2]);
    EXPECT_EQ(seen[7], buttons_[2]);
    EXPECT_EQ(seen[8], buttons_[0]);

    // Let go, the step already counted still comes.
    for (int frame = 0; frame < 4; ++frame)
        PadFrame(pad, Gamepad::kDpadDown, false);
    EXPECT_EQ(gui_.GetFocus(), buttons_[1]);
    // The stick counts as the d-pad; up goes back.
    pad.SetStick(Gamepad::kLeftThumb, 0.0f, 0.9f);
    // The d-pad is idle here, so the step comes from the stick alone. The first frame starts the
    // count and the fifth takes the step.
    for (int frame = 0; frame < 5; ++frame)
        PadFrame(pad, Gamepad::kDpadDown, false);
    EXPECT_EQ(gui_.GetFocus(), buttons_[0]);
}

TEST_F(GuiManagerTest, FocusStepsRunAmongTheChildrenOfAFocusedWindow)
{
    CountingScreen& screen = ScreenWithButtons();
    auto* window = new GadgetWindow(7, "window", 0.5f, 0.8f, 0.4f, 0.2f);
    auto* inner = new GadgetButton(8, "inner", 0.5f, 0.8f, 0.1f, 0.05f, "I", true);
    window->AddChild(inner);
    screen.AddChild(window);
    gui_.SetFocus(window);
    // With the window focused the step goes to its child. The next one starts from that child and,
    // finding no other, wraps back to it.
    EXPECT_EQ(gui_.FocusNext(), inner);
    EXPECT_EQ(gui_.FocusNext(), inner);

    // The screen has no parent: no step.
    gui_.SetFocus(&screen);
    EXPECT_EQ(gui_.FocusPrevious(), nullptr);
    EXPECT_EQ(gui_.GetFocus(), &screen);
    // With no focus there is no place to start from, so the step yields null.
    gui_.SetFocus(nullptr);
    EXPECT_EQ(gui_.FocusNext(), nullptr);
}

TEST_F(GuiManagerTest, OnlyTheNewestModalIsDrawnAndTakesThePointer)
{
    CountingScreen& screen = ScreenWithButtons();
    // Both modals are locals, so they have to be off the manager's stack before the test body
    // ends; the pops below see to that.
    CountingScreen older("older");
    CountingScreen newer("newer");
    gui_.PushModal(&older);
    gui_.PushModal(&newer);
    // Drawing needs an open canvas, so Begin comes before Draw and End closes it after the last
    // check.
    Canvas2D::Instance()->Begin(Canvas2D::kOverlay, nullptr, false, false, nullptr);
    gui_.UpdateInput(kFrame);
    gui_.Draw(kFrame);
    EXPECT_EQ(newer.pointerSteps, 1);
    EXPECT_EQ(newer.draws, 1);
    EXPECT_EQ(older.pointerSteps, 0);
    EXPECT_EQ(older.draws, 0);
    // The current screen is still drawn under the modal but gets no pointer step, so its buttons
    // cannot react while a modal is up.
    EXPECT_EQ(screen.pointerSteps, 0);
    EXPECT_EQ(screen.draws, 1);
    EXPECT_TRUE(gui_.IsModal(&older));

    EXPECT_EQ(gui_.PopModal(false), 1);
    EXPECT_EQ(gui_.GetTopModal(), &older);
    // With the newer modal popped, the next update reaches the older one, whose count goes from 0
    // to 1.
    gui_.UpdateInput(kFrame);
    EXPECT_EQ(older.pointerSteps, 1);
    EXPECT_EQ(gui_.PopModal(true), 1);
    // The stack is empty by now, and popping it returns 0 instead of failing.
    EXPECT_EQ(gui_.PopModal(true), 0);
    Canvas2D::Instance()->End();
}

TEST_F(GuiManagerTest, DeletingAScreenOrModalWithAFocusedChildLeavesNoFocusBehind)
{
    CountingScreen& current = ScreenWithButtons();
    auto* other = new CountingScreen("other");
    auto* inside = new GadgetButton(9, "inside", 0.5f, 0.5f, 0.1f, 0.1f, "X", true);
    other->AddChild(inside);
    gui_.AddScreen(other);
    EXPECT_EQ(gui_.FindScreenByName("other"), other);

    // Refused: a button, an unlisted screen.
    EXPECT_EQ(gui_.DestroyScreen(buttons_[0]), 0);
    CountingScreen unlisted("unlisted");
    EXPECT_EQ(gui_.DestroyScreen(&unlisted), 0);
    EXPECT_EQ(gui_.GetCurrentScreen(), &current);

    // Focus and last changed gadget both point into the screen about to be deleted. The manager
    // has to drop them along with it, or it would keep pointers to freed gadgets.
    gui_.SetFocus(inside);
    gui_.SetLastChanged(inside);
    EXPECT_EQ(gui_.DestroyScreen(other), 1);
    EXPECT_EQ(gui_.GetFocus(), nullptr);
    EXPECT_EQ(gui_.GetLastChanged(), nullptr);
    // Not the current screen, yet none is current now.
    EXPECT_EQ(gui_.GetCurrentScreen(), nullptr);
    EXPECT_EQ(gui_.GetScreenCount(), 1);

    // A modal window goes the same way through DestroyGadget.
    auto* modal = new GadgetWindow(10, "modal", 0.5f, 0.5f, 0.5f, 0.5f);
    auto* field = new GadgetButton(11, "field", 0.5f, 0.5f, 0.1f, 0.1f, "F", true);
    modal->AddChild(field);
    gui_.PushModal(modal);
    gui_.SetFocus(field);
    // DestroyGadget must also take the modal off the stack, since the stack would otherwise still
    // hold the deleted window.
    EXPECT_EQ(gui_.DestroyGadget(modal), 1);
    EXPECT_EQ(gui_.GetFocus(), nullptr);
    EXPECT_EQ(gui_.GetTopModal(), nullptr);

    // A gadget inside a screen.
    gui_.SetFocus(buttons_[1]);
    // The screen loses one of its three children. The pointer in buttons_[1] is stale from here on
    // and must not be used again.
    EXPECT_EQ(gui_.DestroyGadget(buttons_[1]), 1);
    EXPECT_EQ(gui_.GetFocus(), nullptr);
    EXPECT_EQ(current.GetChildCount(), 2);
    EXPECT_EQ(gui_.DestroyGadget(nullptr), 0);
}

TEST_F(GuiManagerTest, ClearDeletesTheScreensButOnlyUnlinksTheModals)
{
    ScreenWithButtons();
    // The test owns this modal, so Clear may forget it but must not delete it. Reading its name at
    // the end relies on it still being alive.
    auto modal = std::make_unique<CountingScreen>("modal");
    gui_.PushModal(modal.get());
    gui_.Clear();
    EXPECT_EQ(gui_.GetScreenCount(), 0);
    EXPECT_EQ(gui_.GetCurrentScreen(), nullptr);
    EXPECT_EQ(gui_.GetFocus(), nullptr);
    EXPECT_FALSE(gui_.IsModal(modal.get()));
    EXPECT_STREQ(modal->GetLabel().GetName(), "modal");
}

TEST_F(GuiManagerTest, PongScoresForTheSideTheBallLeavesAndServesOnSpace)
{
    constexpr float kAspect = 0.75f;
    Keyboard keyboard;
    keyboard.Init();
    PongGame game;
    // Key 40 held for one step moves the paddle by 0.5 * 0.0625 = 0.03125, from 0.5 to 0.53125.
    keyboard.OnKeyEvent(Keyboard::kKeyDown, 40, 0, 0);
    game.Step(kFrame, &keyboard, kAspect);
    EXPECT_FLOAT_EQ(game.GetPlayer().y, 0.5f + 0.5f * kFrame);
    keyboard.OnKeyEvent(Keyboard::kKeyUp, 40, 0, 0);
    keyboard.Update(kFrame);

    // Past the left paddle's reach: a point for the computer.
    game.SetStarted(true);
    // The ball is at y = 0.2 while the paddle stands near 0.53, so it is missed. The step scores,
    // stops the game, puts the ball back at the centre and points it right.
    game.PlaceBall({0.04f, 0.2f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f});
    game.Step(kFrame, &keyboard, kAspect);
    EXPECT_EQ(game.GetComputerScore(), 1);
    EXPECT_EQ(game.GetPlayerScore(), 0);
    EXPECT_FALSE(game.IsStarted());
    EXPECT_FLOAT_EQ(game.GetBall().x, 0.5f);
    EXPECT_FLOAT_EQ(game.GetDirection().x, 1.0f);

    // The ball waits at the centre until Space is let go.
    keyboard.Update(kFrame);
    keyboard.OnKeyEvent(Keyboard::kKeyDown, 32, 0, 0);
    game.Step(kFrame, &keyboard, kAspect);
    EXPECT_FLOAT_EQ(game.GetBall().x, 0.5f);
    keyboard.OnKeyEvent(Keyboard::kKeyUp, 32, 0, 0);
    // The release both starts the game and moves the ball within the same step, so one frame of
    // travel is already visible.
    game.Step(kFrame, &keyboard, kAspect);
    EXPECT_TRUE(game.IsStarted());
    EXPECT_FLOAT_EQ(game.GetBall().x, 0.5f + PongGame::kBallSpeed * kFrame);

    // Out on the right, far from the computer's paddle: the player's point.
    keyboard.Update(kFrame);
    game.PlaceBall({0.96f, 0.02f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    game.Step(kFrame, &keyboard, kAspect);
    EXPECT_EQ(game.GetPlayerScore(), 1);
    EXPECT_EQ(game.GetComputerScore(), 1);
}

TEST_F(GuiManagerTest, APaddleSendsTheBallBackWithTheRuntimeFormulasDeviation)
{
    // The generator is shared, so it is seeded here to make the first draw the same whichever
    // tests ran before.
    GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
    PongGame game;
    game.SetStarted(true);
    game.PlaceBall({0.04f, 0.5f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f});
    // A null keyboard is accepted. The paddle stays where it starts, at 0.5, right in the ball's
    // path.
    game.Step(kFrame, nullptr, 0.5f);
    // The first draw of the formula seeded with 1 is 41.
    const float deviation = 41.0f / 32767.0f * 0.5f - 0.25f;
    // A draw of 0..32767 maps to a deviation of -0.25..0.25. For 41 that is about -0.2494, and
    // scaling to length 1 gives a direction of about (0.970, -0.242).
    const Vector4 expected = Normalize3({1.0f, deviation, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(game.GetBall().x, PongGame::kLeftGoal);
    EXPECT_FLOAT_EQ(game.GetDirection().x, expected.x);
    EXPECT_FLOAT_EQ(game.GetDirection().y, expected.y);
    EXPECT_EQ(game.GetComputerScore(), 0);
}
