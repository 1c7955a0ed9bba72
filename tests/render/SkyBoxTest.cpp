#include "render/SkyBox.h"

#include "dal/Device_OpenGL/DAL_GLSL_TextureCUBE.h"
#include "dal/SaveDds.h"
#include "render/ForwardRenderPath.h"
#include "render/HDRPostProcess.h"
#include "render/Camera.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

TEST(SkyBoxDomeTest, TheDomeIsASquareAndAHalfSphereWithItsSeamsMerged)
{
    std::vector<SkyBox::DomePoint> points;
    std::vector<std::uint16_t> indices;
    SkyBox::BuildDomeGeometry(points, indices);
    EXPECT_EQ(points.size(), 658u);
    EXPECT_EQ(indices.size(), 3888u);
    // The square's 144 vertices and 242 triangles come first.
    for (std::size_t index = 0; index < 144; ++index)
        EXPECT_FLOAT_EQ(points[index].position.y, 0.0001f) << index;
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 1, 13, 0, 13, 12}));
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin() + 726, indices.begin() + 729),
              (std::vector<std::uint16_t>{144, 145, 146}));
    for (std::uint16_t index : indices)
        ASSERT_LT(index, points.size());
    // The pole's first copy stands unmerged; every later use shares one.
    std::vector<std::size_t> poles;
    for (std::size_t index = 144; index < points.size(); ++index)
        if (std::fabs(points[index].position.y - 0.75f) < 1e-4f)
            poles.push_back(index);
    EXPECT_EQ(poles.size(), 2u);
    // The seam at segment 32 is segment 0 again: nowhere else is a vertex
    // repeated.
    for (std::size_t a = 146; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b)
        {
            const Vector4 d = {points[a].position.x - points[b].position.x,
                               points[a].position.y - points[b].position.y,
                               points[a].position.z - points[b].position.z, 0};
            ASSERT_GT(std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z), 1e-4f) << a << " " << b;
        }
}

TEST(SkyBoxDomeTest, NormalsPackIntoTenOrEightBitsAChannel)
{
    EXPECT_EQ(SkyBox::PackNormal({0, 1, -1, 0}, true), 511u | 1023u << 10);
    EXPECT_EQ(SkyBox::PackNormal({0, 1, -1, 0}, false), 127u | 255u << 8);
    EXPECT_EQ(SkyBox::PackNormal({2, -2, 1, 0}, false), 255u | 0u << 8 | 255u << 16);
}

TEST(SkyBoxFlareTest, FadeMovesHalfWayInHalfTheFadeTime)
{
    EXPECT_FLOAT_EQ(SkyBox::FadeStep(0.0f, 1.0f, 75, 0.15f), 0.5f);
    EXPECT_FLOAT_EQ(SkyBox::FadeStep(0.8f, 0.0f, 75, 0.15f), 0.4f);
    EXPECT_FLOAT_EQ(SkyBox::FadeStep(0.2f, 1.0f, 1000, 0.15f), 1.0f);
    EXPECT_FLOAT_EQ(SkyBox::FadeStep(0.2f, 1.0f, 0, 0.15f), 0.2f);
}

TEST(SkyBoxFlareTest, OnlyTheFirst32BrightEnoughRecordsMakeQuads)
{
    std::vector<SkyBox::Flare> flares(33, SkyBox::Flare{0, 1, 0, 1, 0.2f, 0.5f, {1, 1, 1, 1}});
    std::vector<SkyBox::FlareVertex> vertices;
    SkyBox::AppendFlareQuads(vertices, flares, 0.25f, 0.25f, 0.75f, 0.75f, 1.0f, 2.0f);
    ASSERT_EQ(vertices.size(), 32u * 6u);
    // Half way to the mirrored point, 0.1 wide each side and twice as tall.
    EXPECT_FLOAT_EQ(vertices[0].x, 0.4f);
    EXPECT_FLOAT_EQ(vertices[0].y, 0.3f);
    EXPECT_FLOAT_EQ(vertices[2].x, 0.6f);
    EXPECT_FLOAT_EQ(vertices[2].y, 0.7f);

    vertices.clear();
    flares.assign(2, SkyBox::Flare{0, 1, 0, 1, 0.2f, 0.0f, {0.01f, 0.01f, 0.01f, 1}});
    flares[1].colour = {1, 1, 1, 1};
    SkyBox::AppendFlareQuads(vertices, flares, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(vertices.size(), 6u);
    EXPECT_FLOAT_EQ(vertices[0].r, 0.5f);
}

namespace
{
// The renderer's sky box on the Direct3D 11 stand-in.
class SkyBoxTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 64, 32));
        sky_ = renderer_.skyBox.get();
        ASSERT_NE(sky_, nullptr);
        BeginBackbuffer();
    }
    void SetSunDirection(const Vector4& direction)
    {
        SkyParameters values = renderer_.GetSky()->GetParameters();
        values.skySunDirection = direction;
        renderer_.GetSky()->SetParameters(values);
    }
    std::vector<std::uint32_t> DrawSky()
    {
        Log().Clear();
        Matrix4 view;
        Matrix4 projection;
        renderer_.camera->GetViewMatrix(view);
        renderer_.camera->GetProjectionMatrix(projection);
        sky_->DrawHighQuality(renderer_.context, view, projection);
        return TakeDraws();
    }

    SkyBox* sky_ = nullptr;
};
}

TEST_F(SkyBoxTest, TheSunStandsOnTheDomeOppositeItsLight)
{
    SetSunDirection({0, -1, 0, 0});
    for (bool flatten : {false, true})
    {
        const Vector4 sun = sky_->GetSunPosition(flatten);
        EXPECT_NEAR(sun.x, 0.0f, 1e-6f);
        EXPECT_NEAR(sun.y, 1.0f, 1e-6f);
        EXPECT_NEAR(sun.z, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(sun.w, 1.0f);
    }
}

TEST_F(SkyBoxTest, TheSunBehindTheCameraHasNoScreenPosition)
{
    // The camera looks along +z.
    SetSunDirection({0, 0, 1, 0});
    const Vector4 behind = sky_->GetSunScreenPosition();
    EXPECT_EQ(behind.w, -1.0f);
    EXPECT_EQ(behind.x, 0.0f);
    SetSunDirection({0, 0, -1, 0});
    const Vector4 ahead = sky_->GetSunScreenPosition();
    EXPECT_FLOAT_EQ(ahead.w, 1.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
}

TEST_F(SkyBoxTest, TheFirstDrawMakesTheDomeAndDrawsItInOneCall)
{
    EXPECT_EQ(sky_->GetDomeIndexCount(), 0u);
    EXPECT_EQ(DrawSky(), std::vector<std::uint32_t>{3888});
    EXPECT_EQ(sky_->GetDomeVertexCount(), 658u);
    EXPECT_EQ(sky_->GetFlares().size(), 8u);
    // Lost with the device, made again when it is back.
    sky_->ReleaseDome();
    EXPECT_TRUE(DrawSky().empty());
    sky_->BuildDome();
    EXPECT_EQ(DrawSky(), std::vector<std::uint32_t>{3888});
}

TEST_F(SkyBoxTest, TheCubeMapIsRedrawnOnlyWhenAskedForAndChanged)
{
    // The path updates the cube map before it begins its own framebuffer.
    renderer_.context->EndFramebuffer();
    sky_->Init();
    // The sky's textures as the first draw loads them.
    renderer_.GetSky()->LoadTextures();
    Log().Clear();
    sky_->UpdateCubemap(renderer_.context);
    EXPECT_TRUE(TakeDraws().empty());

    ASSERT_TRUE(sky_->GetCubemap());
    sky_->UpdateCubemap(renderer_.context);
    EXPECT_EQ(TakeDraws(), std::vector<std::uint32_t>(6, 3888));

    // Asked again with the same sky: the request is only cleared.
    sky_->GetCubemap();
    sky_->UpdateCubemap(renderer_.context);
    EXPECT_TRUE(TakeDraws().empty());

    // A switch to the simple sky draws it again.
    renderer_.GetSky()->SetSimpleSky(true);
    sky_->GetCubemap();
    sky_->UpdateCubemap(renderer_.context);
    EXPECT_EQ(TakeDraws().size(), 6u);
}

TEST_F(SkyBoxTest, FlaresWaitForTheirTextureAndTheSceneFlag)
{
    Matrix4 view;
    Matrix4 projection;
    renderer_.camera->GetViewMatrix(view);
    renderer_.camera->GetProjectionMatrix(projection);
    // The default flare texture is not in the empty resource root.
    Log().Clear();
    sky_->DrawFlares(renderer_.context, view, projection);
    EXPECT_TRUE(TakeDraws().empty());
    EXPECT_EQ(sky_->GetFlareVisibility(), 0.0f);
}

namespace
{
// The texels of one face of a GL cube map, four floats each.
std::vector<float> FaceTexels(const RefHolder<DAL_TextureCUBE>& cube, GLenum face)
{
    const std::uint32_t edge = cube->GetWidth();
    std::vector<float> texels(std::size_t{edge} * edge * 4);
    glBindTexture(GL_TEXTURE_CUBE_MAP, static_cast<DAL_GLSL_TextureCUBE&>(*cube).GetGLTexture());
    glGetTexImage(face, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texels;
}

using SkyBoxGlTest = StartedRenderer;
}

// A simple sky drawn in one constant colour fills every face of the cube
// map with that colour, in linear light.
TEST_F(SkyBoxGlTest, TheCubeMapOfAPlainSkyHoldsItsColourOnEveryFace)
{
    ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 32, 16));
    SkyBox* skyBox = renderer_.skyBox.get();
    ASSERT_NE(skyBox, nullptr);
    Sky& sky = *renderer_.GetSky();
    SkyParameters values = sky.GetParameters();
    values.skyColorConst = {0.5f, 0.25f, 1.0f, 1.0f};
    sky.SetParameters(values);
    sky.SetSimpleSky(true);
    sky.LoadTextures();
    ASSERT_TRUE(renderer_.context->Acquire());
    skyBox->Init();
    const RefHolder<DAL_TextureCUBE> cube = skyBox->GetCubemap();
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->GetWidth(), 256u);
    skyBox->UpdateCubemap(renderer_.context);
    const float expected[4] = {std::pow(0.5f, 2.2f), std::pow(0.25f, 2.2f), 1.0f, 1.0f};
    for (GLenum face = GL_TEXTURE_CUBE_MAP_POSITIVE_X; face <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z; ++face)
    {
        const std::vector<float> texels = FaceTexels(cube, face);
        for (const std::size_t texel : {std::size_t{0}, std::size_t{128 * 256 + 128}, texels.size() / 4 - 1})
            for (std::size_t channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(texels[texel * 4 + channel], expected[channel], 2e-3f)
                    << "face " << face - GL_TEXTURE_CUBE_MAP_POSITIVE_X << " texel " << texel << " channel "
                    << channel;
    }
    renderer_.context->Unacquire();
}

// The flare's occlusion quad stands on the far plane at the sun: over an
// empty depth buffer every sample of it passes and the flares fade in; with
// the depth filled in front of it none passes and they fade out.
TEST_F(SkyBoxGlTest, FlaresFadeOutBehindFilledDepth)
{
    ASSERT_TRUE(Start(DAL_DEVICE_GLSL, 32, 16, false, HDRPostProcess::kSimple));
    std::filesystem::create_directories(folder_.PathOf("Textures/Sky"));
    const std::vector<std::uint32_t> white(16, 0xFFFFFFFFu);
    ASSERT_TRUE(SaveDds("Textures/Sky/DefaultFlare.dds", white.data(), 64, DAL_FORMAT_R8G8B8A8_UNORM, 4, 4, 0, 1, 2));
    SkyBox& skyBox = *renderer_.skyBox;
    // Each frame is a second later: the fade reaches its target at once.
    std::uint32_t now = 0;
    skyBox.millisecondClock = [&now] { return now += 1000; };
    SkyParameters values = renderer_.GetSky()->GetParameters();
    values.skySunDirection = {0.0f, 0.0f, -1.0f, 0.0f};
    // A query quad of several pixels on this small target.
    values.flareQuerySize = 0.5f;
    renderer_.GetSky()->SetParameters(values);
    const auto& path = static_cast<ForwardRenderPath&>(*renderer_.renderPath);
    Matrix4 view;
    Matrix4 projection;
    renderer_.camera->Update();
    renderer_.camera->GetViewMatrix(view);
    renderer_.camera->GetProjectionMatrix(projection);
    // Frames over depth cleared to the value until the visibility reaches
    // the goal: the texture loads on the loader thread and the ring of
    // queries answers a few frames late.
    auto reaches = [&](float depth, auto goal) {
        for (int frame = 0; frame < 2000 && !goal(skyBox.GetFlareVisibility()); ++frame)
        {
            EXPECT_TRUE(renderer_.context->BeginFramebuffer(path.GetMainFramebuffer(), true, true, true, depth, 0,
                                                            nullptr));
            skyBox.DrawFlares(renderer_.context, view, projection);
            renderer_.context->EndFramebuffer();
            glFinish();
        }
        return goal(skyBox.GetFlareVisibility());
    };
    ASSERT_TRUE(renderer_.context->Acquire());
    EXPECT_TRUE(reaches(1.0f, [](float visibility) { return visibility == 1.0f; }));
    EXPECT_TRUE(reaches(0.0f, [](float visibility) { return visibility == 0.0f; }));
    renderer_.context->Unacquire();
}
