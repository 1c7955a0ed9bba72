/*
 * Renders a skinned arm with a box hung on its hand locator at two animation times and compares
 * each frame with a stored picture. SetUp writes the files before it builds the objects that load
 * them, then waits for their textures; DrawAt sets the time and draws both objects.
 */
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "core/VectorMath.h"
#include "render/MaterialBinding.h"
#include "support/ModelGlScene.h"
#include "tools/AnimationSamples.h"

namespace
{
// The generated skinned arm with its animation, and a small cube hung on
// its hand locator half a unit beyond the lower arm's end.
class ModelArmGlTest : public ModelGlScene
{
protected:
    void SetUp() override
    {
        ModelGlScene::SetUp();
        WriteModel("Models/Arm.mod", ModelSamples::MakeArmModel());
        folder_.Write("Models/Arm.ani",
                      AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                     AnimationSamples::Form::Binary));
        arm_ = new ModelInstance("Models/Arm.mod", false, false);
        arm_->flags |= SceneObject::kFlagVisible;
        arm_->localMatrix.rows[3] = {-1.5f, -1.0f, 3.0f, 1.0f};
        box_ = new ModelObject("Models/Cube.mod", false, false);
        box_->flags |= SceneObject::kFlagVisible;
        box_->localMatrix = IdentityMatrix();
        // Row n's component n is the diagonal: x of row 0, y of row 1 and z of row 2 become 0.25,
        // which shrinks the cube to a quarter on each axis.
        for (int axis = 0; axis < 3; ++axis)
            (&box_->localMatrix.rows[axis].x)[axis] = 0.25f;
        box_->localMatrix.rows[3] = {1.5f, 0.0f, 0.0f, 1.0f};
        ASSERT_EQ(box_->AttachToLocator(arm_, "Hand", nullptr), 0);
        for (const ModelSceneObject* object : {static_cast<ModelSceneObject*>(arm_), static_cast<ModelSceneObject*>(box_)})
            for (const RefHolder<MeshPart>& part : object->resource->GetParts())
                ASSERT_TRUE(part->GetMaterial()->GetTexture(0)->WaitReady());
    }

    GoldenImage::Picture DrawAt(float time)
    {
        arm_->layerTime[0] = time;
        // The time is written straight into the layer, so the pose has to be marked dirty by hand;
        // otherwise the second frame could reuse the first one's pose.
        arm_->flags |= ModelSceneObject::kFlagPoseDirty;
        return DrawFrame({arm_, box_});
    }

    ModelInstance* arm_ = nullptr;
    ModelObject* box_ = nullptr;
};
} // namespace

TEST_F(ModelArmGlTest, TheArmBendsWithItsAnimationAndCarriesTheBoxOnItsHand)
{
    EXPECT_TRUE(GoldenImage::Matches(DrawAt(0.0f), TOLV_SCENE_GOLDEN_DIR, "ModelArmStraight", 3));
    EXPECT_TRUE(GoldenImage::Matches(DrawAt(5.0f), TOLV_SCENE_GOLDEN_DIR, "ModelArmBent", 3));
}
