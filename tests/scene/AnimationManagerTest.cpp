/*
 * Exercises the animation cache on real files in a temporary folder: requests, releases, revivals,
 * purges, reloads and shutdown. Each test gets a new manager whose clock moves only when the test
 * moves it, so ages are exact. An animation is live while a holder has it, then waits as released
 * until a purge finds it old enough or a request revives it. Tests overwrite the file with a
 * document of another node count, so 4 nodes or 1 tells whether a request read the disk or the
 * cache.
 */
#include "scene/AnimationManager.h"

#include "core/HashId.h"
#include "core/VectorMath.h"
#include "scene/AnimationNode.h"
#include "scene/Interpolator.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "support/AnimationDocuments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using AnimationSamples::Precision;

namespace
{
// The clock is passed as a plain function, which cannot capture a fixture, so the time is a global
// that SetUp puts back to 5000.
std::uint32_t g_animationCacheNow = 0;

std::uint32_t AnimationCacheClock()
{
    return g_animationCacheNow;
}

// Animation files under a temporary resource root and a manager on a clock
// the test moves.
class AnimationCache : public testing::Test
{
protected:
    void SetUp() override
    {
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        g_animationCacheNow = 5000;
        manager_ = GetAnimationManager();
        // The clock is replaced before the first request, so releases and purges are measured on
        // the same time.
        manager_->SetClock(&AnimationCacheClock);
        WriteArm("Walk.fbx");
    }

    void TearDown() override { DestroyAnimationManager(); }

    void WriteArm(const char* name)
    {
        folder_.Write(name, AnimationSamples::SaveDocument(AnimationSamples::MakeArm(Precision::Full),
                                                           AnimationSamples::Form::Binary));
    }

    // A document of one node without keys, to tell a fresh read apart.
    void WriteEmpty(const char* name)
    {
        AnimationSamples::Document empty;
        empty.hasRoot = false;
        folder_.Write(name, AnimationSamples::SaveDocument(empty, AnimationSamples::Form::Binary));
    }

    TempFolder folder_;
    // Not owned by the fixture: DestroyAnimationManager ends it, and the pointer must then be
    // fetched again.
    AnimationManager* manager_ = nullptr;
};
} // namespace

// An animation file saved in the XML form loads like its chunk form, and
// its keys sample alike.
TEST_F(AnimationCache, AnXmlAnimationFileSamplesTheSameKeysAsItsChunkForm)
{
    folder_.Write("ArmXml.ani", AnimationSamples::SaveDocument(AnimationSamples::MakeArm(Precision::Full),
                                                                AnimationSamples::Form::Xml));
    const RefHolder<Animation> chunk = manager_->GetAnimation("Walk.fbx", false);
    const RefHolder<Animation> xml = manager_->GetAnimation("ArmXml.ani", false);
    ASSERT_TRUE(chunk && xml);
    ASSERT_EQ(xml->GetNodesCount(), chunk->GetNodesCount());
    const AnimationNode* upper = xml->FindNode("UpperArm");
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetInterpolator().GetKeyCount(Interpolator::kRotation), 2u);
    for (const AnimationNode* node : chunk->GetNodes())
    {
        const AnimationNode* same = xml->FindNodeByHash(node->GetNameId());
        ASSERT_NE(same, nullptr) << node->GetName().CStr();
        for (const float time : {0.0f, 2.5f, 7.0f, 10.0f})
        {
            Matrix4 expected;
            Matrix4 sampled;
            node->GetInterpolator().SampleMatrix(time, expected, 0);
            same->GetInterpolator().SampleMatrix(time, sampled, 0);
            // The rows are compared byte by byte, so even a zero of the other sign fails.
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(std::memcmp(&sampled.rows[row], &expected.rows[row], sizeof(Vector4)), 0)
                    << node->GetName().CStr() << " at " << time << ", row " << row;
        }
    }
}

TEST_F(AnimationCache, TakesOfOneFileAreEntriesOfTheirOwn)
{
    const RefHolder<Animation> run = manager_->GetAnimation("Walk.fbx@Run", false);
    const RefHolder<Animation> idle = manager_->GetAnimation("Walk.fbx@Idle", true);
    ASSERT_TRUE(run);
    ASSERT_TRUE(idle);
    EXPECT_NE(run.Get(), idle.Get());
    EXPECT_EQ(manager_->GetLiveCount(), 2u);
    for (const RefHolder<Animation>* animation : {&run, &idle})
    {
        (*animation)->WaitLoaded();
        EXPECT_EQ((*animation)->GetName().CStr(), std::string("Walk.fbx"));
        EXPECT_EQ((*animation)->GetNodes().size(), 4u);
    }
    EXPECT_EQ(run->GetId(), HashIdPath("Walk.fbx@Run"));
    // The id comes from the whole request, take included, and ignores case, so this spelling finds
    // the same entry, though GetName gives the file part only.
    EXPECT_EQ(manager_->GetAnimation("walk.FBX@run", false).Get(), run.Get());

    // With 1205 characters in all, this name shows that a long file part is not cut short.
    const std::string longTake = std::string(600, 'a') + ".Fbx@" + std::string(600, 'b');
    // The take is cut off at the first @ if .fbx in any case stands right before it and the file
    // part is long enough: the 7 characters of abc.fbx are too few, the 8 of Walk.fbx suffice.
    const struct
    {
        std::string name;
        std::string file;
    } cuts[] = {
        {"Walk.fbx@Run", "Walk.fbx"},
        {"Anims/Walk.FBX@Run@Twice", "Anims/Walk.FBX"},
        {"abc.fbx@Run", "abc.fbx@Run"},
        {"a.fbx@Run", "a.fbx@Run"},
        {"Walk.fbx", "Walk.fbx"},
        {"Walk.fbx@", "Walk.fbx"},
        {"Walk.fba@Run", "Walk.fba@Run"},
        {longTake, std::string(600, 'a') + ".Fbx"},
    };
    for (const auto& cut : cuts)
        EXPECT_EQ(AnimationManager::FileNameOf(cut.name.c_str()).CStr(), cut.file) << cut.name;
}

TEST_F(AnimationCache, AMissingFileIsNotCachedAndLoadsOnceItExists)
{
    EXPECT_FALSE(manager_->GetAnimation("Run.ani", false));
    EXPECT_FALSE(manager_->GetAnimation("", false));
    EXPECT_FALSE(manager_->GetAnimation(nullptr, false));
    // A failed request leaves no entry; otherwise the request after the file is written would find
    // the failure instead of the file.
    EXPECT_EQ(manager_->GetLiveCount(), 0u);
    WriteArm("Run.ani");
    const RefHolder<Animation> run = manager_->GetAnimation("Run.ani", false);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->GetNodes().size(), 4u);
    EXPECT_TRUE(manager_->IsLive("Run.ani"));
}

TEST_F(AnimationCache, AReleasedAnimationRevivesUntilItIsPurged)
{
    // A bare pointer takes no reference, so the end of the holder below is the last release.
    Animation* first = nullptr;
    {
        const RefHolder<Animation> walk = manager_->GetAnimation("Walk.fbx", false);
        first = walk.Get();
    }
    EXPECT_TRUE(manager_->IsReleased("Walk.fbx"));
    EXPECT_FALSE(manager_->IsLive("Walk.fbx"));
    // The file changes; a request within the age comes back without reading.
    WriteEmpty("Walk.fbx");
    g_animationCacheNow += AnimationManager::kFramePurgeAge - 1;
    manager_->PurgeUnused(AnimationManager::kFramePurgeAge);
    {
        const RefHolder<Animation> again = manager_->GetAnimation("Walk.fbx", false);
        EXPECT_EQ(again.Get(), first);
        EXPECT_EQ(again->GetNodes().size(), 4u);
        EXPECT_EQ(again->GetRefCount(), 1);
    }
    // Released again at the new time; once it has aged, the purge frees it
    // and the next request reads the file.
    g_animationCacheNow += AnimationManager::kFramePurgeAge - 1;
    manager_->PurgeUnused(AnimationManager::kFramePurgeAge);
    // The second release set a new time. Counted from there the age is kFramePurgeAge - 1, one
    // short, though the first release lies almost twice as far back.
    EXPECT_EQ(manager_->GetReleasedCount(), 1u);
    // One more step makes the age equal to kFramePurgeAge, and equal is enough for the purge.
    g_animationCacheNow += 1;
    manager_->PurgeUnused(AnimationManager::kFramePurgeAge);
    EXPECT_EQ(manager_->GetReleasedCount(), 0u);
    const RefHolder<Animation> fresh = manager_->GetAnimation("Walk.fbx", false);
    EXPECT_EQ(fresh->GetNodes().size(), 1u);
    EXPECT_EQ(fresh->GetRoot()->GetName().CStr(), std::string(AnimationNode::kNoneName));
}

TEST_F(AnimationCache, ReloadsPurgeAndReadLiveAnimationsAgain)
{
    manager_->GetAnimation("Walk.fbx@Released", false).Reset(nullptr);
    const RefHolder<Animation> walk = manager_->GetAnimation("Walk.fbx", false);
    EXPECT_EQ(manager_->GetReleasedCount(), 1u);
    WriteEmpty("Walk.fbx");
    // A name that is not live only purges.
    manager_->Reload("Other.ani");
    // The clock has not moved since the release, so a reload purges released entries without
    // waiting for their age.
    EXPECT_EQ(manager_->GetReleasedCount(), 0u);
    EXPECT_EQ(walk->GetNodes().size(), 4u);

    manager_->Reload("WALK.fbx");
    // The reload works in place: the holder taken before it sees the new nodes without a new
    // request, and the name matches in another case.
    EXPECT_EQ(walk->GetNodes().size(), 1u);
    WriteArm("Walk.fbx");
    manager_->ReloadAll();
    EXPECT_TRUE(walk->IsLoaded());
    EXPECT_EQ(walk->GetNodes().size(), 4u);
    EXPECT_EQ(walk->GetFlags(), Animation::kHasKeys);
}

TEST_F(AnimationCache, AnimationsHeldAtShutdownAreLeftToTheirHolders)
{
    const RefHolder<Animation> held = manager_->GetAnimation("Walk.fbx", false);
    manager_->GetAnimation("Walk.fbx@Released", false).Reset(nullptr);
    DestroyAnimationManager();
    EXPECT_EQ(ExistingAnimationManager(), nullptr);
    EXPECT_EQ(held->GetNodes().size(), 4u);
    // A new manager knows nothing of it.
    manager_ = GetAnimationManager();
    manager_->SetClock(&AnimationCacheClock);
    const RefHolder<Animation> again = manager_->GetAnimation("Walk.fbx", false);
    // The old animation is still held, so its address cannot have been reused and different
    // pointers prove a separate object.
    EXPECT_NE(again.Get(), held.Get());
}
