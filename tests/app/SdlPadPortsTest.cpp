/*
 * Feeds virtual SDL controllers through SdlPadPorts and checks the slots, buttons, axes and
 * vibration that result. Input set on a VirtualPad is picked up by Refresh, and GetState then
 * hands out the state of a slot. A gamepad device reads the same ports in its Update and sends
 * motor strength back to the pad, so a frame is Refresh followed by Update. SDL has to be set up
 * headless before the ports are created.
 */
#include "input/XInputGamepad.h"
#include "platform/SdlPadPorts.h"
#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    class SdlPadPortsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            UseHeadlessSdl();
            ports = std::make_unique<SdlPadPorts>();
            ASSERT_TRUE(ports->IsStarted()) << SDL_GetError();
        }

        // Pads are released before the ports, so the ports object outlives the controllers
        // attached during the test.
        void TearDown() override
        {
            pads[0].reset();
            pads[1].reset();
            pads[2].reset();
            ports.reset();
        }

        // Refreshes first, so changes made to a pad since the last call are in the returned state;
        // an empty slot fails the test.
        PadState Poll(int slot)
        {
            ports->Refresh();
            PadState state;
            EXPECT_TRUE(ports->GetState(slot, state));
            return state;
        }

        std::unique_ptr<SdlPadPorts> ports;
        std::unique_ptr<VirtualPad> pads[3];
    };
}

TEST_F(SdlPadPortsTest, PadsTakeTheFirstFreeSlot)
{
    PadState state;
    ports->Refresh();
    EXPECT_FALSE(ports->GetState(0, state));

    pads[0] = std::make_unique<VirtualPad>();
    pads[1] = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pads[0]->IsAttached() && pads[1]->IsAttached()) << SDL_GetError();
    ports->Refresh();
    EXPECT_TRUE(ports->IsSlotTaken(0));
    EXPECT_TRUE(ports->IsSlotTaken(1));
    EXPECT_FALSE(ports->IsSlotTaken(2));

    pads[0]->SetButton(SDL_CONTROLLER_BUTTON_A, true);
    // Detached before the press was polled: the slot must report no pad, and the second pad must
    // keep slot 1 rather than move down.
    pads[0]->Detach();
    ports->Refresh();
    EXPECT_FALSE(ports->GetState(0, state));
    EXPECT_TRUE(ports->IsSlotTaken(1));

    // The newcomer fills the hole the first pad left.
    pads[2] = std::make_unique<VirtualPad>();
    pads[2]->SetButton(SDL_CONTROLLER_BUTTON_B, true);
    // Only B is down, so nothing of the A press on the departed pad has leaked into the reused
    // slot.
    EXPECT_EQ(Poll(0).buttons, PadButton::kB);
    EXPECT_EQ(Poll(1).buttons, 0);
    EXPECT_FALSE(ports->GetState(4, state));
    EXPECT_FALSE(ports->GetState(-1, state));
}

TEST_F(SdlPadPortsTest, ButtonsTakeThePadLayoutBits)
{
    const std::pair<SDL_GameControllerButton, std::uint16_t> bits[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::kA},
        {SDL_CONTROLLER_BUTTON_B, PadButton::kB},
        {SDL_CONTROLLER_BUTTON_X, PadButton::kX},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::kY},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::kBack},
        {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::kBigButton},
        {SDL_CONTROLLER_BUTTON_START, PadButton::kStart},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::kLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::kRightThumb},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::kLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::kRightShoulder},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::kDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::kDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::kDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::kDpadRight},
        {SDL_CONTROLLER_BUTTON_MISC1, 0},
    };
    pads[0] = std::make_unique<VirtualPad>();
    // Each button is released before the next is pressed, so the comparison also catches extra
    // bits. MISC1 has no counterpart and must give 0.
    for (const auto& [button, bit] : bits)
    {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
        pads[0]->SetButton(button, true);
        EXPECT_EQ(Poll(0).buttons, bit);
        pads[0]->SetButton(button, false);
    }
}

TEST_F(SdlPadPortsTest, SticksGrowUpwardsAndTriggersFitInAByte)
{
    pads[0] = std::make_unique<VirtualPad>();
    // Opening a controller sets its triggers to rest until they next move.
    ports->Refresh();
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -1234);
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX);
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 1000);
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
    // SDL's Y axes grow downwards, so they are negated: 1000 becomes -1000, and -32768 is held at
    // 32767 because 32768 does not fit 16 signed bits. X passes unchanged, and a trigger's 32767
    // becomes 255.
    PadState state = Poll(0);
    EXPECT_EQ(state.leftStickX, -1234);
    EXPECT_EQ(state.leftStickY, 32767);
    EXPECT_EQ(state.rightStickX, 32767);
    EXPECT_EQ(state.rightStickY, -1000);
    EXPECT_EQ(state.leftTrigger, 0);
    EXPECT_EQ(state.rightTrigger, 255);
}

TEST_F(SdlPadPortsTest, AVirtualPadDrivesAGamepadDevice)
{
    pads[0] = std::make_unique<VirtualPad>();
    XInputGamepad gamepad(0, ports.get());
    gamepad.Init();
    gamepad.OnFocus(true);

    pads[0]->SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    pads[0]->SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -16384);
    ports->Refresh();
    gamepad.Update(0.5f);
    ports->Refresh();
    gamepad.Update(0.5f);
    EXPECT_TRUE(gamepad.WasControlPressed(Gamepad::kButtonY));
    EXPECT_FLOAT_EQ(gamepad.GetLeftStick().y, 16384.0f / 32767.0f);

    // Strength 1.5 is capped to the full 65535 on the low motor. The duration of 1.0 is used up by
    // two updates of 0.5, after which the motor stops.
    ASSERT_TRUE(gamepad.SetLeftVibration(1.5f, 1.0f));
    ports->Refresh();
    gamepad.Update(0.5f);
    EXPECT_EQ(pads[0]->GetLowMotor(), 65535);
    EXPECT_EQ(pads[0]->GetHighMotor(), 0);
    ports->Refresh();
    gamepad.Update(0.5f);
    EXPECT_EQ(pads[0]->GetLowMotor(), 0);

    pads[0]->Detach();
    ports->Refresh();
    gamepad.Update(0.5f);
    EXPECT_FALSE(gamepad.IsConnected());
    // Losing the pad does not clear its buttons: Y still reads as down from the last state
    // received.
    EXPECT_TRUE(gamepad.IsControlDown(Gamepad::kButtonY));
}
