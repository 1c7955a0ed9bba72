#include "support/DrawingDevice.h"

#include <gtest/gtest.h>

namespace
{
using GlslCommandbufferTest = DrawingDevice;
} // namespace

TEST_F(GlslCommandbufferTest, ATriangleFillsItsHalfOfARenderTargetTexture)
{
    Target target = MakeTarget();
    UseTriangles(kLowerLeftTriangle, kDrawRed);
    ASSERT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, false, false, 1.0f, 0, &kDrawBlue));
    commandbuffer_->Draw(3, 0);
    commandbuffer_->EndFramebuffer();

    const std::vector<std::uint32_t> texels = Texels(target.texture);
    EXPECT_EQ(TexelAt(texels, kSize, 4, 4), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 20, 30), kRedTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 60, 60), kBlueTexel);
    EXPECT_EQ(TexelAt(texels, kSize, 40, 30), kBlueTexel);
    EXPECT_EQ(device_->GetDrawCallCount(), 1u);
    EXPECT_EQ(device_->GetPrimitiveCount(), 1u);
}
