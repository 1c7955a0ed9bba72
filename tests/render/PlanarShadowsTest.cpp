/*
 * Checks how the planar-shadow stage merges caster footprints, chooses its mask size and behaves
 * with nothing to cast. The fixture starts a 64 x 32 renderer and builds its own stage on it. The
 * merging test feeds boxes through Merged and compares what comes back, while the last test runs
 * RenderCasters and then Apply on an acquired context and looks for recorded draws.
 */
#include "render/PlanarShadows.h"

#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
struct Box
{
    Vector4 low, high;
};

// The planar-shadow stage of a renderer on the Direct3D 11 stand-in.
class PlanarShadowsTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 32));
        shadows_ = RefHolder<PlanarShadows>::Adopt(new PlanarShadows(renderer_));
    }

    // Clears the stage first, so a test can call this repeatedly without old footprints merging
    // into new ones. Minima and maxima are paired by index and must run in step.
    std::vector<Box> Merged(const std::vector<Box>& boxes)
    {
        shadows_->ClearBoxes();
        for (const Box& box : boxes)
            shadows_->AddBox(box.low, box.high);
        std::vector<Box> result;
        for (std::size_t index = 0; index < shadows_->GetBoxMinima().size(); ++index)
            result.push_back({shadows_->GetBoxMinima()[index], shadows_->GetBoxMaxima()[index]});
        return result;
    }

    RefHolder<PlanarShadows> shadows_;
};

Box Cube(float x, float z, float side = 1.0f)
{
    // Height is 0 at both corners, so only x and z can separate two boxes.
    return {{x, 0, z, 0}, {x + side, 0, z + side, 0}};
}
}

TEST_F(PlanarShadowsTest, FootprintsThatTouchOrOverlapBecomeOneBox)
{
    // Apart, they stay two.
    EXPECT_EQ(Merged({Cube(0, 0), Cube(2, 0)}).size(), 2u);
    // Touching at x = 1.
    const std::vector<Box> touching = Merged({Cube(0, 0), Cube(1, 0)});
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_FLOAT_EQ(touching[0].high.x, 2.0f);
    // The third grows the first over the second, which then merges too.
    const std::vector<Box> chained = Merged({Cube(0, 0), Cube(3, 0), Cube(0.5f, 0, 3.0f)});
    // In x the boxes span 0..1, 3..4 and 0.5..3.5. The third stretches the first to 0..3.5, which
    // now reaches 3, so the union ends at 4.
    ASSERT_EQ(chained.size(), 1u);
    EXPECT_FLOAT_EQ(chained[0].low.x, 0.0f);
    EXPECT_FLOAT_EQ(chained[0].high.x, 4.0f);
    EXPECT_FLOAT_EQ(chained[0].high.z, 3.0f);
}

TEST_F(PlanarShadowsTest, TheMaskDoublesOnlyAbove1920Pixels)
{
    struct Case
    {
        std::uint32_t width, height, maskWidth, maskHeight;
    };
    // 1920 itself still gets the small mask; 800 x 1921 shows that the height alone is enough to
    // double it.
    for (const Case& test : {Case{1920, 1080, 512, 256}, Case{1921, 1080, 1024, 512}, Case{800, 1921, 1024, 512},
                             Case{1, 1, 512, 256}})
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        PlanarShadows::MaskSize(test.width, test.height, width, height);
        EXPECT_EQ(width, test.maskWidth) << test.width << " x " << test.height;
        EXPECT_EQ(height, test.maskHeight) << test.width << " x " << test.height;
    }
}

TEST_F(PlanarShadowsTest, WithoutVisibleCastersTheMaskIsNotValidAndNothingIsDrawn)
{
    ASSERT_TRUE(shadows_->HasMask());
    EXPECT_EQ(shadows_->GetMaskTexture()->GetWidth(), 512u);
    EXPECT_EQ(shadows_->GetMaskTexture()->GetHeight(), 256u);
    ASSERT_TRUE(renderer_.context->Acquire());
    // Start-up may have logged calls already, and the check for no draws is about the stage alone.
    Log().Clear();
    shadows_->RenderCasters(renderer_.context);
    EXPECT_FALSE(shadows_->IsMaskValid());
    BeginBackbuffer();
    shadows_->Apply(renderer_.context);
    EXPECT_TRUE(TakeDraws().empty());
    EXPECT_TRUE(shadows_->GetShadowVertices().empty());
}
