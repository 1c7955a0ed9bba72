/*
 * Brings up a renderer on a headless DX11 device and lets a second thread hold its command buffer
 * while the main thread waits for the GPU. Two promises order the threads: one passes on the
 * owner's id once the buffer is taken, the other keeps it taken until the checks are done.
 */
#include "render/Renderer.h"

#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

// Waiting for the GPU from a thread that does not own the immediate command
// buffer leaves the buffer to its owner: no fence, no change of owner.
TEST(RendererWaitForGpu, LeavesABufferAnotherThreadOwnsAlone)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    DAL_HeadlessWindow window(64, 64);
    Renderer renderer;
    renderer.bootImageSleep = [](std::chrono::milliseconds) {};
    ASSERT_TRUE(renderer.Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 3, false, 0));

    std::promise<std::uint64_t> owned;
    std::promise<void> done;
    std::thread owner([&] {
        renderer.context->Acquire();
        owned.set_value(renderer.context->GetOwnerThread());
        done.get_future().wait();
        renderer.context->Unacquire();
    });
    const std::uint64_t ownerId = owned.get_future().get();
    ASSERT_NE(ownerId, 0u);

    DAL_DX11_CommandLog& log = static_cast<DAL_DX11_Device&>(*renderer.device).GetCommandLog();
    // Recording covers the wait alone, so an empty log means that the wait itself issued no call.
    log.SetRecordingCalls(true);
    EXPECT_FALSE(renderer.WaitForGpu());
    log.SetRecordingCalls(false);
    EXPECT_TRUE(log.GetCalls().empty());
    EXPECT_EQ(renderer.context->GetOwnerThread(), ownerId);
    done.set_value();
    // The join ensures the buffer has been given back before the second wait, which must succeed.
    owner.join();

    EXPECT_TRUE(renderer.WaitForGpu());
    renderer.Shutdown();
    SDL_ResetHints();
}
