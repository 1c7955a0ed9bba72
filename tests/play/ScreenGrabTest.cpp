#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

// A play test whose X server did not start fails on its own check that the
// screen is ready, not inside the fixture that would grab it.
TEST(ScreenGrabTest, WithoutAnXServerThereIsNothingToGrabAndNoCrash)
{
    const XConnection none(":none");
    ASSERT_FALSE(none.Open());
    const ScreenGrab screen(none);
    SUCCEED();
}
