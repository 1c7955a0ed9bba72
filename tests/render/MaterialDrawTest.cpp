/*
 * Checks how queued render items turn into draw calls: which neighbours share an instanced draw,
 * how shells are drawn, and what lighting and depth state is left behind. The fixture writes an
 * effect and makes one mesh; a test binds an effect, makes items over that mesh and hands both to
 * DrawFrame, which runs a frame and returns the recorded draws. In each expected pair the first
 * number is the 3 given to Mesh and the second is the number of instances.
 */
#include "render/EffectParameter.h"
#include "render/EffectPass.h"
#include "render/EffectTechnique.h"
#include "render/RenderItemOwner.h"
#include "scene/Light.h"
#include "support/MaterialFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;
using Draws = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Draws the forward pass of one frame over the items the test queues on
// one binding.
class MaterialDrawTest : public MaterialFolder
{
protected:
    // The base is set up first, as the effect and the mesh are made on top of it. "Inst.efo"
    // offers the forward technique both singly and as its Inst variant, which the tests on runs
    // depend on.
    void SetUp() override
    {
        MaterialFolder::SetUp();
        WriteEffect("Inst.efo", Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow") +
                                         MaterialXml::Technique("RenderMainFwdNoShadowInst")));
        mesh_ = Mesh(3);
    }

    // Goes through a frame in the order the manager is driven here: begin, queue, sort, render,
    // end. Only the forward pass is rendered.
    Draws DrawFrame(MaterialBinding& binding, const std::vector<RenderItem*>& items)
    {
        MaterialManager& manager = MaterialManager::Instance();
        manager.BeginFrame();
        for (RenderItem* item : items)
            binding.QueueItem(item);
        manager.SortItems();
        // Discards whatever was recorded earlier, so the result holds this pass alone.
        TakeDraws();
        manager.RenderForward(commands_, RenderItem::kMainView, true, false, false);
        manager.EndFrame();
        return TakeDraws();
    }

    // The items share one mesh and the same flags, so they can form a run until a test changes one
    // of them. The second default flag is the one the unlit test clears.
    std::vector<RenderItem*> Items(std::size_t count, std::uint32_t flags = RenderItem::kMainView | 0x2000000)
    {
        std::vector<RenderItem*> items;
        for (std::size_t index = 0; index < count; ++index)
            items.push_back(Item(mesh_, flags));
        return items;
    }

    // Any owner that is not a model: it sways with the still default wind.
    SceneObject* Owner() { return &owner_; }

    MeshBuffer* mesh_ = nullptr;
    Light owner_{Light::kOmni};
};

TEST_F(MaterialDrawTest, CompatibleNeighboursDrawInstancedInBatchesOfSixteen)
{
    const RefHolder<MaterialBinding> binding = Bind("Inst.efo");
    std::vector<RenderItem*> four = Items(4);
    // A different light set keeps this item out of the run. It is queued last but drawn first,
    // which gives one draw of 1 and one of 3.
    four[3]->lightSet = 1;
    // The lone item draws singly in the pass, the run of three after it.
    EXPECT_EQ(DrawFrame(*binding, four), (Draws{{3, 1}, {3, 3}}));
    // Twenty matching items exceed one batch and split into 16 and 4.
    EXPECT_EQ(DrawFrame(*binding, Items(20)), (Draws{{3, 16}, {3, 4}}));
}

TEST_F(MaterialDrawTest, AnItemWithInstanceOverridesJoinsNoRun)
{
    const RefHolder<MaterialBinding> binding = Bind("Inst.efo");
    std::vector<RenderItem*> items = Items(4);
    // Item 1 breaks the row: item 0 is left alone, item 1 draws by itself, and items 2 and 3 form
    // a run of two.
    items[1]->flags |= RenderItem::kInstanceEntries;
    items[1]->owner = Owner();
    // Drawn singly it keeps its own values; its neighbours before and after
    // draw alone or in a run of their own.
    EXPECT_EQ(DrawFrame(*binding, items), (Draws{{3, 1}, {3, 1}, {3, 2}}));
}

// An owner that sways its items with the wind it is given.
class WindyOwner : public RenderItemOwner
{
public:
    explicit WindyOwner(float strength) : strength_(strength) {}

    // Only the strength varies between owners; the axis and the other control values are fixed, so
    // two owners of equal strength give equal wind.
    bool GetDrawWind(Vector4& axis, Vector4& control) const override
    {
        axis = {1.0f, 0.0f, 0.0f, 0.0f};
        control = {strength_, 2.0f, 0.0f, 0.0f};
        return true;
    }

private:
    float strength_;
};

TEST_F(MaterialDrawTest, NeighboursShareARunOnlyWhenTheySwayWithTheSameWind)
{
    const RefHolder<MaterialBinding> binding = Bind("Inst.efo");
    const WindyOwner breeze(0.5f);
    const WindyOwner sameBreeze(0.5f);
    const WindyOwner gale(3.0f);
    const RenderItemOwner* still = Owner();
    // Owners are compared by the wind they give, not by identity: breeze and sameBreeze share a
    // run, and so do no owner and a still one. Only neighbours join, so breeze, gale, breeze stays
    // three single draws.
    struct Case
    {
        std::vector<const RenderItemOwner*> owners;
        Draws draws;
    };
    // Lone items draw in the pass, runs after it as one instanced draw.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr}, {{3, 3}}},
        {{nullptr, still}, {{3, 2}}},
        {{nullptr, &breeze}, {{3, 1}, {3, 1}}},
        {{&breeze, nullptr, nullptr}, {{3, 1}, {3, 2}}},
        {{&breeze, &sameBreeze, &breeze}, {{3, 3}}},
        {{&breeze, &gale, &gale}, {{3, 1}, {3, 2}}},
        {{&breeze, &gale, &breeze}, {{3, 1}, {3, 1}, {3, 1}}},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
    {
        std::vector<RenderItem*> items = Items(cases[index].owners.size());
        for (std::size_t item = 0; item < items.size(); ++item)
            items[item]->owner = cases[index].owners[item];
        EXPECT_EQ(DrawFrame(*binding, items), cases[index].draws) << "case " << index;
    }
}

TEST_F(MaterialDrawTest, UnlitItemsDrawWithoutTheSunAndLitOnesGetItBack)
{
    WriteEffect("Plain.efo", Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow")));
    const RefHolder<MaterialBinding> binding = Bind("Plain.efo");
    const EffectParameter& colour = *binding->GetMaterialEffect()->GetEffect()->FindParameter("IN_DefaultLightColor");
    // Reads the value the parameter still holds after the frame, which shows the state left by the
    // item drawn last.
    const auto red = [&colour] {
        float value[4] = {};
        colour.GetFloat4(value);
        return value[0];
    };
    std::vector<RenderItem*> items = Items(2);
    items[1]->owner = Owner();
    // The second item loses its lit flag, so the frame ends on an unlit draw and red must be 0.
    items[1]->flags &= ~0x2000000u;
    DrawFrame(*binding, items);
    EXPECT_EQ(red(), 0.0f);
    // Now the unlit item comes first and the lit one last, so the colour has to be put back to 1
    // after having been taken away.
    std::swap(items[0], items[1]);
    items[0]->lightSet = 1;
    DrawFrame(*binding, items);
    EXPECT_EQ(red(), 1.0f);
}

TEST_F(MaterialDrawTest, ShellsDrawInOneInstancedDrawOrOneByOne)
{
    WriteEffect("Fur.efo", Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow") +
                                    MaterialXml::Technique("RenderShadowMap")));
    WriteEffect("SolidFur.efo",
                Document(DrawParameters() + BoolParameter("CFG_FirstShellSolid", true) +
                         MaterialXml::Technique("RenderMainFwdNoShadow") +
                         MaterialXml::Technique("RenderMainFwd", 1, "<DepthStencilState DepthWriteEnable=\"1\"/>")));
    const RefHolder<MaterialBinding> fur = Bind("Fur.efo", 8, 0.1f);
    // One item with eight shells becomes a single draw of eight instances.
    EXPECT_EQ(DrawFrame(*fur, Items(1)), (Draws{{3, 8}}));

    const RefHolder<MaterialBinding> solid = Bind("SolidFur.efo", 8, 0.1f);
    EffectPass& pass = *solid->GetMaterialEffect()->GetTechnique(MaterialEffect::kForwardNoShadow)->GetPass(0);
    // Holds a reference to the state from before the frame, so it can be compared with the pass's
    // state afterwards.
    const RefHolder<DAL_DepthStencilState> own = pass.GetDepthStencilState();
    // The parentheses matter: this is a list of eight equal pairs, one draw for each shell,
    // because the solid first shell rules out a shared draw.
    EXPECT_EQ(DrawFrame(*solid, Items(1)), Draws(8, {3, 1}));
    // The pass writes depth again as its file says for what follows.
    EXPECT_TRUE(pass.GetDepthStencilState() == own);

    // Fifty shells are held to 32 in the forward pass and to 1 in the
    // shadow map.
    const RefHolder<MaterialBinding> thick = Bind("Fur.efo", 50, 0.1f);
    // Turning instancing off on the mesh forces one draw per shell, which makes the limit visible
    // as 32 separate draws.
    mesh_->instancing = false;
    EXPECT_EQ(DrawFrame(*thick, Items(1)), Draws(32, {3, 1}));
    MaterialManager& manager = MaterialManager::Instance();
    // This frame is driven by hand, since DrawFrame renders only the forward pass.
    manager.BeginFrame();
    thick->QueueItem(Items(1)[0]);
    TakeDraws();
    manager.RenderShadowMap(commands_, RenderItem::kMainView, nullptr);
    manager.EndFrame();
    EXPECT_EQ(TakeDraws(), (Draws{{3, 1}}));
}
} // namespace
