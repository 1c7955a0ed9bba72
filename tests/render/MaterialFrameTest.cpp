#include "TempFolder.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Renderer.h"
#include "support/ManualClock.h"
#include "support/MaterialFolder.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using namespace EffectXml;
using namespace MaterialXml;

// The program's renderer started on the Direct3D 11 stand-in, whose frame
// runs the material manager's hooks.
class MaterialFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::filesystem::create_directories(folder_.PathOf("Shaders"));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        folder_.Write("Shaders/Hull.efo.dx11",
                      Document(DrawParameters() + MaterialXml::Technique("RenderMainFwdNoShadow")));
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        renderer_ = GetRenderer();
        renderer_->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(
            renderer_->Init(32, 32, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
        mesh_ = RefHolder<MeshBuffer>::Adopt(
            new MeshBuffer(*renderer_->device, 3, 0, FVF_NORMAL, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
        std::memset(mesh_->LockVertices(true), 0, 3 * static_cast<std::size_t>(mesh_->GetStride()));
        mesh_->UnlockVertices(3);
    }
    void TearDown() override
    {
        mesh_.Release();
        DeleteRenderer();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    RefHolder<MaterialBinding> Bind()
    {
        MaterialDesc desc("Hull.efo", 1, 0.0f);
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, false);
    }

    void Frame()
    {
        renderer_->Tick(1.0);
        renderer_->Update();
        renderer_->Render(nullptr, false, false, nullptr);
    }

    // The draws of the forward pass over the frame's items.
    std::vector<std::uint32_t> DrawForward()
    {
        auto& log = static_cast<DAL_DX11_Device&>(*renderer_->device).GetCommandLog();
        log.Clear();
        renderer_->context->Acquire();
        renderer_->context->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
        MaterialManager::Instance().RenderForward(renderer_->context, RenderItem::kMainView, true, false, false);
        renderer_->context->EndFramebuffer();
        renderer_->context->Unacquire();
        std::vector<std::uint32_t> layers;
        for (const DAL_DX11_CommandLog::Work& work : log.GetWork())
            layers.push_back(work.count);
        return layers;
    }

    RenderItem& Item(std::int32_t layer)
    {
        RenderItem& item = items_.emplace_back();
        item.flags = RenderItem::kMainView;
        item.layer = layer;
        item.geometry = mesh_.Get();
        return item;
    }

    ManualClock clock_;
    TempFolder folder_;
    DAL_HeadlessWindow window_{32, 32};
    Renderer* renderer_ = nullptr;
    RefHolder<MeshBuffer> mesh_;
    std::deque<RenderItem> items_;
};

TEST_F(MaterialFrameTest, TheFrameStartsSortsAndEndsTheMaterialsAndRenderEvictsThem)
{
    RefHolder<MaterialBinding> binding = Bind();
    MaterialManager& manager = MaterialManager::Instance();
    manager.BeginFrame();
    binding->QueueItem(&Item(4));
    manager.EndFrame();
    // The frame's start empties what the last frame queued; its end lets the
    // effects go.
    Frame();
    EXPECT_TRUE(binding->GetItems().empty());
    EXPECT_TRUE(manager.GetFrameEffects().empty());
    EXPECT_EQ(binding->GetMaterialEffect()->GetRefCount(), 1);

    binding.Release();
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    clock_.Advance(MaterialManager::kEvictAge);
    // Eviction runs before the present that moves the clock on.
    Frame();
    EXPECT_EQ(manager.GetReleasedCount(), 1u);
    Frame();
    EXPECT_EQ(manager.GetReleasedCount(), 0u);

    Bind();
    mesh_.Release();
    renderer_->Shutdown();
    EXPECT_EQ(manager.GetReleasedCount() + manager.GetLiveCount(), 0u);
}

TEST_F(MaterialFrameTest, LayersOtherThanTheDefaultDrawOnlyWhenCounted)
{
    const RefHolder<MaterialBinding> binding = Bind();
    MaterialManager& manager = MaterialManager::Instance();
    renderer_->Tick(1.0);
    renderer_->Update();
    manager.BeginFrame();
    binding->QueueItem(&Item(4));
    binding->QueueItem(&Item(7));
    // Nothing counted in any layer: the default layer still draws.
    EXPECT_EQ(DrawForward().size(), 1u);
    renderer_->layerCounts[7] = 1;
    EXPECT_EQ(DrawForward().size(), 2u);
    manager.EndFrame();
}
} // namespace
