#include "core/Platform.h"
#include "core/Thread.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/Device_DX11/DAL_DX11_RasterizerState.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using DX11DeviceThreadsTest = DX11DeviceFixture;

// Makes and creates rasterizer states of every cull mode, as a resource
// loading on the loader thread would, and notes the thread it ran on.
class StateMakingJob : public DAL_ShedulerJob
{
public:
    StateMakingJob(DAL_Device& device, int rounds) : device_(device), rounds_(rounds) {}
    ~StateMakingJob() override { WaitUntilDone(); }

    void Execute(std::uint32_t) override
    {
        const Thread* thread = Thread::Find(Platform::GetCurrentThreadId());
        threadName = thread != nullptr ? thread->GetName().CStr() : "";
        MakeStates(device_, rounds_);
    }

    static void MakeStates(DAL_Device& device, int rounds)
    {
        for (int round = 0; round < rounds; ++round)
        {
            RefHolder<DAL_RasterizerState> state;
            device.CreateRasterizerState(&state);
            state->SetCullMode(static_cast<std::uint32_t>(round % 3));
            state->Create();
        }
    }

    std::string threadName;

private:
    DAL_Device& device_;
    int rounds_;
};
} // namespace

// The device lock guards the state lists and caches for the loader thread
// and the main thread alike.
TEST_F(DX11DeviceThreadsTest, StatesMadeOnTheLoaderAndOtherThreadsShareTheirRecords)
{
    constexpr int kRounds = 200;
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    StateMakingJob job(*device, kRounds);
    job.Schedule(1);
    std::vector<std::thread> threads;
    for (int index = 0; index < 3; ++index)
        threads.emplace_back([&] { StateMakingJob::MakeStates(*device, kRounds); });
    StateMakingJob::MakeStates(*device, kRounds);
    for (std::thread& thread : threads)
        thread.join();
    job.WaitUntilDone();

    EXPECT_EQ(job.threadName, "DAL-DX11 Sheduler");
    DAL_DX11_Device& dx11 = AsDX11(device);
    EXPECT_EQ(dx11.GetRasterizerCache().GetCount(), 3u);
    EXPECT_EQ(dx11.GetRasterizerStates().Count(), 0u);
}

// Presents stamp the device while the loader reads the stamp for its cache
// accesses.
TEST_F(DX11DeviceThreadsTest, PresentsAndLoaderPurgesStampTheDeviceTogether)
{
    DAL_HeadlessWindow window(16, 16);
    DevicePtr device = CreateDX11Device(window, 0, 0);
    ASSERT_NE(device, nullptr);
    std::thread loader([&] {
        for (int round = 0; round < 200; ++round)
            device->PurgeUnused(0);
    });
    for (int round = 0; round < 200; ++round)
    {
        clock_.Advance(1);
        device->Present(nullptr, false, false);
    }
    loader.join();
    EXPECT_EQ(device->GetLastPresentTime(), clock_.Stamp());
}
