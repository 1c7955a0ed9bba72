/*
 * Tests the material manager directly, without a renderer frame around it: how long released
 * effects are kept, in which order effects draw, and which technique, passes and items each pass
 * entry point picks. The tests write small effect documents, bind them, and then look at the
 * manager's counts or at the recorded draws. An effect counts as live while something holds it;
 * after that it is kept as released, where a new binding can take it back until an eviction
 * deletes it.
 */
#include "render/Renderer.h"
#include "support/MaterialFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;

class MaterialManagerTest : public MaterialFolder
{
protected:
    // Eviction measures ages by the time of the last present, so a test advances the clock,
    // presents and only then evicts.
    void Present() { device_->Present(&window_, false, false); }
};

TEST_F(MaterialManagerTest, AReleasedEffectRevivesWithinTheAgeAndIsDeletedAfterIt)
{
    WriteEffect("Hull.efo", Document(DrawParameters()));
    MaterialManager& manager = MaterialManager::Instance();
    RefHolder<MaterialBinding> binding = Bind("Hull.efo");
    MaterialEffect* effect = binding->GetMaterialEffect();
    EXPECT_EQ(effect->GetRefCount(), 1);
    binding.Release();
    EXPECT_EQ(manager.GetLiveCount(), 0u);
    EXPECT_EQ(manager.GetReleasedCount(), 1u);

    clock_.Advance(3000);
    Present();
    manager.Evict(MaterialManager::kEvictAge);
    binding = Bind("Hull.efo");
    // The same address shows that the released effect was taken back rather than loaded again.
    EXPECT_EQ(binding->GetMaterialEffect(), effect);
    EXPECT_EQ(manager.GetLiveCount(), 1u);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);

    binding.Release();
    // The age counts from the latest release: were the earlier 3000 added, the effect would be
    // evicted here. At 9999 it stays and one step later it goes, so reaching the limit exactly is
    // enough.
    clock_.Advance(9999);
    Present();
    manager.Evict(MaterialManager::kEvictAge);
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    clock_.Advance(1);
    Present();
    manager.Evict(MaterialManager::kEvictAge);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
    EXPECT_EQ(manager.GetLiveCount(), 0u);
}

TEST_F(MaterialManagerTest, EvictingAtAgeZeroEmptiesOnlyTheReleasedMap)
{
    WriteEffect("A.efo", Document(DrawParameters()));
    WriteEffect("B.efo", Document(DrawParameters()));
    MaterialManager& manager = MaterialManager::Instance();
    const RefHolder<MaterialBinding> kept = Bind("A.efo");
    // The result is dropped, so this effect is released at once while the other stays live.
    Bind("B.efo");
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    // An age of zero is reached at once, so neither the clock nor a present is needed.
    manager.Evict(0);
    EXPECT_EQ(manager.GetReleasedCount(), 0u);
    EXPECT_EQ(manager.GetLiveCount(), 1u);
    EXPECT_EQ(kept->GetMaterialEffect()->GetBindingCount(), 1u);
}

TEST_F(MaterialManagerTest, EffectsDrawInUnsignedPriorityOrder)
{
    WriteEffect("Five.efo", Document(IntParameter("CFG_Priority", 5)));
    WriteEffect("Negative.efo", Document(IntParameter("CFG_Priority", -1)));
    WriteEffect("Zero.efo", Document(IntParameter("CFG_Priority", 0)));
    MaterialManager& manager = MaterialManager::Instance();
    // Bound in the order -1, 5, 0, so neither the binding order nor a signed sort, -1, 0, 5, gives
    // the expected result. As an unsigned number -1 is 4294967295 and comes last.
    const RefHolder<MaterialBinding> bindings[] = {Bind("Negative.efo"), Bind("Five.efo"), Bind("Zero.efo")};
    manager.BeginFrame();
    std::vector<std::int32_t> priorities;
    for (const MaterialEffect* effect : manager.GetFrameEffects())
        priorities.push_back(effect->GetPriority());
    EXPECT_EQ(priorities, (std::vector<std::int32_t>{0, 5, -1}));
    manager.EndFrame();
    EXPECT_TRUE(manager.GetFrameEffects().empty());
}

TEST_F(MaterialManagerTest, ABindingReleasedMidFrameLivesToTheFramesEnd)
{
    WriteEffect("Hull.efo", Document(DrawParameters()));
    MaterialManager& manager = MaterialManager::Instance();
    RefHolder<MaterialBinding> binding = Bind("Hull.efo");
    MaterialEffect* effect = binding->GetMaterialEffect();
    manager.BeginFrame();
    binding->QueueItem(Item(Mesh(3)));
    // The frame took its own reference to the binding in BeginFrame, so the queued item is still
    // there. The effect pointer also stays usable, as the effect is released only when EndFrame
    // drops that reference.
    binding.Release();
    ASSERT_EQ(effect->GetFrameBindings().size(), 1u);
    EXPECT_EQ(effect->GetFrameBindings()[0]->GetItems().size(), 1u);
    manager.SortItems();
    manager.EndFrame();
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    EXPECT_EQ(manager.GetLiveCount(), 0u);
}

// Each pass entry point with its technique choice, masks and passes. The
// techniques' pass counts tell which one drew.
TEST_F(MaterialManagerTest, EachPassDrawsItsTechniquesPassesForItsItems)
{
    // The shadowless forward technique has two passes and the shadowed one a single pass, so two
    // draws for each item show that the shadowless one was chosen.
    WriteEffect("Passes.efo",
                Document(DrawParameters() + MaterialXml::Technique("RenderMainFwd", 1) +
                         MaterialXml::Technique("RenderMainFwdNoShadow", 2) +
                         MaterialXml::Technique("RenderMainGBuffer", 1) + MaterialXml::Technique("RenderShadowMap", 3) +
                         MaterialXml::Technique("RenderOverlay", 3)));
    MaterialManager& manager = MaterialManager::Instance();
    const RefHolder<MaterialBinding> binding = Bind("Passes.efo");
    // The vertex counts 3, 4 and 5 identify the items in the recorded draws.
    const MeshBuffer* plain = Mesh(3);
    const MeshBuffer* excluded = Mesh(4);
    const MeshBuffer* overlay = Mesh(5);
    manager.BeginFrame();
    binding->QueueItem(Item(plain));
    // By the table below, an item with this flag is left out of the forward and G-buffer passes
    // but still casts shadows. The flag on the next item is what brings it into the overlay pass.
    binding->QueueItem(Item(excluded, RenderItem::kMainView | 0x800));
    binding->QueueItem(Item(overlay, RenderItem::kMainView | 0x40));
    RenderItem* reflected = Item(plain, RenderItem::kFirstReflectionView);
    binding->QueueItem(reflected);
    manager.SortItems();

    using Draws = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const MaterialEffect::PassTextures textures;
    struct Case
    {
        const char* pass;
        std::function<bool()> draw;
        Draws expected;
    };
    // Forward draws two items in two passes, four draws in all. The shadow and overlay techniques
    // have three passes each, yet their entries expect one draw an item, so only one of those
    // passes may run.
    const Case cases[] = {
        // Without shadow maps the shadowless pair draws, both passes.
        {"forward",
         [&] { return manager.RenderForward(commands_, RenderItem::kMainView, true, false, false); },
         {{3, 1}, {5, 1}, {3, 1}, {5, 1}}},
        {"blended forward",
         [&] { return manager.RenderForward(commands_, RenderItem::kMainView, false, false, false); },
         {}},
        {"reflection",
         [&] { return manager.RenderForward(commands_, RenderItem::kFirstReflectionView, true, true, false); },
         {{3, 1}, {3, 1}}},
        {"background", [&] { return manager.RenderForward(commands_, RenderItem::kMainView, true, false, true); }, {}},
        {"G-buffer",
         [&] { return manager.RenderGBuffer(commands_, RenderItem::kMainView, true, false); },
         {{3, 1}, {5, 1}}},
        {"shadow map",
         [&] { return manager.RenderShadowMap(commands_, RenderItem::kMainView, nullptr); },
         {{3, 1}, {4, 1}, {5, 1}}},
        {"overlay", [&] { return manager.RenderOverlay(commands_, RenderItem::kMainView, textures, false); }, {{5, 1}}},
        {"planar shadows",
         [&] { return manager.RenderPlanarShadows(commands_, RenderItem::kMainView); },
         {{3, 1}, {4, 1}, {5, 1}}},
    };
    for (const Case& c : cases)
    {
        // Empties the record, so that the next call returns only this case's draws.
        TakeDraws();
        // The result tells whether the pass drew anything, so it is false for the cases that
        // expect no draws.
        EXPECT_EQ(c.draw(), !c.expected.empty()) << c.pass;
        // Items of one key draw in the order of their meshes' addresses.
        Draws drawn = TakeDraws();
        std::sort(drawn.begin(), drawn.end());
        Draws expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected) << c.pass;
    }
    // A background item draws in the background pass alone.
    reflected->flags = RenderItem::kMainView;
    // Flags and layer are changed after sorting, so the pass has to read them when it draws. Two
    // draws are this one item in two passes; the other plain item would add two more.
    reflected->layer = -1;
    TakeDraws();
    EXPECT_TRUE(manager.RenderForward(commands_, RenderItem::kMainView, true, false, true));
    EXPECT_EQ(TakeDraws(), (Draws{{3, 1}, {3, 1}}));
    manager.EndFrame();
}
} // namespace
