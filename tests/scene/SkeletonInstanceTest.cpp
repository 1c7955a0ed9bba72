/*
 * Builds small animation documents in memory, reads them, makes a skeleton from each and checks
 * its bones. The lookup tests link a list of nodes into a parent-child chain, so that tree order
 * and sorted order can differ, then compare indices, bones and the root. The two pivot tests pose
 * the sample arm with ApplyToSkeleton, then call Update, and read world matrices after that; the
 * steps must keep this order. The expected matrices for the invertible pivot come from a second
 * skeleton posed the same way without one.
 */
#include "scene/SkeletonInstance.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "scene/AnimationNode.h"
#include "support/AnimationDocuments.h"

#include "support/MatrixNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using AnimationSamples::Precision;

namespace
{
AnimationSamples::Node SkeletonLeaf(const char* name, std::uint64_t gameNameId = 0)
{
    AnimationSamples::Node node;
    node.name = name;
    node.gameNameId = gameNameId;
    return node;
}

// A skeleton of a chain of nodes, each the child of the one before.
std::unique_ptr<SkeletonInstance> SkeletonOfChain(const std::vector<AnimationSamples::Node>& chain)
{
    // Works from the tail up: the last node starts as the root, and each earlier node takes the
    // tree so far as its child. Neck, Tail, Chest becomes Chest, then Tail holding Chest, then
    // Neck holding both. The chain must hold at least one node, since back() on an empty vector is
    // undefined.
    AnimationSamples::Document document;
    document.root = chain.back();
    for (auto node = chain.rbegin() + 1; node != chain.rend(); ++node)
    {
        AnimationSamples::Node parent = *node;
        parent.children.push_back(document.root);
        document.root = parent;
    }
    return ReadAnimationDocument(document)->CreateSkeletonInstance();
}

// Bones are matched through their name ids, so this hashes each candidate and keeps those that
// equal a bone's id, in bone order. A bone that matches no candidate adds nothing, which leaves
// the list short and makes the comparison with the expected names fail.
std::vector<std::string> SortedBoneNames(const SkeletonInstance& skeleton,
                                         const std::vector<std::string>& candidates)
{
    std::vector<std::string> names;
    for (const SkeletonBone* bone : skeleton.GetSortedBones())
        for (const std::string& name : candidates)
            if (HashIdString(name.c_str()) == bone->GetNameId())
                names.push_back(name);
    return names;
}
} // namespace

TEST(SkeletonInstance, ListsBonesByUnsignedNameIdAndFindsThemBySearch)
{
    // The names' identifiers: Neck 0xE06F..., Tail 0x208F..., Chest
    // 0x8AA6...; Bone10498 0x558D8C58_2A1D0970 and Bone32844
    // 0x226598C7_2A1D0970 share their low half.
    ASSERT_GT(HashIdString("Neck"), HashIdString("Chest"));
    // Chest and Neck have their top bit set and Tail does not. A signed comparison would take the
    // first two as negative and put Tail last, so this trio tells unsigned order from signed.
    ASSERT_GT(HashIdString("Chest"), HashIdString("Tail"));
    ASSERT_EQ(HashIdString("Bone10498") & 0xFFFFFFFFu, HashIdString("Bone32844") & 0xFFFFFFFFu);
    // With equal low halves the high half alone decides: 0x226598C7 is below 0x558D8C58, so
    // Bone32844 must come first. An order that cut the ids to 32 bits would see a tie here.
    ASSERT_GT(HashIdString("Bone10498"), HashIdString("Bone32844"));
    struct Case
    {
        std::vector<std::string> preOrder;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"Neck", "Tail", "Chest"}, {"Tail", "Chest", "Neck"}},
        {{"Bone10498", "Bone32844"}, {"Bone32844", "Bone10498"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.preOrder.front());
        std::vector<AnimationSamples::Node> chain;
        for (const std::string& name : c.preOrder)
            chain.push_back(SkeletonLeaf(name.c_str()));
        const std::unique_ptr<SkeletonInstance> skeleton = SkeletonOfChain(chain);
        EXPECT_EQ(SortedBoneNames(*skeleton, c.preOrder), c.sorted);
        for (std::size_t index = 0; index < c.sorted.size(); ++index)
        {
            const char* name = c.sorted[index].c_str();
            EXPECT_EQ(skeleton->FindBoneIndexById(HashIdString(name)), static_cast<std::int32_t>(index)) << name;
            EXPECT_EQ(skeleton->FindBoneIndex(name), static_cast<std::int32_t>(index)) << name;
            EXPECT_EQ(skeleton->FindBone(name), skeleton->GetBone(static_cast<std::int32_t>(index))) << name;
        }
        // The root is the first node of the chain, yet it sorts last in both cases (index 2 for
        // Neck, 1 for Bone10498). Code must therefore not take bone 0 for the root.
        EXPECT_EQ(&skeleton->GetRoot(), skeleton->FindBone(c.preOrder.front().c_str()));
        EXPECT_EQ(skeleton->FindBoneIndex("Elbow"), -1);
        EXPECT_EQ(skeleton->FindBone(nullptr), nullptr);
        // The bone count is the first index out of range. It and -1 give null, so the -1 of a
        // failed index search can be handed straight to GetBone.
        EXPECT_EQ(skeleton->GetBone(static_cast<std::int32_t>(c.sorted.size())), nullptr);
        EXPECT_EQ(skeleton->GetBone(-1), nullptr);
    }
}

TEST(SkeletonInstance, AnAnimationWithoutNodesGivesOneBone)
{
    // Empty input still reads as an animation, and its skeleton has a root that can be found by id
    // and as "$none$".
    const std::unique_ptr<SkeletonInstance> skeleton =
        ReadAnimationBytes({}, AnimationSamples::Form::Binary)->CreateSkeletonInstance();
    ASSERT_EQ(skeleton->GetBoneCount(), 1u);
    EXPECT_EQ(skeleton->FindBoneIndexById(skeleton->GetRoot().GetNameId()), 0);
    EXPECT_EQ(skeleton->FindBoneIndex("$none$"), 0);
    // The smallest and largest possible ids try both ends of the search; with a single bone, a
    // missing final equality test would return 0 for one of them.
    for (const std::uint64_t other : {std::uint64_t{0}, HashIdString("Hips"), ~std::uint64_t{0}})
        EXPECT_EQ(skeleton->FindBoneIndexById(other), -1) << other;
}

TEST(SkeletonInstance, GameNamesAreSearchedInSortedOrder)
{
    // Neck and Chest share a game name; Chest comes first in sorted order.
    const std::uint64_t shared = HashIdString("FIGHTER:Gun1");
    const std::unique_ptr<SkeletonInstance> skeleton = SkeletonOfChain(
        {SkeletonLeaf("Neck", shared), SkeletonLeaf("Tail"), SkeletonLeaf("Chest", shared)});
    // Sorted order is Tail 0, Chest 1, Neck 2. Chest and Neck both match, and the lower index
    // wins; a walk in tree order would meet Neck first and answer 2.
    EXPECT_EQ(skeleton->FindBoneIndexByGameId(shared), 1);
    EXPECT_EQ(skeleton->FindBoneIndexByGameName("FIGHTER:Gun1"), 1);
    EXPECT_EQ(skeleton->FindBoneIndexByGameName("FIGHTER:Gun2"), -1);
}

TEST(SkeletonInstance, EveryNodeOfTheTreeGetsABoneWhateverTheStatedCount)
{
    AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
    // The document states one node while its tree holds four. Bones must be counted from the tree,
    // or three of them would be missing.
    document.nodesCountOverride = 1;
    const std::unique_ptr<SkeletonInstance> skeleton = ReadAnimationDocument(document)->CreateSkeletonInstance();
    EXPECT_EQ(skeleton->GetBoneCount(), 4u);
    for (const char* name : {"Hips", "UpperArm", "LowerArm", "AnimatedTweakable_0x0000002A_0x00000001"})
        EXPECT_NE(skeleton->FindBone(name), nullptr) << name;
}

TEST(SkeletonInstance, ThePivotMovesOnlyTheRootIntoItsFrame)
{
    // Half way the hips stand at (2, 0, 1) and the lower arm's world is
    // the upper arm's turn with the elbow one unit along it.
    AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
    document.root.pivotId = HashIdString("UpperArm");
    const RefHolder<Animation> pivoted = ReadAnimationDocument(document);
    const std::unique_ptr<SkeletonInstance> skeleton = pivoted->CreateSkeletonInstance();
    ASSERT_NE(skeleton->GetFlags() & Animation::kRootPivotResolved, 0u);
    // The same time and arguments are used for the reference skeleton below, so any difference
    // between the two comes from the pivot.
    pivoted->ApplyToSkeleton(5.0f, 0, *skeleton);
    skeleton->Update(false);

    const RefHolder<Animation> plain = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    const std::unique_ptr<SkeletonInstance> reference = plain->CreateSkeletonInstance();
    EXPECT_EQ(reference->GetFlags() & Animation::kRootPivotResolved, 0u);
    plain->ApplyToSkeleton(5.0f, 0, *reference);
    reference->Update(false);
    for (const SkeletonBone* bone : reference->GetSortedBones())
        ExpectMatrixNear(bone->GetPivotInverse(), IdentityMatrix());

    const SkeletonBone& upper = *skeleton->FindBone("UpperArm");
    const Matrix4& upperWorld = reference->FindBone("UpperArm")->GetWorld();
    ExpectMatrixNear(upper.GetWorld(), upperWorld);
    Matrix4 upperInverse;
    Vector4 determinant;
    MatrixInverse(upperInverse, determinant, upperWorld);
    ExpectMatrixNear(upper.GetPivotInverse(), upperInverse);
    // Vectors are rows here, so the product applies the root's own world first and the inverse of
    // the pivot's world second: the root ends up expressed in the upper arm's frame.
    ExpectMatrixNear(skeleton->GetRoot().GetWorld(),
                           MultiplyMatrices(reference->GetRoot().GetWorld(), upperInverse));
    // The lower arm keeps its unpivoted world, as the upper arm did above. Children must be
    // composed from the root's world as it was before the pivot changed it, or the change would
    // spread down the chain.
    ExpectMatrixNear(skeleton->FindBone("LowerArm")->GetWorld(), reference->FindBone("LowerArm")->GetWorld());
}

TEST(SkeletonInstance, AFlatPivotLeavesTheRootWhereTheUpdatePutIt)
{
    AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
    document.root.pivotId = HashIdString("LowerArm");
    // Three zero rows make the determinant 0, so this matrix has no inverse; the last row still
    // places the elbow at (1, 0, 0).
    document.root.children[0].children[0].firstMatrix = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};
    const RefHolder<Animation> animation = ReadAnimationDocument(document);
    const std::unique_ptr<SkeletonInstance> skeleton = animation->CreateSkeletonInstance();
    animation->ApplyToSkeleton(5.0f, 0, *skeleton);
    skeleton->Update(false);
    const Matrix4& hips = skeleton->GetRoot().GetWorld();
    // Exact comparison is meant: the root keeps its position (2, 0, 1) and its unit x axis, with
    // no product by a failed inverse, which could bring in infinities or non-numbers.
    EXPECT_EQ(hips.rows[3].x, 2.0f);
    EXPECT_EQ(hips.rows[3].z, 1.0f);
    EXPECT_EQ(hips.rows[0].x, 1.0f);
}
