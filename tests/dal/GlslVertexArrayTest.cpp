/*
 * Binds vertex inputs, a vertex layout and two buffer streams through a vertex array cache, then
 * reads the resulting attribute state back from OpenGL. The fixture holds the device, the cache,
 * the buffers and the current layout; a test sets the layout first, then binds, and queries while
 * the array is still bound, because those queries report on the bound array. The later tests count
 * the arrays in the cache to see when one is shared, when a new one is made, and when destroying a
 * buffer or a layout drops it.
 */
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"
#include "support/HeadlessDevice.h"
#include "support/VertexElements.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Vertex array objects are checked through the attribute state they hold:
// no program is needed for that, the inputs name the locations.
class GlslVertexArrayTest : public ::testing::Test
{
protected:
    // The context is acquired before the cache and the buffers are made, since GL calls need a
    // current context on this thread. A failed ASSERT here skips the test body, but TearDown still
    // runs.
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
        ASSERT_TRUE(Gl().GetImmediate()->Acquire());
        cache_ = std::make_unique<DAL_GLSL_VertexArrayCache>(Gl());
        buffers_[0] = MakeBuffer(1);
        buffers_[1] = MakeBuffer(1);
    }
    // GL objects have to go while the context is still current, so Unacquire comes last. The cache
    // goes first, after letting go of the bound array, and the buffers and the layout follow.
    void TearDown() override
    {
        // The cache is null when SetUp stopped at one of its assertions.
        if (cache_ != nullptr)
            cache_->Unbind();
        cache_.reset();
        for (auto& buffer : buffers_)
            buffer.Release();
        layout_.Release();
        Gl().GetImmediate()->Unacquire();
    }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    // Each buffer holds 256 bytes. With more than one copy, an update can move the buffer on to
    // another GL name.
    RefHolder<DAL_VertexBuffer> MakeBuffer(std::uint32_t copies)
    {
        RefHolder<DAL_VertexBuffer> buffer;
        device_->CreateVertexBuffer(&buffer, 256, true, false, copies, 0, nullptr);
        return buffer;
    }
    // Asks for the GL name at the time of the call; a rotating buffer can answer differently after
    // an update.
    static GLuint NameOf(const RefHolder<DAL_VertexBuffer>& buffer)
    {
        return static_cast<DAL_GLSL_VertexBuffer*>(buffer.Get())->GetCurrentName();
    }

    void SetLayout(const std::vector<DAL_VertexElement>& elements)
    {
        device_->CreateVertexDeclaration(&layout_, elements.data(), static_cast<std::uint32_t>(elements.size()));
    }
    // Both streams get the same stride and offset; a test that needs them to differ edits the
    // returned value. Streams past the second are left without a buffer from here.
    DAL_GLSL_VertexStreams Streams(std::uint32_t stride = 32, std::uint32_t offset = 0) const
    {
        DAL_GLSL_VertexStreams streams;
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            streams.buffers[i] = static_cast<const DAL_GLSL_VertexBuffer*>(buffers_[i].Get());
            streams.strides[i] = stride;
            streams.offsets[i] = offset;
        }
        return streams;
    }
    // Uses the layout last given to SetLayout and leaves the array bound, which Attribute and
    // Pointer depend on.
    void Bind(const std::vector<DAL_GLSL_VertexInput>& inputs, const DAL_GLSL_VertexStreams& streams)
    {
        cache_->Bind(inputs.data(), inputs.size(), static_cast<const DAL_GLSL_VertexDeclaration*>(layout_.Get()),
                     streams);
    }

    static GLint Attribute(GLuint location, GLenum parameter)
    {
        // GL leaves the value alone when a query fails, so a failed query reads as 0, the same as
        // GL_FALSE.
        GLint value = 0;
        glGetVertexAttribiv(location, parameter, &value);
        return value;
    }
    // With a buffer bound to the attribute, GL's "pointer" is a byte offset into that buffer, so
    // it is compared as an integer.
    static std::uintptr_t Pointer(GLuint location)
    {
        void* pointer = nullptr;
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        return reinterpret_cast<std::uintptr_t>(pointer);
    }
    // The current value is what a shader reads from an attribute whose array is disabled. It
    // belongs to the context, not to the vertex array.
    static std::array<GLfloat, 4> Current(GLuint location)
    {
        std::array<GLfloat, 4> value{};
        glGetVertexAttribfv(location, GL_CURRENT_VERTEX_ATTRIB, value.data());
        return value;
    }

    // Members are destroyed in reverse order, so the window outlives the device created on it.
    DAL_HeadlessWindow window_{64, 64};
    DevicePtr device_;
    std::unique_ptr<DAL_GLSL_VertexArrayCache> cache_;
    std::array<RefHolder<DAL_VertexBuffer>, 2> buffers_;
    RefHolder<DAL_VertexDeclaration> layout_;
};

// vec4 inputs (type code 4) at the given locations.
std::vector<DAL_GLSL_VertexInput> Inputs(std::initializer_list<std::pair<const char*, std::uint32_t>> names)
{
    std::vector<DAL_GLSL_VertexInput> inputs;
    // Locations count up in list order: the third name listed gets location 2, and the tests query
    // by that position.
    GLint location = 0;
    for (const auto& [semantic, index] : names)
        inputs.push_back(DAL_GLSL_VertexInput{semantic, index, 4, location++});
    return inputs;
}
} // namespace

TEST_F(GlslVertexArrayTest, InputsTakeTheirOwnElementsAndMissingOnesReadZero)
{
    // The two elements differ in stream, format and offset, so an input that took the wrong
    // element would show in at least one of the queries below.
    SetLayout({MakeVertexElement(0, "TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT, 0),
               MakeVertexElement(1, "TEXCOORD", 1, DAL_FORMAT_R8G8B8A8_UNORM, 8)});
    Bind(Inputs({{"TEXCOORD", 0}, {"TEXCOORD", 1}}), Streams());
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(NameOf(buffers_[0])));
    // The input is a vec4, yet the size follows the element's format, two floats; GL fills the
    // missing z with 0 and w with 1.
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), static_cast<GLint>(NameOf(buffers_[1])));
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_TRUE);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
    EXPECT_EQ(Pointer(1), 8u);
    cache_->Unbind();

    // Ones are written first so that the zeros expected below must come from the calls after this
    // line. GL's own default, 0, 0, 0, 1, would also fail the comparison.
    glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    SetLayout({MakeVertexElement(0, "TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT, 0)});
    Bind(Inputs({{"TEXCOORD", 0}, {"TEXCOORD", 1}}), Streams());
    EXPECT_EQ(Attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(Attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(Current(1), (std::array<GLfloat, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Semantic names compare whole: "TEX" is not "TEXCOORD".
TEST_F(GlslVertexArrayTest, ARepeatedSemanticTakesTheNextElement)
{
    SetLayout({MakeVertexElement(0, "TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT, 0),
               MakeVertexElement(0, "TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT, 8)});
    // Equal inputs take matching elements in layout order: location 0 gets offset 0, location 1
    // gets offset 8, and the third finds none left and stays disabled.
    Bind(Inputs({{"TEXCOORD", 0}, {"TEXCOORD", 0}, {"TEXCOORD", 0}, {"TEX", 0}}), Streams());
    EXPECT_EQ(Pointer(0), 0u);
    EXPECT_EQ(Pointer(1), 8u);
    EXPECT_EQ(Attribute(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(Attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
}

TEST_F(GlslVertexArrayTest, UnusableElementsLeaveTheirAttributesDisabled)
{
    // Three reasons to refuse an element: streams 8 and 2 have no buffer in Streams(), and BC1 is
    // a block-compressed format with no vertex attribute form. The good element comes last, to
    // show that the refusals before it do not stop the rest.
    SetLayout({MakeVertexElement(8, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0),
               MakeVertexElement(2, "NORMAL", 0, DAL_FORMAT_R32G32B32_FLOAT, 0),
               MakeVertexElement(0, "COLOR", 0, DAL_FORMAT_BC1_UNORM, 0),
               MakeVertexElement(1, "TANGENT", 0, DAL_FORMAT_R16G16_SNORM, 4)});
    Bind(Inputs({{"POSITION", 0}, {"NORMAL", 0}, {"COLOR", 0}, {"TANGENT", 0}}), Streams());
    for (GLuint location = 0; location < 3; ++location)
        EXPECT_EQ(Attribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE) << location;
    EXPECT_EQ(Attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(Attribute(3, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_SHORT);
}

// A stream offset moves every element of the stream.
TEST_F(GlslVertexArrayTest, StreamOffsetsReachTheAttributePointers)
{
    SetLayout({MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0),
               MakeVertexElement(1, "COLOR", 0, DAL_FORMAT_R8G8B8A8_UNORM, 12)});
    DAL_GLSL_VertexStreams streams = Streams();
    // Stream 1 starts at byte 64 and its element lies 12 bytes in, which gives 76; stream 0 keeps
    // offset 0.
    streams.offsets[1] = 64;
    Bind(Inputs({{"POSITION", 0}, {"COLOR", 0}}), streams);
    EXPECT_EQ(Pointer(0), 0u);
    EXPECT_EQ(Pointer(1), 76u);
}

// GL stores stride and offset inside the vertex array, so either one changing calls for another
// array: the repeated stride 12 stays at one, stride 16 makes two, and offset 4 at stride 16 makes
// three.
TEST_F(GlslVertexArrayTest, SameInputsShareOneArrayAndANewStrideMakesAnother)
{
    SetLayout({MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0)});
    const auto inputs = Inputs({{"POSITION", 0}});
    Bind(inputs, Streams(12));
    Bind(inputs, Streams(12));
    EXPECT_EQ(cache_->GetArrayCount(), 1u);
    Bind(inputs, Streams(16));
    EXPECT_EQ(cache_->GetArrayCount(), 2u);
    Bind(inputs, Streams(16, 4));
    EXPECT_EQ(cache_->GetArrayCount(), 3u);
}

// Each copy of a rotating buffer has its own array; destroying the buffer
// drops all of them, in every program's cache.
TEST_F(GlslVertexArrayTest, DestroyingABufferDropsItsArraysEverywhere)
{
    // Replaces the single-copy buffer from SetUp with one that rotates between two copies.
    buffers_[0] = MakeBuffer(2);
    SetLayout({MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0)});
    const auto inputs = Inputs({{"POSITION", 0}});
    DAL_GLSL_VertexArrayCache other(Gl());
    Bind(inputs, Streams());
    std::array<std::uint8_t, 256> data{};
    // Rewriting the whole buffer moves it to its other copy, so the next Bind with equal inputs
    // makes a second array.
    ASSERT_TRUE(buffers_[0]->Update(data.data(), 0, 256));
    Bind(inputs, Streams());
    other.Bind(inputs.data(), inputs.size(), static_cast<const DAL_GLSL_VertexDeclaration*>(layout_.Get()), Streams());
    GLint bound = 0;
    // The last Bind went through the other cache, so this is the name of that cache's array.
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    cache_->Unbind();
    EXPECT_EQ(cache_->GetArrayCount(), 2u);
    EXPECT_EQ(other.GetArrayCount(), 1u);
    // GL confirms a live array here, so the same question answered with false below proves a
    // deletion.
    ASSERT_TRUE(glIsVertexArray(static_cast<GLuint>(bound)));

    buffers_[0].Release();
    EXPECT_EQ(cache_->GetArrayCount(), 0u);
    EXPECT_EQ(other.GetArrayCount(), 0u);
    EXPECT_FALSE(glIsVertexArray(static_cast<GLuint>(bound)));
    // The context is current during the release, so the arrays are deleted at once and none is
    // left waiting.
    EXPECT_EQ(Gl().GetPendingContainerDeletions(), 0u);
}

TEST_F(GlslVertexArrayTest, DestroyingALayoutDropsItsArrays)
{
    SetLayout({MakeVertexElement(0, "POSITION", 0, DAL_FORMAT_R32G32B32_FLOAT, 0)});
    Bind(Inputs({{"POSITION", 0}}), Streams());
    cache_->Unbind();
    // A second, empty declaration stays alive while the first is released; the arrays go with the
    // layout they were made for.
    RefHolder<DAL_VertexDeclaration> kept;
    device_->CreateVertexDeclaration(&kept, nullptr, 0);
    layout_.Release();
    EXPECT_EQ(cache_->GetArrayCount(), 0u);
}
