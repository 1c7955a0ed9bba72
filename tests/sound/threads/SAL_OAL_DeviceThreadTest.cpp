#include "support/LoopbackRig.h"

#include <gtest/gtest.h>

namespace
{
    // Every device's context starts a thread of OpenAL's own, which closing
    // the device ends by handing it an event. Closed just after it opened,
    // a device often finds that thread not yet asleep, where the thread
    // sanitizer cannot see how the library hands the event over: such a
    // close must stay free of reports, as a game that quits at once does.
    TEST(SAL_OAL_DeviceThreadTest, DevicesClosedJustAfterTheyOpenedEndOpenALsThreadCleanly)
    {
        constexpr int kDevices = 100;
        for (int index = 0; index < kDevices; ++index)
        {
            LoopbackRig rig;
            ASSERT_TRUE(rig.Create()) << "device " << index;
        }
    }
} // namespace
