/*
 * Follows a material from its description to the sorted list of things drawn with it. A
 * description names an effect, textures and tweaks; once its hash is computed, the manager finds
 * or makes the binding for it, which loads the textures the effect requests. Applying the binding
 * writes its tweaks into the effect's parameters, where the tests read them back. The later tests
 * cover the sort key an item gets when it is queued and the sorting by key and then mesh address.
 */
#include "core/HashId.h"
#include "render/EffectParameter.h"
#include "support/MaterialFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;

// Slot i asks for request kBindingRequests[i].
constexpr std::int32_t kBindingRequests[] = {2, 0, 5, 10, 2, 4, 8};

// Gives each slot a texture parameter and an integer parameter with its request, named by the slot
// number. The effect is marked as not solid, and the queue test below counts on that for its
// distance key.
std::string SlotEffect()
{
    std::string slots;
    for (std::uint32_t slot = 0; slot < std::size(kBindingRequests); ++slot)
    {
        const std::string prefix = "IN_TSlot" + std::to_string(slot);
        slots += Parameter(prefix + "_Texture", 20, 0) + IntParameter(prefix + "_Request", kBindingRequests[slot]);
    }
    return Document(slots + Parameter("IN_Tint", 4, 16) + Parameter("IN_Gloss", 1, 4) +
                    Parameter("IN_TSlot0_TextureExtAlpha", 22, 0) + BoolParameter("CFG_IsSolid", false) +
                    MaterialXml::Technique("RenderMainGBuffer"));
}

using MaterialBindingTest = MaterialFolder;

TEST_F(MaterialBindingTest, SlotTexturesLoadByTheEffectsRequestsFromTheirPaths)
{
    WriteEffect("Slots.efo", SlotEffect());
    MaterialDesc desc("Slots.efo", 1, 0.0f);
    // Every slot gets a name, so a slot left empty can only be due to its request. Here request 2
    // loads a 2D texture and request 4 a cube.
    const char* names[] = {"ship/hull.dds", "a.dds", "b.dds", "c.dds", "system://x", "sky.dds", "d.dds"};
    for (std::uint32_t slot = 0; slot < std::size(names); ++slot)
        desc.SetTextureName(slot, names[slot]);
    // The binding is found by this hash, so it is computed after the last name is set.
    desc.ComputeHash();
    const RefHolder<MaterialBinding> binding = MaterialManager::Instance().GetBinding(desc, desc, true);

    struct Expected
    {
        std::uint32_t slot;
        const char* path;
        DAL_ResourceKind kind;
    };
    const Expected loaded[] = {
        {0, "Textures/ship/hull.dds", DAL_KIND_TEXTURE2D},
        {4, "system://x", DAL_KIND_TEXTURE2D},
        {5, "Textures/sky.dds", DAL_KIND_TEXTURECUBE},
    };
    std::vector<std::uint64_t> tweaked;
    for (const Expected& e : loaded)
    {
        const RefHolder<DAL_Texture>& texture = binding->GetTexture(e.slot);
        ASSERT_TRUE(texture) << e.slot;
        EXPECT_STREQ(texture->GetName(), e.path);
        EXPECT_EQ(texture->GetKind(), e.kind);
        // Collected in slot order, as the binding's tweaks are expected in that order too.
        tweaked.push_back(HashIdString(("IN_TSlot" + std::to_string(e.slot) + "_Texture").c_str()));
    }
    // Requests other than 1 to 4 load nothing and add no tweak.
    for (std::uint32_t slot : {1u, 2u, 3u, 6u})
        EXPECT_FALSE(binding->GetTexture(slot)) << slot;
    std::vector<std::uint64_t> tweaks;
    for (const MaterialTweak& tweak : binding->GetDesc().GetTweaks())
    {
        EXPECT_TRUE(MaterialTweakType::IsTexture(tweak.type));
        tweaks.push_back(tweak.nameHash);
    }
    EXPECT_EQ(tweaks, tweaked);
    // The third tweak belongs to slot 5, the one that loaded a cube.
    EXPECT_EQ(binding->GetDesc().GetTweaks()[2].type, MaterialTweakType::kTextureCube);
    // The texture tweaks stay out of the hash the binding was found by.
    EXPECT_EQ(binding->GetDesc().GetHash(), desc.GetHash());
}

TEST_F(MaterialBindingTest, DescriptionsDifferingOnlyInTextureCaseShareOneBinding)
{
    WriteEffect("Slots.efo", SlotEffect());
    MaterialDesc lower("Slots.efo", 1, 0.0f);
    lower.SetTextureName(0, "ship/hull.dds");
    lower.ComputeHash();
    MaterialDesc upper("slots.EFO", 1, 0.0f);
    // Letter case and the direction of the slash must both be evened out before hashing, and the
    // case of the effect's name as well.
    upper.SetTextureName(0, "Ship\\Hull.DDS");
    upper.ComputeHash();
    MaterialManager& manager = MaterialManager::Instance();
    const RefHolder<MaterialBinding> first = manager.GetBinding(lower, lower, true);
    const RefHolder<MaterialBinding> second = manager.GetBinding(upper, upper, true);
    EXPECT_EQ(first.Get(), second.Get());
    // Checked on the effect and on the manager, so a second binding that was made but not returned
    // would show up too.
    EXPECT_EQ(first->GetMaterialEffect()->GetBindingCount(), 1u);
    EXPECT_EQ(manager.GetLiveCount(), 1u);
}

TEST_F(MaterialBindingTest, OverridesReplaceTweaksOfTheirPartOnly)
{
    WriteEffect("Slots.efo", SlotEffect());
    MaterialDesc desc("Slots.efo", 1, 0.0f);
    const float tint[4] = {1, 2, 3, 4};
    const float gloss = 0.5f;
    desc.GetTweaks().emplace_back().SetValue("IN_Tint", MaterialTweakType::kFloat4, tint);
    desc.GetTweaks().emplace_back().SetValue("IN_Gloss", MaterialTweakType::kFloat, &gloss);
    desc.SetTextureName(0, "ship/hull.dds");
    desc.ComputeHash();
    const RefHolder<MaterialBinding> binding = MaterialManager::Instance().GetBinding(desc, desc, true);
    const Effect& effect = *binding->GetMaterialEffect()->GetEffect();
    // A tweak stores only the hash of its name; the binding turns it back into text, or into null
    // for a name it does not know.
    EXPECT_STREQ(binding->GetTweakName(HashIdString("IN_Gloss")), "IN_Gloss");
    EXPECT_EQ(binding->GetTweakName(HashIdString("IN_Missing")), nullptr);

    MaterialTweakOverride other;
    other.nameHash = HashIdString("IN_Tint");
    other.partKey = 8;
    const float otherTint[4] = {9, 9, 9, 9};
    std::memcpy(other.data, otherTint, sizeof other.data);
    // Same tweak as the other override, so only the part key can decide which of the two applies.
    MaterialTweakOverride mine = other;
    mine.partKey = 7;
    const float myTint[4] = {5, 6, 7, 8};
    std::memcpy(mine.data, myTint, sizeof mine.data);

    // Reads what the effect's parameter holds now, which is the result of the latest apply.
    const auto value = [&](const char* name) {
        std::array<float, 4> read{};
        effect.FindParameter(name)->GetFloat4(read.data());
        return read;
    };
    // The override is meant for part 8, so part 7 gets the tint of the description.
    binding->ApplyTweaksWithOverrides({other}, 7);
    EXPECT_EQ(value("IN_Tint"), (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(value("IN_Gloss")[0], 0.5f);
    // Both overrides are passed, and only the one for part 7 takes effect.
    binding->ApplyTweaksWithOverrides({other, mine}, 7);
    EXPECT_EQ(value("IN_Tint"), (std::array<float, 4>{5, 6, 7, 8}));
    // The slot texture goes to its parameter; a texture without a separate
    // alpha clears the alpha parameter.
    EXPECT_EQ(effect.FindParameter("IN_TSlot0_Texture")->GetTexture().Get(), binding->GetTexture(0).Get());
    EXPECT_FALSE(effect.FindParameter("IN_TSlot0_TextureExtAlpha")->GetTexture());
    // The parameter still holds 5, 6, 7, 8 from the override; applying without overrides must
    // write the description's tint again.
    binding->ApplyTweaks();
    EXPECT_EQ(value("IN_Tint"), (std::array<float, 4>{1, 2, 3, 4}));
}

TEST_F(MaterialBindingTest, QueuedItemsOfBlendedEffectsSortByCameraDistance)
{
    WriteEffect("Slots.efo", SlotEffect());
    const RefHolder<MaterialBinding> binding = Bind("Slots.efo");
    MaterialManager::Instance().BeginFrame();
    RenderItem* item = Item(Mesh(3));
    // The box is centred on x = 100. The squared distance is 10000, and the key is a sixteenth of
    // it, 625.
    item->boundsMin = {90, -5, -5, 1};
    item->boundsMax = {110, 5, 5, 1};
    binding->QueueItem(item);
    // 100 units from the camera at the origin.
    EXPECT_EQ(item->sortKey, 625u);
    EXPECT_NE(item->flags & RenderItem::kDrawsGBuffer, 0u);
    EXPECT_EQ(binding->GetMaterialEffect()->GetQueuedItems(), 1);
    EXPECT_EQ(binding->GetItems().size(), 1u);
    MaterialManager::Instance().EndFrame();
}

// Distances too large or not a number for an integer stay defined.
static_assert(MaterialBinding::DistanceSortKey(10000.0f) == 625u);
// 68719476736 is 2 to the power of 36, and a sixteenth of it is just past the largest 32-bit
// value. Anything larger gets the same key.
static_assert(MaterialBinding::DistanceSortKey(1e30f) == MaterialBinding::DistanceSortKey(68719476736.0f));
// Converting such a value to an integer directly is undefined, which a constant expression does
// not allow, so these lines would then fail to compile.
static_assert(MaterialBinding::DistanceSortKey(std::numeric_limits<float>::quiet_NaN()) == 0u);
static_assert(MaterialBinding::DistanceSortKey(-std::numeric_limits<float>::infinity()) == 0u);

class RenderItemSortTest : public ::testing::Test
{
protected:
    // Items with the keys, each on a mesh of its own address from meshes.
    std::vector<RenderItem*> Items(const std::vector<std::uint32_t>& keys, const std::vector<int>& meshes)
    {
        // All records are made before any address is taken, as growing the vector later would move
        // them. Each call therefore ends the use of lists returned earlier.
        records_.assign(keys.size(), RenderItem{});
        std::vector<RenderItem*> items;
        for (std::size_t index = 0; index < keys.size(); ++index)
        {
            records_[index].sortKey = keys[index];
            // The geometry is only an address to compare and must not be followed. Elements of one
            // array make a higher mesh number a higher address.
            records_[index].geometry = reinterpret_cast<const RenderGeometry*>(&meshAddresses_[meshes[index]]);
            items.push_back(&records_[index]);
        }
        return items;
    }

    std::vector<RenderItem> records_;
    std::array<char, 64> meshAddresses_{};
};

TEST_F(RenderItemSortTest, KeysDescendThenMeshesAscend)
{
    std::vector<RenderItem*> items = Items({5, 9, 9, 1}, {0, 3, 1, 2});
    MaterialBinding::SortItemList(items.data(), items.size());
    // The two items with key 9 come first, mesh 1 before mesh 3, then key 5 and key 1.
    EXPECT_EQ(items, (std::vector<RenderItem*>{&records_[2], &records_[1], &records_[0], &records_[3]}));
}

TEST_F(RenderItemSortTest, EveryLengthAndShapeSortsAsTheStandardSort)
{
    // A constant seed makes every run sort the same lists.
    std::mt19937 random(46);
    const auto less = [](const RenderItem* a, const RenderItem* b) { return MaterialBinding::CompareItems(a, b) < 0; };
    for (std::size_t count : {0u, 1u, 2u, 7u, 8u, 9u, 63u, 64u, 65u, 200u, 1000u})
    {
        // With a range of 1 all keys are equal and the mesh alone decides; 3 gives long runs of
        // ties, and a million mostly different keys.
        for (std::uint32_t keyRange : {1u, 3u, 1000000u})
        {
            std::vector<std::uint32_t> keys(count);
            std::vector<int> meshes(count);
            for (std::size_t index = 0; index < count; ++index)
            {
                keys[index] = random() % keyRange;
                meshes[index] = static_cast<int>(random() % 4);
            }
            std::vector<RenderItem*> items = Items(keys, meshes);
            std::vector<RenderItem*> expected = items;
            std::sort(expected.begin(), expected.end(), less);
            MaterialBinding::SortItemList(items.data(), items.size());
            // Only ties of key and mesh may differ.
            ASSERT_TRUE(std::is_sorted(items.begin(), items.end(), less)) << count << " " << keyRange;
            // Being in order is not enough, as a list that repeats one item would pass. Comparing
            // place by place shows that the same keys and meshes are still there.
            for (std::size_t index = 0; index < count; ++index)
                ASSERT_EQ(MaterialBinding::CompareItems(items[index], expected[index]), 0) << index;
        }
    }
    // Already ordered and reversed input, where a naive pivot degrades.
    std::vector<std::uint32_t> ascending(5000);
    for (std::size_t index = 0; index < ascending.size(); ++index)
        ascending[index] = static_cast<std::uint32_t>(index);
    // Keys are sorted downwards, so this rising list is in exactly the reverse of the wanted
    // order. All items share one mesh, which leaves the decision to the key.
    std::vector<RenderItem*> items = Items(ascending, std::vector<int>(ascending.size(), 0));
    MaterialBinding::SortItemList(items.data(), items.size());
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), less));
}
} // namespace
