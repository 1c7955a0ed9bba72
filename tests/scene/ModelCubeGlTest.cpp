#include "scene/ModelObject.h"

#include "core/VectorMath.h"
#include "render/MaterialBinding.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"
#include "support/ModelGlScene.h"

namespace
{
class ModelCubeGlTest : public ModelGlScene
{
protected:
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
    Light* omni = ShowLight(Light::kOmni, {2.0f, 1.2f, 0.8f, 1.0f}, {-1.5f, 1.5f, 2.0f, 1.0f}, {0, 0, 1, 0}, 35.0f);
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
    Light* spot = ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, aim, 50.0f);
    const GoldenImage::Picture lit = DrawFrame({spot, cube});
    EXPECT_TRUE(GoldenImage::Matches(lit, TOLV_SCENE_GOLDEN_DIR, "ModelCubeSpotLight", 3));

    const GoldenImage::Picture sunOnly = DrawFrame({cube});
    Light* away = ShowLight(Light::kSpot, {1.2f, 1.6f, 2.4f, 1.0f}, position, {-aim.x, aim.y, -aim.z, 0.0f}, 50.0f);
    EXPECT_EQ(DrawFrame({away, cube}).rgba, sunOnly.rgba);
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
