/*
 * These tests pin down how the effect manager shares effects: one instance per name while somebody
 * holds it, and no reference of its own. Each test starts with Quad.efo on disk and looks effects
 * up either by loading them or by peeking with the hash of the path. The manager is a single
 * shared instance, so shutdown, a missing device and reloads are tested on the same object that
 * serves the loads.
 */
#include "core/HashId.h"
#include "render/Effect.h"
#include "render/EffectManager.h"
#include "render/EffectParameter.h"
#include "render/EffectTechnique.h"
#include "support/EffectFolder.h"
#include "support/EffectXml.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
const std::string kQuadText = EffectXml::Document(EffectXml::Parameter("IN_Scale", 1, 4) +
                                                  EffectXml::Technique("RenderQuad", EffectXml::Pass("p0", "")));

class EffectManagerTest : public EffectFolder
{
protected:
    void SetUp() override
    {
        // The base prepares the folder, so it has to run before the file is written.
        EffectFolder::SetUp();
        WriteEffect("Quad.efo", kQuadText);
    }

    static EffectManager& Manager() { return EffectManager::Instance(); }
};

TEST_F(EffectManagerTest, SharesAnEffectWhileItIsHeldAndLoadsItAgainAfterwards)
{
    RefHolder<Effect> first = Load("Quad.efo");
    RefHolder<Effect> second = Load("Quad.efo");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    // Two holders give a count of exactly 2, so the cache entry is not counted.
    EXPECT_EQ(first->GetRefCount(), 2);

    // Peek takes the hashed path, and with both holders released it must find nothing instead of a
    // stale pointer.
    const std::uint64_t key = HashIdPath("Quad.efo");
    first.Release();
    second.Release();
    EXPECT_EQ(Manager().Peek(key), nullptr);

    // The cache holds nothing back: the file is read again.
    WriteEffect("Quad.efo", EffectXml::Document(EffectXml::Parameter("IN_Other", 1, 4)));
    RefHolder<Effect> third = Load("Quad.efo");
    ASSERT_TRUE(third);
    EXPECT_NE(third->FindParameter("IN_Other"), nullptr);
    EXPECT_EQ(third->GetRefCount(), 1);
}

TEST_F(EffectManagerTest, NamesDifferingInCaseOrSeparatorsFindTheSameEffect)
{
    std::filesystem::create_directories(folder_.PathOf("Shaders/Sub"));
    folder_.Write("Shaders/Sub/Quad.efo.dx11", kQuadText);
    RefHolder<Effect> loaded = Load("Sub/Quad.efo");
    ASSERT_TRUE(loaded);
    // Case, backslashes and repeated separators are folded before lookup. The last name has two
    // backslashes and a slash in a row, which count as one separator.
    for (const char* name : {"sub/quad.EFO", "Sub\\Quad.efo", "Sub//Quad.efo", "SUB\\\\/QUAD.EFO"})
        EXPECT_EQ(Load(name).Get(), loaded.Get()) << name;
}

TEST_F(EffectManagerTest, WithoutADeviceOrAFileNothingLoads)
{
    EXPECT_FALSE(Load("Missing.efo"));
    // A failed load must not leave an entry behind under its name.
    EXPECT_EQ(Manager().Peek(HashIdPath("Missing.efo")), nullptr);

    Manager().SetDevice(nullptr);
    // The file exists this time, so the missing device alone stops the load.
    EXPECT_FALSE(Load("Quad.efo"));
}

TEST_F(EffectManagerTest, AnEffectHeldAtShutdownBecomesAnEmptyShellThatItsHolderFrees)
{
    RefHolder<Effect> held = Load("Quad.efo");
    ASSERT_TRUE(held);
    EffectParameter* scale = held->FindParameter("IN_Scale");
    ASSERT_NE(scale, nullptr);

    Manager().DestroyAll();
    EXPECT_EQ(Manager().Peek(HashIdPath("Quad.efo")), nullptr);
    // Shutdown empties even an effect that is still held. The object stays valid for its holder,
    // but lookups on it return null.
    EXPECT_EQ(held->FindParameter("IN_Scale"), nullptr);
    EXPECT_EQ(held->FindTechnique("RenderQuad"), nullptr);

    // A new request is a new effect; the old shell goes with its holder.
    RefHolder<Effect> fresh = Load("Quad.efo");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.Get(), held.Get());
    held.Release();
    // Both effects had the same key. Freeing the old shell must not remove the entry that now
    // belongs to the new effect.
    EXPECT_EQ(Manager().Peek(HashIdPath("Quad.efo")), fresh.Get());
}

TEST_F(EffectManagerTest, ReloadByNameReportsOnlyEffectsThatReadAgain)
{
    RefHolder<Effect> quad = Load("Quad.efo");
    ASSERT_TRUE(quad);
    std::vector<Effect*> reloaded;
    // The name is matched without regard to case, and the effects that were read again are
    // reported through the vector.
    Manager().ReloadByName("quad.efo", reloaded);
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0], quad.Get());

    reloaded.clear();
    // No effect of this name is loaded, and a reload request does not load one.
    Manager().ReloadByName("Other.efo", reloaded);
    EXPECT_TRUE(reloaded.empty());
}
} // namespace
