/*
 * Checks that the OpenGL command buffer obeys just the thread that owns it, and that the main
 * context passes from thread to thread with that ownership. The first test calls the buffer from a
 * second thread and compares its state before and after. The second has workers borrow the context
 * for device work, which they get once the test thread gives the buffer up. Counters record any
 * two holders at once and any holder that does not really own the buffer.
 */
#include "core/Platform.h"
#include "support/DrawingDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using GlslCommandbufferThreadsTest = DrawingDevice;
} // namespace

// The test thread owns the command buffer: everything another thread asks
// of it is ignored, its Acquire included.
TEST_F(GlslCommandbufferThreadsTest, AnotherThreadsCallsDoNothing)
{
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    Target target = MakeTarget();
    RefHolder<DAL_VertexBuffer> otherBuffer = Positions(kLowerLeftTriangle);
    const std::uint64_t owner = commandbuffer_->GetOwnerThread();
    const DAL_GLSL_VertexBuffer* stream0 = Commands().GetStreamBuffer(0);

    // The flags start as true, so finding them false shows that the calls themselves returned
    // false.
    bool acquired = true;
    bool begun = true;
    bool copied = true;
    DAL_Commandbuffer::Fence fence = nullptr;
    std::thread other([&] {
        acquired = commandbuffer_->Acquire();
        commandbuffer_->SetPrimitiveType(DAL_PRIMITIVE_LINES);
        commandbuffer_->SetVertexBuffer(otherBuffer, 4, 16);
        commandbuffer_->SetLinkedShader(nullptr);
        commandbuffer_->SetBlendState(nullptr, DAL_Colour{});
        begun = commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &kDrawBlue);
        commandbuffer_->Draw(3, 0);
        copied = commandbuffer_->CopyVertexBuffer(otherBuffer, otherBuffer);
        fence = commandbuffer_->InsertFence();
        commandbuffer_->ResetState(true);
        commandbuffer_->Unacquire();
    });
    // The join makes the other thread's writes visible here, which is why plain variables are
    // enough.
    other.join();

    EXPECT_FALSE(acquired);
    EXPECT_FALSE(begun);
    EXPECT_FALSE(copied);
    EXPECT_EQ(fence, nullptr);
    EXPECT_EQ(commandbuffer_->GetOwnerThread(), owner);
    EXPECT_EQ(Commands().GetPrimitiveType(), static_cast<std::uint32_t>(DAL_PRIMITIVE_TRIANGLES));
    EXPECT_EQ(Commands().GetStreamBuffer(0), stream0);
    // The ignored SetVertexBuffer asked for a stride of 16.
    EXPECT_EQ(Commands().GetStreamStride(0), 12u);
    EXPECT_FALSE(Commands().HasFramebuffer());
    EXPECT_EQ(device_->GetDrawCallCount(), 0u);
    // The local handle holds the one reference, so neither the refused binding nor the refused
    // copy kept the buffer.
    EXPECT_EQ(otherBuffer->GetRefCount(), 1);

    // The owner still draws what it set.
    ASSERT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &kDrawBlue));
    commandbuffer_->Draw(3, 0);
    commandbuffer_->EndFramebuffer();
    // The framebuffer is begun with blue and the triangle is drawn in red, so a red texel shows
    // that the owner's shader and vertices were still bound.
    EXPECT_EQ(TexelAt(Texels(target.texture), kSize, 4, 4), kRedTexel);
}

// Threads without a context borrow the main one in turn: each that is told
// it has it owns the command buffer alone until it gives it back.
TEST_F(GlslCommandbufferThreadsTest, DeviceWorkWaitsForTheOwnerAndLendsTheContextToOneThreadAtATime)
{
    constexpr int kThreads = 3;
    constexpr int kRounds = 10;
    std::atomic<int> holders{0};
    std::atomic<int> overlaps{0};
    // Counts two kinds of failure: work that was not lent the main context, and a lent context
    // that turned out not to be usable.
    std::atomic<int> unowned{0};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            // Reported before the first request, because a worker cannot report anything while it
            // waits for the context.
            started.fetch_add(1);
            for (int round = 0; round < kRounds; ++round)
            {
                // These threads have no context of their own, so any other answer is a failure.
                // Nothing was borrowed then, so the round skips ReleaseDeviceWork.
                if (Gl().AcquireForDeviceWork() != DAL_GLSL_DeviceWork::Borrowed)
                {
                    unowned.fetch_add(1);
                    continue;
                }
                if (holders.fetch_add(1) != 0)
                    overlaps.fetch_add(1);
                if (!Commands().IsOwner() || glGetError() != GL_NO_ERROR)
                    unowned.fetch_add(1);
                // Must come before the release: the next borrower could otherwise still find the
                // count at 1 and report a false overlap.
                holders.fetch_sub(1);
                Gl().ReleaseDeviceWork();
            }
        });
    }
    // The test thread draws on until every worker waits for it.
    while (started.load() < kThreads)
        Platform::YieldThread();
    commandbuffer_->Flush();
    // The workers can borrow nothing before this call, so joining them first would wait forever.
    commandbuffer_->Unacquire();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(unowned.load(), 0);
    EXPECT_EQ(commandbuffer_->GetOwnerThread(), 0u);
    // Takes the buffer back, so the test ends with its thread as owner, as it began.
    ASSERT_TRUE(commandbuffer_->Acquire());
}
