#include "dal/Device_DX11/DAL_DX11_Commandbuffer.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using DX11CommandbufferThreadsTest = DX11DeviceFixture;

// Threads that take the buffer at the same moment never both own it, and
// what the owner sets stays its own until it gives the buffer back.
TEST_F(DX11CommandbufferThreadsTest, AcquireLetsOneThreadOwnTheBufferAtATime)
{
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    RefHolder<DAL_Commandbuffer> buffer;
    device->GetImmediateCommandbuffer(&buffer);
    ASSERT_TRUE(buffer);
    auto& commands = static_cast<DAL_DX11_Commandbuffer&>(*buffer);

    std::atomic<int> owners{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> turns{0};
    auto contend = [&](DAL_PrimitiveType type) {
        for (int round = 0; round < 2000; ++round)
        {
            if (!buffer->Acquire())
                continue;
            if (owners.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            buffer->SetPrimitiveType(type);
            if (commands.GetPrimitiveType() != static_cast<std::uint32_t>(type))
                overlaps.fetch_add(1);
            turns.fetch_add(1);
            owners.fetch_sub(1);
            buffer->Unacquire();
        }
    };
    std::vector<std::thread> threads;
    for (DAL_PrimitiveType type : {DAL_PRIMITIVE_POINTS, DAL_PRIMITIVE_LINES, DAL_PRIMITIVE_TRIANGLES})
        threads.emplace_back(contend, type);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(turns.load(), 0);
    EXPECT_EQ(buffer->GetOwnerThread(), 0u);
}
