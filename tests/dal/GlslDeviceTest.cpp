/*
 * Runs the OpenGL device against a headless 800 by 600 window and checks its opening state, probed
 * formats, presenting, reading back, format usages, reset, fullscreen and the kinds it declines to
 * make. The fixture gives every TEST_F a new device. Tests that call GL directly first borrow the
 * main context through a scoped DeviceWork and go on only if the answer is Borrowed, while Present
 * and ReadBackbuffer are called with nothing borrowed. The last test needs no fixture: it builds
 * devices by hand on a fake provider whose contexts cannot be made.
 */
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "support/FakeContextProvider.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
class GlslDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device_ = CreateHeadlessDevice(window_);
        ASSERT_NE(device_, nullptr);
    }

    DAL_GLSL_Device& Gl() { return AsGlsl(device_); }

    // A linear search through the list the device probed. The list holds 16-bit values, so a wider
    // number finds no match instead of being cut down to one that exists.
    bool Supports(std::uint32_t value) const
    {
        const auto& formats = AsGlsl(device_).GetSupportedFormats();
        return std::find(formats.begin(), formats.end(), value) != formats.end();
    }

    // Declared before device_ so that it is destroyed after it; the device keeps this window's
    // address, as GetWindow shows.
    DAL_HeadlessWindow window_{800, 600};
    DevicePtr device_;
};

// Borrows the main context for the length of a scope.
class DeviceWork
{
public:
    // The answer must be checked through Get before any GL call, because the constructor does not
    // fail when the context could not be borrowed.
    explicit DeviceWork(DAL_GLSL_Device& device) : device_(device), work_(device.AcquireForDeviceWork()) {}
    ~DeviceWork()
    {
        // Only a Borrowed answer is paired with a release; after any other answer there is nothing
        // to give back.
        if (work_ == DAL_GLSL_DeviceWork::Borrowed)
            device_.ReleaseDeviceWork();
    }
    DAL_GLSL_DeviceWork Get() const { return work_; }

private:
    DAL_GLSL_Device& device_;
    DAL_GLSL_DeviceWork work_;
};
} // namespace

TEST_F(GlslDeviceTest, OpensWithTheWindowSizeAndNoContextCurrent)
{
    EXPECT_EQ(device_->GetWidth(), 800);
    EXPECT_EQ(device_->GetHeight(), 600);
    EXPECT_EQ(Gl().GetWindow(), &window_);
    EXPECT_EQ(device_->GetVendorId(), static_cast<std::uint32_t>(DAL_VENDOR_UNKNOWN));
    EXPECT_TRUE(Gl().HasFeatures(kDAL_GLSL_FeatureVertexArrays | kDAL_GLSL_FeatureSync, 0));
    // The two arguments are separate masks: the GL features above sit in the first, and bit 0 of
    // the second asks for something this device lacks.
    EXPECT_FALSE(Gl().HasFeatures(0, 1));
    EXPECT_GE(device_->GetMaxRendertargets(), 1u);
    EXPECT_LE(device_->GetMaxRendertargets(), 8u);
    EXPECT_GE(device_->GetMaxSampleCount(), 1u);
    EXPECT_FALSE(device_->IsStereoActive());
    // Owner thread 0 means that no thread holds the immediate command buffer, so opening the
    // device has let go of whatever it used.
    EXPECT_EQ(Gl().GetImmediate()->GetOwnerThread(), 0u);
    // Probing formats during opening must not leave anything in the texture count.
    EXPECT_EQ(device_->GetTextureMemory(), 0u);
}

// Every probed format really makes a texture: refused combinations leave no
// stale entries behind.
TEST_F(GlslDeviceTest, ProbedFormatsAllMakeRealTextures)
{
    for (std::uint32_t value : {1u, 19u, 44u, 48u, 53u, 55u, 62u, 104u, 106u, 139u, 250u})
        EXPECT_TRUE(Supports(value)) << value;
    EXPECT_FALSE(Supports(8));
    EXPECT_FALSE(Supports(0));

    DeviceWork work(Gl());
    ASSERT_EQ(work.Get(), DAL_GLSL_DeviceWork::Borrowed);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (std::uint16_t value : Gl().GetSupportedFormats())
    {
        DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(value);
        // Drops errors left from earlier calls, so that the check at the end of the pass speaks
        // for this format alone.
        DAL_GLSL_ClearErrors();
        if (DAL_GLSL_IsCompressedFormat(value))
        {
            // GL rejects a compressed upload whose byte count does not fit the size and format, so
            // the zero-filled buffer is sized by the same helper for an 8 by 8 image.
            std::vector<std::uint8_t> blocks(DAL_GLSL_CompressedSize(8, 8, triple.internalFormat));
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, triple.internalFormat, 8, 8, 0,
                                   static_cast<GLsizei>(blocks.size()), blocks.data());
        }
        else
        {
            // A null pointer allocates the level without uploading, which is enough to make GL
            // accept or refuse the combination.
            DAL_GLSL_TexImage2D(GL_TEXTURE_2D, 0, triple.internalFormat, 8, 8, 0, triple.format, triple.type,
                                nullptr);
        }
        EXPECT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR)) << value;
    }
    glDeleteTextures(1, &texture);
}

// One pure red texel written in the layout the format's name gives reads
// back as red.
TEST_F(GlslDeviceTest, PackedFormatsKeepTheirChannelsInAPixelRoundTrip)
{
    struct Case
    {
        std::uint32_t value;
        std::uint32_t redTexel;
        bool hasAlpha;
    };
    // The set bits show where red sits: 0xF800 is the top five of 16 bits, 0x7C00 the five below
    // the top bit, and 0x3FF the low ten. Where alpha is checked its bits are set too, so
    // 0xC00003FF fills the low ten and the top two.
    const Case cases[] = {
        {16, 0xC00003FFu, true}, {60, 0xF800u, false}, {61, 0xFC00u, true},   {62, 0xFFFF0000u, true},
        {104, 0x7C00u, false},   {106, 0x0F00u, false}, {139, 0x3FFu, false}, {19, 0xFF0000FFu, true},
    };
    DeviceWork work(Gl());
    ASSERT_EQ(work.Get(), DAL_GLSL_DeviceWork::Borrowed);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With alignment 1 GL expects no padding at the end of a row, whether the texel takes two
    // bytes or four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const Case& c : cases)
    {
        const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(c.value);
        std::uint8_t texel[4];
        // Copies the bytes in host order. On a little-endian machine the low half comes first, so
        // a two-byte format finds its whole value in the first two bytes and the rest is ignored.
        std::memcpy(texel, &c.redTexel, sizeof(texel));
        DAL_GLSL_ClearErrors();
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(triple.internalFormat), 1, 1, 0, triple.format, triple.type,
                     texel);
        // No normalised channel can read back as -1, so a read that writes nothing fails the
        // checks below.
        float rgba[4] = {-1, -1, -1, -1};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, rgba);
        ASSERT_EQ(DAL_GLSL_TakeError(), static_cast<GLenum>(GL_NO_ERROR)) << c.value;
        EXPECT_FLOAT_EQ(rgba[0], 1.0f) << c.value;
        EXPECT_FLOAT_EQ(rgba[1], 0.0f) << c.value;
        EXPECT_FLOAT_EQ(rgba[2], 0.0f) << c.value;
        // Formats without alpha are left unchecked here, since their texels carry no alpha to
        // keep.
        if (c.hasAlpha)
        {
            EXPECT_FLOAT_EQ(rgba[3], 1.0f) << c.value;
        }
    }
    glDeleteTextures(1, &texture);
}

TEST_F(GlslDeviceTest, ClearPresentAndReadBackGiveTheClearColour)
{
    {
        // The inner scope hands the context back before Present runs.
        DeviceWork work(Gl());
        ASSERT_EQ(work.Get(), DAL_GLSL_DeviceWork::Borrowed);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    device_->Present(nullptr, true, false);
    // Starts at zero, so the 255s below can only come from the read.
    std::vector<std::uint8_t> pixels(800 * 600 * 4, 0);
    ASSERT_TRUE(device_->ReadBackbuffer(pixels.data(), 800, 600, 0));
    // Byte offsets of the first pixel, one halfway (960000) and the last (1919996). They are
    // multiples of four, so each starts at a red byte.
    for (std::size_t i : {std::size_t{0}, pixels.size() / 2, pixels.size() - 4})
    {
        EXPECT_EQ(pixels[i], 0);
        EXPECT_EQ(pixels[i + 1], 255);
        EXPECT_EQ(pixels[i + 2], 0);
        EXPECT_EQ(pixels[i + 3], 255);
    }
    EXPECT_EQ(Gl().GetImmediate()->GetOwnerThread(), 0u);
    EXPECT_NE(device_->GetLastPresentTime(), 0u);
}

TEST_F(GlslDeviceTest, ReadBackbufferRefusesOtherSizesAndPitches)
{
    // Large enough for the biggest request below: 801 * 4 and 800 * 4 + 4 both give 3204 bytes a
    // row, so a call that is wrongly accepted still stays inside the buffer.
    std::vector<std::uint8_t> pixels(801 * 600 * 4);
    EXPECT_FALSE(device_->ReadBackbuffer(pixels.data(), 801, 600, 0));
    EXPECT_FALSE(device_->ReadBackbuffer(pixels.data(), 800, 600, 800 * 4 + 4));
    EXPECT_FALSE(device_->ReadBackbuffer(nullptr, 800, 600, 0));
    // The exact row size, 3200 bytes, is accepted just as a pitch of 0 is.
    EXPECT_TRUE(device_->ReadBackbuffer(pixels.data(), 800, 600, 800 * 4));
}

TEST_F(GlslDeviceTest, SwapIntervalIsSetOnlyWhenItChanges)
{
    device_->Present(nullptr, true, false);
    device_->Present(nullptr, true, false);
    // Naming the device's own window counts as the same target as null, so three equal requests
    // add up to one change.
    device_->Present(&window_, true, false);
    EXPECT_EQ(Gl().GetSwapIntervalChanges(), 1u);
    device_->Present(nullptr, false, false);
    EXPECT_EQ(Gl().GetSwapIntervalChanges(), 2u);
}

TEST_F(GlslDeviceTest, FormatUsages)
{
    const std::uint32_t maxSamples = device_->GetMaxSampleCount();
    EXPECT_TRUE(device_->IsFormatSupported(19 | kDAL_FormatSrgb, DAL_USAGE_TEXTURE, 0));
    EXPECT_FALSE(device_->IsFormatSupported(19, DAL_USAGE_TEXTURE, DAL_MakeMultisample(4, 0)));
    EXPECT_TRUE(device_->IsFormatSupported(19, DAL_USAGE_COLOR_RENDERBUFFER, DAL_MakeMultisample(maxSamples, 0)));
    // Twice the reported maximum must be refused, which pins the limit from both sides together
    // with the line above.
    EXPECT_FALSE(
        device_->IsFormatSupported(19, DAL_USAGE_COLOR_RENDERBUFFER, DAL_MakeMultisample(maxSamples * 2, 0)));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_R8_UNORM, DAL_USAGE_COLOR_RENDERBUFFER, 0));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_R8G8_UNORM, DAL_USAGE_RENDERTARGET_TEXTURE, 0));
    EXPECT_FALSE(device_->IsFormatSupported(DAL_FORMAT_R8G8B8_UNORM, DAL_USAGE_COLOR_RENDERBUFFER, 0));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_D24_UNORM_S8_UINT, DAL_USAGE_DEPTH_STENCIL, 0));
    // Support for this format depends on the driver, so the answer is compared with the feature
    // flag instead of a fixed value.
    EXPECT_EQ(device_->IsFormatSupported(DAL_FORMAT_D32_FLOAT, DAL_USAGE_DEPTH_STENCIL, 0),
              Gl().HasFeatures(kDAL_GLSL_FeatureFloatDepth, 0));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_D16_UNORM, DAL_USAGE_RENDERTARGET_TEXTURE, 0));
    EXPECT_EQ(device_->IsFormatSupported(DAL_FORMAT_R10G10B10A2_UNORM, DAL_USAGE_VERTEX_ELEMENT, 0),
              Gl().HasFeatures(kDAL_GLSL_FeaturePackedVertex, 0));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_R32G32B32_FLOAT, DAL_USAGE_VERTEX_ELEMENT, 0));
    EXPECT_FALSE(device_->IsFormatSupported(DAL_FORMAT_D32_FLOAT, DAL_USAGE_VERTEX_ELEMENT, 0));
    EXPECT_TRUE(device_->IsFormatSupported(DAL_FORMAT_R16_UINT, DAL_USAGE_INDEX, 0));
    // Indices need an integer format; the normalised one of the same width is refused.
    EXPECT_FALSE(device_->IsFormatSupported(DAL_FORMAT_R16_UNORM, DAL_USAGE_INDEX, 0));
    EXPECT_FALSE(device_->IsFormatSupported(19, 6, 0));
}

TEST_F(GlslDeviceTest, ResetKeepsOrReplacesTheWindow)
{
    // A null window means keep the present one and change only the size.
    EXPECT_TRUE(device_->Reset(640, 480, false, nullptr, false, 0));
    EXPECT_EQ(Gl().GetWindow(), &window_);
    EXPECT_EQ(device_->GetWidth(), 640);
    DAL_HeadlessWindow other(320, 200);
    EXPECT_TRUE(device_->Reset(320, 200, false, &other, false, 0));
    EXPECT_EQ(Gl().GetWindow(), &other);
    EXPECT_EQ(device_->GetHeight(), 200);
    // Height 200 was accepted just before, so it is the width of 7 that is refused. A refused
    // Reset leaves the earlier size of 320 in place.
    EXPECT_FALSE(device_->Reset(7, 200, false, nullptr, false, 0));
    EXPECT_EQ(device_->GetWidth(), 320);
}

TEST_F(GlslDeviceTest, FullscreenThatTheDisplayRefusesStaysOff)
{
    device_->SetFullscreen(false);
    EXPECT_FALSE(Gl().IsFullscreen());
    // IsFullscreen must report what the display granted, not what was asked for.
    device_->SetFullscreen(true);
    EXPECT_FALSE(Gl().IsFullscreen());
}

TEST_F(GlslDeviceTest, KindsGLDoesNotOfferGiveEmptyHolders)
{
    RefHolder<DAL_Commandbuffer> commandbuffer;
    // The create calls return the holder they were given, which lets the lines below dereference
    // the result directly.
    EXPECT_EQ(device_->CreateDeferredCommandbuffer(&commandbuffer), &commandbuffer);
    EXPECT_FALSE(commandbuffer);
    RefHolder<DAL_StructuredBuffer> structured;
    EXPECT_FALSE(*device_->CreateStructuredBuffer(&structured, 4, 4, false, false, 1, 0, nullptr));
    RefHolder<DAL_ComputeShader> compute;
    EXPECT_FALSE(*device_->CreateComputeShader(&compute, "void main() {}"));
    EXPECT_EQ(device_->GetMultisampleQualityLevels(4, 19), 1u);
}

TEST(GlslDeviceFailureTest, ProvidersThatCannotMakeContextsGiveNoMainContext)
{
    DAL_HeadlessWindow window(64, 64);
    for (int failure = 0; failure < 2; ++failure)
    {
        auto provider = std::make_unique<FakeContextProvider>();
        if (failure == 0)
            provider->versionedContexts = false;
        else
            provider->version30 = false;
        // Taken before the move. Moving the unique_ptr hands over the pointer but leaves the
        // object where it is, so the reference stays good while the device owns the provider.
        FakeContextProvider& fake = *provider;
        auto* device = new DAL_GLSL_Device(std::move(provider), 64, 64, false, &window, true, 0);
        EXPECT_FALSE(device->HasMainContext());
        // Read before Destroy, while the provider still exists: a failed start must not leave a
        // context behind.
        EXPECT_TRUE(fake.live.empty());
        device->Destroy();
    }
}
