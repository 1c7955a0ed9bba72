/*
 * Makes a texture on the loader's OpenGL context and reads it back on the main one, then checks
 * what AcquireForDeviceWork answers with and without a current context. The job passes the texture
 * name to the test through a field, read after WaitUntilDone. The test thread starts without a
 * context, so it borrows the main one and has to give it back when it is done.
 */
#include "dal/DAL_ShedulerJob.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Sheduler.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Makes a one-texel texture on the loader's context.
class UploadJob : public DAL_ShedulerJob
{
public:
    ~UploadJob() override { WaitUntilDone(); }
    void Execute(std::uint32_t argument) override
    {
        // Stored for the test to check later, on its own thread.
        hadContext = DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        const std::uint32_t texel = argument;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &texel);
        glBindTexture(GL_TEXTURE_2D, 0);
        texture = name;
    }
    bool hadContext = false;
    GLuint texture = 0;
};
} // namespace

// The loader's objects are complete for the main context once the job is
// done: no further synchronisation by the user.
TEST(GlslLoaderThreadsTest, ObjectsMadeOnTheLoaderAreReadyForTheMainContext)
{
    DAL_HeadlessWindow window(64, 64);
    DevicePtr device = CreateHeadlessDevice(window);
    ASSERT_NE(device, nullptr);
    ASSERT_NE(DAL_GLSL_Sheduler::Instance(), nullptr);
    UploadJob job;
    // Upload and read-back use the same format and type with eight bits per channel, so this value
    // must return bit for bit.
    job.Schedule(0xFF3366CCu);
    job.WaitUntilDone();
    EXPECT_TRUE(job.hadContext);
    ASSERT_NE(job.texture, 0u);

    DAL_GLSL_Device& gl = AsGlsl(device);
    // The texture was made on another context; it can be used here because the two contexts share
    // textures.
    ASSERT_EQ(gl.AcquireForDeviceWork(), DAL_GLSL_DeviceWork::Borrowed);
    std::uint32_t readBack = 0;
    glBindTexture(GL_TEXTURE_2D, job.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, &readBack);
    EXPECT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(readBack, 0xFF3366CCu);
    // Deleted while the context is still borrowed; after the release this thread has none to
    // delete it with.
    glDeleteTextures(1, &job.texture);
    gl.ReleaseDeviceWork();
    // Destroying the device also stops its loader, so no instance is left afterwards.
    device.reset();
    EXPECT_EQ(DAL_GLSL_Sheduler::Instance(), nullptr);
}

TEST(GlslLoaderThreadsTest, AThreadWithAContextWorksWithItsOwn)
{
    DAL_HeadlessWindow window(64, 64);
    DevicePtr device = CreateHeadlessDevice(window);
    ASSERT_NE(device, nullptr);
    DAL_GLSL_Device& gl = AsGlsl(device);
    ASSERT_EQ(gl.AcquireForDeviceWork(), DAL_GLSL_DeviceWork::Borrowed);
    // The first call made the main context current on this thread, so the second finds one already
    // there and borrows nothing. That is why a single ReleaseDeviceWork below brings the owner
    // back to 0.
    EXPECT_EQ(gl.AcquireForDeviceWork(), DAL_GLSL_DeviceWork::OwnContext);
    EXPECT_NE(gl.GetImmediate()->GetOwnerThread(), 0u);
    gl.ReleaseDeviceWork();
    EXPECT_EQ(gl.GetImmediate()->GetOwnerThread(), 0u);
}
