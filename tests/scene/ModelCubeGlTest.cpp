#include "scene/ModelObject.h"

#include "TempFolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/LightAssignment.h"
#include "render/MaterialBinding.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "render/Renderer.h"
#include "scene/Light.h"
#include "scene/ModelManager.h"
#include "support/GlDriverPin.h"
#include "support/GoldenImage.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace
{
constexpr std::uint32_t kCubeFrameWidth = 256;
constexpr std::uint32_t kCubeFrameHeight = 144;

// The renderer on headless GL over a resource root holding the generated
// cube and its texture; the material effects come from the built-in table.
class ModelCubeGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::filesystem::create_directories(folder_.PathOf("Textures"));
        std::filesystem::create_directories(folder_.PathOf("Models"));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        GoldenImage::Picture texture{2, 2, {230, 60, 40, 255, 40, 200, 60, 255, 50, 80, 220, 255, 240, 220, 60, 255}};
        ASSERT_TRUE(GoldenImage::WritePng(folder_.PathOf("Textures/cube.png"), texture));
        ModelSamples::Model cube = ModelSamples::MakeTexturedCube();
        cube.parts[0].effect = "Diffuse.shd";
        cube.parts[0].texture = "cube.png";
        folder_.Write("Models/Cube.mod", ModelSamples::SaveModel(cube, MeshSamples::Form::Binary));

        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        renderer_ = GetRenderer();
        renderer_->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(renderer_->Init(kCubeFrameWidth, kCubeFrameHeight, false, 0, 0, &window_,
                                    Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
        PinGlDriver();
        renderer_->camera->aspect = static_cast<float>(kCubeFrameWidth) / kCubeFrameHeight;
        renderer_->camera->dirty = true;
    }

    void TearDown() override
    {
        DeleteRenderer();
        DestroyModelManager();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    // The cube turned to show three faces, in front of the camera.
    static ModelObject* ShowCube()
    {
        auto* cube = new ModelObject("Models/Cube.mod", false, false);
        cube->flags |= SceneObject::kFlagVisible;
        cube->localMatrix = RotationMatrixFromRollPitchYaw({0.4f, 0.6f, 0.0f, 0.0f});
        cube->localMatrix.rows[3] = {0.0f, 0.0f, 4.0f, 1.0f};
        const RefHolder<MaterialBinding>& material = cube->resource->GetParts()[0]->GetMaterial();
        EXPECT_TRUE(material->GetTexture(0));
        EXPECT_TRUE(material->GetTexture(0)->WaitReady());
        return cube;
    }

    // A dim sun, so that the local lights stand out.
    void DimSun()
    {
        SkyParameters parameters = renderer_->GetSky()->GetParameters();
        parameters.sunColor = {0.25f, 0.25f, 0.25f, 0.0f};
        parameters.ambientColor = {0.15f, 0.15f, 0.15f, 0.0f};
        renderer_->GetSky()->SetParameters(parameters);
    }

    // A shadowless light at position looking along forward (which an omni
    // light ignores), shown in the scene.
    static Light* ShowLight(std::int32_t type, const Vector4& colour, const Vector4& position, const Vector4& forward,
                            float outerAngle)
    {
        auto* light = new Light({}, colour, {}, type, 10.0f, outerAngle, 3.0f, 8.0f, false, 0.0f);
        const Vector4 right = Normalize3(Cross3({0.0f, 1.0f, 0.0f, 0.0f}, forward));
        BuildOrientationMatrix(Cross3(forward, right), forward, position, light->localMatrix);
        light->flags |= SceneObject::kFlagVisible;
        return light;
    }

    // One frame's scene steps for the object and the lights, the lights'
    // sets for the items the camera sees, then the solid forward pass of
    // the items the object queued into the back buffer cleared to black.
    GoldenImage::Picture DrawFrame(ModelObject& object, const std::vector<Light*>& lights = {})
    {
        MaterialManager& manager = MaterialManager::Instance();
        renderer_->Tick(1.0);
        manager.BeginFrame();
        for (Light* light : lights)
        {
            light->Update();
            light->UpdateTransform();
            light->Render();
        }
        object.Update();
        object.UpdateTransform();
        object.Render();
        manager.SortItems();
        renderer_->camera->Update();
        renderer_->CullRenderItems(RenderItem::kMainView, renderer_->camera->viewProjectionMatrix);
        EXPECT_EQ(renderer_->lights.size(), lights.size());
        AssignLightSets(renderer_->lightSets, renderer_->lights, false);
        const RefHolder<DAL_Commandbuffer>& context = renderer_->context;
        EXPECT_TRUE(context->Acquire());
        context->BeginBackbuffer(0, true, true, false, 1.0f, 0, DAL_Colour{});
        context->SetViewport(DAL_Rect{0, static_cast<std::int32_t>(kCubeFrameWidth), 0,
                                      static_cast<std::int32_t>(kCubeFrameHeight)},
                             0.0f, 1.0f);
        EXPECT_TRUE(manager.RenderForward(context, RenderItem::kMainView, true, false, false));
        context->EndFramebuffer();
        manager.EndFrame();
        renderer_->lights.clear();
        const GoldenImage::Picture picture = ReadBackbuffer();
        context->Unacquire();
        return picture;
    }

    // A whole frame of the renderer: the scene through the forward path
    // and the HDR stage onto the back buffer, read back top row first.
    GoldenImage::Picture RenderFrame()
    {
        renderer_->Tick(1.0);
        renderer_->Update();
        renderer_->Render(nullptr, false, false, nullptr);
        return ReadBackbuffer();
    }

    GoldenImage::Picture ReadBackbuffer()
    {
        constexpr std::size_t kRowBytes = std::size_t{kCubeFrameWidth} * 4;
        std::vector<std::uint8_t> bottomUp(kRowBytes * kCubeFrameHeight);
        EXPECT_TRUE(renderer_->device->ReadBackbuffer(bottomUp.data(), kCubeFrameWidth, kCubeFrameHeight, kRowBytes));
        GoldenImage::Picture picture{kCubeFrameWidth, kCubeFrameHeight, std::vector<std::uint8_t>(bottomUp.size())};
        for (std::size_t row = 0; row < kCubeFrameHeight; ++row)
            std::memcpy(&picture.rgba[row * kRowBytes], &bottomUp[(kCubeFrameHeight - 1 - row) * kRowBytes],
                        kRowBytes);
        return picture;
    }

    TempFolder folder_;
    DAL_HeadlessWindow window_{kCubeFrameWidth, kCubeFrameHeight};
    Renderer* renderer_ = nullptr;
};
} // namespace

TEST_F(ModelCubeGlTest, TheGeneratedCubeIsDrawnThroughItsMaterial)
{
    const GoldenImage::Picture picture = DrawFrame(*ShowCube());
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "ModelCubeUnlit", 3));
}

// Under a dim sun, a reddish omni light above the cube on its -x side,
// between it and the camera, brightens the faces turned towards it and
// leaves the face turned away dark.
TEST_F(ModelCubeGlTest, AnOmniLightLightsTheFacesTurnedTowardsIt)
{
    DimSun();
    ModelObject* cube = ShowCube();
    Light* omni = ShowLight(Light::kOmni, {2.0f, 1.2f, 0.8f, 1.0f}, {-1.5f, 1.5f, 2.0f, 1.0f}, {0, 0, 1, 0}, 35.0f);
    const GoldenImage::Picture picture = DrawFrame(*cube, {omni});
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "ModelCubeOmniLight", 3));
}

// Under a dim sun, a bluish spot light above the cube on its -x side, aimed
// at its centre, brightens the faces turned towards it; aimed past the cube
// it adds nothing. The point-light term is taken at the vertices, so the
// cone is wide enough to hold the near corners.
TEST_F(ModelCubeGlTest, ASpotLightLightsTheFacesInsideItsConeOnly)
{
    DimSun();
    ModelObject* cube = ShowCube();
    const Vector4 centre = {0.0f, 0.0f, 4.0f, 1.0f};
    const Vector4 position = {-2.0f, 2.0f, 1.5f, 1.0f};
    const Vector4 aim = Normalize3(Vector4Difference(centre, position));
    Light* spot = ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, aim, 50.0f);
    const GoldenImage::Picture lit = DrawFrame(*cube, {spot});
    EXPECT_TRUE(GoldenImage::Matches(lit, TOLV_SCENE_GOLDEN_DIR, "ModelCubeSpotLight", 3));

    const GoldenImage::Picture sunOnly = DrawFrame(*cube);
    Light* away = ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, {-aim.x, aim.y, -aim.z, 0.0f}, 50.0f);
    EXPECT_EQ(DrawFrame(*cube, {away}).rgba, sunOnly.rgba);
}

// The first whole 3D frame: the cube above a flattened cube as ground,
// casting its planar shadow onto it, lit by an omni light and by a spot
// light with its shaft, under the sky dome, through the simple HDR stage.
TEST_F(ModelCubeGlTest, AForwardFrameShowsTheLitCubeItsShadowAndTheSky)
{
    ModelObject* cube = ShowCube();
    cube->flags |= SceneObject::kFlagGatherLights;
    cube->localMatrix.rows[3] = {0.0f, 0.0f, 6.0f, 1.0f};
    // Flattened onto the ground's top face, away from a light above.
    cube->SetShadowPlane({0.0f, 1.0f, 0.0f, -1.55f});
    cube->SetShadowDirection({-0.3f, 1.0f, -0.2f, 0.0f});
    ModelObject* ground = ShowCube();
    ground->localMatrix = IdentityMatrix();
    ground->localMatrix.rows[0].x = 8.0f;
    ground->localMatrix.rows[1].y = 0.05f;
    ground->localMatrix.rows[2].z = 8.0f;
    ground->localMatrix.rows[3] = {0.0f, -1.6f, 8.0f, 1.0f};
    ShowLight(Light::kOmni, {2.0f, 1.2f, 0.8f, 1.0f}, {-2.0f, 1.5f, 4.0f, 1.0f}, {0, 0, 1, 0}, 35.0f);
    const Vector4 spotAt = {2.5f, 2.0f, 4.0f, 1.0f};
    Light* spot = ShowLight(Light::kSpot, {0.8f, 1.2f, 2.4f, 1.0f}, spotAt,
                            Normalize3(Vector4Difference({0.0f, -1.5f, 6.0f, 1.0f}, spotAt)), 40.0f);
    spot->SetVolumeIntensity(0.5f);
    renderer_->camera->position = {0.0f, 1.0f, 0.0f, 1.0f};
    renderer_->camera->direction = Normalize3({0.0f, -0.25f, 1.0f, 0.0f});
    renderer_->camera->dirty = true;
    const GoldenImage::Picture picture = RenderFrame();
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "ForwardFrame", 3));
}
