/*
 * Drives an XInputGamepad against fake ports: a test writes raw pad state or a failure flag into
 * the fake, calls Update with a fixed frame time, then reads controls, sticks, triggers and motor
 * commands back. Button states lag the raw input by one update while stick values change within
 * the same update, so the number of Update calls before a check matters. Vibration runs the other
 * way, from the pad to the fake, which keeps the last command and a call count. The closing test
 * checks control names and classes without a pad.
 */
#include "input/GamepadControlSet.h"
#include "input/XInputGamepad.h"
#include "support/FakePadPorts.h"

#include <gtest/gtest.h>

namespace
{
    // Half a second is exact in binary, so a 2.0 second timer steps through 1.5, 1.0 and 0.5 to
    // exactly 0 and times can be compared with EXPECT_EQ.
    constexpr float kFrame = 0.5f;

    class GamepadTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            pad.Init();
            // Vibration is refused once focus is lost, so the tests start with focus given.
            pad.OnFocus(true);
        }

        // Declared before the pad, which is given its address: members are destroyed in reverse
        // order, so the ports outlive the pad.
        FakePadPorts ports;
        XInputGamepad pad{0, &ports};
    };
}

TEST_F(GamepadTest, APressIsSeenFromTheNextUpdateAndPressedForOneFrame)
{
    ports.pad.buttons = PadButton::kA;
    // This update reads the raw bit, yet the control still shows its old state; the next one shows
    // the press.
    pad.Update(kFrame);
    EXPECT_FALSE(pad.IsControlDown(Gamepad::kButtonA));
    pad.Update(kFrame);
    EXPECT_TRUE(pad.IsControlDown(Gamepad::kButtonA));
    EXPECT_TRUE(pad.WasControlPressed(Gamepad::kButtonA));
    EXPECT_TRUE(pad.IsActive());
    pad.Update(kFrame);
    EXPECT_TRUE(pad.IsControlDown(Gamepad::kButtonA));
    EXPECT_FALSE(pad.WasControlPressed(Gamepad::kButtonA));

    // A release takes the same path: still down after one update, released after the second, idle
    // after the third.
    ports.pad.buttons = 0;
    pad.Update(kFrame);
    EXPECT_TRUE(pad.IsControlDown(Gamepad::kButtonA));
    pad.Update(kFrame);
    EXPECT_TRUE(pad.WasControlReleased(Gamepad::kButtonA));
    EXPECT_EQ(pad.GetValue(InputControlClass::kReleased, Gamepad::kButtonA), 1.0f);
    pad.Update(kFrame);
    EXPECT_FALSE(pad.WasControlReleased(Gamepad::kButtonA));
    EXPECT_FALSE(pad.IsActive());
}

TEST_F(GamepadTest, EveryButtonBitReachesItsControl)
{
    const std::pair<std::uint16_t, std::uint32_t> bits[] = {
        {PadButton::kBigButton, Gamepad::kBigButton},     {PadButton::kStart, Gamepad::kStart},
        {PadButton::kBack, Gamepad::kBack},               {PadButton::kDpadLeft, Gamepad::kDpadLeft},
        {PadButton::kDpadRight, Gamepad::kDpadRight},     {PadButton::kDpadUp, Gamepad::kDpadUp},
        {PadButton::kDpadDown, Gamepad::kDpadDown},       {PadButton::kX, Gamepad::kButtonX},
        {PadButton::kB, Gamepad::kButtonB},               {PadButton::kY, Gamepad::kButtonY},
        {PadButton::kA, Gamepad::kButtonA},               {PadButton::kLeftShoulder, Gamepad::kLeftShoulder},
        {PadButton::kRightShoulder, Gamepad::kRightShoulder}, {PadButton::kLeftThumb, Gamepad::kLeftThumb},
        {PadButton::kRightThumb, Gamepad::kRightThumb},
    };
    for (const auto& [bit, control] : bits)
    {
        SCOPED_TRACE(control);
        ports.pad.buttons = bit;
        pad.Update(kFrame);
        pad.Update(kFrame);
        // Walks the whole control range, so a bit that also sets some other control fails too.
        for (std::uint32_t other = 0; other < Gamepad::kControlCount; ++other)
            EXPECT_EQ(pad.IsControlDown(other), other == control) << other;
        // Three updates carry the control through released to idle, so the next bit starts from
        // rest.
        ports.pad.buttons = 0;
        pad.Update(kFrame);
        pad.Update(kFrame);
        pad.Update(kFrame);
    }
}

TEST_F(GamepadTest, UnpluggingKeepsHeldControlsAndStickValues)
{
    ports.pad.buttons = PadButton::kB;
    ports.pad.leftStickX = 20000;
    pad.Update(kFrame);
    pad.Update(kFrame);
    ASSERT_TRUE(pad.IsControlDown(Gamepad::kButtonB));

    // With the port gone, updates leave the last state in place: B stays held and the stick keeps
    // 20000 / 32767, about 0.61.
    ports.connected = false;
    pad.Update(kFrame);
    pad.Update(kFrame);
    EXPECT_FALSE(pad.IsConnected());
    EXPECT_TRUE(pad.IsControlDown(Gamepad::kButtonB));
    EXPECT_FLOAT_EQ(pad.GetLeftStick().x, 20000.0f / 32767.0f);

    ports.connected = true;
    // The pad comes back with nothing pressed, and B then goes through an ordinary release instead
    // of vanishing.
    ports.pad = {};
    pad.Update(kFrame);
    EXPECT_TRUE(pad.IsConnected());
    pad.Update(kFrame);
    EXPECT_TRUE(pad.WasControlReleased(Gamepad::kButtonB));
    EXPECT_EQ(pad.GetLeftStick().x, 0.0f);
}

TEST_F(GamepadTest, SticksHaveASquareDeadZonePerAxis)
{
    struct AxisCase
    {
        std::int16_t raw;
        float left;
        float right;
    };
    // The last raw value that reads 0 is 7849 on the left stick and 8689 on the right. Beyond it
    // the result is raw / 32767 without rescaling, so 7850 jumps straight to about 0.24, and
    // -32768 ends slightly below -1 because nothing clamps it.
    const AxisCase cases[] = {
        {7849, 0.0f, 0.0f},
        {7850, 7850.0f / 32767.0f, 0.0f},
        {-7850, -7850.0f / 32767.0f, 0.0f},
        {8689, 8689.0f / 32767.0f, 0.0f},
        {8690, 8690.0f / 32767.0f, 8690.0f / 32767.0f},
        {32767, 1.0f, 1.0f},
        {-32768, -32768.0f / 32767.0f, -32768.0f / 32767.0f},
    };
    for (const AxisCase& axis : cases)
    {
        SCOPED_TRACE(axis.raw);
        ports.pad.leftStickX = axis.raw;
        // Inside the dead zone, so y must read 0 even while x is fully deflected; a round dead
        // zone would let it through.
        ports.pad.leftStickY = 100;
        ports.pad.rightStickY = axis.raw;
        pad.Update(kFrame);
        EXPECT_FLOAT_EQ(pad.GetLeftStick().x, axis.left);
        EXPECT_EQ(pad.GetLeftStick().y, 0.0f);
        EXPECT_FLOAT_EQ(pad.GetRightStick().y, axis.right);
        EXPECT_EQ(pad.GetRightStick().x, 0.0f);
    }
    // The thumb control's analog vector is the stick itself, still at the last case's -32768, with
    // z unused at 0.
    const InputVector left = pad.GetVector(InputControlClass::kAnalog, Gamepad::kLeftThumb);
    EXPECT_FLOAT_EQ(left.x, -32768.0f / 32767.0f);
    EXPECT_EQ(left.z, 0.0f);
}

TEST_F(GamepadTest, TriggersPressAtTheThreshold)
{
    ports.pad.leftTrigger = 29;
    pad.Update(kFrame);
    EXPECT_EQ(pad.GetLeftTrigger(), 0.0f);
    // At 30 the value appears in the same update, but the held state follows one update later, as
    // with buttons.
    ports.pad.leftTrigger = 30;
    pad.Update(kFrame);
    EXPECT_FLOAT_EQ(pad.GetLeftTrigger(), 30.0f / 255.0f);
    pad.Update(kFrame);
    EXPECT_TRUE(pad.IsControlDown(Gamepad::kLeftTrigger));
    EXPECT_FLOAT_EQ(pad.GetValue(InputControlClass::kAnalog, Gamepad::kLeftTrigger), 30.0f / 255.0f);
    EXPECT_TRUE(pad.IsActive());

    ports.pad.leftTrigger = 29;
    pad.Update(kFrame);
    // Released but not yet idle: the value still shows.
    EXPECT_FLOAT_EQ(pad.GetLeftTrigger(), 29.0f / 255.0f);
    pad.Update(kFrame);
    EXPECT_TRUE(pad.WasControlReleased(Gamepad::kLeftTrigger));
    EXPECT_EQ(pad.GetLeftTrigger(), 0.0f);
}

TEST_F(GamepadTest, VibrationRunsForItsTimeThenStops)
{
    // The speed is clamped to 1.0; the time is kept as given.
    EXPECT_TRUE(pad.SetLeftVibration(1.5f, 2.0f));
    EXPECT_EQ(pad.GetLeftSpeed(), 1.0f);
    EXPECT_EQ(pad.GetLeftVibrationTime(), 2.0f);
    pad.Update(kFrame);
    EXPECT_EQ(ports.lastVibration.lowMotor, 65535);
    EXPECT_EQ(ports.lastVibration.highMotor, 0);
    // The timer is reduced before the command goes out: 2.0 - 0.5 leaves 1500 ms.
    EXPECT_EQ(ports.lastVibration.durationMs, 1500u);
    // Unchanged speeds are not sent again, so the count stands still until the timer runs out.
    const int sent = ports.vibrationCalls;
    pad.Update(kFrame);
    pad.Update(kFrame);
    EXPECT_EQ(ports.vibrationCalls, sent);
    // Two seconds have passed: the timer reaches exactly 0 and stops the motor.
    pad.Update(kFrame);
    EXPECT_EQ(pad.GetLeftSpeed(), 0.0f);
    EXPECT_EQ(ports.lastVibration.lowMotor, 0);
    EXPECT_EQ(ports.vibrationCalls, sent + 1);
}

TEST_F(GamepadTest, TheLongerTimerKeepsTheMotorsRunning)
{
    ASSERT_TRUE(pad.SetLeftVibration(0.5f, 0.75f));
    ASSERT_TRUE(pad.SetRightVibration(0.25f, 3.0f));
    pad.Update(kFrame);
    // Speeds are scaled by 65535 and truncated: 0.5 gives 32767.5, sent as 32767. The duration
    // comes from the longer timer, 3.0 - 0.5 seconds.
    EXPECT_EQ(ports.lastVibration.lowMotor, 32767);
    EXPECT_EQ(ports.lastVibration.highMotor, 16383);
    EXPECT_EQ(ports.lastVibration.durationMs, 2500u);
    pad.Update(kFrame);
    // The left timer has passed zero (0.75 - 1.0), so its motor stops while the right one keeps
    // running.
    EXPECT_EQ(ports.lastVibration.lowMotor, 0);
    EXPECT_EQ(ports.lastVibration.highMotor, 16383);
    EXPECT_EQ(ports.lastVibration.durationMs, 2000u);
}

TEST_F(GamepadTest, AVibrationWithoutTimeStopsTheMotor)
{
    ASSERT_TRUE(pad.SetLeftVibration(1.0f, 5.0f));
    ASSERT_TRUE(pad.SetRightVibration(1.0f, 5.0f));
    // A time of zero or less returns false and also cancels the running vibration of that motor;
    // the left one is untouched.
    EXPECT_FALSE(pad.SetRightVibration(1.0f, 0.0f));
    EXPECT_FALSE(pad.SetRightVibration(0.5f, -1.0f));
    EXPECT_EQ(pad.GetRightSpeed(), 0.0f);
    pad.Update(kFrame);
    EXPECT_EQ(ports.lastVibration.lowMotor, 65535);
    EXPECT_EQ(ports.lastVibration.highMotor, 0);
}

TEST_F(GamepadTest, VibrationNeedsFocus)
{
    ASSERT_TRUE(pad.SetRightVibration(1.0f, 5.0f));
    pad.OnFocus(false);
    // Losing focus clears the running speed at once, without waiting for an update.
    EXPECT_EQ(pad.GetRightSpeed(), 0.0f);
    EXPECT_FALSE(pad.SetRightVibration(1.0f, 2.0f));
    EXPECT_EQ(pad.GetRightVibrationTime(), 0.0f);
    pad.Update(kFrame);
    EXPECT_EQ(ports.lastVibration.highMotor, 0);
}

TEST_F(GamepadTest, AFailedVibrationIsSentAgainNextFrame)
{
    ports.vibrationWorks = false;
    ASSERT_TRUE(pad.SetLeftVibration(1.0f, 10.0f));
    pad.Update(kFrame);
    pad.Update(kFrame);
    // A failed send is not remembered as done, so each update tries again. After one success the
    // third call is the last, since the speeds no longer change.
    EXPECT_EQ(ports.vibrationCalls, 2);
    ports.vibrationWorks = true;
    pad.Update(kFrame);
    pad.Update(kFrame);
    EXPECT_EQ(ports.vibrationCalls, 3);
    EXPECT_EQ(ports.lastVibration.lowMotor, 65535);
}

TEST_F(GamepadTest, AnEmptySlotIsNotConnected)
{
    // The unit index is reported whether or not the slot holds a pad.
    XInputGamepad other(2, &ports);
    other.Init();
    other.Update(kFrame);
    EXPECT_FALSE(other.IsConnected());
    EXPECT_EQ(other.GetUnitIndex(), 2);
    // Null ports are accepted: the pad can be initialised and updated but stays disconnected.
    XInputGamepad portless(0, nullptr);
    portless.Init();
    portless.Update(kFrame);
    EXPECT_FALSE(portless.IsConnected());
}

TEST(GamepadControlSetTest, ControlsAndNames)
{
    const GamepadControlSet controls;
    EXPECT_STREQ(controls.GetControlName(3), "Back");
    EXPECT_STREQ(controls.GetControlName(17), "Right Trigger");
    EXPECT_EQ(controls.GetControlName(18), nullptr);
    // Control 0 has no held class, and 18 is past the last control. Analog starts between 13 and
    // 14.
    EXPECT_FALSE(controls.IsControlOfClass(InputControlClass::kHeld, 0));
    EXPECT_TRUE(controls.IsControlOfClass(InputControlClass::kHeld, 17));
    EXPECT_FALSE(controls.IsControlOfClass(InputControlClass::kAnalog, 13));
    EXPECT_TRUE(controls.IsControlOfClass(InputControlClass::kAnalog, 14));
    EXPECT_FALSE(controls.HasClass(InputControlClass::kDoubleClicked));
}
