/*
 * Checks how a TouchPanel collects touch points and gestures and publishes them at Update. Points
 * queue up as they are added, become visible in arrival order at the next Update and are gone
 * after the one that follows. Touch mode and gestures exclude each other: enabling a supported
 * gesture leaves touch mode, and disabling them all returns to it. Gestures of one kind that
 * arrive in the same frame are folded into one result.
 */
#include "input/TouchPanel.h"

#include <gtest/gtest.h>

namespace
{
    class TouchPanelTest : public ::testing::Test
    {
    protected:
        void SetUp() override { panel.Init(); }

        void Touch(std::uint32_t id, std::uint32_t x, std::uint32_t state)
        {
            // The y is always x + 1, so one number fixes both coordinates: x 30 gives the point
            // 30, 31. The 0 after the id is its upper half.
            panel.AddTouchPoint(id, 0, x, x + 1, state, 0, 0);
        }

        TouchPanel panel;
    };

    TouchGesture Gesture(std::uint32_t kind, float a, float b, std::uint32_t flags, std::uint32_t value = 0)
    {
        TouchGesture gesture;
        gesture.kind = kind;
        gesture.values[0] = a;
        gesture.values[1] = b;
        // The second pair repeats the first, so a test needs to name two numbers only.
        gesture.values[2] = a;
        gesture.values[3] = b;
        gesture.flags = flags;
        gesture.value = value;
        return gesture;
    }
}

TEST_F(TouchPanelTest, PointsAreSeenAfterTheUpdateInTheOrderTheyCame)
{
    Touch(3, 30, TouchPoint::kMoving);
    Touch(1, 10, TouchPoint::kTouching);
    Touch(2, 20, TouchPoint::kLifted);
    EXPECT_FALSE(panel.IsFingerDown(1));
    panel.Update(0.016f);

    ASSERT_EQ(panel.GetTouchPoints().size(), 3u);
    EXPECT_EQ(panel.GetTouchPoints()[0].id, 3u);
    EXPECT_EQ(panel.GetTouchPoints()[2].id, 2u);
    // Finger 0 is whatever point came first.
    EXPECT_TRUE(panel.IsFingerMoving(0));
    EXPECT_TRUE(panel.IsActive());
    EXPECT_TRUE(panel.IsFingerDown(1));
    EXPECT_EQ(panel.GetTouchPosition(1).x, 10.0f);
    EXPECT_EQ(panel.GetTouchPosition(1).y, 11.0f);
    // The z of a found point is -1 as well, so x or y must be used to tell a missing finger from a
    // present one.
    EXPECT_EQ(panel.GetTouchPosition(1).z, -1.0f);
    EXPECT_EQ(panel.GetLiftPosition(2).x, 20.0f);
    // Finger 2 is in the list but lifted, so asking for it as a touching finger gives -1, the same
    // as finger 4, which is not there at all.
    EXPECT_EQ(panel.GetTouchPosition(2).x, -1.0f);
    EXPECT_EQ(panel.GetMovePosition(4).y, -1.0f);
    EXPECT_EQ(panel.GetValue(InputControlClass::kHeld, 1), 1.0f);
    EXPECT_EQ(panel.GetValue(InputControlClass::kReleased, 2), 1.0f);
    EXPECT_EQ(panel.GetValue(InputControlClass::kMovingWhileHeld, 3), 1.0f);
    EXPECT_EQ(panel.GetValue(InputControlClass::kHeld, 6), 0.0f);

    panel.Update(0.016f);
    EXPECT_TRUE(panel.GetTouchPoints().empty());
    EXPECT_FALSE(panel.IsActive());
}

TEST_F(TouchPanelTest, IdsUseBothHalves)
{
    panel.AddTouchPoint(1, 1, 5, 5, TouchPoint::kTouching, 7, 8);
    panel.Update(0.016f);
    ASSERT_EQ(panel.GetTouchPoints().size(), 1u);
    // The second argument is the upper half: (1 << 32) | 1 = 0x100000001. Lookups compare the
    // whole id, so finger 1 is not found, while 0 still picks the first point.
    EXPECT_EQ(panel.GetTouchPoints()[0].id, 0x100000001u);
    EXPECT_EQ(panel.GetTouchPoints()[0].extra2, 8u);
    EXPECT_FALSE(panel.IsFingerDown(1));
    EXPECT_TRUE(panel.IsFingerDown(0));
}

TEST_F(TouchPanelTest, DisabledOrOutOfTouchModeTakesAndReportsNothing)
{
    panel.Disable();
    Touch(1, 10, TouchPoint::kTouching);
    panel.Enable();
    panel.ClearTouchMode();
    Touch(1, 10, TouchPoint::kTouching);
    // One point came while the panel was disabled and one while touch mode was off; neither may
    // appear now.
    panel.Update(0.016f);
    EXPECT_TRUE(panel.GetTouchPoints().empty());

    panel.SetTouchMode();
    Touch(1, 10, TouchPoint::kTouching);
    panel.Update(0.016f);
    EXPECT_TRUE(panel.IsFingerDown(1));
    panel.Disable();
    // Disabling hides the points already published, without waiting for an Update.
    EXPECT_FALSE(panel.IsFingerDown(1));
    EXPECT_EQ(panel.GetTouchPosition(1).x, -1.0f);
    // Touch mode was on before Disable, and a toggle made while disabled leaves it on after
    // Enable.
    panel.ToggleTouchMode();
    panel.Enable();
    EXPECT_TRUE(panel.IsTouchMode());
}

TEST_F(TouchPanelTest, GesturesNeedSupportAndLeaveTouchMode)
{
    panel.EnableGestures(TouchPanel::kTap);
    // This panel was built without any supported gesture, so the request is masked down to 0 and
    // touch mode stays.
    EXPECT_EQ(panel.GetEnabledGestures(), 0u);
    EXPECT_TRUE(panel.IsTouchMode());
    EXPECT_FALSE(panel.AddGesture(Gesture(TouchPanel::kTap, 1.0f, 2.0f, 0)));
}

TEST(TouchPanelGestureTest, GesturesAreFoldedByKind)
{
    TouchPanel panel(TouchPanel::kTap | TouchPanel::kPinch | TouchPanel::kFreeDrag | TouchPanel::kPinchComplete |
                     0x8);
    panel.Init();
    panel.EnableGestures(0x3FF);
    // Ten kinds are asked for, but only the five supported bits remain: 0x200 + 0x40 + 0x20 + 0x8
    // + 0x1 = 0x269.
    EXPECT_EQ(panel.GetEnabledGestures(), 0x269u);
    EXPECT_FALSE(panel.IsTouchMode());
    panel.AddTouchPoint(1, 0, 1, 1, TouchPoint::kTouching, 0, 0);

    EXPECT_TRUE(panel.AddGesture(Gesture(TouchPanel::kTap, 1.0f, 2.0f, 0x1)));
    EXPECT_TRUE(panel.AddGesture(Gesture(TouchPanel::kPinch, 3.0f, 4.0f, 0x2)));
    EXPECT_TRUE(panel.AddGesture(Gesture(TouchPanel::kFreeDrag, 1.0f, 1.0f, 0x4)));
    EXPECT_TRUE(panel.AddGesture(Gesture(TouchPanel::kFreeDrag, 2.0f, 3.0f, 0x8)));
    EXPECT_TRUE(panel.AddGesture(Gesture(TouchPanel::kPinchComplete, 0, 0, 0x10, 42)));
    EXPECT_TRUE(panel.AddGesture(Gesture(0x8, 0, 0, 0x20)));
    EXPECT_FALSE(panel.AddGesture(Gesture(TouchPanel::kHold, 0, 0, 0)));
    // A gesture must carry exactly one kind; two bits together are refused even though both are
    // enabled.
    EXPECT_FALSE(panel.AddGesture(Gesture(TouchPanel::kTap | TouchPanel::kPinch, 0, 0, 0)));
    panel.Update(0.016f);

    EXPECT_TRUE(panel.GetTouchPoints().empty());
    EXPECT_EQ(panel.GetSeenGestures(), 0x269u);
    EXPECT_EQ(panel.GetGesturePair(TouchPanel::kTap).first, 1.0f);
    // The pair was given as 3, 4 and reads back as 4, 3, unlike the tap, whose first value stays
    // first.
    EXPECT_EQ(panel.GetGesturePair(TouchPanel::kPinch).first, 4.0f);
    EXPECT_EQ(panel.GetGesturePair(TouchPanel::kPinch).second, 3.0f);
    EXPECT_EQ(panel.GetFreeDragSums()[1], 4.0f);
    EXPECT_EQ(panel.GetPinchCompleteValue(), 42u);
    // Flags are looked up by the bit number of the kind, and those of one kind are joined: 0x4 |
    // 0x8 = 0xC for the two drags.
    EXPECT_EQ(panel.GetGestureFlags(5), 0xCu);
    EXPECT_EQ(panel.GetGestureFlags(3), 0x20u);
    EXPECT_EQ(panel.GetGestureFlags(10), 0u);

    // Folded once: the next update starts from nothing.
    panel.Update(0.016f);
    panel.Update(0.016f);
    EXPECT_EQ(panel.GetSeenGestures(), 0u);
    EXPECT_EQ(panel.GetFreeDragSums()[1], 0.0f);

    panel.DisableGestures(0x3FF);
    EXPECT_TRUE(panel.IsTouchMode());
    panel.ToggleGestures(TouchPanel::kTap);
    EXPECT_EQ(panel.GetEnabledGestures(), TouchPanel::kTap);
    EXPECT_FALSE(panel.IsTouchMode());
}
