#include "core/Thread.h"
#include "render/DebugDraw.h"
#include "render/DebugTextGrid.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kFlushes = 200;
constexpr std::uint32_t kVoiceColour = 0xFF00FFFF;
// A step's voice: a 32-segment circle and a cross, 35 lines.
constexpr std::uint32_t kStepVertices = 2 * (32 + 3);

// Stands in for the sound thread's overlay: each step records its voices
// and a status text, switches sets and clears the new one.
struct VoiceOverlay
{
    DebugDraw* recorder = new DebugDraw(true);
    std::atomic<std::int64_t> step{0};
    std::atomic<bool> stop{false};

    static std::int64_t Step(void* self, std::int32_t)
    {
        VoiceOverlay& overlay = *static_cast<VoiceOverlay*>(self);
        if (overlay.stop.load())
            return -1;
        const std::int64_t step = overlay.step.load();
        const float x = static_cast<float>(step % 10);
        overlay.recorder->DrawCircleZ({x, 0, 0, 1}, 1.0f, kVoiceColour);
        overlay.recorder->DrawCross({x, 0, 0, 1}, 0.5f, kVoiceColour);
        overlay.recorder->DrawText(0, 2, kVoiceColour, ("voices 100% step " + std::to_string(step)).c_str());
        overlay.recorder->ToggleList();
        overlay.recorder->Clear();
        overlay.step.store(step + 1);
        return 0;
    }
};

using DebugDrawThreadsTest = StartedRenderer;
}

// The renderer flushes while the recorder thread records: every flush sees
// one complete step or none, and the texts reach the grid whole.
TEST_F(DebugDrawThreadsTest, AFlushSeesWholeStepsOfARecorderThread)
{
    ASSERT_TRUE(Start(DAL_DEVICE_DX11, 640, 480));
    VoiceOverlay overlay;
    Thread thread("SND-Thread", &VoiceOverlay::Step, &overlay, 0, false, 128 * 1024, -1, 0);
    ASSERT_TRUE(thread.Start());

    // From the first switch on, the drawn set always holds a whole step.
    while (overlay.step.load() == 0)
        std::this_thread::yield();
    std::uint32_t partialFlushes = 0;
    for (int flush = 0; flush < kFlushes; ++flush)
    {
        BeginBackbuffer();
        Log().Clear();
        DebugDraw::Flush(renderer_.context);
        DebugDraw::FlushText(renderer_.context);
        const std::vector<std::uint32_t> draws = TakeDraws();
        const std::string row = renderer_.debugText->GetRowText(2);
        renderer_.debugText->Draw(renderer_.context);
        renderer_.debugText->Clear();
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
        partialFlushes += draws != std::vector<std::uint32_t>{kStepVertices} ? 1 : 0;
        partialFlushes += row.rfind("voices 100% step ", 0) != 0 ? 1 : 0;
    }
    overlay.stop.store(true);
    thread.Join();
    EXPECT_EQ(partialFlushes, 0u);
    // The last step is what the renderer draws now; the recording set is
    // empty.
    const auto drawn = static_cast<std::uint32_t>(overlay.recorder->GetCurrentSet() ^ 1);
    EXPECT_EQ(overlay.recorder->GetVertices(DebugDraw::kLines3D, drawn).size(), kStepVertices);
    EXPECT_TRUE(overlay.recorder->GetVertices(DebugDraw::kLines3D, drawn ^ 1).empty());
    overlay.recorder->Release();
}
