#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "core/HashId.h"
#include "render/DebugDraw.h"

#include "support/MatrixNear.h"
#include "support/ModelScene.h"
#include "tools/AnimationSamples.h"

namespace
{
// The generated arm, its animation and a cube to hang on it.
class ModelSkeletonTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        WriteModel("Models/Arm.mod", ModelSamples::MakeArmModel());
        folder_.Write("Models/Arm.ani",
                      AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                     AnimationSamples::Form::Binary));
        WriteModel("Models/Cube.mod", ModelSamples::MakeTexturedCube());
    }

    // The model-space origin of an object's bone.
    static Vector4 BoneOrigin(ModelSceneObject& object, const char* bone)
    {
        Matrix4 matrix;
        return object.GetBoneMatrix(matrix, object.FindBone(String(bone))).rows[3];
    }
};

void ExpectPointNear(const Vector4& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
    EXPECT_NEAR(actual.z, z, 1e-5f);
}
} // namespace

TEST_F(ModelSkeletonTest, ObjectsAnswerBoneAndLocatorLookupsFromTheirOwnSkeleton)
{
    auto* instance = new ModelInstance("Models/Arm.mod", false, false);
    EXPECT_EQ(instance->GetSkeleton(), nullptr);
    EXPECT_EQ(instance->FindBone(String("UpperArm")), SceneObject::kSkeletonLoading);
    instance->Update();
    const SkeletonInstance* skeleton = instance->GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetBoneCount(), 4u);
    const std::int32_t lower = instance->FindBone(String("LowerArm"));
    EXPECT_EQ(lower, skeleton->FindBoneIndex("LowerArm"));
    EXPECT_EQ(instance->FindBone(String("Elbow")), SceneObject::kNameMissing);
    EXPECT_TRUE(instance->IsBoneValid(lower));
    EXPECT_FALSE(instance->IsBoneValid(4));
    // The instance's locator copy names the lower arm.
    EXPECT_EQ(instance->FindLocator(String("Hand")), lower);
    EXPECT_EQ(instance->FindLocatorCopy(HashIdString("ARM:Hand"))->bone, skeleton->GetBone(lower));
    EXPECT_EQ(instance->FindLocator(String("Pelvis")), SceneObject::kNameMissing);

    // A model object's locators are its bones by game name.
    auto* object = new ModelObject("Models/Arm.mod", false, false);
    object->Update();
    const std::uint64_t pelvis = HashIdString("FIGHTER:Pelvis");
    EXPECT_EQ(object->FindLocatorByHash(static_cast<std::uint32_t>(pelvis), static_cast<std::uint32_t>(pelvis >> 32)),
              object->FindBone(String("Hips")));
    EXPECT_EQ(object->FindLocator(String("Hand")), SceneObject::kNameMissing);

    // Without an animation the object is ready but has no bones.
    auto* cube = new ModelObject("Models/Cube.mod", false, false);
    cube->Update();
    ASSERT_TRUE(cube->IsReady());
    EXPECT_EQ(cube->GetSkeleton(), nullptr);
    EXPECT_EQ(cube->FindBone(String("Hips")), SceneObject::kNameMissing);
    Matrix4 matrix;
    ExpectMatrixNear(cube->GetBoneMatrix(matrix, 0), IdentityMatrix());
}

TEST_F(ModelSkeletonTest, TheArmBendsAtItsTimeAndWhatHangsOnItsHandFollows)
{
    auto* arm = new ModelInstance("Models/Arm.mod", false, false);
    arm->localMatrix.rows[3] = {0.0f, 0.0f, 5.0f, 1.0f};
    auto* box = new ModelObject("Models/Cube.mod", false, false);
    ASSERT_EQ(box->AttachToLocator(arm, "Hand", nullptr), 0);
    box->localMatrix.rows[3] = {1.0f, 0.0f, 0.0f, 1.0f};
    const auto frame = [&] {
        for (ModelSceneObject* object : {static_cast<ModelSceneObject*>(arm), static_cast<ModelSceneObject*>(box)})
        {
            object->Update();
            object->UpdateTransform();
        }
    };
    frame();
    ExpectPointNear(BoneOrigin(*arm, "LowerArm"), 1.0f, 1.0f, 0.0f);
    ExpectPointNear(box->worldMatrix.rows[3], 2.0f, 1.0f, 5.0f);

    // At frame 10 the hips stand at (4, 0, 2), the upper arm points up and
    // the lower arm, bent a further quarter at the elbow, points back along -x.
    arm->layerTime[0] = 10.0f;
    frame();
    EXPECT_EQ(BoneOrigin(*arm, "LowerArm").x, 1.0f) << "the pose waits for its dirty flag";
    arm->flags |= ModelSceneObject::kFlagPoseDirty;
    frame();
    ExpectPointNear(BoneOrigin(*arm, "LowerArm"), 4.0f, 2.0f, 2.0f);
    Matrix4 world;
    ExpectPointNear(arm->GetBoneWorldMatrix(world, arm->FindBone(String("LowerArm"))).rows[3], 4.0f, 2.0f, 7.0f);
    ExpectPointNear(box->worldMatrix.rows[3], 3.0f, 2.0f, 7.0f);

    // A model object samples its one animation the same way.
    auto* object = new ModelObject("Models/Arm.mod", false, false);
    object->time = 5.0f;
    object->Update();
    ExpectPointNear(BoneOrigin(*object, "Hips"), 2.0f, 0.0f, 1.0f);
}

TEST_F(ModelSkeletonTest, AnObjectsOwnBoneSitsOnItsParentsPoint)
{
    auto* arm = new ModelInstance("Models/Arm.mod", false, false);
    auto* hung = new ModelInstance("Models/Arm.mod", false, false);
    hung->Update();
    ASSERT_TRUE(hung->SetAttachment(arm, SceneObject::kOwnFrame, hung->FindBone(String("LowerArm"))));
    arm->Update();
    arm->UpdateTransform();
    hung->UpdateTransform();
    // The hung arm's elbow, at (1, 1, 0) in its model, lands on the origin.
    ExpectPointNear(hung->worldMatrix.rows[3], -1.0f, -1.0f, 0.0f);
}

TEST_F(ModelSkeletonTest, LayersAddTheirWeightedSamplesAndSkipTheIdleOnes)
{
    struct Case
    {
        float first;
        float second;
        // The hips' x: the first layer samples frame 0 (x 0), the second
        // frame 10 (x 4).
        float hipsX;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 2.0f}, {0.7f, 0.7f, 2.8f}, {1.0f, 0.0001f, 0.0f}, {1.0f, -0.5f, 0.0f}, {0.0001f, 1.0f, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        auto* instance = new ModelInstance("Models/Arm.mod", false, false);
        instance->Update();
        instance->SetAnimation(1, instance->layerAnimation[0]);
        instance->layerWeight = {c.first, c.second};
        instance->layerTime = {0.0f, 10.0f};
        instance->Update();
        EXPECT_NEAR(BoneOrigin(*instance, "Hips").x, c.hipsX, 1e-5f);
        delete instance;
    }
}

TEST_F(ModelSkeletonTest, DrawingTheBonesBringsTheObjectUpToDateFirst)
{
    auto* arm = new ModelObject("Models/Arm.mod", false, false);
    arm->localMatrix.rows[3] = {0.0f, 0.0f, 5.0f, 1.0f};
    DebugDraw* drawer = new DebugDraw(false);
    arm->DrawBones(*drawer, {}, {});
    const std::vector<DebugVertex> lines = drawer->GetVertices(DebugDraw::kLines3D, 0);
    const std::size_t perBone = 2 * (4 + 3 * DebugDraw::kCircleSegments);
    ASSERT_EQ(lines.size(), 4 * perBone);
    // The last bone drawn is the root, its line ending at the hips.
    EXPECT_NEAR(lines[lines.size() - perBone + 1].z, 5.0f, 1e-5f);
    drawer->Release();
}
