/*
 * Feeds a StandardMouse raw button, wheel, move, focus and pressure events and checks what its
 * queries report before and after Update, which closes a frame. Press and release edges and wheel
 * steps can be read at once and expire at the next Update, while movement is summed and becomes
 * readable after it. The fixture calls Init before each test on a fresh mouse, so tests share no
 * input state. The last test checks the table of control ids and names without a mouse.
 */
#include "input/MouseControlSet.h"
#include "input/StandardMouse.h"

#include <gtest/gtest.h>

namespace
{
    class MouseTest : public ::testing::Test
    {
    protected:
        void SetUp() override { mouse.Init(); }

        StandardMouse mouse;
    };
}

TEST_F(MouseTest, ButtonsPassThroughHeldReleasedAndIdle)
{
    EXPECT_STREQ(mouse.GetName().CStr(), "Standard Mouse");
    mouse.OnButton(Mouse::kHeld, 1);
    EXPECT_TRUE(mouse.IsButtonDown(1));
    EXPECT_TRUE(mouse.WasButtonPressed(1));
    EXPECT_TRUE(mouse.IsActive());
    // Update ages the press: the button stays down, but the pressed edge lasts a single frame.
    mouse.Update(0.016f);
    EXPECT_TRUE(mouse.IsButtonDown(1));
    EXPECT_FALSE(mouse.WasButtonPressed(1));

    mouse.OnButton(Mouse::kReleased, 1);
    EXPECT_TRUE(mouse.WasButtonReleased(1));
    EXPECT_EQ(mouse.GetValue(InputControlClass::kReleased, 1), 1.0f);
    mouse.Update(0.016f);
    EXPECT_FALSE(mouse.WasButtonReleased(1));
    // With the release edge expired and nothing else pending, the mouse counts as idle again.
    EXPECT_FALSE(mouse.IsActive());
}

TEST_F(MouseTest, PressAndReleaseInOneFrameReadsReleasedOnly)
{
    mouse.OnButton(Mouse::kHeld, 2);
    // The release replaces the press at once, so a click shorter than a frame is seen as a release
    // and never as a held button.
    mouse.OnButton(Mouse::kReleased, 2);
    EXPECT_TRUE(mouse.WasButtonReleased(2));
    EXPECT_FALSE(mouse.IsButtonDown(2));
    mouse.Update(0.016f);
    EXPECT_FALSE(mouse.IsButtonDown(2));
    EXPECT_FALSE(mouse.WasButtonReleased(2));
}

TEST_F(MouseTest, DoubleClickStaysUntilTheButtonGoesUp)
{
    mouse.OnButton(Mouse::kDoubleClicked, 3);
    mouse.Update(0.016f);
    mouse.Update(0.016f);
    EXPECT_TRUE(mouse.IsDoubleClick(3));
    EXPECT_EQ(mouse.GetValue(InputControlClass::kDoubleClicked, 3), 1.0f);
    mouse.OnButton(Mouse::kReleased, 3);
    EXPECT_FALSE(mouse.IsDoubleClick(3));
}

TEST_F(MouseTest, ButtonsOutOfRangeAreIgnored)
{
    mouse.OnButton(Mouse::kHeld, 4);
    mouse.OnButton(Mouse::kHeld, 0xFFFFFFFFu);
    EXPECT_FALSE(mouse.IsButtonDown(4));
    EXPECT_FALSE(mouse.WasButtonPressed(4));
    EXPECT_FALSE(mouse.IsActive());
}

TEST_F(MouseTest, WheelAccumulatesPerAxisAndClearsAtUpdate)
{
    mouse.OnWheel(Mouse::kWheelVertical, 1.0f);
    mouse.OnWheel(Mouse::kWheelVertical, 2.0f);
    mouse.OnWheel(Mouse::kWheelHorizontal, -1.0f);
    // 4 and 0 name no wheel axis, so neither 5.0 may turn up in a slot; the three checks below
    // cover the whole vector.
    mouse.OnWheel(4, 5.0f);
    mouse.OnWheel(0, 5.0f);
    EXPECT_EQ(mouse.GetWheel()[0], -1.0f);
    // The two vertical steps add up, 1 + 2 = 3, in slot 1, while the horizontal step stays in slot
    // 0.
    EXPECT_EQ(mouse.GetWheel()[1], 3.0f);
    EXPECT_EQ(mouse.GetWheel()[2], 0.0f);
    EXPECT_EQ(mouse.GetValue(InputControlClass::kAnalog, MouseControlSet::kWheelVertical), 3.0f);
    // The horizontal wheel is not an analog control.
    EXPECT_EQ(mouse.GetValue(InputControlClass::kAnalog, MouseControlSet::kWheelHorizontal), 0.0f);
    EXPECT_TRUE(mouse.IsActive());
    mouse.Update(0.016f);
    EXPECT_EQ(mouse.GetWheel()[1], 0.0f);
    EXPECT_FALSE(mouse.IsActive());
}

TEST_F(MouseTest, MovementIsSummedOverTheFrameBeforeTheUpdate)
{
    mouse.OnMove(10.0f, 20.0f, 1.0f, 2.0f);
    mouse.OnMove(15.0f, 22.0f, 5.0f, 2.0f);
    EXPECT_EQ(mouse.GetMovement().x, 0.0f);
    // The previous position follows each move directly, without an Update: after the second move
    // it holds the first one's 10, 20.
    const InputVector previous = mouse.GetVector(InputControlClass::kAnalog, MouseControlSet::kPreviousPosition);
    EXPECT_EQ(previous.x, 10.0f);
    EXPECT_EQ(previous.y, 20.0f);
    mouse.Update(0.016f);
    // The deltas are added, not derived from the positions: 1 + 5 = 6 across and 2 + 2 = 4 down.
    EXPECT_EQ(mouse.GetMovement().x, 6.0f);
    EXPECT_EQ(mouse.GetMovement().y, 4.0f);
    EXPECT_EQ(mouse.GetValue(InputControlClass::kAnalog, MouseControlSet::kDelta), 6.0f);
    const InputVector position = mouse.GetVector(InputControlClass::kAnalog, MouseControlSet::kPosition);
    EXPECT_EQ(position.x, 15.0f);
    EXPECT_EQ(position.y, 22.0f);
    EXPECT_EQ(position.z, 0.0f);
    mouse.Update(0.016f);
    EXPECT_EQ(mouse.GetMovement().x, 0.0f);
}

TEST_F(MouseTest, DraggingNeedsAHeldButtonAndAMove)
{
    mouse.OnButton(Mouse::kHeld, 1);
    mouse.OnMove(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(mouse.GetValue(InputControlClass::kMovingWhileHeld, 1), 1.0f);
    // A move event with a zero delta ends the drag although the button is still held.
    mouse.OnMove(1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(mouse.GetValue(InputControlClass::kMovingWhileHeld, 1), 0.0f);
}

TEST_F(MouseTest, FocusChangesClearButtonsWheelAndPressure)
{
    mouse.OnButton(Mouse::kHeld, 1);
    mouse.OnWheel(Mouse::kWheelVertical, 1.0f);
    mouse.SetPressure(0.5f);
    EXPECT_EQ(mouse.GetValue(InputControlClass::kAnalog, MouseControlSet::kPressure), 0.5f);
    EXPECT_EQ(mouse.GetVector(InputControlClass::kAnalog, MouseControlSet::kPressure).z, 0.5f);
    mouse.OnFocus(true);
    EXPECT_FALSE(mouse.IsButtonDown(1));
    EXPECT_EQ(mouse.GetWheel()[1], 0.0f);
    EXPECT_EQ(mouse.GetPressure(), 0.0f);
}

TEST(MouseControlSetTest, ControlsAndNames)
{
    const MouseControlSet controls;
    // 0x3F sets bits 0 to 5, one for each control class, which is why class 6 is refused below.
    EXPECT_EQ(controls.GetClassMask(), 0x3Fu);
    EXPECT_TRUE(controls.IsControlOfClass(InputControlClass::kMovingWhileHeld, 3));
    EXPECT_FALSE(controls.IsControlOfClass(InputControlClass::kHeld, 4));
    EXPECT_TRUE(controls.IsControlOfClass(InputControlClass::kAnalog, 9));
    EXPECT_FALSE(controls.IsControlOfClass(InputControlClass::kAnalog, 7));
    EXPECT_FALSE(controls.IsControlOfClass(6, 1));
    EXPECT_STREQ(controls.GetControlName(0), "None");
    EXPECT_STREQ(controls.GetControlName(9), "Touch Pressure");
    // An id past the last name gives null rather than an empty string, so callers must check
    // before printing it.
    EXPECT_EQ(controls.GetControlName(10), nullptr);
}
