/*
 * Checks how the Direct3D 11 device adapts to the feature level its adapter offers: sample limit,
 * blending, depth reads, shader targets and view dimensions. Each test goes through DeviceAt,
 * which sets the offered level, builds a device and confirms that it came up at that level. The
 * offer lives outside the fixture, so it has to be made before the device is created and is put
 * back to 11_0 afterwards. The compute sources test the feature macro in the preprocessor, so
 * whether one compiles shows what the device passed to the shader compiler.
 */
#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Renderbuffer.h"
#include "dal/DAL_Rendertarget.h"
#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"
#include "dal/Device_DX11/DAL_DX11_Shader.h"
#include "platform/D3D11Device.h"
#include "support/DX11TestDevice.h"

#include <gtest/gtest.h>

namespace
{
// Devices of the Direct3D 11 stand-in at the feature level the adapter
// offers, 11_0 or one of the older levels.
class DX11FeatureLevelsTest : public DX11DeviceFixture
{
protected:
    // The offered level is set through a free function and would outlast the fixture, so without
    // this a later test in the same process could get a device of an older level. A destructor
    // also runs when the test stopped at a failed ASSERT.
    ~DX11FeatureLevelsTest() override { d3d11::OfferFeatureLevelsUpTo(d3d11::kFeatureLevel11_0); }

    // Callers must check the result themselves: a method that returns a value cannot use ASSERT,
    // so a failed creation is recorded here and null is handed back. The level check reads 0 for a
    // null device, which gives a second failure instead of a crash.
    DevicePtr DeviceAt(std::uint32_t highest)
    {
        d3d11::OfferFeatureLevelsUpTo(highest);
        DevicePtr device = CreateDX11Device(window_, 0, 0);
        EXPECT_NE(device, nullptr);
        EXPECT_EQ(device != nullptr ? AsDX11(device).GetFeatureLevel() : 0u, highest);
        return device;
    }

    // A failed compile comes back as an empty holder and records no test failure, so a test can
    // expect either outcome.
    static RefHolder<DAL_ComputeShader> Compute(const DevicePtr& device, const char* source)
    {
        RefHolder<DAL_ComputeShader> shader;
        device->CreateComputeShader(&shader, source);
        return shader;
    }

    DAL_HeadlessWindow window_{32, 32};
};

// Writes through one view only when the device is older than 11_0, and
// refuses to build there.
constexpr const char* kNeedsLevel11 = "#ifndef DAL_FEATURES_11_0\n#error needs_level_11\n#endif\n"
                                      "RWStructuredBuffer<float> values : register(u0);\n"
                                      "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID)"
                                      " { values[id.x] = 1.0; }";
// The mirror of the source above: it builds only where DAL_FEATURES_11_0 is undefined, so a 11_0
// device must refuse it.
constexpr const char* kOneView = "#ifdef DAL_FEATURES_11_0\n#error not for 11_0\n#endif\n"
                                 "RWStructuredBuffer<float> values : register(u0);\n"
                                 "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID)"
                                 " { values[id.x] = 2.0; }";
// Tests no feature macro, so the compile target alone decides: writable views at u0 and u1 are one
// too many for cs_4_0 and fit cs_5_0.
constexpr const char* kTwoViews = "RWStructuredBuffer<float> first : register(u0);\n"
                                  "RWStructuredBuffer<float> second : register(u1);\n"
                                  "[numthreads(1, 1, 1)] void main(uint3 id : SV_DispatchThreadID)"
                                  " { first[id.x] = second[id.x]; }";
} // namespace

TEST_F(DX11FeatureLevelsTest, EachLevelAnswersItsCapabilities)
{
    struct Case
    {
        std::uint32_t level;
        bool level11;
        std::uint32_t maxSamples;
        bool independentBlend;
    };
    // Below 11_0 the sample limit drops from 8 to 4 and independent blending goes. 10_1 and 10_0
    // expect the same answers, so a check that treats just one of them as older fails here.
    const Case cases[] = {
        {d3d11::kFeatureLevel11_0, true, 8, true},
        {d3d11::kFeatureLevel10_1, false, 4, false},
        {d3d11::kFeatureLevel10_0, false, 4, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.level);
        const DevicePtr device = DeviceAt(c.level);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->GetMaxSampleCount(), c.maxSamples);
        EXPECT_EQ(device->SupportsIndependentBlend(), c.independentBlend);
        // Shaders read multisampled depth from 11_0 on.
        EXPECT_EQ(device->IsFormatSupported(DAL_FORMAT_D32_FLOAT, DAL_USAGE_TEXTURE, 4u << 16), c.level11);
    }
}

// Compute shaders compile for "cs_5_0" with the 11_0 features on a 11_0
// device, for "cs_4_0" without them below, where one view is all a shader
// may write through.
TEST_F(DX11FeatureLevelsTest, ComputeShadersCompileForTheTargetOfTheLevel)
{
    const DevicePtr older = DeviceAt(d3d11::kFeatureLevel10_1);
    ASSERT_NE(older, nullptr);
    const RefHolder<DAL_ComputeShader> oneView = Compute(older, kOneView);
    ASSERT_TRUE(oneView);
    EXPECT_STREQ(static_cast<DAL_DX11_ComputeShader&>(*oneView).GetCode().GetTarget(), "cs_4_0");
    // Both refusals fall into one capture, so the searches below look at their joined output. The
    // #error text can come only from kNeedsLevel11, while the target name may come from either
    // source.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Compute(older, kNeedsLevel11));
    EXPECT_FALSE(Compute(older, kTwoViews));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("needs_level_11"), std::string::npos) << said;
    EXPECT_NE(said.find("cs_4_0"), std::string::npos) << said;

    // The older device and its shader stay alive beside this one. Locals are destroyed in reverse
    // order, so each shader is released before the device that made it.
    const DevicePtr current = DeviceAt(d3d11::kFeatureLevel11_0);
    ASSERT_NE(current, nullptr);
    const RefHolder<DAL_ComputeShader> twoViews = Compute(current, kTwoViews);
    ASSERT_TRUE(twoViews);
    EXPECT_STREQ(static_cast<DAL_DX11_ComputeShader&>(*twoViews).GetCode().GetTarget(), "cs_5_0");
    EXPECT_TRUE(Compute(current, kNeedsLevel11));
    // This capture just keeps the expected compiler message out of the test log. It still has to
    // be ended, because gtest allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Compute(current, kOneView));
    testing::internal::GetCapturedStderr();
}

// Renderbuffers, depth-stencil surfaces and render targets over
// multisampled textures are seen through multisampled views.
TEST_F(DX11FeatureLevelsTest, MultisampledTargetsGetMultisampledViews)
{
    const DevicePtr device = DeviceAt(d3d11::kFeatureLevel11_0);
    ASSERT_NE(device, nullptr);
    struct Case
    {
        std::uint32_t multisample;
        std::uint32_t colour;
        std::uint32_t depth;
    };
    // The sample count starts at bit 16 of the word: 4u << 16 asks for four samples, and 0 for a
    // plain surface.
    const Case cases[] = {
        {0, d3d11::kRtvDimensionTexture2D, d3d11::kDsvDimensionTexture2D},
        {4u << 16, d3d11::kRtvDimensionTexture2DMS, d3d11::kDsvDimensionTexture2DMS},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.multisample);
        RefHolder<DAL_Renderbuffer> renderbuffer;
        device->CreateRenderbuffer(&renderbuffer, 16, 16, DAL_FORMAT_R8G8B8A8_UNORM, c.multisample);
        ASSERT_TRUE(renderbuffer);
        EXPECT_EQ(static_cast<DAL_DX11_Renderbuffer&>(*renderbuffer).GetView()->GetDimension(), c.colour);

        RefHolder<DAL_DepthStencil> depth;
        device->CreateDepthStencil(&depth, 16, 16, DAL_FORMAT_D32_FLOAT, c.multisample);
        ASSERT_TRUE(depth);
        EXPECT_EQ(static_cast<DAL_DX11_DepthStencil&>(*depth).GetView()->GetDimension(), c.depth);

        // Wrapping both formats in DAL_FormatWord gives the braced list the single element type
        // the loop needs.
        for (const DAL_FormatWord format : {DAL_FormatWord{DAL_FORMAT_R16G16B16A16_FLOAT}, DAL_FormatWord{DAL_FORMAT_D32_FLOAT}})
        {
            SCOPED_TRACE(format);
            RefHolder<DAL_Texture2D> texture;
            // One mip level, because Direct3D 11 does not allow a mip chain on a multisampled
            // texture.
            device->CreateTexture2D(&texture, 16, 16, 1, format, false, true, false, false, c.multisample, 0);
            ASSERT_TRUE(texture);
            RefHolder<DAL_Rendertarget> target;
            device->CreateRendertarget(&target, RefHolder<DAL_Texture>(texture), format, 0, 0);
            ASSERT_TRUE(target);
            const auto& made = static_cast<const DAL_DX11_Rendertarget&>(*target);
            // The format decides which view the target carries, so a depth target is asked for its
            // depth view and a colour target for its colour view.
            if (format == DAL_FORMAT_D32_FLOAT)
                EXPECT_EQ(made.GetDepthView()->GetDimension(), c.depth);
            else
                EXPECT_EQ(made.GetColourView()->GetDimension(), c.colour);
            EXPECT_EQ(target->GetMultisample(), c.multisample);
        }
    }
}
