/*
 * Runs the Direct3D 11 device in its stereo modes and reads back what reaches the screen. Open
 * makes a device and takes its immediate command buffer; DrawEyes clears the left and the right
 * eye to one colour each and presents, which is when the two pictures are composed; Presented then
 * reads the back buffer. Modes that compose nothing send both eyes to the same back buffer.
 */
#include "core/Platform.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr DAL_Colour kWhite{1, 1, 1, 1};
constexpr DAL_Colour kBlack{0, 0, 0, 1};

// A 4 x 4 headless device in a stereo mode, whose immediate command buffer
// the test's thread owns.
class DX11StereoTest : public DX11DeviceFixture
{
protected:
    // Can be called again within a test, but buffer_ must be released first. The new device is
    // created before reset destroys the old one.
    void Open(std::uint32_t mode, std::int32_t width = 4, std::int32_t height = 4)
    {
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        device_.reset(DAL_Device::Create(width, height, false, &window_, 0, false, mode, true, 0));
        ASSERT_NE(device_, nullptr);
        device_->GetImmediateCommandbuffer(&buffer_);
        ASSERT_TRUE(buffer_->Acquire());
    }
    // The command buffer belongs to the device, so its reference is given up before the device is
    // destroyed.
    void TearDown() override
    {
        buffer_.Release();
        device_.reset();
    }

    // Clears each eye and presents.
    void DrawEyes(const DAL_Colour& left, const DAL_Colour& right)
    {
        for (std::uint32_t eye : {0u, 1u})
        {
            buffer_->BeginBackbuffer(eye, true, false, false, 1.0f, 0, eye == 0 ? left : right);
            buffer_->EndFramebuffer();
        }
        device_->Present(nullptr, false, false);
    }
    // The size must match the back buffer's current one; after a Reset the caller passes the new
    // numbers.
    std::vector<std::uint32_t> Presented(std::int32_t width = 4, std::int32_t height = 4)
    {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        EXPECT_TRUE(device_->ReadBackbuffer(pixels.data(), width, height, 0));
        return pixels;
    }

    DAL_HeadlessWindow window_{4, 4};
    DevicePtr device_;
    RefHolder<DAL_Commandbuffer> buffer_;
};
} // namespace

TEST_F(DX11StereoTest, AnaglyphTakesRedFromTheLeftEyeAndCyanFromTheRight)
{
    ASSERT_NO_FATAL_FAILURE(Open(2));
    EXPECT_TRUE(device_->IsStereoActive());
    const std::uint32_t draws = device_->GetDrawCallCount();
    DrawEyes(kWhite, kBlack);
    // The two clears are not counted as draws, so one extra draw is the composition itself.
    EXPECT_EQ(device_->GetDrawCallCount(), draws + 1) << "the composition draw";
    for (std::uint32_t pixel : Presented())
        ASSERT_EQ(pixel, 0xFF0000FFu);
    // Red is the lowest byte of a pixel. A white left eye gave 0xFF0000FF, red alone; with the
    // colours swapped, green and blue come from the right eye: 0xFFFFFF00.
    DrawEyes(kBlack, kWhite);
    for (std::uint32_t pixel : Presented())
        ASSERT_EQ(pixel, 0xFFFFFF00u);
    EXPECT_EQ(buffer_->GetOwnerThread(), Platform::GetCurrentThreadId()) << "presenting keeps the owner";
}

TEST_F(DX11StereoTest, TopBottomPutsTheLeftEyeAboveTheRight)
{
    ASSERT_NO_FATAL_FAILURE(Open(3));
    DrawEyes(kWhite, kBlack);
    const std::vector<std::uint32_t> pixels = Presented();
    // Four rows are split in two: index 7 is the last pixel of row 1, still the left eye, and
    // index 8 the first of row 2, the right eye.
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[4 * 1 + 3], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[4 * 2], 0xFF000000u);
    EXPECT_EQ(pixels[4 * 3 + 3], 0xFF000000u);
}

TEST_F(DX11StereoTest, ResetRemakesTheEyesAtTheNewSize)
{
    ASSERT_NO_FATAL_FAILURE(Open(2));
    ASSERT_TRUE(device_->Reset(12, 10, false, nullptr, true, 0));
    ASSERT_TRUE(AsDX11(device_).GetEyeTexture(1));
    EXPECT_EQ(AsDX11(device_).GetEyeTexture(1)->GetWidth(), 12u);
    DrawEyes(kBlack, kWhite);
    // The last pixel of 12 x 10 lies outside the old 4 x 4 area, so cyan there shows that the
    // composition covers the new size.
    EXPECT_EQ(Presented(12, 10).back(), 0xFFFFFF00u);
}

// Driver stereo needs a vendor's extension, which this platform lacks; the
// other modes compose nothing either.
TEST_F(DX11StereoTest, WithoutADriverExtensionModeOneRunsMono)
{
    for (std::uint32_t mode : {0u, 1u, 4u})
    {
        ASSERT_NO_FATAL_FAILURE(Open(mode));
        EXPECT_FALSE(device_->IsStereoActive()) << mode;
        EXPECT_EQ(device_->GetVendorId(), static_cast<std::uint32_t>(DAL_VENDOR_UNKNOWN));
        DrawEyes(kWhite, kBlack);
        EXPECT_EQ(Presented()[0], 0xFF000000u) << "the right eye cleared the one back buffer last";
        // The next round replaces the device, so its buffer has to go first.
        buffer_.Release();
    }
}
