/*
 * Tests how the input manager owns devices and actions and passes window events on to them. Events
 * are built as raw 32-byte payloads and handed to the manager's listeners, which decode them and
 * call the matching device; the tests then read that device's state. Init creates a keyboard, a
 * mouse and four gamepads, while touch and sensor devices have to be added by hand. Accepted
 * devices and actions belong to the manager, refused ones stay with the caller, which is why the
 * tests mix plain new with unique_ptr and stack objects.
 */
#include "input/Accelerometer.h"
#include "input/Gyro.h"
#include "input/InputAction.h"
#include "input/InputManager.h"
#include "input/Keyboard.h"
#include "input/StandardMouse.h"
#include "input/TouchPanel.h"
#include "input/XInputGamepad.h"
#include "support/HeadlessSdl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
    // A window event payload: 32 bytes of consecutive words.
    struct Payload
    {
        // Zeroed, so words a test leaves out read as 0; the click test relies on this for the
        // third word of a button event.
        unsigned char bytes[32] = {};

        Payload& Word(std::size_t index, std::uint32_t value)
        {
            // Copies the bits in place at index * 4, so an index may not exceed 7.
            std::memcpy(bytes + index * 4, &value, 4);
            return *this;
        }

        Payload& Float(std::size_t index, float value)
        {
            std::memcpy(bytes + index * 4, &value, 4);
            return *this;
        }
    };

    // Taken by value, so a payload built as a chained temporary is copied before it goes away. The
    // bytes are valid just for the length of the call.
    void Send(EventListener& listener, Payload payload)
    {
        listener.OnEvent(payload.bytes);
    }

    class InputManagerTest : public ::testing::Test
    {
    protected:
        // The manager member is already constructed at this point; Init comes later, inside the
        // tests.
        void SetUp() override { UseHeadlessSdl(); }

        InputManager manager;
    };
}

TEST_F(InputManagerTest, IdsCountFromOneAndRefusedDevicesUseNone)
{
    // Accepted devices are never deleted by the test. The ones expected to be refused are held by
    // unique_ptr, since nobody else will free them.
    auto* keyboard = new Keyboard;
    ASSERT_TRUE(manager.AddDevice(keyboard));
    EXPECT_EQ(keyboard->GetId(), 1);
    EXPECT_FALSE(manager.AddDevice(keyboard));

    auto secondKeyboard = std::make_unique<Keyboard>();
    EXPECT_FALSE(manager.AddDevice(secondKeyboard.get()));
    // A refused device keeps the id -1 and uses up no number, so the mouse added next gets 2.
    EXPECT_EQ(secondKeyboard->GetId(), -1);
    auto secondMouse = std::make_unique<StandardMouse>();
    auto* mouse = new StandardMouse;
    ASSERT_TRUE(manager.AddDevice(mouse));
    EXPECT_EQ(mouse->GetId(), 2);
    EXPECT_FALSE(manager.AddDevice(secondMouse.get()));
    EXPECT_FALSE(manager.AddDevice(nullptr));

    EXPECT_EQ(manager.FindDeviceById(2), mouse);
    // Devices outside the manager carry -1, so a search for it must find nothing.
    EXPECT_EQ(manager.FindDeviceById(-1), nullptr);
    EXPECT_EQ(manager.FindDeviceById(3), nullptr);
    EXPECT_TRUE(manager.RemoveDevice(mouse));
    // Being of a type the manager holds is not enough: removal goes by the object itself.
    EXPECT_FALSE(manager.RemoveDevice(secondMouse.get()));
    EXPECT_EQ(manager.FindDeviceById(2), nullptr);
}

TEST_F(InputManagerTest, AGamepadListTakesSeven)
{
    for (int pad = 0; pad < 7; ++pad)
        ASSERT_TRUE(manager.AddDevice(new XInputGamepad(pad, nullptr)));
    // On the stack because it must be refused; a manager that accepted it would later free an
    // object it cannot free.
    XInputGamepad eighth(7, nullptr);
    EXPECT_FALSE(manager.AddDevice(&eighth));
    const InputDeviceList* pads = manager.GetDeviceSlot(InputDeviceType::kGamepad);
    ASSERT_NE(pads, nullptr);
    EXPECT_EQ(pads->GetCount(), 7u);
    // Ids start at 1, so the seventh pad, at index 6, has id 7.
    EXPECT_EQ(pads->GetDevice(6)->GetId(), 7);
    EXPECT_EQ(pads->GetDevice(7), nullptr);
}

TEST_F(InputManagerTest, InitMakesTheStandardDevices)
{
    EXPECT_FALSE(manager.IsActive());
    manager.Init();
    EXPECT_TRUE(manager.IsActive());
    // Device lists exist for types 1 to 9; the values on either side give null.
    EXPECT_EQ(manager.GetDeviceSlot(0), nullptr);
    EXPECT_EQ(manager.GetDeviceSlot(10), nullptr);
    const InputDeviceList* keyboards = manager.GetDeviceSlot(InputDeviceType::kKeyboard);
    ASSERT_NE(keyboards, nullptr);
    ASSERT_EQ(keyboards->GetCount(), 1u);
    EXPECT_STREQ(keyboards->GetDevice(0)->GetName().CStr(), "Standard Keyboard");
    EXPECT_TRUE(keyboards->GetDevice(0)->IsInitialised());
    EXPECT_EQ(manager.GetDeviceSlot(InputDeviceType::kPointing)->GetCount(), 1u);

    // Four pads whether or not any is plugged in; none is here.
    const InputDeviceList* pads = manager.GetDeviceSlot(InputDeviceType::kGamepad);
    ASSERT_EQ(pads->GetCount(), 4u);
    manager.Update(0.016f);
    for (std::uint32_t pad = 0; pad < 4; ++pad)
    {
        // Each pad's unit index equals its place in the list, so a port number can be used to look
        // it up.
        EXPECT_EQ(pads->GetDevice(pad)->GetUnitIndex(), static_cast<std::int32_t>(pad));
        EXPECT_FALSE(pads->GetDevice(pad)->IsConnected());
    }

    // A second start finds the keyboard and mouse lists full; the refused
    // devices are freed, not leaked.
    manager.Init();
    EXPECT_EQ(keyboards->GetCount(), 1u);
    // Shutdown empties the lists but keeps the list objects, so the pointer taken earlier can
    // still be read. A second call finds nothing left to do.
    manager.Shutdown();
    EXPECT_EQ(pads->GetCount(), 0u);
    manager.Shutdown();
}

TEST_F(InputManagerTest, PlugsAVirtualPadIntoTheFirstSlot)
{
    manager.Init();
    // Plugged in after Init, so the pad has to be discovered while running. As a local it is also
    // destroyed before the fixture's manager.
    VirtualPad virtualPad;
    virtualPad.SetButton(SDL_CONTROLLER_BUTTON_START, true);
    auto* pad = static_cast<Gamepad*>(manager.GetDeviceSlot(InputDeviceType::kGamepad)->GetDevice(0));
    // Several updates are needed: a button shows one update after it is read, and the pad has to
    // be found first.
    manager.Update(0.016f);
    manager.Update(0.016f);
    manager.Update(0.016f);
    EXPECT_TRUE(pad->IsConnected());
    EXPECT_TRUE(pad->IsControlDown(Gamepad::kStart));
}

TEST_F(InputManagerTest, RoutesKeyAndPointerEvents)
{
    manager.Init();
    auto* keyboard = static_cast<Keyboard*>(manager.GetDeviceSlot(InputDeviceType::kKeyboard)->GetDevice(0));
    auto* mouse = static_cast<Mouse*>(manager.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));

    Send(manager.GetKeyListener(), Payload().Word(0, Keyboard::kKeyDown).Word(1, 'K').Word(2, 0x25).Word(3, 0));
    // The repeat word 0x101 ends up as 1 in the record, not as 257.
    Send(manager.GetKeyListener(), Payload().Word(0, Keyboard::kKeyDown).Word(1, 'K').Word(2, 0x25).Word(3, 0x101));
    EXPECT_TRUE(keyboard->IsKeyDown('K'));
    EXPECT_EQ(keyboard->GetKeyRecord('K').repeatFlag, 1u);

    Send(manager.GetMouseMoveListener(), Payload().Float(0, 5).Float(1, 6).Float(2, 1).Float(3, 2).Word(4, 0));
    // A non-zero last word makes the manager skip the event, so the position stays at 5, 6 from
    // the first move.
    Send(manager.GetMouseMoveListener(), Payload().Float(0, 9).Float(1, 9).Float(2, 9).Float(3, 9).Word(4, 1));
    EXPECT_EQ(mouse->GetPosition().x, 5.0f);
    EXPECT_EQ(mouse->GetPosition().y, 6.0f);

    // Wheels are numbered from 1 in the event and from 0 in the array, so wheel 2 lands at index
    // 1.
    Send(manager.GetWheelListener(), Payload().Word(0, 2).Float(1, 1.5f).Word(2, 0));
    EXPECT_EQ(mouse->GetWheel()[1], 1.5f);

    // The button number is the low byte: 0xFF02 means button 2. The next event is dropped because
    // its third word is 3.
    Send(manager.GetButtonListener(), Payload().Word(0, 0xFF02).Word(1, Mouse::kHeld).Word(2, 0));
    Send(manager.GetButtonListener(), Payload().Word(0, 1).Word(1, Mouse::kHeld).Word(2, 3));
    EXPECT_TRUE(mouse->IsButtonDown(2));
    EXPECT_FALSE(mouse->IsButtonDown(1));
    // A null payload must be ignored without touching any state.
    manager.GetButtonListener().OnEvent(nullptr);
}

TEST_F(InputManagerTest, LosingFocusReachesEveryDevice)
{
    manager.Init();
    auto* mouse = static_cast<Mouse*>(manager.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
    // The last of the four pads, to show that the change does not stop at the first one.
    auto* pad = static_cast<Gamepad*>(manager.GetDeviceSlot(InputDeviceType::kGamepad)->GetDevice(3));

    Send(manager.GetActivityListener(), Payload().Word(0, 1));
    EXPECT_TRUE(manager.IsActive());
    ASSERT_TRUE(pad->SetLeftVibration(1.0f, 3.0f));
    mouse->OnButton(Mouse::kHeld, 1);

    // The low byte alone decides: 0x100 is non-zero as a word but its low byte is 0, so the window
    // counts as inactive.
    Send(manager.GetActivityListener(), Payload().Word(0, 0x100));
    EXPECT_FALSE(manager.IsActive());
    EXPECT_FALSE(mouse->IsButtonDown(1));
    EXPECT_EQ(pad->GetLeftSpeed(), 0.0f);
    EXPECT_FALSE(pad->SetLeftVibration(1.0f, 3.0f));
}

// The window's activity changes with the pointer coming and going, so a
// press is often followed within the same frame by such a change (a click
// let go as the pointer leaves, a click that engages the window). A reader
// that sees held-then-not-held counts a click, as the GUI does.
TEST_F(InputManagerTest, APressBeforeAnActivityChangeStillMakesOneClick)
{
    manager.Init();
    auto* mouse = static_cast<Mouse*>(manager.GetDeviceSlot(InputDeviceType::kPointing)->GetDevice(0));
    enum Step
    {
        kPress,
        kRelease,
        // Engaging sends activity 1 while the window is already active; leaving sends activity 0.
        kEngage,
        kLeave,
        kFrame
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"press, leave, release", {kPress, kLeave, kRelease}},
        {"press, engage, release", {kPress, kEngage, kRelease}},
        {"press, release, leave", {kPress, kRelease, kLeave}},
        {"press, leave", {kPress, kLeave}},
        {"press, frame, leave", {kPress, kFrame, kLeave}},
        {"press, frame, leave, release", {kPress, kFrame, kLeave, kRelease}},
    };
    for (const Case& each : cases)
    {
        // An earlier case may have ended inactive, so activity is restored and one update run
        // before counting begins.
        Send(manager.GetActivityListener(), Payload().Word(0, 1));
        manager.Update(0.016f);
        int clicks = 0;
        bool heldBefore = false;
        // Reads the button before Update, as a reader inside the frame would, because Update moves
        // on to the next frame. For press then leave, the first call sees held, the second sees it
        // gone, and that fall counts one click.
        const auto endFrame = [&] {
            const bool held = mouse->WasHeldThisFrame(1);
            clicks += heldBefore && !held ? 1 : 0;
            heldBefore = held;
            manager.Update(0.016f);
        };
        for (const Step step : each.steps)
        {
            switch (step)
            {
            case kPress:
                Send(manager.GetButtonListener(), Payload().Word(0, 1).Word(1, Mouse::kHeld));
                break;
            case kRelease:
                Send(manager.GetButtonListener(), Payload().Word(0, 1).Word(1, Mouse::kReleased));
                break;
            case kEngage:
                Send(manager.GetActivityListener(), Payload().Word(0, 1));
                break;
            case kLeave:
                Send(manager.GetActivityListener(), Payload().Word(0, 0));
                break;
            case kFrame:
                endFrame();
                break;
            }
        }
        // Two frames, because a press in the current frame is seen by the first and its end by the
        // second.
        endFrame();
        endFrame();
        // Exactly one: 0 would mean the activity change swallowed the press, 2 that it was
        // reported twice.
        EXPECT_EQ(clicks, 1) << each.name;
        // No button stays held once the window's activity changed.
        EXPECT_FALSE(mouse->IsButtonDown(1)) << each.name;
        EXPECT_FALSE(mouse->WasHeldThisFrame(1)) << each.name;
    }
}

TEST_F(InputManagerTest, RoutesTouchAndSensorEventsToDevicesAddedByHand)
{
    // Added before Init, so they are already in their lists when the manager starts.
    auto* panel = new TouchPanel;
    auto* accelerometer = new Accelerometer;
    auto* gyro = new Gyro;
    ASSERT_TRUE(manager.AddDevice(panel));
    ASSERT_TRUE(manager.AddDevice(accelerometer));
    ASSERT_TRUE(manager.AddDevice(gyro));
    manager.Init();

    Send(manager.GetTouchListener(), Payload().Word(0, 2).Word(1, 0).Word(2, 7).Word(3, 8).Word(4, 40).Word(5, 50).Word(
                                         6, TouchPoint::kTouching));
    // Touch points are checked after an update, while the sensor values below are read straight
    // after their events.
    manager.Update(0.016f);
    ASSERT_EQ(panel->GetTouchPoints().size(), 1u);
    EXPECT_EQ(panel->GetTouchPoints()[0].extra1, 7u);
    // The argument is the touch's own number from word 0, not a list index: the list has one
    // entry. Coordinates arrive as integers and are returned as floats.
    EXPECT_EQ(panel->GetTouchPosition(2).x, 40.0f);
    EXPECT_EQ(panel->GetTouchPosition(2).y, 50.0f);

    Send(manager.GetAccelerometerListener(), Payload().Float(0, 0.5f).Float(1, 0).Float(2, -1).Word(3, 99).Word(4, 1));
    EXPECT_EQ(accelerometer->GetAcceleration().x, 0.5f);
    Send(manager.GetGyroListener(), Payload().Float(0, 0).Float(1, 0).Float(2, 2.0f));
    EXPECT_EQ(gyro->GetRotation().z, 2.0f);
    // One event is sent, and both the gyro and the accelerometer report orientation 1 afterwards.
    Send(manager.GetOrientationListener(), Payload().Word(0, 1));
    EXPECT_EQ(gyro->GetOrientation(), 1u);
    EXPECT_EQ(accelerometer->GetOrientation(), 1u);
}

TEST_F(InputManagerTest, ActionsAreKeyedByName)
{
    auto* jump = new InputAction("Jump");
    EXPECT_TRUE(manager.RegisterAction(jump));
    EXPECT_FALSE(manager.RegisterAction(jump));
    // These two live on the stack, so registration has to refuse them: the manager frees what it
    // accepts.
    InputAction sameName("Jump");
    EXPECT_FALSE(manager.RegisterAction(&sameName));
    EXPECT_FALSE(manager.RegisterAction(nullptr));
    InputAction unnamed("");
    EXPECT_FALSE(manager.RegisterAction(&unnamed));
    EXPECT_TRUE(manager.RegisterAction(new InputAction("Fire")));

    EXPECT_EQ(manager.FindAction("Jump"), jump);
    // Names are matched with case.
    EXPECT_EQ(manager.FindAction("jump"), nullptr);
    EXPECT_EQ(manager.FindAction(nullptr), nullptr);

    // Only the registered object itself is freed, not one of the same name.
    EXPECT_FALSE(manager.UnregisterAction(&sameName));
    EXPECT_EQ(manager.FindAction("Jump"), jump);
    InputAction unknown("Crouch");
    EXPECT_FALSE(manager.UnregisterAction(&unknown));
    EXPECT_FALSE(manager.UnregisterAction(nullptr));
    EXPECT_FALSE(manager.UnregisterAction(&unnamed));
    // This frees the action, so the pointer must not be used afterwards; the check that follows
    // looks it up by name.
    EXPECT_TRUE(manager.UnregisterAction(jump));
    EXPECT_EQ(manager.FindAction("Jump"), nullptr);

    // A renamed action is still found, and a released one goes back to the
    // caller under its new name.
    auto* walk = new InputAction("Walk");
    ASSERT_TRUE(manager.RegisterAction(walk));
    walk->GetLabel().SetName("Run");
    // Unlike UnregisterAction, this hands the object back alive, so it can be registered again and
    // is then listed as "Run".
    EXPECT_TRUE(manager.ReleaseAction(walk));
    EXPECT_FALSE(manager.ReleaseAction(walk));
    EXPECT_TRUE(manager.RegisterAction(walk));
    EXPECT_EQ(manager.FindAction("Run"), walk);
    walk->GetLabel().SetName("Sprint");
    EXPECT_TRUE(manager.UnregisterAction(walk));
    // "Fire" is freed with the manager.
}

TEST(InputDeviceListTest, TakesOnlyItsOwnTypeOnce)
{
    InputDeviceList list;
    EXPECT_TRUE(list.SetType(InputDeviceType::kPointing));
    // Once a real type is set it cannot be changed, so the list keeps the pointing maximum of 1.
    EXPECT_FALSE(list.SetType(InputDeviceType::kKeyboard));
    EXPECT_EQ(list.GetMaximum(), 1u);
    Keyboard keyboard;
    EXPECT_FALSE(list.Add(&keyboard));
    EXPECT_FALSE(list.Remove(&keyboard));
    EXPECT_FALSE(list.Add(nullptr));

    InputDeviceList unknown;
    // Unknown is accepted but does not fix the type, so a real one can still follow.
    EXPECT_TRUE(unknown.SetType(InputDeviceType::kUnknown));
    EXPECT_TRUE(unknown.SetType(InputDeviceType::kGyro));
    EXPECT_EQ(unknown.GetMaximum(), 7u);
}

TEST(InputDeviceTypeTest, NamesAndMaxima)
{
    EXPECT_STREQ(InputDeviceType::GetName(0), "Unknown");
    EXPECT_STREQ(InputDeviceType::GetName(4), "Touch Panel");
    EXPECT_STREQ(InputDeviceType::GetName(9), "Compass");
    EXPECT_EQ(InputDeviceType::GetName(10), nullptr);
    // Indexed by type number. The first and last entries are 0: Unknown holds no devices, and 10
    // lies past the last type.
    const std::uint32_t maxima[] = {0, 1, 1, 1, 2, 1, 7, 7, 7, 1, 0};
    for (std::uint32_t type = 0; type < 11; ++type)
        EXPECT_EQ(InputDeviceType::GetMaximum(type), maxima[type]) << type;
}

TEST(GetInputManagerTest, MakesOneInstanceUntilDestroyed)
{
    InputManager* first = GetInputManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetInputManager(), first);
    DestroyInputManager();
    // Not compared with the first pointer, because the allocator may hand out the same address
    // again.
    InputManager* second = GetInputManager();
    ASSERT_NE(second, nullptr);
    DestroyInputManager();
}
