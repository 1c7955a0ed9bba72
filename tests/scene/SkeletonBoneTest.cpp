/*
 * Checks how a skeleton built from an animation turns samples into bone matrices, by two routes
 * that must agree. ApplyToSkeleton writes local matrices, which UpdateWorld then combines from the
 * root down. BlendIntoSkeleton adds weighted samples to sums kept in the bones, and
 * UpdateWorldFromBlend or its variant with overrides turns those into world matrices. The sums
 * carry over between calls, so they have to be reset before a new blend. Further tests cover
 * lookup by name hash, bone masks, scale overrides and the debug lines.
 */
#include "scene/SkeletonBone.h"
#include "scene/SkeletonInstance.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "render/DebugDraw.h"
#include "scene/AnimationNode.h"
#include "support/AnimationDocuments.h"

#include "support/MatrixNear.h"

#include <gtest/gtest.h>

#include <array>

using AnimationSamples::Precision;

namespace
{
constexpr float kBoneQuarterTurn = 1.5707963f;

Vector4 BoneQuaternion(const std::array<float, 4>& q)
{
    return {q[0], q[1], q[2], q[3]};
}

// The name must belong to the skeleton: FindBoneById gives null for an unknown one, and the result
// is dereferenced. A failed expectation names the bone that was asked for.
SkeletonBone& BoneNamed(SkeletonInstance& skeleton, const char* name)
{
    SkeletonBone* bone = skeleton.FindBoneById(HashIdString(name));
    EXPECT_NE(bone, nullptr) << name;
    return *bone;
}

// The arm's skeleton with a blend of one layer at weight 1 at a time.
struct BlendedArm
{
    explicit BlendedArm(float time) : animation(ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full))),
                                      skeleton(*animation)
    {
        // Blending adds to the sums, so they are cleared before the single layer goes in.
        skeleton.ResetAccumulators();
        animation->BlendIntoSkeleton(time, 1.0f, 0, skeleton);
    }

    // Must stay declared before skeleton: members are initialized in order of declaration, and
    // skeleton is built from *animation.
    RefHolder<Animation> animation;
    SkeletonInstance skeleton;
};
} // namespace

TEST(SkeletonBones, BonesFollowTheNodeTreeAndAreFoundByName)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    SkeletonInstance skeleton(*animation);
    ASSERT_EQ(skeleton.GetBoneCount(), 4u);
    SkeletonBone& root = skeleton.GetRoot();
    EXPECT_EQ(root.GetNameId(), HashIdString("Hips"));
    EXPECT_EQ(root.GetGameNameId(), HashIdString("FIGHTER:Pelvis"));
    EXPECT_EQ(root.GetFlags(), AnimationNode::kLocator | AnimationNode::kHips | AnimationNode::kGameNameGiven);
    ASSERT_EQ(root.GetChildren().size(), 2u);
    SkeletonBone& upper = BoneNamed(skeleton, "UpperArm");
    EXPECT_EQ(root.GetChildren()[0], &upper);
    EXPECT_EQ(BoneNamed(skeleton, "LowerArm").GetParent(), &upper);
    EXPECT_EQ(skeleton.FindBoneById(HashIdString("Elbow")), nullptr);
    // The order is by name hash, not by name or place in the tree. The strict comparison also
    // rules out two bones with the same id.
    const std::vector<SkeletonBone*>& sorted = skeleton.GetSortedBones();
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LT(sorted[i - 1]->GetNameId(), sorted[i]->GetNameId());

    // The root's pivot becomes the bone of the pivot node.
    AnimationSamples::Document pivoted = AnimationSamples::MakeArm(Precision::Full);
    // The pivot is given as a node's id and must come out as a bone of the same skeleton. The
    // upper arm names none, so its pivot stays null.
    pivoted.root.pivotId = HashIdString("LowerArm");
    const RefHolder<Animation> withPivot = ReadAnimationDocument(pivoted);
    SkeletonInstance pivotSkeleton(*withPivot);
    EXPECT_EQ(pivotSkeleton.GetRoot().GetPivot(), &BoneNamed(pivotSkeleton, "LowerArm"));
    EXPECT_EQ(BoneNamed(pivotSkeleton, "UpperArm").GetPivot(), nullptr);
}

TEST(SkeletonBones, AnAppliedAnimationPlacesEveryBoneInTheWorld)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    SkeletonInstance skeleton(*animation);
    // Half way: the hips at (2, 0, 1), the upper arm turned an eighth.
    animation->ApplyToSkeleton(5.0f, 0, skeleton);
    // Applying the animation sets the local matrices. World positions are valid only after this
    // pass from the root.
    skeleton.GetRoot().UpdateWorld(IdentityMatrix());
    EXPECT_NEAR(skeleton.GetRoot().GetWorld().rows[3].x, 2.0f, 1e-5f);
    // The lower arm hangs one unit along the upper arm turned an eighth.
    const Vector4 elbow = BoneNamed(skeleton, "LowerArm").GetWorld().rows[3];
    // The upper arm starts one unit above the hips, at (2, 1, 1). A unit along its x axis turned
    // by 45 degrees adds 0.7071 to both x and y, giving about (2.7071, 1.7071, 1).
    EXPECT_NEAR(elbow.x, 2.0f + 0.70710678f, 1e-5f);
    EXPECT_NEAR(elbow.y, 1.0f + 0.70710678f, 1e-5f);
    EXPECT_NEAR(elbow.z, 1.0f, 1e-5f);

    // Root-motion flags reach the hips only: the tweakable keeps its x.
    animation->ApplyToSkeleton(5.0f, 0x7, skeleton);
    // The same sample put the hips at x = 2 without flags; with them the x is dropped to exactly
    // 0.
    EXPECT_EQ(skeleton.GetRoot().GetLocal().rows[3].x, 0.0f);
    EXPECT_NEAR(BoneNamed(skeleton, "AnimatedTweakable_0x0000002A_0x00000001").GetLocal().rows[3].x, 0.5f, 1e-6f);
}

TEST(SkeletonBones, OneLayerAtWeightOneReproducesTheSample)
{
    BlendedArm blended(5.0f);
    blended.skeleton.GetRoot().UpdateWorldFromBlendWithOverrides({1, 1, 1, 1}, IdentityMatrix(), {});
    // A second skeleton of the same animation, so its bones have the same ids and can be paired by
    // lookup.
    SkeletonInstance applied(*blended.animation);
    blended.animation->ApplyToSkeleton(5.0f, 0, applied);
    applied.GetRoot().UpdateWorld(IdentityMatrix());
    for (SkeletonBone* bone : applied.GetSortedBones())
        ExpectMatrixNear(blended.skeleton.FindBoneById(bone->GetNameId())->GetWorld(), bone->GetWorld());

    // The blended update without overrides gives the same root.
    BlendedArm plain(5.0f);
    // Needs an arm of its own, whose sums have not yet been through an update.
    plain.skeleton.GetRoot().UpdateWorldFromBlend(IdentityMatrix());
    ExpectMatrixNear(plain.skeleton.GetRoot().GetWorld(), applied.GetRoot().GetWorld());
}

// q and -q stand for the same rotation, but adding them as they are at equal weights gives 0.5q -
// 0.5q = 0, which is no rotation at all. The signs have to be brought into line before the sum. In
// the last case the identity is negated for the same reason: equal shares of a quarter turn and no
// turn must give an eighth.
TEST(SkeletonBones, OppositeQuaternionsOfOneRotationBlendToThatRotation)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    SkeletonInstance skeleton(*animation);
    SkeletonBone& bone = skeleton.GetRoot();
    const Vector4 q = BoneQuaternion(AnimationSamples::AxisQuaternion(0, 0, 1, kBoneQuarterTurn));
    const Vector4 negated = {-q.x, -q.y, -q.z, -q.w};
    const Vector4 half = BoneQuaternion(AnimationSamples::AxisQuaternion(0, 0, 1, kBoneQuarterTurn / 2));
    const struct
    {
        const char* name;
        Vector4 first;
        float firstWeight;
        Vector4 second;
        float secondWeight;
        Vector4 expected;
    } cases[] = {
        {"q and -q", q, 0.5f, negated, 0.5f, q},
        {"-q and q", negated, 0.5f, q, 0.5f, q},
        {"weights short of 1", q, 0.3f, negated, 0.3f, q},
        {"q and the identity", q, 0.5f, {0, 0, 0, -1}, 0.5f, half},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // One bone serves all the cases, so the sums of the case before must go first.
        bone.ClearSums();
        bone.Accumulate({{1, 1, 1, 1}, entry.first, {}, {2, 0, 0, 1}}, entry.firstWeight);
        bone.Accumulate({{1, 1, 1, 1}, entry.second, {}, {2, 0, 0, 1}}, entry.secondWeight);
        // Only the rotation is normalized. With weights 0.3 and 0.3 the scale stays at 0.6 and the
        // x offset of 2 becomes 1.2, while the rotation is still the full q.
        const float total = entry.firstWeight + entry.secondWeight;
        bone.BuildLocalFromSums();
        const Matrix4 expected = ComposeTransformMatrix({total, total, total, 1}, entry.expected, {2 * total, 0, 0, 1});
        ExpectMatrixNear(bone.GetLocal(), expected);
    }

    // Nothing summed: no rotation at all.
    bone.ClearSums();
    // A zero quaternion has no length to normalize by, so the result must fall back to the
    // identity rotation, with scale and translation left at zero.
    bone.BuildLocalFromSums();
    ExpectMatrixNear(bone.GetLocal(), ComposeTransformMatrix({}, {0, 0, 0, 1}, {0, 0, 0, 0}));
}

TEST(SkeletonBones, MaskedBlendsWeighOnlyTheListedBones)
{
    BlendedArm none(5.0f);
    // The constructor has already blended the whole arm at weight 1, which would hide what the
    // mask does.
    none.skeleton.ResetAccumulators();
    // An empty mask means no bones, not all of them.
    none.animation->BlendIntoSkeletonMasked(5.0f, {}, 1.0f, 0, none.skeleton);
    for (const SkeletonBone* bone : none.skeleton.GetSortedBones())
        ExpectMatrixNear(bone->GetLocal(), Matrix4{});

    // Nothing was added by the empty mask, so no reset is needed in between. The hips' x of 2 at
    // 0.5 times the layer's 1.0 gives 1. A weight as small as 1e-4 counts as none, and a bone
    // missing from the list gets nothing.
    none.animation->BlendIntoSkeletonMasked(5.0f, {{HashIdString("Hips"), 0.5f}, {HashIdString("LowerArm"), 1e-4f}},
                                            1.0f, 0, none.skeleton);
    EXPECT_NEAR(none.skeleton.GetRoot().GetLocal().rows[3].x, 1.0f, 1e-6f);
    ExpectMatrixNear(BoneNamed(none.skeleton, "LowerArm").GetLocal(), Matrix4{});
    ExpectMatrixNear(BoneNamed(none.skeleton, "UpperArm").GetLocal(), Matrix4{});
}

TEST(SkeletonBones, AnOverriddenScaleShapesOnlyItsBone)
{
    BlendedArm reference(5.0f);
    reference.skeleton.GetRoot().UpdateWorldFromBlendWithOverrides({1, 1, 1, 1}, IdentityMatrix(), {});

    BoneOverrideMap overrides;
    overrides[HashIdString("UpperArm")].Set({0, 0, 0, 1}, {}, {2, 2, 2, 1}, HashIdString("UpperArm"));
    BlendedArm scaled(5.0f);
    scaled.skeleton.GetRoot().UpdateWorldFromBlendWithOverrides({1, 1, 1, 1}, IdentityMatrix(), overrides);
    // The scale stretches the three axis rows but not the origin in row 3, so the bone grows in
    // place.
    Matrix4 doubled = BoneNamed(reference.skeleton, "UpperArm").GetWorld();
    for (int row = 0; row < 3; ++row)
        doubled.rows[row] = {doubled.rows[row].x * 2, doubled.rows[row].y * 2, doubled.rows[row].z * 2, 0};
    ExpectMatrixNear(BoneNamed(scaled.skeleton, "UpperArm").GetWorld(), doubled);
    // The lower arm has no override, so it neither grows nor moves with its parent's scale.
    ExpectMatrixNear(BoneNamed(scaled.skeleton, "LowerArm").GetWorld(),
                       BoneNamed(reference.skeleton, "LowerArm").GetWorld());
    ExpectMatrixNear(scaled.skeleton.GetRoot().GetWorld(), reference.skeleton.GetRoot().GetWorld());

    // A child with an override of its own moves twice as far from it.
    overrides[HashIdString("LowerArm")].Set({0, 0, 0, 1}, {}, {1, 1, 1, 1}, HashIdString("LowerArm"));
    BlendedArm both(5.0f);
    both.skeleton.GetRoot().UpdateWorldFromBlendWithOverrides({1, 1, 1, 1}, IdentityMatrix(), overrides);
    const Matrix4 upperPlaced = BoneNamed(reference.skeleton, "UpperArm").GetWorld();
    // The lower arm lies one unit along the upper arm's x axis. Scaled by the parent's 2 that
    // becomes (2, 0, 0), placed here with the unscaled matrix of the upper arm.
    const Vector4 lowerOrigin = TransformRowVector({2, 0, 0, 1}, upperPlaced);
    const Vector4 actual = BoneNamed(both.skeleton, "LowerArm").GetWorld().rows[3];
    EXPECT_NEAR(actual.x, lowerOrigin.x, 1e-5f);
    EXPECT_NEAR(actual.y, lowerOrigin.y, 1e-5f);

    // The same rules hold for local matrices.
    SkeletonInstance matrices(*reference.animation);
    reference.animation->ApplyToSkeleton(5.0f, 0, matrices);
    matrices.GetRoot().UpdateWorldWithOverrides({1, 1, 1, 1}, IdentityMatrix(), overrides);
    ExpectMatrixNear(BoneNamed(matrices, "LowerArm").GetWorld(), BoneNamed(both.skeleton, "LowerArm").GetWorld());
}

TEST(SkeletonBones, DebugDrawingSkipsListedBonesButNotTheirChildren)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    SkeletonInstance skeleton(*animation);
    animation->ApplyToSkeleton(5.0f, 0, skeleton);
    skeleton.GetRoot().UpdateWorld(IdentityMatrix());
    Matrix4 placed = IdentityMatrix();
    placed.rows[3] = {0, 0, 10, 1};

    DebugDraw* drawer = new DebugDraw(false);
    // The first list highlights the lower arm, the second leaves out the hips. Three of the four
    // bones remain, because skipping the hips does not cut off the branches below them.
    skeleton.DebugDraw(*drawer, placed, {HashIdString("LowerArm")}, {HashIdString("Hips")});
    const std::vector<DebugVertex> lines = drawer->GetVertices(DebugDraw::kLines3D, 0);
    // Three bones of four lines and three 32-segment circles each.
    const std::size_t perBone = 2 * (4 + 3 * DebugDraw::kCircleSegments);
    ASSERT_EQ(lines.size(), 3 * perBone);
    // Children first: the lower arm's line is highlighted and starts at the
    // upper arm's origin; the hips' children start at the hips' origin.
    EXPECT_EQ(lines[0].colour, SkeletonBone::kHighlightColour);
    const Vector4 upperOrigin = TransformRowVector({0, 0, 0, 1}, BoneNamed(skeleton, "UpperArm").GetWorld());
    EXPECT_NEAR(lines[0].x, upperOrigin.x, 1e-5f);
    // The bones lie at their own world positions and the placing matrix is applied on top, hence
    // the extra 10 in z.
    EXPECT_NEAR(lines[0].z, upperOrigin.z + 10, 1e-5f);
    // The second block of 200 vertices belongs to the upper arm, drawn right after its child.
    const DebugVertex& upperLine = lines[perBone];
    EXPECT_EQ(upperLine.colour, SkeletonBone::kBoneColour);
    EXPECT_NEAR(upperLine.x, skeleton.GetRoot().GetWorld().rows[3].x, 1e-5f);
    EXPECT_NEAR(upperLine.z, skeleton.GetRoot().GetWorld().rows[3].z + 10.0f, 1e-5f);
    EXPECT_EQ(lines[2].colour, SkeletonBone::kAxisZColour);
    // Gives up the reference held since new; the vertices are read before this.
    drawer->Release();
}
