/*
 * Feeds made-up mouse, pad and tilt input to the player's controls and checks what they report
 * frame by frame. A test sends raw events to devices held by the InputManager, then Frame runs
 * input.Update before controls->Update, so the controls read the devices after that frame's
 * update. Press, click and wheel states last a single frame, which is why the tests often step an
 * idle frame and look again. The stick curve is checked apart from this, with no devices.
 */
#include "game/interface/InputControls.h"
#include "support/HeadlessSdl.h"

#include "input/Accelerometer.h"
#include "input/Gamepad.h"
#include "input/InputDeviceList.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "input/Mouse.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // The device pointers are plain ones that the fixture does not delete, so use them only
    // between SetUp and TearDown.
    class InputControlsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The order matters: SDL goes headless before the devices start, the accelerometer is
            // added before Init, and the mouse is fetched after it, since this fixture adds no
            // mouse of its own.
            UseHeadlessSdl();
            accelerometer = new Accelerometer;
            ASSERT_TRUE(input.AddDevice(accelerometer));
            input.Init();
            mouse = static_cast<Mouse*>(input.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
            ASSERT_NE(mouse, nullptr);
            controls = std::make_unique<InputControls>(input, nullptr, 1);
            controls->SetScreenWidth(1000.0f);
        }
        void TearDown() override
        {
            // The controls were built over input, so they go before it shuts down.
            controls.reset();
            input.Shutdown();
        }

        void Frame()
        {
            input.Update(0.016f);
            controls->Update();
        }
        void MoveTo(float x, float y)
        {
            // OnMove takes the new place and the step to it, so the old place is read before the
            // call: from 100 to 103 the step is 3.
            const InputVector from = mouse->GetPosition();
            mouse->OnMove(x, y, x - from.x, y - from.y);
        }
        void Button(std::uint32_t button, bool down) { mouse->OnButton(down ? Mouse::kHeld : Mouse::kReleased, button); }
        // A pad's change shows a frame or two later: frames until the
        // condition holds, at most five.
        template <typename Condition>
        bool FramesUntil(Condition condition)
        {
            // The limit turns a condition that is not met into a failed test rather than a hang. A
            // frame is stepped before the first look.
            for (int frame = 0; frame < 5; ++frame)
            {
                Frame();
                if (condition())
                    return true;
            }
            return false;
        }
        Gamepad* PadAt(std::uint32_t index) const
        {
            return static_cast<Gamepad*>(input.GetDeviceSlot(InputDeviceType::kGamepad)->GetDevice(index));
        }

        InputManager input;
        Accelerometer* accelerometer = nullptr;
        Mouse* mouse = nullptr;
        std::unique_ptr<InputControls> controls;
    };
}

TEST_F(InputControlsTest, AStillPressAndReleaseIsAClick)
{
    MoveTo(500, 250);
    Frame();
    EXPECT_FLOAT_EQ(controls->cursor.x, 0.5f);
    // Both axes are divided by the screen's width of 1000, so 250 down reads as 0.25.
    EXPECT_FLOAT_EQ(controls->cursor.y, 0.25f);

    for (std::uint32_t button : {1u, 2u})
    {
        Button(button, true);
        Frame();
        EXPECT_EQ(controls->button1Pressed, button == 1);
        EXPECT_EQ(controls->button2Pressed, button == 2);
        EXPECT_EQ(controls->button1Held, button == 1);
        Frame();
        EXPECT_FALSE(controls->button1Pressed || controls->button2Pressed);
        EXPECT_FALSE(controls->button1Clicked || controls->button2Clicked);
        Button(button, false);
        Frame();
        EXPECT_EQ(controls->button1Released && controls->button1Clicked, button == 1);
        EXPECT_EQ(controls->button2Released && controls->button2Clicked, button == 2);
        Frame();
        EXPECT_FALSE(controls->button1Released || controls->button1Clicked || controls->button2Clicked);
    }
}

TEST_F(InputControlsTest, ADragOfButtonTwoLastsUntilItsReleaseButOneOnlyItsFrame)
{
    MoveTo(100, 100);
    Frame();
    Button(2, true);
    Frame();
    // The offset is the step of one frame, not the way since the press: 3 here, then 0 in the
    // still frame, though the drag goes on.
    MoveTo(103, 100);
    Frame();
    EXPECT_TRUE(controls->button2Dragging);
    EXPECT_FLOAT_EQ(controls->dragOffset2.x, 3.0f);
    Frame();
    EXPECT_TRUE(controls->button2Dragging);
    EXPECT_FLOAT_EQ(controls->dragOffset2.x, 0.0f);
    Button(2, false);
    Frame();
    EXPECT_TRUE(controls->button2Released);
    EXPECT_FALSE(controls->button2Clicked);
    EXPECT_FALSE(controls->button2Dragging);

    Button(1, true);
    Frame();
    MoveTo(106, 100);
    Frame();
    EXPECT_TRUE(controls->button1Dragging);
    EXPECT_FLOAT_EQ(controls->dragOffset1.x, 3.0f);
    // Button 1 loses its drag in the first still frame, so its release below is a click again,
    // unlike that of button 2.
    Frame();
    EXPECT_FALSE(controls->button1Dragging);
    Button(1, false);
    Frame();
    EXPECT_TRUE(controls->button1Released);
    EXPECT_TRUE(controls->button1Clicked);

    // One pixel is no drag.
    Button(2, true);
    Frame();
    MoveTo(107, 101);
    Frame();
    EXPECT_FALSE(controls->button2Dragging);
    Button(2, false);
    Frame();
    EXPECT_TRUE(controls->button2Clicked);
}

TEST_F(InputControlsTest, SteeringIntegratesTheMouseWithinOneEachWay)
{
    controls->SetMouseSensitivity(0.4f);
    MoveTo(10, -20);
    Frame();
    // At this sensitivity a pixel counts 0.5 * 0.002 = 0.001 with its sign turned: 10 to the right
    // give -0.01, 20 up give 0.02.
    EXPECT_FLOAT_EQ(controls->steering.x, -10 * 0.5f * 0.002f);
    EXPECT_FLOAT_EQ(controls->steering.y, 20 * 0.5f * 0.002f);
    MoveTo(100000, -100000);
    Frame();
    EXPECT_FLOAT_EQ(controls->steering.x, -1.0f);
    EXPECT_FLOAT_EQ(controls->steering.y, 1.0f);
    // The stored sum is limited too. Otherwise it would stand near -100 here, and a move back
    // would have to work that off first.
    EXPECT_FLOAT_EQ(controls->steeringAccumulator.x, -1.0f);
    MoveTo(-100000, 100000);
    Frame();
    EXPECT_FLOAT_EQ(controls->steering.x, 1.0f);
    EXPECT_FLOAT_EQ(controls->steering.y, -1.0f);

    mouse->OnWheel(Mouse::kWheelVertical, 2.0f);
    // Only the controls are updated here; the wheel reads 0 once the next Frame has run
    // input.Update.
    controls->Update();
    EXPECT_FLOAT_EQ(controls->wheel, 2.0f);
    Frame();
    EXPECT_FLOAT_EQ(controls->wheel, 0.0f);
}

TEST_F(InputControlsTest, TheFirstPadTouchedIsThePlayersForTheRun)
{
    // Slots 0 to 2 taken, then the middle one left empty.
    VirtualPad pads[3];
    Frame();
    // With a gap at index 1, the index 2 expected below is the pad's slot and not its rank among
    // the connected pads.
    pads[1].Detach();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    ASSERT_TRUE(PadAt(0)->IsConnected() && PadAt(2)->IsConnected());
    EXPECT_FALSE(PadAt(1)->IsConnected());
    EXPECT_FALSE(controls->HasPad());
    EXPECT_EQ(controls->GetPadIndex(), -1);

    pads[2].SetButton(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(FramesUntil([&] { return controls->HasPad(); }));
    EXPECT_EQ(controls->GetPadIndex(), 2);
    // The dead zone of 0.2 is set on the pad that was taken; the untouched one keeps its own.
    EXPECT_FLOAT_EQ(PadAt(2)->GetLeftDeadZone(), 0.2f);
    EXPECT_NE(PadAt(0)->GetLeftDeadZone(), 0.2f);

    // Another pad touched later is not taken.
    pads[0].SetButton(SDL_CONTROLLER_BUTTON_B, true);
    pads[2].SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pads[2].SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_TRUE(FramesUntil([&] { return controls->padControlPressed; }));
    EXPECT_EQ(controls->GetPadIndex(), 2);
    EXPECT_FLOAT_EQ(controls->leftStick.x, 1.0f);
    Frame();
    EXPECT_FALSE(controls->padControlPressed);

    // The left trigger slows the left stick down.
    pads[2].SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    EXPECT_TRUE(FramesUntil([&] { return controls->padPrecision; }));
    // Full deflection of 1.0 is scaled by 0.3 while the trigger is down.
    EXPECT_FLOAT_EQ(controls->leftStick.x, 0.3f);

    pads[2].Detach();
    EXPECT_TRUE(FramesUntil([&] { return !controls->HasPad(); }));
    // The index outlives the pad, so a caller must ask HasPad and not test the index for -1.
    EXPECT_EQ(controls->GetPadIndex(), 2);
}

TEST_F(InputControlsTest, SmallTiltsReadAsNone)
{
    // 0.05 and -0.09 are small enough to read as 0, while -0.5 passes through unchanged, hence the
    // exact comparisons.
    accelerometer->OnSample(0.05f, -0.5f, -0.09f, 0, 0);
    Frame();
    EXPECT_EQ(controls->tilt.x, 0.0f);
    EXPECT_EQ(controls->tilt.y, -0.5f);
    EXPECT_EQ(controls->tilt.z, 0.0f);
    EXPECT_EQ(controls->tilt.w, 0.0f);

    // On the six-axis device only with its option.
    InputControls sixAxis(input, nullptr, InputControls::kSixAxisDevice);
    // No new sample is needed: this second object reads the same input, which still holds the one
    // above.
    sixAxis.Update();
    EXPECT_EQ(sixAxis.tilt.y, 0.0f);
    sixAxis.SetSixAxisOn(true);
    sixAxis.Update();
    EXPECT_EQ(sixAxis.tilt.y, -0.5f);
}

TEST(InputControlsShape, SticksRiseWithTheCubeBeyondTheCentre)
{
    // For 0.6 the expected factor 0.125 is 0.5 cubed, 0.6 being halfway from 0.2 to 1, so the
    // result is 0.075. The stick at 0.1 gives 0 and full deflection stays 1.
    const struct
    {
        float x;
        float y;
        float shapedX;
    } cases[] = {{0.1f, 0.0f, 0.0f}, {0.6f, 0.0f, 0.6f * 0.125f}, {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& test : cases)
    {
        float x = test.x;
        float y = test.y;
        InputControls::ShapeStick(x, y);
        EXPECT_NEAR(x, test.shapedX, 1e-6f) << test.x;
        // ShapeStick changes both values in place; this also fails on a NaN, which matters for the
        // row with the stick at rest.
        EXPECT_EQ(y, 0.0f);
    }
}
