/*
 * Tests input actions, the object that picks the strongest of several actions, and the registry
 * that holds such objects and flags. SetUp puts three fake devices into the global input manager,
 * and the tests bind actions to them by device type, index, control class and control. A
 * refreshing read pulls a value from the fake into the action's cache, while a plain read answers
 * the cache. TearDown destroys both globals, so devices, actions and registry entries do not pass
 * from one test to the next.
 */
#include "input/InputDevice.h"
#include "input/InputDeviceType.h"
#include "input/InputManager.h"
#include "script/ActionFlagRegistry.h"
#include "script/blocks/BlockActionObject.h"
#include "script/blocks/BlockInputAction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
    // A device answering one control of one class with fixed values, and 0
    // for every other control.
    class FakeInputDevice : public InputDevice
    {
    public:
        FakeInputDevice(std::uint32_t type, float value, InputVector vector)
            : InputDevice(type), value_(value), vector_(vector)
        {
        }

        // BoundTo gives this class and control to its actions, so a bound action reads the fake's
        // values until a test changes the trigger.
        static constexpr std::uint32_t kClass = 1;
        static constexpr std::uint32_t kControl = 7;

        void Update(float) override {}
        bool IsActive() const override { return true; }
        float GetValue(std::uint32_t controlClass, std::uint32_t control) const override
        {
            return controlClass == kClass && control == kControl ? value_ : 0.0f;
        }
        InputVector GetVector(std::uint32_t controlClass, std::uint32_t control) const override
        {
            return controlClass == kClass && control == kControl ? vector_ : InputVector{};
        }

        // Nothing is pushed to the actions: a new value shows up in them only after their next
        // refreshing read.
        void Set(float value, InputVector vector)
        {
            value_ = value;
            vector_ = vector;
        }

    private:
        float value_;
        InputVector vector_;
    };

    class BlockInputActionTest : public ::testing::Test
    {
    protected:
        // The numbers make different devices win: by magnitude the pad's -0.7 beats the mouse's
        // 0.3, but the mouse's vector has length 5 against the pad's 4.
        void SetUp() override
        {
            keyboard = AddFake(InputDeviceType::kKeyboard, 1.0f, {1.0f, 1.0f, 1.0f});
            mouse = AddFake(InputDeviceType::kPointing, 0.3f, {3.0f, 4.0f, 0.0f});
            pad = AddFake(InputDeviceType::kGamepad, -0.7f, {0.0f, 0.0f, 4.0f});
        }
        void TearDown() override
        {
            // The registry test creates a second registry in its last line, and this call is what
            // removes it.
            DestroyActionFlagRegistry();
            DestroyInputManager();
        }

        // The returned pointer is for changing values later; nothing in the fixture deletes it.
        // EXPECT_TRUE is used because the ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        static FakeInputDevice* AddFake(std::uint32_t type, float value, InputVector vector)
        {
            auto* device = new FakeInputDevice(type, value, vector);
            EXPECT_TRUE(GetInputManager()->AddDevice(device));
            return device;
        }

        // The caller owns the action and must release it before handing it to the input manager.
        static std::unique_ptr<BlockInputAction> BoundTo(std::uint32_t deviceType, std::int32_t deviceIndex)
        {
            auto action = std::make_unique<BlockInputAction>(1, "Steer", "Steer");
            action->SetDeviceType(static_cast<std::int32_t>(deviceType));
            action->SetDeviceIndex(deviceIndex);
            action->SetTriggerType(FakeInputDevice::kClass);
            action->SetTrigger(FakeInputDevice::kControl);
            return action;
        }

        FakeInputDevice* keyboard = nullptr;
        FakeInputDevice* mouse = nullptr;
        FakeInputDevice* pad = nullptr;
    };
}

TEST_F(BlockInputActionTest, ReadsItsControlAndKeepsTheCacheWithoutADevice)
{
    // Type 0 with index -1 names no device, so even a refreshing read leaves the 0.25 that was set
    // by hand.
    BlockInputAction fresh(1, "Fire", "Fire");
    fresh.SetFloat(0.25f);
    EXPECT_EQ(fresh.GetDeviceType(), 0);
    EXPECT_EQ(fresh.GetDeviceIndex(), -1);
    EXPECT_FLOAT_EQ(fresh.GetFloat(true), 0.25f);

    auto action = BoundTo(InputDeviceType::kGamepad, 0);
    // Nothing has been read yet, so the cache still holds 0; the refreshing read after it fetches
    // the pad's -0.7.
    EXPECT_FLOAT_EQ(action->GetFloat(false), 0.0f);
    EXPECT_FLOAT_EQ(action->GetFloat(true), -0.7f);
    // A float read leaves the vector cache alone; Refresh reads both.
    EXPECT_EQ(action->GetVector(false), (BlockVectorValue{0.0f, 0.0f, 0.0f, 0.0f}));
    pad->Set(0.5f, {1.0f, 2.0f, 3.0f});
    action->Refresh();
    EXPECT_EQ(action->GetVector(false), (BlockVectorValue{1.0f, 2.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(action->GetFloat(false), 0.5f);

    // Another control of the same device answers 0.
    action->SetTrigger(8);
    // The device exists here, so its 0 replaces the cached 0.5, unlike the cases below where no
    // device is found.
    EXPECT_FLOAT_EQ(action->GetFloat(true), 0.0f);

    // No device at that index, and no slot of that type: the cache stays.
    for (const auto& [type, index] : {std::pair{InputDeviceType::kGamepad, 1}, std::pair{InputDeviceType::kKeyboard, -1},
                                      std::pair{InputDeviceType::kCount, 0}})
    {
        auto unbound = BoundTo(type, index);
        // No fake answers 9, so a read that wrongly reached a device would show. The keyboard at
        // index 0 would give 1, for example.
        unbound->SetFloat(9.0f);
        EXPECT_FLOAT_EQ(unbound->GetFloat(true), 9.0f);
        EXPECT_EQ(unbound->GetVector(true), (BlockVectorValue{0.0f, 0.0f, 0.0f, 0.0f}));
    }
}

TEST_F(BlockInputActionTest, TheInputManagerFreesARegisteredBlockAction)
{
    // Ownership passes to the manager, so the test neither deletes the action nor uses it after
    // unregistering. The name "Steer" can then be registered again below.
    auto* action = BoundTo(InputDeviceType::kKeyboard, 0).release();
    ASSERT_TRUE(GetInputManager()->RegisterAction(action));
    EXPECT_EQ(GetInputManager()->FindAction("Steer"), action);
    EXPECT_TRUE(GetInputManager()->UnregisterAction(action));

    // One left registered is freed with the manager.
    ASSERT_TRUE(GetInputManager()->RegisterAction(BoundTo(InputDeviceType::kKeyboard, 0).release()));
}

TEST_F(BlockInputActionTest, TheStrongestSlotAnswers)
{
    auto onMouse = BoundTo(InputDeviceType::kPointing, 0);
    auto onPad = BoundTo(InputDeviceType::kGamepad, 0);
    // Declared after both actions and therefore destroyed before them, so the pointers in its
    // slots stay valid for its whole life.
    BlockActionObject object(1, "Steer", "Steer", 0);
    EXPECT_FLOAT_EQ(object.StrongestFloat(true), 0.0f);
    EXPECT_EQ(object.StrongestVector(true), (BlockVectorValue{0.0f, 0.0f, 0.0f, 0.0f}));

    // Slots 0 and 1 are accepted below; an index past them or below zero is refused, and reading
    // it gives null.
    EXPECT_FALSE(object.SetInputAction(onMouse.get(), 2));
    EXPECT_FALSE(object.SetInputAction(onMouse.get(), -1));
    EXPECT_EQ(object.GetInputAction(2), nullptr);
    EXPECT_EQ(object.GetInputAction(-1), nullptr);
    ASSERT_TRUE(object.SetInputAction(onMouse.get(), 0));
    ASSERT_TRUE(object.SetInputAction(onPad.get(), 1));
    EXPECT_EQ(object.GetInputAction(1), onPad.get());

    // Strength is magnitude and the winner keeps its sign. The float comes from the pad and the
    // vector from the mouse, so the two are chosen independently.
    EXPECT_FLOAT_EQ(object.StrongestFloat(true), -0.7f);
    EXPECT_EQ(object.StrongestVector(true), (BlockVectorValue{3.0f, 4.0f, 0.0f, 0.0f}));
    // A tie keeps the first slot.
    mouse->Set(0.5f, {0.0f, 5.0f, 0.0f});
    // Now both floats have magnitude 0.5 and both vectors length 5, so slot 0 answers with its
    // positive values.
    pad->Set(-0.5f, {0.0f, 0.0f, -5.0f});
    EXPECT_FLOAT_EQ(object.StrongestFloat(true), 0.5f);
    EXPECT_EQ(object.StrongestVector(true), (BlockVectorValue{0.0f, 5.0f, 0.0f, 0.0f}));
    // Without refresh the cached values answer.
    pad->Set(-0.9f, {});
    // The pad now reads -0.9, but the caches still hold 0.5 and -0.5, which is again a tie won by
    // slot 0.
    EXPECT_FLOAT_EQ(object.StrongestFloat(false), 0.5f);
}

TEST_F(BlockInputActionTest, TheRegistryKeepsObjectsByIdentityInOrder)
{
    ActionFlagRegistry& registry = *GetActionFlagRegistry();
    EXPECT_EQ(GetActionFlagRegistry(), &registry);
    // An accepted object belongs to the registry, so adding the same pointer twice must fail or it
    // would be deleted twice.
    auto* first = new BlockActionObject(1, "a", "a", 0);
    auto* middle = new BlockActionObject(2, "b", "b", 1);
    auto* last = new BlockActionObject(3, "c", "c", 2);
    EXPECT_TRUE(registry.Add(first));
    EXPECT_FALSE(registry.Add(first));
    EXPECT_FALSE(registry.Add(nullptr));
    EXPECT_TRUE(registry.Add(middle));
    EXPECT_TRUE(registry.Add(last));
    ASSERT_EQ(registry.GetActions().size(), 3u);

    // This one lives on the stack and was never added, so Remove has to refuse it.
    BlockActionObject stranger(4, "d", "d", 0);
    EXPECT_FALSE(registry.Remove(&stranger));
    EXPECT_FALSE(registry.Remove(nullptr));
    // The pointer is not used after this. The remaining two must keep their order, with the last
    // object moving to index 1.
    EXPECT_TRUE(registry.Remove(middle));
    ASSERT_EQ(registry.GetActions().size(), 2u);
    EXPECT_EQ(registry.GetActions()[0].get(), first);
    EXPECT_EQ(registry.GetActions()[1].get(), last);

    // Flags follow the same ownership rules as the objects, and a new one starts out false.
    auto* flag = new ActionFlag(1, "Docked", "");
    EXPECT_FALSE(flag->GetValue());
    EXPECT_TRUE(registry.AddFlag(flag));
    EXPECT_FALSE(registry.AddFlag(flag));
    ActionFlag strangerFlag(2, "Landed", "");
    EXPECT_FALSE(registry.RemoveFlag(&strangerFlag));
    EXPECT_TRUE(registry.AddFlag(new ActionFlag(3, "Armed", "")));
    EXPECT_TRUE(registry.RemoveFlag(flag));
    EXPECT_EQ(registry.GetFlags().size(), 1u);

    // What is still held is deleted with the registry (the leak checker sees
    // the rest).
    DestroyActionFlagRegistry();
    // This check has to precede GetActionFlagRegistry, which creates a registry when there is
    // none. The reference taken at the start of the test no longer refers to a live registry.
    EXPECT_EQ(ExistingActionFlagRegistry(), nullptr);
    EXPECT_NE(GetActionFlagRegistry(), nullptr);
}
