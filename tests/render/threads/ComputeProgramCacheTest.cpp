/*
 * Several threads repeatedly request one compute program and drop it, so its last release keeps
 * colliding with new requests. Failures are tallied per thread and checked on the main thread
 * after joining, along with the manager's final count.
 */
#include "render/ComputeProgramManager.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

// Threads that take and drop the one program of a path at once: a request
// that finds the program while its last reference is being dropped must
// make a new one rather than revive the dying one.
TEST(ComputeProgramCache, RequestsRacingTheLastReleaseNeverReviveADyingProgram)
{
    TempFolder folder;
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    folder.Write("fill.hlsl", std::string("RWStructuredBuffer<float> values : register(u0);\n"
                                          "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID)"
                                          " { values[id.x] = 1; }"));
    DAL_HeadlessWindow window(32, 32);
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    DAL_Device* device = DAL_Device::Create(32, 32, false, &window, 0, false, 0, false, 0);
    ASSERT_NE(device, nullptr);
    {
        // This scope destroys the manager before the device it was given is destroyed.
        ComputeProgramManager manager;
        manager.SetDevice(device);
        constexpr int kThreads = 4;
        constexpr int kRounds = 50;
        std::vector<std::thread> threads;
        // Each thread writes only its own element, so the tallies need no lock, and the joins make
        // them readable afterwards.
        std::vector<int> failures(kThreads, 0);
        for (int index = 0; index < kThreads; ++index)
        {
            threads.emplace_back([&manager, &failures, index] {
                for (int round = 0; round < kRounds; ++round)
                {
                    // The holder dies at the end of each round, so the count can reach zero in any
                    // of the 4 * 50 = 200 rounds.
                    RefHolder<ComputeProgram> program = manager.GetComputeProgram("fill.hlsl", true, false);
                    if (!program || !program->HasShader() || program->GetRefCount() < 1)
                        ++failures[index];
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (int index = 0; index < kThreads; ++index)
            EXPECT_EQ(failures[index], 0) << "thread " << index;
        // With every holder gone, a count above zero would mean a dropped program was still
        // listed.
        EXPECT_EQ(manager.GetCount(), 0u);
    }
    device->Destroy();
}
