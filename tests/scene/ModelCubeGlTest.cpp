#include "scene/ModelObject.h"

#include "core/VectorMath.h"
#include "render/HDRPostProcess.h"
#include "render/MaterialBinding.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"
#include "scene/MeshPart.h"
#include "scene/ModelResource.h"
#include "support/DemoScene.h"
#include "support/ModelGlScene.h"

namespace
{
class ModelCubeGlTest : public ModelGlScene
{
protected:
    // The demo scene's cube, drawn through its texture.
    static ModelObject* ShowCube()
    {
        ModelObject* cube = DemoScene::ShowCube();
        EXPECT_TRUE(cube->resource->GetParts()[0]->GetMaterial()->GetTexture(0));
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
};

// The renderer as the game sets it up: the deferred path and the filmic
// HDR stage.
class DeferredFrameGlTest : public ModelGlScene
{
protected:
    DeferredFrameGlTest()
    {
        scenePath_ = Renderer::kPathDeferred;
        hdrKind_ = HDRPostProcess::kFilmic;
    }
};
} // namespace

TEST_F(ModelCubeGlTest, TheGeneratedCubeIsDrawnThroughItsMaterial)
{
    const GoldenImage::Picture picture = DrawFrame({ShowCube()});
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "ModelCubeUnlit", 3));
}

// Under a dim sun, a reddish omni light above the cube on its -x side,
// between it and the camera, brightens the faces turned towards it and
// leaves the face turned away dark.
TEST_F(ModelCubeGlTest, AnOmniLightLightsTheFacesTurnedTowardsIt)
{
    DimSun();
    ModelObject* cube = ShowCube();
    Light* omni = DemoScene::ShowLight(Light::kOmni, {2.0f, 1.2f, 0.8f, 1.0f}, {-1.5f, 1.5f, 2.0f, 1.0f}, {0, 0, 1, 0}, 35.0f);
    const GoldenImage::Picture picture = DrawFrame({omni, cube});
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
    Light* spot = DemoScene::ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, aim, 50.0f);
    const GoldenImage::Picture lit = DrawFrame({spot, cube});
    EXPECT_TRUE(GoldenImage::Matches(lit, TOLV_SCENE_GOLDEN_DIR, "ModelCubeSpotLight", 3));

    const GoldenImage::Picture sunOnly = DrawFrame({cube});
    Light* away = DemoScene::ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, {-aim.x, aim.y, -aim.z, 0.0f}, 50.0f);
    EXPECT_EQ(DrawFrame({away, cube}).rgba, sunOnly.rgba);
}

// The first whole 3D frame: the cube above a flattened cube as ground,
// casting its planar shadow onto it, lit by an omni light and by a spot
// light with its shaft, under the sky dome, through the simple HDR stage.
TEST_F(ModelCubeGlTest, AForwardFrameShowsTheLitCubeItsShadowAndTheSky)
{
    DemoScene::Show(*renderer_);
    const GoldenImage::Picture picture = RenderFrame();
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "ForwardFrame", 3));
}

// The same scene through the game's renderer: the G-buffer lit by the sun and
// both local lights, composed under the sky, and the eye adapted over a fixed
// number of frames of a fixed step.
TEST_F(DeferredFrameGlTest, ADeferredFilmicFrameShowsTheLitCubeItsShadowAndTheSky)
{
    DemoScene::Show(*renderer_);
    constexpr int kAdaptationFrames = 30;
    GoldenImage::Picture picture;
    for (int frame = 0; frame < kAdaptationFrames; ++frame)
        picture = RenderFrame(1.0 + frame / 60.0);
    EXPECT_TRUE(GoldenImage::Matches(picture, TOLV_SCENE_GOLDEN_DIR, "DeferredFrame", 3));
}
