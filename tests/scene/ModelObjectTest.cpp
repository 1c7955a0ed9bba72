/*
 * Follows model scene objects from loading to drawing, shadowing and geometry collection. The
 * fixture writes small model files, the tests build objects from them, and the drawing tests
 * compare the frame's pool of render items before and after a Render call. A render callback
 * counts separately, so an object that was rendered can be told from parts that took records.
 * Objects built with plain new must be updated before they count as ready, while attachments also
 * wait for their target. Sky, level distances and the item pool are shared through the renderer,
 * so tests set the values they depend on themselves.
 */
#include "scene/ModelInstance.h"
#include "scene/ModelObject.h"

#include "core/HashId.h"
#include "scene/GeometryPiece.h"
#include "scene/Light.h"
#include "scene/MeshPart.h"
#include "render/MaterialBinding.h"
#include "render/RenderItem.h"
#include "render/LightSetTable.h"
#include "render/RenderItems.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"

#include "support/ModelScene.h"
#include "tools/AnimationSamples.h"

#include <cmath>

namespace
{
// The counter travels through the untyped user pointer, so renderUserData must point at a living
// int whenever this callback is installed.
std::int32_t CountModelRender(SceneObject*, void* count)
{
    ++*static_cast<int*>(count);
    return 0;
}

class ModelObjectTest : public ModelScene
{
protected:
    void SetUp() override
    {
        ModelScene::SetUp();
        ModelSamples::Model fighter = ModelSamples::MakeLodModel();
        // The model stores just the name. No animation file is written here, so a test that needs
        // real frames writes Ships/Fighter.ani beside the model itself.
        fighter.animationName = "Fighter.ani";
        // The second string is the key that lookups hash; the first comes back as the found
        // locator's name.
        fighter.locators.push_back({"Hand", "FIGHTER:Gun1", {1, 2, 3}});
        WriteModel("Ships/Fighter.mod", fighter);
        WriteModel("Models/Cube.mod", ModelSamples::MakeTexturedCube());
    }

    // Renders the object and counts its render callbacks and the records
    // it took from the frame's pool.
    void RenderCounting(ModelSceneObject& object)
    {
        object.renderCallback = &CountModelRender;
        object.renderUserData = &renders_;
        // The pool keeps the records of earlier draws in the same frame, so the number drawn is
        // the difference between two counts, not the count itself.
        const std::uint32_t before = GetRenderItemCount();
        object.Render();
        drawnParts_ = GetRenderItemCount() - before;
    }

    // Adds up over several RenderCounting calls until a test clears it, whereas drawnParts_ is
    // overwritten by each call.
    int renders_ = 0;
    std::uint32_t drawnParts_ = 0;
};
} // namespace

TEST_F(ModelObjectTest, BecomesReadyOnItsFirstUpdateWithTheModelsAnimationOnLayerZero)
{
    auto* instance = new ModelInstance("Ships/Fighter.mod", false, false);
    // A name asked for too early gets a different answer from one that does not exist, so a caller
    // can tell "ask again" from "give up".
    EXPECT_EQ(instance->FindBone(String("Hand")), SceneObject::kSkeletonLoading);
    EXPECT_EQ(instance->FindLocator(String("Gun1")), SceneObject::kSkeletonLoading);

    instance->Update();
    ASSERT_TRUE(instance->IsReady());
    // The layer must share the resource's animation, not hold an equal one, and with weights 1 and
    // 0 the second layer starts without influence.
    EXPECT_EQ(instance->layerAnimation[0], instance->resource->GetAnimation());
    EXPECT_EQ(instance->layerWeight[0], 1.0f);
    EXPECT_EQ(instance->layerWeight[1], 0.0f);
    // Without a skeleton every name is missing.
    EXPECT_EQ(instance->FindBone(String("Hand")), SceneObject::kNameMissing);
    EXPECT_EQ(instance->FindLocator(String("Gun1")), SceneObject::kNameMissing);

    auto* object = new ModelObject("Ships/Fighter.mod", false, false);
    object->Update();
    EXPECT_TRUE(object->IsReady());
    EXPECT_EQ(object->animation, object->resource->GetAnimation());
}

TEST_F(ModelObjectTest, TakingTheDefaultAnimationWaitsForAModelStillLoadingAndBindsIt)
{
    // Both files get the same bytes, so the animations differ by identity alone and the
    // comparisons below show which one an object holds.
    const std::vector<std::uint8_t> arm = AnimationSamples::SaveDocument(
        AnimationSamples::MakeArm(AnimationSamples::Precision::Full), AnimationSamples::Form::Binary);
    folder_.Write("Ships/Fighter.ani", arm);
    folder_.Write("Other.ani", arm);
    auto* object = new ModelObject("Ships/Fighter.mod", true, false);
    // No Update is called in this test: this call by itself has to bring the object to ready.
    object->UseDefaultAnimation();
    EXPECT_TRUE(object->IsReady());
    ASSERT_TRUE(object->animation);
    EXPECT_EQ(object->animation, object->resource->GetAnimation());
    EXPECT_TRUE(object->animation->IsLoaded());

    // An animation of its own is kept.
    auto* own = new ModelObject("Ships/Fighter.mod", true, false);
    const RefHolder<Animation> other = GetAnimationManager()->GetAnimation("Other.ani", true);
    own->SetAnimation(other);
    // Still waits for the model although there is nothing to replace, which is why the object is
    // ready afterwards.
    own->UseDefaultAnimation();
    EXPECT_TRUE(own->IsReady());
    EXPECT_TRUE(other->IsLoaded());
    EXPECT_EQ(own->animation, other);
}

TEST_F(ModelObjectTest, LocatorsAreKeyedByTheUpperCaseFileStemAndTheNameAsGiven)
{
    auto* instance = new ModelInstance("Ships/Fighter.mod", false, false);
    // The folder and extension are dropped and the stem is raised to upper case:
    // "Ships/Fighter.mod" with "Gun1" gives "FIGHTER:Gun1".
    EXPECT_EQ(instance->MakeLocatorKey("Gun1"), "FIGHTER:Gun1");
    // Locator data can be read without an Update, unlike the bone and locator searches that first
    // report a loading skeleton.
    ASSERT_EQ(instance->GetLocatorCount(), 1);
    EXPECT_STREQ(instance->GetLocatorName(0), "FIGHTER:Gun1");
    // With one locator, index 0 is the sole valid index. Positions past the end or below zero give
    // an empty string, not null.
    EXPECT_STREQ(instance->GetLocatorName(1), "");
    EXPECT_STREQ(instance->GetLocatorName(-1), "");
    const ModelLocator* locator = instance->FindLocatorCopy(HashIdString("FIGHTER:Gun1"));
    ASSERT_NE(locator, nullptr);
    EXPECT_STREQ(locator->name.CStr(), "Hand");
    // The key is hashed as written, so a lower case "g" makes a different key; nothing folds the
    // case on lookup.
    EXPECT_EQ(instance->FindLocatorCopy(HashIdString("FIGHTER:gun1")), nullptr);
}

TEST_F(ModelObjectTest, IsCulledAgainstTheCameraUnlessNeverCulled)
{
    // Separates two outcomes: rendered means the object passed its own test and ran its callback,
    // partsDrawn means parts took records from the pool. The last row needs both, since there the
    // callback runs but nothing is drawn.
    struct Case
    {
        float z;
        std::uint32_t extraFlags;
        bool rendered;
        bool partsDrawn;
    };
    // Never culled skips only the object's test: its parts still cull
    // themselves.
    const Case cases[] = {
        {10.0f, 0, true, true},
        {-10.0f, 0, false, false},
        {-10.0f, ModelSceneObject::kFlagNeverCulled, true, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.z);
        auto* object = Place<ModelObject>("Models/Cube.mod", {0.0f, 0.0f, entry.z, 1.0f});
        // Shadow casters near the camera are kept wherever they lie.
        object->flags &= ~ModelSceneObject::kShadowCasterFlags;
        object->flags |= entry.extraFlags;
        // The callback only adds, so without this reset the second and third cases would carry the
        // first one's call.
        renders_ = 0;
        RenderCounting(*object);
        EXPECT_EQ(renders_, entry.rendered ? 1 : 0);
        EXPECT_EQ(drawnParts_ > 0, entry.partsDrawn);
        delete object;
    }
}

TEST_F(ModelObjectTest, DrawsTheHighestPresentLevelNotAboveTheRequestedOne)
{
    const std::uint64_t nearPart = HashIdString("Near");
    const std::uint64_t farPart = HashIdString("Far");
    struct Case
    {
        // Copied to the renderer for each case. At distance 10, limits 1, 2, 3 ask for level 3,
        // which falls back to 2; limits 5, 20, 30 ask for the absent level 1, which falls back to
        // 0.
        float limits[3];
        std::int32_t level;
        std::uint64_t part;
    };
    // The object stands 10 away: beyond every limit asks for level 3,
    // between the first and second for level 1.
    const Case cases[] = {
        {{1.0f, 2.0f, 3.0f}, 2, farPart},
        {{5.0f, 20.0f, 30.0f}, 0, nearPart},
        {{20.0f, 30.0f, 40.0f}, 0, nearPart},
    };
    auto* object = Place<ModelInstance>("Ships/Fighter.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    object->flags |= ModelSceneObject::kFlagNeverCulled;
    // The sample has levels 0 and 2 with a gap at 1, and it is this gap that makes the fallback
    // visible.
    EXPECT_TRUE(object->HasLod(0));
    EXPECT_FALSE(object->HasLod(1));
    EXPECT_TRUE(object->HasLod(2));
    EXPECT_FALSE(object->HasLod(4));
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.level);
        std::copy(std::begin(entry.limits), std::end(entry.limits), GetRenderer()->lodDistances);
        EXPECT_EQ(object->GetCurrentLod(), entry.level);
        // Taken before rendering, because the records of earlier cases are still in the pool and
        // the new one lands at this index.
        const std::uint32_t first = GetRenderItemCount();
        RenderCounting(*object);
        ASSERT_EQ(drawnParts_, 1u);
        EXPECT_EQ(GetRenderItems()[first].partId, entry.part);
    }
}

TEST_F(ModelObjectTest, ChildAttachedToItsParentsFrameFollowsIt)
{
    auto* parent = Place<ModelObject>("Models/Cube.mod", {5.0f, 0.0f, 0.0f, 1.0f});
    auto* child = Place<ModelInstance>("Models/Cube.mod", {0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_TRUE(child->SetAttachment(parent, SceneObject::kOwnFrame, SceneObject::kOwnFrame));

    // Writing the local matrix does not move the object by itself; the UpdateTransform calls carry
    // it into the world matrices, parent first and then child. Nothing is turned, so the
    // translations add: (0, 1, 0) plus (7, 0, 2) gives (7, 1, 2).
    parent->localMatrix.rows[3] = {7.0f, 0.0f, 2.0f, 1.0f};
    parent->UpdateTransform();
    child->UpdateTransform();
    EXPECT_FLOAT_EQ(child->worldMatrix.rows[3].x, 7.0f);
    EXPECT_FLOAT_EQ(child->worldMatrix.rows[3].y, 1.0f);
    EXPECT_FLOAT_EQ(child->worldMatrix.rows[3].z, 2.0f);
}

TEST_F(ModelObjectTest, PendingAttachmentIsNotDrawnUntilItResolves)
{
    // Built without an Update, so the parent stays unready until the test chooses to load it.
    auto* parent = new ModelObject("Ships/Fighter.mod", false, false);
    parent->localMatrix.rows[3] = {0.0f, 0.0f, 10.0f, 1.0f};
    auto* child = Place<ModelObject>("Models/Cube.mod", {0.0f, 0.0f, 0.0f, 1.0f});
    // The parent has not been updated yet: its bones are still loading.
    ASSERT_EQ(child->AttachToBone(parent, "Hand", nullptr), 0);
    // A result of 0 from AttachToBone means the request is waiting: the parent is recorded as
    // pending target and not yet as parent.
    ASSERT_EQ(child->GetPendingTarget(), parent);
    child->Update();
    child->UpdateTransform();
    RenderCounting(*child);
    EXPECT_EQ(renders_, 0);
    EXPECT_EQ(drawnParts_, 0u);

    // The parent has to be updated before the child, whose own Update then finds it loaded and
    // settles the attachment. This model has no skeleton, so "Hand" stays missing, yet the child
    // still ends up with this parent.
    parent->Update();
    parent->UpdateTransform();
    child->Update();
    child->UpdateTransform();
    EXPECT_EQ(child->GetParent(), parent);
    RenderCounting(*child);
    EXPECT_EQ(renders_, 1);
    EXPECT_GT(drawnParts_, 0u);
}

TEST_F(ModelObjectTest, RenderItemsReadTheirModelOwnersPlanarShadow)
{
    auto* object = Place<ModelObject>("Models/Cube.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    RenderItem item;
    // The item holds no shadow values of its own here. It reads them through its owner on each
    // call, so later changes to the object show without touching the item.
    item.owner = object;
    const Sky& sky = *GetRenderer()->GetSky();
    const LightSetTable lights(1);
    EXPECT_EQ(item.GetShadowPlane().y, 0.0f);
    EXPECT_EQ(item.GetShadowLightDirection(sky, lights).y, 0.0f);

    object->SetShadowPlane({0.0f, 1.0f, 0.0f, -2.0f});
    object->SetShadowDirection({0.0f, -1.0f, 0.0f, 0.0f});
    EXPECT_EQ(item.GetShadowPlane().w, -2.0f);
    EXPECT_EQ(item.GetShadowLightDirection(sky, lights).y, -1.0f);

    object->SetShadowDirectionComputed(true);
    // The alternative wins over the computed direction. The owner's direction is still (0, -1, 0),
    // which would scale a computed x to 0, so an x of 1 can come only from the alternative.
    object->SetAlternativeShadowDirection(true, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(item.GetShadowLightDirection(sky, lights).x, 1.0f);

    // Worked out from the sun, reversed and scaled by the owner's direction.
    object->SetAlternativeShadowDirection(false, {});
    // Scaling by ones leaves just the reversal to be seen: a sun direction of z = 1 becomes z =
    // -1.
    object->SetShadowDirection({1.0f, 1.0f, 1.0f, 0.0f});
    SkyParameters sun = GetRenderer()->GetSky()->GetParameters();
    sun.sunColor = {1.0f, 1.0f, 1.0f, 1.0f};
    sun.sunDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    GetRenderer()->GetSky()->SetParameters(sun);
    const Vector4 computed = item.GetShadowLightDirection(sky, lights);
    EXPECT_FLOAT_EQ(computed.z, -1.0f);
    EXPECT_FLOAT_EQ(computed.x, 0.0f);
}

// Under a black sun only the item's lights count: each adds the direction
// from itself to the item's centre by its strength (1 - key), and the sum
// is reversed and scaled by the owner's direction like the sun's.
TEST_F(ModelObjectTest, TheLightsOfAnItemsSetTurnItsComputedShadow)
{
    auto* object = Place<ModelObject>("Models/Cube.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    object->SetShadowDirectionComputed(true);
    object->SetShadowDirection({1.0f, 1.0f, 1.0f, 0.0f});
    SkyParameters dark = GetRenderer()->GetSky()->GetParameters();
    dark.sunColor = {0.0f, 0.0f, 0.0f, 0.0f};
    GetRenderer()->GetSky()->SetParameters(dark);
    auto* left = new Light(Light::kOmni);
    // The lights' positions are written straight into their world matrices. This one lies 10 to
    // the left of the item's centre, the other 20 above it.
    left->worldMatrix.rows[3] = {-10.0f, 0.0f, 10.0f, 1.0f};
    auto* above = new Light(Light::kOmni);
    above->worldMatrix.rows[3] = {0.0f, 20.0f, 10.0f, 1.0f};

    RenderItem item;
    item.owner = object;
    // The lights aim at the midpoint of these bounds, (0, 0, 10), not at the owner's position as
    // such.
    item.boundsMin = {-1.0f, -1.0f, 9.0f, 1.0f};
    item.boundsMax = {1.0f, 1.0f, 11.0f, 1.0f};
    LightSetTable lights(4);
    LightSet set;
    set.keys[0] = 0.5f;
    set.lights[0] = left;
    set.keys[1] = 0.5f;
    set.lights[1] = above;
    item.lightSet = lights.FindOrAdd(set);
    // Left pushes by (0.5, 0, 0) and above by (0, -0.5, 0). The sum reversed is (-0.5, 0.5, 0),
    // brought to unit length as -0.707 and 0.707. The distances 10 and 20 leave no trace, so only
    // directions count.
    const Vector4 both = item.GetShadowLightDirection(*GetRenderer()->GetSky(), lights);
    EXPECT_NEAR(both.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(both.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(both.z, 0.0f, 1e-5f);

    // A key above 1 turns a light's push round; an item of the empty set
    // has no lights to turn its shadow.
    set.keys[1] = 1.5f;
    // The second strength is now 1 - 1.5 = -0.5, so that push becomes (0, 0.5, 0) and the reversed
    // sum points to negative x and y.
    item.lightSet = lights.FindOrAdd(set);
    const Vector4 pulled = item.GetShadowLightDirection(*GetRenderer()->GetSky(), lights);
    EXPECT_NEAR(pulled.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(pulled.y, -std::sqrt(0.5f), 1e-5f);
    item.lightSet = lights.FindOrAdd(LightSet{});
    // The pushes sum to zero, which must come back as plain zero and not as the result of dividing
    // by a zero length.
    const Vector4 none = item.GetShadowLightDirection(*GetRenderer()->GetSky(), lights);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    // The set holds plain pointers to the lights, so they are deleted after the last call that
    // reads them.
    delete left;
    delete above;
}

// Collected geometry holds the finest unskinned parts as the object places
// them, each with its material and the object's geometry option.
TEST_F(ModelObjectTest, CollectedGeometryIsTheFinestUnskinnedPartsAsPlaced)
{
    WriteModel("Models/Pair.mod", ModelSamples::MakeTwoPartModel());
    WriteModel("Models/Skinned.mod", ModelSamples::MakeSkinnedModel());
    auto* pair = Place<ModelObject>("Models/Pair.mod", {0.0f, 0.0f, 10.0f, 1.0f});
    std::vector<GeometryPiece> pieces;
    pair->CollectGeometry(pieces);
    const auto& parts = pair->resource->GetParts();
    // Pieces come in the order of the resource's parts, which the loop relies on when it pairs
    // them by index.
    ASSERT_EQ(pieces.size(), parts.size());
    ASSERT_EQ(parts.size(), 2u);
    // The unit cubes "Right" (3 along x) and "Up" (2 along y), ten ahead.
    const Vector4 lows[2] = {{2.0f, -1.0f, 9.0f, 0.0f}, {-1.0f, 1.0f, 9.0f, 0.0f}};
    // Corners lie exactly 1 from each placed centre, (3, 0, 10) and (0, 2, 10), without the margin
    // that drawn bounds carry.
    const Vector4 highs[2] = {{4.0f, 1.0f, 11.0f, 0.0f}, {1.0f, 3.0f, 11.0f, 0.0f}};
    for (std::size_t index = 0; index < parts.size(); ++index)
    {
        SCOPED_TRACE(index);
        const MeshPart& part = *parts[index];
        const GeometryPiece& piece = pieces[index];
        // A piece holds one vertex per index, so vertices shared between triangles are repeated.
        EXPECT_EQ(piece.GetVertices().size(), static_cast<std::size_t>(part.GetMeshBuffer()->GetIndexCount()));
        // The value is the flag's own bit, not 1, and becomes 0 when the flag is cleared.
        EXPECT_EQ(piece.GetValue(), static_cast<std::int32_t>(ModelSceneObject::kFlagGeometryOption));
        EXPECT_STREQ(piece.GetMaterial().GetEffectName().CStr(),
                     part.GetMaterial()->GetDesc().GetEffectName().CStr());
        EXPECT_NEAR(piece.GetFirst().x, lows[index].x, 1e-4f);
        EXPECT_NEAR(piece.GetFirst().y, lows[index].y, 1e-4f);
        EXPECT_NEAR(piece.GetFirst().z, lows[index].z, 1e-4f);
        EXPECT_NEAR(piece.GetSecond().x, highs[index].x, 1e-4f);
        EXPECT_NEAR(piece.GetSecond().y, highs[index].y, 1e-4f);
        EXPECT_NEAR(piece.GetSecond().z, highs[index].z, 1e-4f);
    }

    pair->flags &= ~ModelSceneObject::kFlagGeometryOption;
    pieces.clear();
    pair->CollectGeometry(pieces);
    ASSERT_FALSE(pieces.empty());
    EXPECT_EQ(pieces[0].GetValue(), 0);

    // The skinned triangle is left out, the cube beside it collected.
    pieces.clear();
    Place<ModelObject>("Models/Skinned.mod", {0.0f, 0.0f, 10.0f, 1.0f})->CollectGeometry(pieces);
    EXPECT_EQ(pieces.size(), 1u);

    // Nothing before the object is ready or while its attachment waits.
    pieces.clear();
    auto* unready = new ModelObject("Models/Pair.mod", false, false);
    unready->CollectGeometry(pieces);
    EXPECT_TRUE(pieces.empty());
    // This parent is never updated, so the attachment stays pending. The pair gave pieces before,
    // which leaves the wait as the reason it now gives none.
    auto* parent = new ModelObject("Models/Pair.mod", false, false);
    ASSERT_EQ(pair->AttachToBone(parent, "Hand", nullptr), 0);
    pair->CollectGeometry(pieces);
    EXPECT_TRUE(pieces.empty());
}

// The renderer reloads an animation by name once the frame has ended; the
// held animation takes the file's new frames.
TEST_F(ModelObjectTest, TheRendererReloadsAnAnimationByNameOutsideAFrame)
{
    AnimationSamples::Document arm = AnimationSamples::MakeArm(AnimationSamples::Precision::Full);
    folder_.Write("Arm.ani", AnimationSamples::SaveDocument(arm, AnimationSamples::Form::Binary));
    const RefHolder<Animation> animation = GetAnimationManager()->GetAnimation("Arm.ani", false);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->GetLastFrame(), arm.lastFrame);
    // A different length makes the old and new file contents distinguishable through GetLastFrame.
    arm.lastFrame += 20;
    folder_.Write("Arm.ani", AnimationSamples::SaveDocument(arm, AnimationSamples::Form::Binary));

    // The fixture's frame is begun.
    GetRenderer()->ReloadAnimation("Arm.ani");
    // Inside an open frame the call changes nothing: the held animation still ends 20 frames
    // earlier than the file.
    EXPECT_EQ(animation->GetLastFrame(), arm.lastFrame - 20);
    // Ends the frame, after which the same request takes effect. The handle fetched at the start
    // is read again, so the reload must refill that animation in place.
    GetRenderer()->Update();
    GetRenderer()->ReloadAnimation("Arm.ani");
    EXPECT_EQ(animation->GetLastFrame(), arm.lastFrame);
}
