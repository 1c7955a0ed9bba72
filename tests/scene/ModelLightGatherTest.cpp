/*
 * Checks how a model object's light direction is steered by omni lights, the sun and the
 * background light. Each test puts weights into lightVector, gathers through CollectLights or the
 * scene-wide CollectSceneLights, and compares the resulting lightDirection. The lights are passed
 * as raw pointers, so the unique_ptr holders must outlive the gathering.
 */
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/Light.h"

#include "support/ModelScene.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Objects of the generated cube (a unit box) in front of the camera, with
// omni lights of range 10 around them.
class ModelLightGatherTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        WriteModel("Models/Cube.mod", ModelSamples::MakeTexturedCube());
    }

    static std::unique_ptr<Light> Omni(const Vector4& position)
    {
        auto light = std::make_unique<Light>(Vector4{}, Vector4{1, 1, 1, 1}, Vector4{}, Light::kOmni, 15.0f, 35.0f,
                                             1.0f, 10.0f, false, 0.0f);
        // The position goes into the matrix first, because UpdateTransform derives the light's
        // placement from it.
        light->localMatrix.rows[3] = position;
        light->UpdateTransform();
        return light;
    }

    // No sun or background light: only the lights steer.
    static void DarkenSky()
    {
        Sky* sky = GetRenderer()->GetSky();
        SkyParameters parameters = sky->GetParameters();
        parameters.sunColor = {};
        parameters.skySunColor = {};
        sky->SetParameters(parameters);
    }
};

// Compares all four components, so a direction that picks up a nonzero w fails as well.
void ExpectDirection(const Vector4& actual, const Vector4& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    EXPECT_NEAR(actual.w, expected.w, 1e-4f);
}
} // namespace

TEST_F(ModelLightGatherTest, TurnsTowardsTheLightsThatReachItsBoxAndShareItsMask)
{
    DarkenSky();
    auto* cube = Place<ModelObject>("Models/Cube.mod", {0, 0, 20, 1});
    cube->lighting.lightVector = {1, 1, 1, 1};
    cube->lightMask = 0x1;
    // The unit box spans x from -0.5 to 0.5, so this light is 4.5 from its nearest face and within
    // the range of 10. The one at x = -30 is 29.5 away.
    const std::unique_ptr<Light> right = Omni({5, 0, 20, 1});
    // Either of these would cancel the first: one has no bit of the
    // object's mask, the other is out of reach.
    const std::unique_ptr<Light> masked = Omni({-5, 0, 20, 1});
    masked->lightMask = 0x2;
    const std::unique_ptr<Light> far = Omni({-30, 0, 20, 1});
    const std::vector<RenderLight*> lights = {right.get(), masked.get(), far.get()};

    cube->CollectLights(lights);
    // The direction started at zero, so the first gathering takes the whole direction at once
    // instead of a small step.
    ExpectDirection(cube->lighting.lightDirection, {1, 0, 0, 0});

    // From another direction it turns a twentieth of a step per frame.
    cube->lighting.lightDirection = {0, 1, 0, 0};
    cube->CollectLights(lights);
    // A twentieth of the target (1, 0, 0) is added to the old (0, 1, 0), giving (0.05, 1, 0), and
    // normalizing makes that about (0.0499, 0.9988, 0).
    ExpectDirection(cube->lighting.lightDirection, Normalize3({0.05f, 1, 0, 0}));
}

TEST_F(ModelLightGatherTest, TakesTheSunOrForTheBackgroundLayerTheSkysBackgroundLight)
{
    Sky* sky = GetRenderer()->GetSky();
    SkyParameters parameters = sky->GetParameters();
    parameters.sunDirection = {0, -1, 0, 0};
    parameters.skySunDirection = {0, 0, 1, 0};
    sky->SetParameters(parameters);
    auto* scene = Place<ModelInstance>("Models/Cube.mod", {0, 0, 20, 1});
    auto* background = Place<ModelInstance>("Models/Cube.mod", {0, 0, 20, 1});
    // The two objects differ only in their layer, so the layer alone decides which sky light each
    // one takes.
    background->renderLayer = SceneObject::kBackgroundLayer;
    for (ModelSceneObject* object : {static_cast<ModelSceneObject*>(scene), static_cast<ModelSceneObject*>(background)})
    {
        object->lighting.lightVector = {1, 1, 1, 0};
        // With an empty light list only the sky's light can contribute.
        object->CollectLights({});
    }
    // The sky stores the way its light travels, while the gathered direction points back to the
    // source: (0, -1, 0) becomes (0, 1, 0), and (0, 0, 1) becomes (0, 0, -1).
    ExpectDirection(scene->lighting.lightDirection, {0, 1, 0, 0});
    ExpectDirection(background->lighting.lightDirection, {0, 0, -1, 0});
}

TEST_F(ModelLightGatherTest, KeepsItsDirectionWithoutWeightsBeforeItIsReadyAndWhenAStepHasNoFiniteDirection)
{
    const std::unique_ptr<Light> light = Omni({5, 0, 20, 1});
    const std::vector<RenderLight*> lights = {light.get()};

    // Zero weights leave a zero direction zero.
    auto* still = Place<ModelObject>("Models/Cube.mod", {0, 0, 20, 1});
    still->CollectLights(lights);
    ExpectDirection(still->lighting.lightDirection, {});

    // Weights so large that the step's length overflows.
    auto* huge = Place<ModelObject>("Models/Cube.mod", {0, 0, 20, 1});
    // 3e38 still fits in a float, but its square does not, so the length becomes infinite and the
    // previous direction has to survive.
    huge->lighting.lightVector = {3e38f, 3e38f, 3e38f, 0};
    huge->lighting.lightDirection = {0, 1, 0, 0};
    huge->CollectLights(lights);
    ExpectDirection(huge->lighting.lightDirection, {0, 1, 0, 0});

    // This object is built directly and not waited for. It has usable weights, so only its not
    // being ready can keep the direction at zero.
    auto* waiting = new ModelObject("Models/Cube.mod", false, false);
    waiting->lighting.lightVector = {1, 1, 1, 0};
    waiting->CollectLights(lights);
    ExpectDirection(waiting->lighting.lightDirection, {});
}

TEST_F(ModelLightGatherTest, TheSceneWalkGathersForEveryModelObjectThatAsksShownOrNot)
{
    DarkenSky();
    const std::unique_ptr<Light> light = Omni({5, 0, 20, 1});
    auto* hidden = Place<ModelObject>("Models/Cube.mod", {0, 0, 20, 1});
    // Asks for lights but is not shown, which proves that gathering does not depend on visibility.
    hidden->flags = (hidden->flags | SceneObject::kFlagGatherLights) & ~SceneObject::kFlagVisible;
    auto* unasked = Place<ModelInstance>("Models/Cube.mod", {0, 0, 20, 1});
    unasked->flags &= ~SceneObject::kFlagGatherLights;
    for (ModelSceneObject* object : {static_cast<ModelSceneObject*>(hidden), static_cast<ModelSceneObject*>(unasked)})
        object->lighting.lightVector = {1, 1, 1, 0};

    // The call takes only the lights; the walk finds the model objects by itself.
    ModelSceneObject::CollectSceneLights({light.get()});
    ExpectDirection(hidden->lighting.lightDirection, {1, 0, 0, 0});
    // It had the same weights and position as the hidden object, so the cleared flag is the only
    // reason for a zero direction.
    ExpectDirection(unasked->lighting.lightDirection, {});
}
