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
