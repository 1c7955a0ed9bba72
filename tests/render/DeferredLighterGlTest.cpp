/*
 * Checks the light stage on an OpenGL device by rendering one light and recomputing a single texel
 * on the CPU. SetUp builds two float targets and a depth buffer, the test makes flat normal and
 * depth textures, RenderLights clears the targets and draws into them, and Texel reads the result
 * back. Target 0 is compared with the diffuse term and target 1 with the specular term. The
 * fixture does not create the lighter, so a test must do that before it calls RenderLights.
 */
#include "render/DeferredLighter.h"

#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Format.h"
#include "render/Camera.h"
#include "render/MaterialManager.h"
#include "render/RenderItems.h"
#include "support/LightScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
using LitVector = std::array<double, 3>;

double LitDot(const LitVector& a, const LitVector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double LitSaturated(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// The lighter on a started GL renderer drawing into an accumulation
// framebuffer of two float targets over a depth buffer the test clears.
class DeferredLighterGlTest : public LightScene
{
protected:
    static constexpr std::uint32_t kSize = 64;

    std::uint32_t DeviceKind() const override { return DAL_DEVICE_GLSL; }

    void SetUp() override
    {
        LightScene::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built scene.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(renderer_->context->Acquire());
        DAL_Device& device = *renderer_->device;
        device.CreateFramebuffer(&accumulation_, "Accumulation", 0, 0);
        for (std::uint32_t index = 0; index < 2; ++index)
        {
            device.CreateTexture2D(&targets_[index], kSize, kSize, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, true,
                                   false, false, 0, 0);
            RefHolder<DAL_Rendertarget> view;
            device.CreateRendertarget(&view, RefHolder<DAL_Texture>(targets_[index]), DAL_FORMAT_R32G32B32A32_FLOAT,
                                      0, 0);
            accumulation_->SetRendertarget(view, index);
        }
        RefHolder<DAL_DepthStencil> depth;
        device.CreateDepthStencil(&depth, kSize, kSize, DAL_FORMAT_D24_UNORM_S8_UINT, 0);
        ASSERT_TRUE(depth);
        accumulation_->SetDepthStencil(depth);
        ResetRenderItems();
    }
    // The renderer's list holds plain pointers, so it is emptied before light_ frees its object.
    // The framebuffer and targets go while the context is still acquired, and the base class comes
    // last because the lines before it still use renderer_.
    void TearDown() override
    {
        lighter_ = RefHolder<DeferredLighter>();
        renderer_->lights.clear();
        light_.reset();
        accumulation_ = RefHolder<DAL_Framebuffer>();
        for (RefHolder<DAL_Texture2D>& target : targets_)
            target = RefHolder<DAL_Texture2D>();
        renderer_->context->Unacquire();
        MaterialManager::Destroy();
        LightScene::TearDown();
    }

    RefHolder<DAL_Texture2D> SolidTexture(const std::array<float, 4>& texel)
    {
        RefHolder<DAL_Texture2D> texture;
        renderer_->device->CreateTexture2D(&texture, kSize, kSize, 1, DAL_FORMAT_R32G32B32A32_FLOAT, false, false,
                                           false, false, 0, 0);
        std::vector<float> texels;
        for (std::uint32_t index = 0; index < kSize * kSize; ++index)
            texels.insert(texels.end(), texel.begin(), texel.end());
        // The row pitch is in bytes: 64 texels of four 4-byte floats make 64 * 16 = 1024.
        EXPECT_TRUE(texture->Upload(0, texels.data(), DAL_FORMAT_R32G32B32A32_FLOAT, kSize * 16));
        return texture;
    }

    // The light stage over a scene whose depth buffer holds depthClear.
    void RenderLights(const RefHolder<DAL_Texture2D>& normals, const RefHolder<DAL_Texture2D>& depths,
                      float depthClear)
    {
        // One colour for each target. Clearing them along with the depth keeps a second call in
        // the same test from seeing light left by the first.
        const DAL_Colour clears[2] = {};
        ASSERT_TRUE(renderer_->context->BeginFramebuffer(accumulation_, true, true, true, depthClear, 0, clears));
        DAL_Rect viewport;
        viewport.right = kSize;
        viewport.bottom = kSize;
        renderer_->context->SetViewport(viewport, 0.0f, 1.0f);
        lighter_->RenderLights({}, renderer_->context, normals, depths, false, accumulation_, viewport,
                               GetRenderItems(), GetRenderItemCount());
        renderer_->context->EndFramebuffer();
    }

    std::array<float, 4> Texel(std::uint32_t target, std::uint32_t x, std::uint32_t y)
    {
        std::vector<float> texels(std::size_t{kSize} * kSize * 4);
        EXPECT_TRUE(renderer_->device->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(targets_[target]), 0,
                                                       0, 0));
        // Rows follow one another with four floats to a texel, so texel (40, 24) starts at (24 *
        // 64 + 40) * 4 = 6304.
        const std::size_t at = (std::size_t{y} * kSize + x) * 4;
        return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
    }

    RefHolder<DeferredLighter> lighter_;
    RefHolder<DAL_Framebuffer> accumulation_;
    RefHolder<DAL_Texture2D> targets_[2];
    std::unique_ptr<Light> light_;
};
} // namespace

TEST_F(DeferredLighterGlTest, APointLightAroundTheCameraAddsTheSimpleLightOverGeometryOnly)
{
    lighter_ = RefHolder<DeferredLighter>::Adopt(new DeferredLighter(*renderer_, kSize, kSize));
    // A wall facing the camera two units ahead, lit by an omni light one
    // unit in front of it and fading from its near distance on; the camera
    // lies inside the light's range.
    light_ = MakeLight(Light::kOmni, {0, 0, -1, 1}, 10);
    light_->SetDistances(1.0f, 10.0f);
    light_->SetDiffuseColor({0.8f, 0.6f, 0.4f, 1});
    light_->SetSpecularColor({0.5f, 0.5f, 0.5f, 1});
    renderer_->AddLight(light_.get());
    constexpr double kDepth = -2;
    constexpr double kExponent = 16;
    // The expected values below treat this texel as the normal {0, 0, 1} with exponent 16: x and y
    // hold zero as 0.5, and the exponent is stored as a fraction of 255.
    const RefHolder<DAL_Texture2D> normals = SolidTexture({0.5f, 0.5f, 0.0f, float(kExponent / 255)});
    const RefHolder<DAL_Texture2D> depths = SolidTexture({float(kDepth), 0, 0, 0});

    // Geometry everywhere in front of the far plane.
    RenderLights(normals, depths, 0.5f);
    Vector4 position, direction, diffuse, specular, parameters;
    light_->GetViewSpaceParameters(position, direction, diffuse, specular, parameters);
    const Matrix4& projection = camera_->projectionMatrix;
    // The view-space point under the centre of texel (40, 24); the light
    // lies on the view axis, so whether rows count up or down does not
    // matter.
    const double clipX = (40 + 0.5) / 32 - 1;
    // The 0.5 picks the texel's centre and 32 is half of kSize, so column 40 gives 0.265625 and
    // row 24 gives -0.234375. A new kSize has to be carried over here by hand.
    const double clipY = (24 + 0.5) / 32 - 1;
    // Dividing by the projection's scale and multiplying by the distance of 2 undoes the
    // perspective projection.
    const LitVector point = {clipX / projection.rows[0].x * -kDepth, clipY / projection.rows[1].y * -kDepth, kDepth};
    LitVector toLight = {position.x - point[0], position.y - point[1], position.z - point[2]};
    const double distance = std::sqrt(LitDot(toLight, toLight) + 0.0001);
    for (double& c : toLight)
        c /= distance;
    // Up to the distance in position.w the fade stays at one; beyond it the fade falls linearly to
    // zero, and the next formula squares it.
    const double fade = 1 - LitSaturated((distance - position.w) * parameters.x);
    const LitVector axis = {direction.x, direction.y, direction.z};
    const double attenuation = fade * fade * LitSaturated((-LitDot(toLight, axis) - parameters.z) * parameters.w);
    const LitVector normal = {0, 0, 1};
    const double facing = LitSaturated(LitDot(normal, toLight));
    const double eye = std::sqrt(LitDot(point, point));
    // The eye is the view-space origin, so -point / eye is the unit direction from the surface to
    // the camera.
    LitVector halfway = {toLight[0] - point[0] / eye, toLight[1] - point[1] / eye, toLight[2] - point[2] / eye};
    const double halfLength = std::sqrt(LitDot(halfway, halfway));
    for (double& c : halfway)
        c /= halfLength;
    // The second factor fades the highlight out at grazing angles: it is one from a facing of 0.25
    // upwards and 0.4 at a facing of 0.1.
    const double term = std::pow(LitSaturated(LitDot(halfway, normal)), kExponent) * std::min(1.0, 4 * facing);
    const std::array<float, 4> lit = Texel(0, 40, 24);
    const std::array<float, 4> shine = Texel(1, 40, 24);
    const float colours[2][3] = {{diffuse.x, diffuse.y, diffuse.z}, {specular.x, specular.y, specular.z}};
    for (std::size_t c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(lit[c], colours[0][c] * facing * attenuation, 2.0 / 255) << c;
        EXPECT_NEAR(shine[c], colours[1][c] * term * attenuation, 2.0 / 255) << c;
    }
    // The comparisons above would also hold if both sides were black, so this makes sure that
    // light really arrived.
    EXPECT_GT(Texel(0, 40, 24)[0], 0.1f);

    // Where the depth buffer holds the far plane, nothing is lit.
    RenderLights(normals, depths, 1.0f);
    // The comparison can be exact because the target was cleared and no draw may touch it.
    EXPECT_EQ(Texel(0, 40, 24)[0], 0.0f);
    EXPECT_EQ(Texel(1, 40, 24)[0], 0.0f);
}
