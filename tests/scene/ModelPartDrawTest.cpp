/*
 * Checks the records that a model's parts put into the frame's render pool, and how those records
 * reach the material queues. Draw renders an object and matches the new records to its parts by
 * name id, while Queued looks for a record in the material of a given part. Having a record and
 * being queued are separate results, because a part can take the first without the second. Parts
 * belong to the shared resource, so bones and skin palettes on them reflect the object that drew
 * last. Ray tests use the same placements, and the final test sets weights on an instance without
 * any scene.
 */
#include "scene/MeshPart.h"

#include "core/HashId.h"
#include "render/MaterialBinding.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "support/MatrixNear.h"
#include "support/ModelScene.h"
#include "tools/AnimationSamples.h"

#include <algorithm>
#include <string>

namespace
{
// Gives the sample's last part, the skinned one, the wanted number of bones with the ids 0x1000,
// 0x1001 and so on. The cube before it stays unchanged.
ModelSamples::Model SkinnedCubeModel(std::size_t bones)
{
    ModelSamples::Model model = ModelSamples::MakeSkinnedModel();
    ModelSamples::Part& skin = model.parts.back();
    skin.boneIds.resize(bones);
    // Resizing fills just the added entries with this pose; bind poses already in the sample keep
    // their values.
    skin.bindPoses.resize(bones, ModelSamples::Translation(0, 1, 0));
    for (std::size_t bone = 0; bone < bones; ++bone)
        skin.boneIds[bone] = 0x1000 + bone;
    return model;
}

class ModelPartDrawTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        WriteModel("Models/TwoParts.mod", ModelSamples::MakeTwoPartModel());
        WriteModel("Models/Skinned.mod", SkinnedCubeModel(2));
        // One bone over the limit is the smallest model that can show the limit at work.
        WriteModel("Models/Crowded.mod", SkinnedCubeModel(MeshPart::kMaxDrawnBones + 1));
        ModelSamples::Model lit = ModelSamples::MakeTwoPartModel();
        // Only the second part, "Up", gets the flag, so "Right" serves as the comparison within
        // the same model.
        lit.parts[1].flags = MeshPart::kLightFollowsOwner;
        WriteModel("Models/Lit.mod", lit);
        // The arm with a cube that rides its lower arm.
        ModelSamples::Model arm = ModelSamples::MakeArmModel();
        arm.parts.push_back(ModelSamples::MakeTexturedCube().parts[0]);
        // The name ties the cube to the bone: it matches a bone of the skeleton, and the part then
        // follows that bone.
        arm.parts.back().name = "LowerArm";
        WriteModel("Models/Arm.mod", arm);
        folder_.Write("Models/Arm.ani",
                      AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                     AnimationSamples::Form::Binary));
    }

    // The records the object's parts took this frame, by part name.
    std::map<std::string, RenderItem*> Draw(ModelSceneObject& object)
    {
        const std::uint32_t first = GetRenderItemCount();
        object.Render();
        // A part that took no record has no entry, and indexing the map by its name would add a
        // null pointer. Callers therefore check the size or count before they use a record.
        std::map<std::string, RenderItem*> drawn;
        for (std::uint32_t index = first; index < GetRenderItemCount(); ++index)
            for (const RefHolder<MeshPart>& part : object.resource->GetParts())
                if (part->GetNameId() == GetRenderItems()[index].partId)
                    drawn[part->GetName().CStr()] = &GetRenderItems()[index];
        return drawn;
    }

    static bool Queued(const ModelSceneObject& object, std::size_t part, const RenderItem* item)
    {
        // The queue belongs to the material, which other draws may also fill, so the search is for
        // this exact record and not for any record of the part.
        const std::vector<RenderItem*>& queue = object.resource->GetParts()[part]->GetMaterial()->GetItems();
        return std::find(queue.begin(), queue.end(), item) != queue.end();
    }
};
} // namespace

TEST_F(ModelPartDrawTest, EachPartSitsAtItsPlacementTimesTheOwnersWorld)
{
    auto* object = Place<ModelObject>("Models/TwoParts.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    // These owner settings are copied into each record. The extra flag is compared through a mask
    // because the record may carry other flags too.
    object->renderLayer = 6;
    object->lightMask = 0x5;
    object->extraDrawFlags = 0x40000000;
    auto drawn = Draw(*object);
    ASSERT_EQ(drawn.size(), 2u);

    const RenderItem& right = *drawn["Right"];
    EXPECT_FLOAT_EQ(right.world.rows[3].x, 3.0f);
    EXPECT_FLOAT_EQ(right.world.rows[3].z, 10.0f);
    // The cube's bounds keep a margin of 0.1 around its unit corners.
    EXPECT_FLOAT_EQ(right.boundsMin.x, 1.9f);
    // The right edge is 3 + 1 + 0.1 = 4.1, and the near edge in z is 10 - 1 - 0.1 = 8.9.
    EXPECT_FLOAT_EQ(right.boundsMax.x, 4.1f);
    EXPECT_FLOAT_EQ(right.boundsMin.z, 8.9f);
    EXPECT_EQ(right.owner, object);
    EXPECT_EQ(right.resource, object->resource.Get());
    EXPECT_EQ(right.geometry, object->resource->GetParts()[0]->GetMeshBuffer().Get());
    EXPECT_EQ(right.layer, 6);
    EXPECT_EQ(right.lightMask, 0x5u);
    EXPECT_EQ(right.viewMask, ModelResource::kDrawnLevelViews);
    EXPECT_EQ(right.flags & 0x40000000u, 0x40000000u);
    EXPECT_TRUE(Queued(*object, 0, &right));

    // Turned a quarter: its x axis runs along y.
    const RenderItem& up = *drawn["Up"];
    EXPECT_FLOAT_EQ(up.world.rows[0].y, 1.0f);
    EXPECT_FLOAT_EQ(up.world.rows[3].y, 2.0f);
    EXPECT_FLOAT_EQ(up.boundsMin.y, 0.9f);
}

TEST_F(ModelPartDrawTest, OwnerFlagsGiveTheDrawFlagsViewsAndDefaultLight)
{
    struct Case
    {
        // Rows add one owner bit at a time. The two light bits each reach one part, the others
        // reach both, and 0x0200 also takes four views away: 0xFF001F becomes 0xFF0001.
        std::uint32_t ownerFlags;
        std::uint32_t rightFlags;
        std::uint32_t upFlags;
        std::uint32_t views;
    };
    constexpr std::uint32_t kLight = RenderItem::kDefaultLight;
    // "Up" carries the part flag that makes it follow the owner's other
    // light bit.
    const Case cases[] = {
        {0x4000, kLight, 0, 0xFF001F},
        {0x8000, 0, kLight, 0xFF001F},
        {0x0004, RenderItem::kSunShadowCaster, RenderItem::kSunShadowCaster, 0xFF001F},
        {0x0002, RenderItem::kLightShadowCaster, RenderItem::kLightShadowCaster, 0xFF001F},
        {0x0200, RenderItem::kNoReflections, RenderItem::kNoReflections, 0xFF0001},
        {0x0800, RenderItem::kCastsPlanarShadow, RenderItem::kCastsPlanarShadow, 0xFF001F},
    };
    auto* object = Place<ModelObject>("Models/Lit.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    // Limits the comparison to the bits under test, since a record may have further draw flags
    // set.
    const std::uint32_t examined = RenderItem::kDefaultLight | RenderItem::kSunShadowCaster |
                                   RenderItem::kLightShadowCaster | RenderItem::kNoReflections |
                                   RenderItem::kCastsPlanarShadow;
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.ownerFlags);
        // Assigned whole, not added, so the bit of the previous case is gone. The basic flags are
        // given again because the object would otherwise lose its visible, bound and ready state.
        object->flags = SceneObject::kFlagVisible | ModelSceneObject::kFlagBound | ModelSceneObject::kFlagReady |
                        ModelSceneObject::kFlagNeverCulled | entry.ownerFlags;
        auto drawn = Draw(*object);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_EQ(drawn["Right"]->flags & examined, entry.rightFlags);
        EXPECT_EQ(drawn["Up"]->flags & examined, entry.upFlags);
        EXPECT_EQ(drawn["Right"]->viewMask, entry.views);
    }
}

TEST_F(ModelPartDrawTest, SkinnedPartsWithoutBoundBonesDrawWithIdentityPalettesAndTheirOwnBox)
{
    auto* object = Place<ModelInstance>("Models/Skinned.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    object->flags |= ModelSceneObject::kFlagNeverCulled;
    MeshPart& skin = *object->resource->GetParts()[1];
    // Spoils one palette entry beforehand, so finding identity afterwards proves that drawing
    // rewrote it.
    skin.GetSkinPalette()[1].rows[0].x = 7.0f;
    auto drawn = Draw(*object);
    ASSERT_EQ(drawn.count("Skin"), 1u);
    const RenderItem& item = *drawn["Skin"];
    EXPECT_EQ(item.flags & RenderItem::kSkinned, RenderItem::kSkinned);
    EXPECT_TRUE(item.bonePalette);
    EXPECT_TRUE(Queued(*object, 1, &item));
    for (const Matrix4& matrix : skin.GetSkinPalette())
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ((&matrix.rows[row].x)[column], row == column ? 1.0f : 0.0f);
    // TransformAabb changes its arguments in place, so the part's bounds are copied first. The
    // result must equal the record's box, which shows it was not built from bones.
    Vector4 ownMin = skin.GetBoundsMin();
    Vector4 ownMax = skin.GetBoundsMax();
    TransformAabb(item.world, ownMin, ownMax);
    EXPECT_FLOAT_EQ(item.boundsMin.x, ownMin.x);
    EXPECT_FLOAT_EQ(item.boundsMax.z, ownMax.z);
}

TEST_F(ModelPartDrawTest, PartsFollowTheOwnersBones)
{
    auto* arm = Place<ModelObject>("Models/Arm.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    arm->flags |= ModelSceneObject::kFlagNeverCulled;
    arm->time = 10.0f;
    // The time was written directly, so the pose is marked stale for the next Update to work it
    // out again.
    arm->flags |= ModelSceneObject::kFlagPoseDirty;
    arm->Update();
    auto drawn = Draw(*arm);
    ASSERT_EQ(drawn.size(), 2u);
    const SkeletonInstance& skeleton = *arm->GetSkeleton();
    // The expected table has four entries: -1 because the skinned arm has no bone of its own, then
    // its two skin bones, then the cube's own bone with no skin bones after it.
    const std::int32_t upper = skeleton.FindBoneIndex("UpperArm");
    const std::int32_t lower = skeleton.FindBoneIndex("LowerArm");
    // Each part's own bone, then its skin bones.
    EXPECT_EQ(arm->boneTable, (std::vector<std::int32_t>{-1, upper, lower, lower}));

    // The unskinned cube rides the lower arm's bone.
    const Matrix4& lowerWorld = skeleton.GetBone(lower)->GetWorld();
    ExpectMatrixNear(drawn["LowerArm"]->world, MultiplyMatrices(lowerWorld, arm->worldMatrix));
    // The skinned arm stays at the owner and moves each bone from its bind
    // pose.
    ExpectMatrixNear(drawn["Arm"]->world, arm->worldMatrix);
    MeshPart& skin = *arm->resource->GetParts()[0];
    // Undoes the second bone's bind position of (1, 1, 0) before the posed bone is applied. The
    // owner's world is left out of the palette because the record's world already holds it.
    Matrix4 unbound = IdentityMatrix();
    unbound.rows[3] = {-1.0f, -1.0f, 0.0f, 1.0f};
    ExpectMatrixNear(skin.GetSkinPalette()[1], MultiplyMatrices(unbound, lowerWorld));
    EXPECT_EQ(drawn["Arm"]->flags & RenderItem::kSkinned, RenderItem::kSkinned);

    // A second object of the same model binds the shared parts to its own
    // bones when it draws.
    auto* still = Place<ModelObject>("Models/Arm.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    still->flags |= ModelSceneObject::kFlagNeverCulled;
    drawn = Draw(*still);
    // The part is the same one the first object used, but its bone pointer now leads into the
    // second skeleton. Binding therefore has to happen at each draw and not once at load.
    EXPECT_EQ(arm->resource->GetParts()[1]->GetOwnBone(), still->GetSkeleton()->GetBone(lower));
    // This object stands in its bind pose, so removing (1, 1, 0) and applying the bone cancel out.
    ExpectMatrixNear(skin.GetSkinPalette()[1], IdentityMatrix());
}

TEST_F(ModelPartDrawTest, PartsAreNotQueuedBeyondThePaletteOrThePool)
{
    auto* crowded = Place<ModelObject>("Models/Crowded.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    auto drawn = Draw(*crowded);
    ASSERT_EQ(drawn.count("Skin"), 1u);
    // With too many bones the part still takes a record but gets no palette and stays out of the
    // queue; the cube beside it is unaffected.
    EXPECT_FALSE(drawn["Skin"]->bonePalette);
    EXPECT_FALSE(Queued(*crowded, 1, drawn["Skin"]));
    EXPECT_TRUE(Queued(*crowded, 0, drawn["Cube"]));

    auto* object = Place<ModelObject>("Models/TwoParts.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    // Uses up the rest of the pool, so the next draw finds no free record.
    while (AllocRenderItem() != nullptr)
    {
    }
    // Without a record there is no pointer to search for, so the queue's length before and after
    // has to show that nothing was added.
    const std::size_t queued = object->resource->GetParts()[0]->GetMaterial()->GetItems().size();
    EXPECT_TRUE(Draw(*object).empty());
    EXPECT_EQ(object->resource->GetParts()[0]->GetMaterial()->GetItems().size(), queued);
}

TEST_F(ModelPartDrawTest, RaysHitThePartsWhereTheyAreDrawn)
{
    auto* object = Place<ModelObject>("Models/TwoParts.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    const Vector4 along = {0.0f, 0.0f, 1.0f, 0.0f};
    struct Case
    {
        Vector4 origin;
        // Distance along the ray to the nearest face, 0 when the ray starts inside a part, and -1
        // for a miss. From z = 5 the hit on "Up" is at 8.9 - 5 = 3.9, and from z = 20 both parts
        // lie behind.
        float distance;
    };
    // With their margins "Right" spans x 1.9..4.1 and "Up" y 0.9..3.1, both
    // z 8.9..11.1; nothing lies on the owner's own axis.
    const Case cases[] = {
        {{3.0f, 0.0f, 0.0f, 1.0f}, 8.9f},
        {{0.0f, 2.5f, 5.0f, 1.0f}, 3.9f},
        {{3.0f, 0.0f, 10.0f, 1.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f, 1.0f}, -1.0f},
        {{3.0f, 0.0f, 20.0f, 1.0f}, -1.0f},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.origin.y);
        EXPECT_NEAR(object->Intersect(entry.origin, along, false), entry.distance, 0.01f);
    }

    // Brought up to date first, the ray meets the object where it moved.
    object->localMatrix.rows[3] = {0.0f, 0.0f, 20.0f, 1.0f};
    // The last argument asks for the transform to be updated first, so the new local matrix counts
    // without an UpdateTransform call: 20 - 1.1 = 18.9.
    EXPECT_NEAR(object->Intersect({3.0f, 0.0f, 0.0f, 1.0f}, along, true), 18.9f, 0.01f);
}

TEST(ModelInstanceWeightsTest, WeightsTooSmallToCountRemoveTheirEntry)
{
    // One instance serves all the rows, so their order matters: the fourth removes the entry left
    // by the third and marks the pose stale, while the fifth finds nothing to remove and marks
    // nothing. The sign is ignored, as -0.5 is kept, and 1e-4 is still large enough.
    ModelInstance instance;
    struct Case
    {
        float weight;
        bool kept;
        bool dirty;
    };
    const Case cases[] = {
        {0.5f, true, true},
        {-0.5f, true, true},
        {1e-4f, true, true},
        {0.5e-4f, false, true},
        {0.5e-4f, false, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.weight);
        // Cleared for each row so that the flag seen afterwards comes from this call alone.
        instance.flags = 0;
        instance.SetLayerBoneWeight(2, 77, entry.weight);
        EXPECT_EQ(instance.layerBoneWeights[2].count(77) == 1, entry.kept);
        EXPECT_EQ(instance.flags == ModelSceneObject::kFlagPoseDirty, entry.dirty);
    }
    instance.flags = 0;
    // Layer 8 is not accepted: the pose flag stays clear, and the only flag set at the end comes
    // from the blend shape weight.
    instance.SetLayerBoneWeight(8, 77, 1.0f);
    instance.SetBlendShapeWeight(5, 0.25f);
    EXPECT_EQ(instance.flags, ModelInstance::kFlagBlendShapesChanged);
    // No scene fixture stands behind this test, so it destroys the model manager itself.
    DestroyModelManager();
}
