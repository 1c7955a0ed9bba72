/*
 * Drops the last reference to a vertex buffer or framebuffer on the loader thread and follows what
 * becomes of the GL objects behind it. OpenGL does not share vertex arrays and framebuffers
 * between contexts, so the device keeps their names in a pending list until the main context can
 * delete them. A later vertex array bind or a present empties that list. The tests read the length
 * of the list and ask GL whether the names still exist, taking the immediate command buffer around
 * their own GL calls.
 */
#include "dal/DAL_ShedulerJob.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"
#include "support/HeadlessDevice.h"
#include "support/RecordingCommandbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Drops a reference on the loader thread, whose context cannot delete the
// main context's containers.
template <typename T>
class ReleaseJob : public DAL_ShedulerJob
{
public:
    // Takes the reference by move, so the caller keeps none and the release in Execute can be the
    // last one.
    explicit ReleaseJob(RefHolder<T>&& held) : held_(std::move(held)) {}
    // Without this wait held_ could be destroyed while the loader is still releasing it.
    ~ReleaseJob() override { WaitUntilDone(); }
    void Execute(std::uint32_t) override { held_.Release(); }

private:
    RefHolder<T> held_;
};

class GlslContainerDeletionThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
    }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    // Declared before the device, so it is destroyed after it.
    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
};
} // namespace

TEST_F(GlslContainerDeletionThreadsTest, VertexArraysDroppedOnTheLoaderWaitForTheMainContext)
{
    // Acquiring the immediate buffer gives this thread the main context, which the GL calls below
    // need.
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
    DAL_VertexElement element;
    std::strcpy(element.semantic, "POSITION");
    element.format = DAL_FORMAT_R32G32B32_FLOAT;
    RefHolder<DAL_VertexDeclaration> layout;
    device_->CreateVertexDeclaration(&layout, &element, 1);
    RefHolder<DAL_VertexBuffer> buffer;
    device_->CreateVertexBuffer(&buffer, 64, false, false, 1, 0, nullptr);
    ASSERT_TRUE(buffer);
    const DAL_GLSL_VertexInput input{"POSITION", 0, 3, 0};
    DAL_GLSL_VertexStreams streams;
    streams.buffers[0] = static_cast<DAL_GLSL_VertexBuffer*>(buffer.Get());
    // Three 32-bit floats per vertex: 3 * 4 = 12 bytes.
    streams.strides[0] = 12;
    auto* gllayout = static_cast<const DAL_GLSL_VertexDeclaration*>(layout.Get());
    DAL_GLSL_VertexArrayCache cache(Gl());
    cache.Bind(&input, 1, gllayout, streams);
    GLint vertexArray = 0;
    // The name is read from GL while the array is bound; after Unbind the binding would no longer
    // show it.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    cache.Unbind();
    Gl().GetImmediate()->Unacquire();

    {
        ReleaseJob<DAL_VertexBuffer> job(std::move(buffer));
        job.Schedule(0);
        job.WaitUntilDone();
    }
    // The cache forgets the array as soon as the buffer goes, although its GL object still waits
    // in the pending list.
    EXPECT_EQ(cache.GetArrayCount(), 0u);
    EXPECT_EQ(Gl().GetPendingContainerDeletions(), 1u);

    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
    // Proves that the loader really left the object alone and did not merely add its name to the
    // list.
    EXPECT_TRUE(glIsVertexArray(static_cast<GLuint>(vertexArray)));
    // Passes fresh, empty streams, because streams still has the raw pointer to the buffer dropped
    // by the job. This bind also works off the pending deletion.
    cache.Bind(&input, 1, gllayout, DAL_GLSL_VertexStreams());
    cache.Unbind();
    EXPECT_EQ(Gl().GetPendingContainerDeletions(), 0u);
    EXPECT_FALSE(glIsVertexArray(static_cast<GLuint>(vertexArray)));
    Gl().GetImmediate()->Unacquire();
}

TEST_F(GlslContainerDeletionThreadsTest, FramebuffersReleasedOnTheLoaderGoAtThePresent)
{
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
    RefHolder<DAL_Renderbuffer> colour;
    device_->CreateRenderbuffer(&colour, 8, 8, DAL_FORMAT_R8G8B8A8_UNORM, 0);
    RefHolder<DAL_Framebuffer> framebuffer;
    device_->CreateFramebuffer(&framebuffer, "loader", 0, 0);
    framebuffer->SetRenderbuffer(colour, 0);
    auto* glframebuffer = static_cast<DAL_GLSL_Framebuffer*>(framebuffer.Get());
    RecordingCommandbuffer commandbuffer;
    ASSERT_TRUE(glframebuffer->Begin(&commandbuffer, false, false, false, 1.0f, 0, nullptr));
    glframebuffer->End();
    // Fetched before the framebuffer is moved into the job, since glframebuffer cannot be used
    // once the last reference is gone.
    const GLuint name = glframebuffer->GetGLFramebuffer();
    // glIsFramebuffer is false for 0, so a missing name would let the final check pass without any
    // deletion.
    ASSERT_NE(name, 0u);
    Gl().GetImmediate()->Unacquire();

    {
        ReleaseJob<DAL_Framebuffer> job(std::move(framebuffer));
        job.Schedule(0);
        job.WaitUntilDone();
    }
    EXPECT_EQ(Gl().GetPendingContainerDeletions(), 1u);
    device_->Present(nullptr, false, false);
    EXPECT_EQ(Gl().GetPendingContainerDeletions(), 0u);
    // The present needed no ownership from the test, but asking GL about the name needs the main
    // context current again.
    ASSERT_TRUE(Gl().GetImmediate()->Acquire());
    EXPECT_FALSE(glIsFramebuffer(name));
    Gl().GetImmediate()->Unacquire();
}
