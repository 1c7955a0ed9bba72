/*
 * Builds animation documents in memory, intact or damaged, reads them back and checks the tree,
 * flags, keys and time range that result. The sample arm is the common start: tests change its
 * names, pivots or counts, save it as XML or binary and hand the bytes to a loader. Intact
 * documents must also write back to the bytes they came from. Damaged or empty ones must still
 * give a loaded animation with at least one node, cut down to the data that is really there.
 */
#include "scene/Animation.h"
#include "scene/AnimationNode.h"

#include "core/HashId.h"
#include "scene/KeyRecord.h"
#include "support/AnimationDocuments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using AnimationSamples::Form;
using AnimationSamples::Precision;

namespace
{
const char* AnimationFormName(Form form, Precision precision)
{
    if (form == Form::Xml)
        return precision == Precision::Half ? "xml half" : "xml full";
    return precision == Precision::Half ? "binary half" : "binary full";
}

// The keys stand at frames 0 and 100 whatever range is passed, so a test can choose the frame
// range apart from the keys.
AnimationSamples::Document KeyedDocument(std::uint32_t first, std::uint32_t last)
{
    AnimationSamples::Document document;
    document.firstFrame = first;
    document.lastFrame = last;
    document.root.name = "Root";
    document.root.tracks[AnimationSamples::kTranslation] = {{0, {0, 0, 0, 1}}, {100, {100, 0, 0, 1}}};
    return document;
}

// The arm as AnimationSamples::MakeArm builds it, read in one precision.
void ExpectArmRead(Animation& animation, Precision precision)
{
    // A failed ASSERT leaves this helper only; the caller still goes on to its own checks.
    ASSERT_TRUE(animation.IsLoaded());
    EXPECT_EQ(animation.GetLastFrame(), 10u);
    EXPECT_EQ(animation.GetNodesCount(), 4);
    EXPECT_EQ(animation.GetFlags(), Animation::kHasKeys);

    const AnimationNode* hips = animation.GetRoot();
    ASSERT_EQ(hips->GetName().CStr(), std::string("Hips"));
    EXPECT_EQ(hips->GetFlags(), AnimationNode::kLocator | AnimationNode::kHips | AnimationNode::kGameNameGiven);
    EXPECT_EQ(hips->GetGameName().CStr(), std::string(AnimationNode::kHashedGameName));
    // The text of the game name reads back as a fixed placeholder, while the id is the hash of the
    // real name, so the name can be told by its id only.
    EXPECT_EQ(hips->GetGameNameId(), HashIdString("FIGHTER:Pelvis"));
    ASSERT_EQ(hips->GetChildren().size(), 2u);
    const AnimationNode* upper = animation.FindNode("UpperArm");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetParent(), hips);
    EXPECT_EQ(upper->GetGameNameId(), upper->GetNameId());
    EXPECT_EQ(animation.FindNode("LowerArm")->GetParent(), upper);
    EXPECT_NE(animation.FindNode("AnimatedTweakable_0x0000002A_0x00000001"), nullptr);
    // A null name asks for the root, unlike an unknown name, which gives null.
    EXPECT_EQ(animation.FindNode(nullptr), hips);
    EXPECT_EQ(animation.FindNode("Elbow"), nullptr);

    // Half records stay half in memory: n + 1 records of 10 bytes.
    const Interpolator& turn = upper->GetInterpolator();
    EXPECT_EQ(turn.IsHalfFormat(), precision == Precision::Half);
    EXPECT_EQ(turn.GetKeyCount(Interpolator::kRotation), 2u);
    // Two keys and the copy after them make 3 records: 30 bytes in half precision, 60 in full.
    EXPECT_EQ(turn.GetKeyBlockSize(), 3 * (precision == Precision::Half ? 10u : 20u));
    EXPECT_EQ(turn.GetLastKeyFrame(), 10u);
    EXPECT_FLOAT_EQ(turn.GetBaseTranslation().y, 1.0f);
}
} // namespace

TEST(AnimationDocument, TheArmReadsItsTreeAndWritesTheSameBytesInEveryForm)
{
    for (const Form form : kAnimationForms)
    {
        for (const Precision precision : kAnimationPrecisions)
        {
            SCOPED_TRACE(AnimationFormName(form, precision));
            const std::vector<std::uint8_t> bytes =
                AnimationSamples::SaveDocument(AnimationSamples::MakeArm(precision), form);
            // The tree, and the document pulled as the loader reads files:
            // the pull reader takes the XML tree's masked blocks as the tree
            // does.
            const std::vector<RefHolder<Animation>> readings = {LoadAnimationTree(bytes, form),
                                                                ReadAnimationBytes(bytes, form)};
            for (const RefHolder<Animation>& animation : readings)
            {
                ExpectArmRead(*animation, precision);
                // Comparing whole files also catches what the checks on the tree do not look at,
                // such as a changed order of elements or a value lost on reading.
                EXPECT_EQ(AnimationSamples::SaveWith(form, [&](DataNode& header) { animation->Write(header); }),
                          bytes);
            }
        }
    }
}

TEST(AnimationDocument, NodesAreSortedByNameIdentifierAndFoundByIt)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(AnimationSamples::MakeArm(Precision::Full));
    const std::vector<AnimationNode*>& nodes = animation->GetNodes();
    ASSERT_EQ(nodes.size(), 4u);
    // Strictly less also rules out two nodes with the same identifier.
    for (std::size_t i = 1; i < nodes.size(); ++i)
        EXPECT_LT(nodes[i - 1]->GetNameId(), nodes[i]->GetNameId());
    for (const AnimationNode* node : nodes)
        EXPECT_EQ(animation->FindNodeByHash(node->GetNameId()), node);
}

TEST(AnimationDocument, OnlyTheExactNameHipsTakesRootMotion)
{
    // These names differ from the exact one by case or by one more character, so a compare that
    // ignores case or stops at the prefix fails here.
    for (const char* name : {"hips", "Hips2", "HIPS"})
    {
        AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
        document.root.name = name;
        EXPECT_EQ(ReadAnimationDocument(document)->GetRoot()->GetFlags() & AnimationNode::kHips, 0u) << name;
    }
}

TEST(AnimationDocument, TheRootPivotIsResolvedAndOtherPivotsAreKeptUnresolved)
{
    AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
    document.root.pivotId = HashIdString("LowerArm");
    // This pivot names a node that exists, so the null pivot expected below comes from its owner
    // not being the root, not from a failed search.
    document.root.children[1].pivotId = HashIdString("UpperArm");
    const RefHolder<Animation> animation = ReadAnimationDocument(document);
    EXPECT_EQ(animation->GetFlags(), Animation::kHasKeys | Animation::kRootPivotResolved);
    const AnimationNode* lower = animation->FindNode("LowerArm");
    EXPECT_EQ(animation->GetRoot()->GetPivot(), lower);
    EXPECT_NE(lower->GetFlags() & AnimationNode::kPivotTarget, 0u);
    const AnimationNode* tweakable = animation->FindNode("AnimatedTweakable_0x0000002A_0x00000001");
    EXPECT_EQ(tweakable->GetPivot(), nullptr);
    EXPECT_EQ(animation->FindNode("UpperArm")->GetFlags() & AnimationNode::kPivotTarget, 0u);

    // A root pivot that names no node is dropped.
    document.root.pivotId = HashIdString("Elbow");
    const RefHolder<Animation> unresolved = ReadAnimationDocument(document);
    // Dropping the pivot leaves neither the flag nor the id behind, so a reader of either sees a
    // root without a pivot.
    EXPECT_EQ(unresolved->GetFlags(), Animation::kHasKeys);
    EXPECT_EQ(unresolved->GetRoot()->GetPivotId(), 0u);
}

TEST(AnimationDocument, DamagedCountsAreReadWithinWhatTheDocumentHolds)
{
    struct Expected
    {
        const char* file;
        std::int32_t nodes;
        std::size_t rootChildren;
    };
    // The rows follow the order in which MakeDamagedFiles returns its files, and the name check in
    // the loop stops at the first mismatch. A wrong node count costs nothing here: all 4 nodes are
    // still read. A wrong child count can cost nodes: one too large leaves 3, a huge one only the
    // root.
    const Expected cases[] = {
        {"nodes_over_count.ani", 4, 2},   {"nodes_uncounted.ani", 4, 2},    {"nodes_negative_count.ani", 4, 2},
        {"children_over_count.ani", 3, 1}, {"children_under_count.ani", 4, 2}, {"children_huge_count.ani", 1, 0},
        {"keys_short.ani", 4, 2},         {"keys_huge_count.ani", 4, 2},     {"no_node.ani", 1, 0},
        {"no_interpolator.ani", 4, 2},
    };
    const std::vector<AnimationSamples::SampleFile> files = AnimationSamples::MakeDamagedFiles();
    ASSERT_EQ(files.size(), std::size(cases));
    for (std::size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(files[i].name);
        ASSERT_EQ(files[i].name, cases[i].file);
        const RefHolder<Animation> animation = ReadAnimationBytes(files[i].bytes, Form::Binary);
        ASSERT_TRUE(animation->IsLoaded());
        EXPECT_EQ(animation->GetNodesCount(), cases[i].nodes);
        // The reported count must be that of the nodes really read, not the one the file claims,
        // or a loop over it would run past the list.
        EXPECT_EQ(animation->GetNodes().size(), static_cast<std::size_t>(cases[i].nodes));
        EXPECT_EQ(animation->GetRoot()->GetChildren().size(), cases[i].rootChildren);
        // A child that could not be read must be missing from the list, not stand in it as null.
        for (const AnimationNode* node : animation->GetNodes())
            for (const AnimationNode* child : node->GetChildren())
                EXPECT_NE(child, nullptr);
    }
}

TEST(AnimationDocument, KeyDataShorterThanItsCountKeepsTheWholeRecordsPresent)
{
    AnimationSamples::Document document = AnimationSamples::MakeArm(Precision::Full);
    // The data holds 2 keys, so a claimed 7 must come back as 2.
    document.root.children[0].countOverride[AnimationSamples::kRotation] = 7;
    // The largest 32-bit count is the harder case: adding one for the copied last record would
    // wrap it to 0 in 32 bits.
    document.root.countOverride[AnimationSamples::kTranslation] = 0xFFFFFFFF;
    const RefHolder<Animation> animation = ReadAnimationDocument(document);
    const Interpolator& turn = animation->FindNode("UpperArm")->GetInterpolator();
    ASSERT_EQ(turn.GetKeyCount(Interpolator::kRotation), 2u);
    // The copy after the last key is that key.
    const auto* records = reinterpret_cast<const FullKeyRecord*>(turn.GetTrackRecords(Interpolator::kRotation));
    // Records 0 and 1 are the keys, so index 2 is the copy; it repeats the frame as well as the
    // values.
    EXPECT_EQ(records[2].frame, 10);
    EXPECT_EQ(records[2].values[2], records[1].values[2]);
    EXPECT_EQ(animation->GetRoot()->GetInterpolator().GetKeyCount(Interpolator::kTranslation), 2u);
}

TEST(AnimationDocument, DocumentsWithoutNodesOrKeysStillLoad)
{
    // No node: the single "$none$" node with the identity pose.
    AnimationSamples::Document empty = AnimationSamples::MakeArm(Precision::Full);
    empty.hasRoot = false;
    const RefHolder<Animation> none = ReadAnimationDocument(empty);
    EXPECT_EQ(none->GetRoot()->GetName().CStr(), std::string(AnimationNode::kNoneName));
    EXPECT_EQ(none->GetRoot()->GetGameNameId(), HashIdString(AnimationNode::kNoneName));
    EXPECT_EQ(none->FindNode(AnimationNode::kNoneName), none->GetRoot());
    EXPECT_FALSE(none->GetRoot()->GetInterpolator().HasKeys());

    // A node without an interpolator has no keys and the identity pose.
    AnimationSamples::Document bare = AnimationSamples::MakeArm(Precision::Full);
    bare.root.hasInterpolator = false;
    const RefHolder<Animation> animation = ReadAnimationDocument(bare);
    const Interpolator& hips = animation->GetRoot()->GetInterpolator();
    EXPECT_FALSE(hips.HasKeys());
    EXPECT_EQ(hips.GetBaseRotation().w, 1.0f);
    EXPECT_EQ(hips.GetBaseTranslation().x, 0.0f);

    // No reader at all.
    const auto unread = RefHolder<Animation>::Adopt(new Animation("missing.ani", 0));
    unread->LoadFrom(nullptr);
    // Even without a reader one node exists, as for a document without nodes.
    EXPECT_EQ(unread->GetNodes().size(), 1u);
}

TEST(AnimationDocument, TimeWrapsIntoTheFrameRange)
{
    const RefHolder<Animation> animation = ReadAnimationDocument(KeyedDocument(10, 19));
    // Frames 10 to 19 make a length of 19 - 10 + 1 = 10, and the result is the first frame plus
    // the remainder of the time: 25 leaves 5 and gives 15. The sign is dropped, so -3 gives 13 and
    // not the 17 of a backward wrap. The fraction is kept, so 9.5 gives 19.5, past the last whole
    // frame.
    const struct
    {
        float time;
        float frame;
    } cases[] = {{0.0f, 10.0f}, {9.5f, 19.5f}, {10.0f, 10.0f}, {-3.0f, 13.0f}, {25.0f, 15.0f}};
    for (const auto& entry : cases)
        EXPECT_FLOAT_EQ(animation->WrapTime(entry.time), entry.frame) << entry.time;

    // Without keys every time is frame 0; a range ending before it starts
    // is its first frame.
    AnimationSamples::Document still = KeyedDocument(10, 19);
    still.root.tracks[AnimationSamples::kTranslation].clear();
    EXPECT_EQ(ReadAnimationDocument(still)->WrapTime(7.0f), 0.0f);
    EXPECT_EQ(ReadAnimationDocument(KeyedDocument(19, 10))->WrapTime(7.0f), 19.0f);
    // Here last - first + 1 would be 0 in 32 bits, and a floating-point remainder by zero is not a
    // number; the result must stay finite.
    EXPECT_TRUE(std::isfinite(ReadAnimationDocument(KeyedDocument(0, 0xFFFFFFFF))->WrapTime(7.0f)));
}
