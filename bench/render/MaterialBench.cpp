/*
 * Times two parts of the render path on 10000 items: ordering render items, and drawing a frame of
 * them. The sort benchmarks run MaterialBinding's list sort and std::sort over one shared, fixed
 * input. The draw benchmarks build a DrawScene, which writes a small effect to a temporary folder,
 * starts the device and fills the items, then time either the material manager or the same draws
 * issued by hand on the command buffer. Before timing, DrawBindings runs a frame by each route and
 * gives up unless their draw counts agree. DrawScene sets up and tears down the process-wide
 * managers, so two scenes must not overlap.
 */
#include "core/Base64.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Shader.h"
#include "dal/DAL_Texture2D.h"
#include "render/Effect.h"
#include "platform/HlslCompiler.h"
#include "render/EffectManager.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialEffect.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "scene/MeshBuffer.h"
#include "vfs/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kItems = 10000;
constexpr std::int32_t kEdge = 64;
constexpr std::uint32_t kBatch = MaterialEffect::kInstanceBatch;

// Each vertex goes through both the instanced array and the single matrix, so one shader serves
// both techniques of the effect. CreateDirectObjects looks the two parameters up by these names.
constexpr char kVertexSource[] = "cbuffer Item : register(b0) { float4x4 IN_WorldMatrix; float4x4 "
                                 "IN_WorldMatrixInstanced[16]; };\n"
                                 "float4 main(float4 p : POSITION) : SV_Position\n"
                                 "{ return mul(mul(p, IN_WorldMatrixInstanced[1]), IN_WorldMatrix); }";
constexpr char kPixelSource[] = "float4 main() : SV_Target { return float4(1, 1, 1, 1); }";

// ---- The render-item sort against std::sort with the same order ----

struct SortInput
{
    std::vector<RenderItem> records;
    // Points into records, which therefore must not grow or be copied along with this list once
    // the constructor has run.
    std::vector<RenderItem*> shuffled;
    // Sixteen distinct addresses that stand for meshes; nothing here is a MeshBuffer, so an item's
    // geometry may be compared but not dereferenced.
    std::array<char, 16> meshes{};

    SortInput()
    {
        // The fixed seed gives the same shuffle on every run, so results from different runs can
        // be compared.
        std::mt19937 random(5);
        records.resize(kItems);
        for (RenderItem& record : records)
        {
            // With 10000 items and only 4096 possible keys some keys must repeat, so the input
            // holds items that differ in mesh but not in key.
            record.sortKey = random() % 4096;
            record.geometry = reinterpret_cast<const MeshBuffer*>(&meshes[random() % meshes.size()]);
            shuffled.push_back(&record);
        }
    }
};

const SortInput& Input()
{
    // Built once, on the first call, and then read by both sort benchmarks, so they get identical
    // input.
    static const SortInput input;
    return input;
}

void SortItemsOurs(benchmark::State& state)
{
    std::vector<RenderItem*> items;
    for (auto _ : state)
    {
        // The sort works in place, so each iteration starts again from the shuffled order. Both
        // benchmarks pay for this copy inside the timed loop; after the first one the vector
        // already has the capacity.
        items = Input().shuffled;
        MaterialBinding::SortItemList(items.data(), items.size());
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItems));
}

void SortItemsStd(benchmark::State& state)
{
    std::vector<RenderItem*> items;
    for (auto _ : state)
    {
        items = Input().shuffled;
        // CompareItems gives a three-way result, and testing it for less than zero turns it into
        // the strict ordering std::sort needs.
        std::sort(items.begin(), items.end(),
                  [](const RenderItem* a, const RenderItem* b) { return MaterialBinding::CompareItems(a, b) < 0; });
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItems));
}

// ---- Drawing a material's items against the same work issued directly ----

std::string Encoded(const void* data, std::uint32_t length)
{
    // The string starts out filled with zero bytes, so strlen can find the end of the encoded text
    // and the resize drops any room left over.
    std::string text(Base64EncodedLength(length), '\0');
    Base64Encode(data, length, text.data(), 0);
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Stage(const char* element, const char* source, HlslCompiler::Stage stage)
{
    const HlslCompiler::Result result = HlslCompiler::Compile(source, stage, {}, {});
    // The bytecode is held in 32-bit words while the attribute wants bytes: 100 words give a
    // BytecodeSize of 400, counted before Base64 lengthens the text.
    const auto size = static_cast<std::uint32_t>(result.code.size() * sizeof(std::uint32_t));
    return std::string("<") + element + " BytecodeSize=\"" + std::to_string(size) + "\" RAWValue=\"" +
           Encoded(result.code.data(), size) + "\"/>";
}

// Both techniques carry the same pass and differ only in name. The DALData figures follow the
// shader's constant buffer: 64 bytes for one float4x4 and 16 * 64 = 1024 for the array, so a new
// array length has to be changed in the shader and here.
std::string BenchEffect()
{
    const std::string pass = "<Pass Name=\"p0\">" + Stage("VertexShader", kVertexSource, HlslCompiler::Stage::Vertex) +
                             Stage("PixelShader", kPixelSource, HlslCompiler::Stage::Pixel) + "</Pass>";
    const auto technique = [&pass](const char* name) {
        return std::string("<Technique Name=\"") + name + "\" PassesCount=\"1\">" + pass + "</Technique>";
    };
    return "<?xml version=\"1.0\"?><Effect Platform=\"bench\" Version=\"1\">"
           "<Parameter Name=\"IN_WorldMatrix\" TypeName=\"x\" DALType=\"5\" DALData=\"64\"/>"
           "<Parameter Name=\"IN_WorldMatrixInstanced\" TypeName=\"x\" DALType=\"5\" DALData=\"1024\" "
           "DALArray=\"16\"/>" +
           technique("RenderMainFwdNoShadow") + technique("RenderMainFwdNoShadowInst") + "</Effect>";
}

// The stand-in device with a resource root holding the benchmark's effect,
// two small meshes and the frame's items: all compatible, or all on a mesh
// that is never instanced, so that none share a draw.
class DrawScene
{
public:
    // Each step relies on those before it: the effect is on disk and the device is set before a
    // binding is requested. If no device can be made the constructor stops early, IsReady then
    // returns false, and the destructor still copes with the half-built scene.
    explicit DrawScene(bool mixed)
    {
        // The process id keeps two benchmark processes running at once from writing to, or
        // deleting, each other's folder.
        root_ = std::filesystem::temp_directory_path() / ("tolv-material-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "Shaders");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before the effect is asked for.
        std::ofstream(root_ / "Shaders" / "Bench.efo.dx11") << BenchEffect();
        GetResourceManager().SetRootFolder(String((root_.string() + "/").c_str()));
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        device_ = DAL_Device::Create(kEdge, kEdge, false, &window_, 0, false, 0, false, 0);
        if (device_ == nullptr)
            return;
        device_->GetImmediateCommandbuffer(&commands_);
        EffectManager::Instance().SetDevice(device_);
        for (RefHolder<MeshBuffer>& mesh : meshes_)
        {
            mesh = RefHolder<MeshBuffer>::Adopt(
                new MeshBuffer(*device_, 3, 0, 0, 1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
            std::memset(mesh->LockVertices(true), 0, 3 * static_cast<std::size_t>(mesh->GetStride()));
            mesh->UnlockVertices(3);
        }
        // The mixed items' mesh draws each item on its own.
        meshes_[1]->instancing = false;
        // Sized once and not resized afterwards: the material queue and drawOrder_ are given
        // pointers to these items.
        items_.resize(kItems);
        for (std::size_t index = 0; index < kItems; ++index)
        {
            RenderItem& item = items_[index];
            item.flags = RenderItem::kMainView | RenderItem::kDefaultLight;
            item.layer = 4;
            item.geometry = meshes_[mixed ? 1 : 0].Get();
            item.world.rows[0].x = item.world.rows[1].y = item.world.rows[2].z = item.world.rows[3].w = 1.0f;
            // The fourth row is the translation, as vectors multiply from the left: item 7 sits at
            // x = 7. Every item thus has a matrix of its own to upload.
            item.world.rows[3].x = static_cast<float>(index);
        }
        MaterialDesc desc("Bench.efo", 1, 0.0f);
        desc.ComputeHash();
        binding_ = MaterialManager::Instance().GetBinding(desc, desc, false);
        CreateDirectObjects();
    }

    // Whatever was made from the device is let go before the device is destroyed, and the managers
    // drop their share in between. The folder goes last, with an error code so that a failed
    // removal cannot throw out of the destructor.
    ~DrawScene()
    {
        binding_.Release();
        MaterialManager::Destroy();
        for (RefHolder<MeshBuffer>& mesh : meshes_)
            mesh.Release();
        vertex_.Release();
        pixel_.Release();
        block_.Release();
        pixelBlocks_.clear();
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
        commands_.Release();
        if (device_ != nullptr)
            device_->Destroy();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    bool IsReady() const
    {
        // The order matters: binding_ is tested before it is followed to its effect.
        return commands_ && binding_ && binding_->GetMaterialEffect()->GetTechnique(MaterialEffect::kForwardNoShadow) &&
               vertex_ && pixel_ && block_ && world_ != nullptr;
    }

    // Draw calls of one frame of each kind; both must issue the same.
    std::uint32_t CountDraws(bool direct)
    {
        // Clearing the counters first limits the result to the one frame drawn here.
        device_->ResetCounters();
        if (direct)
            DrawDirect();
        else
            DrawMaterials();
        return device_->GetDrawCallCount();
    }

    // One frame of the material system: queue, sort, draw the forward pass
    // (per item the selection and run tests, per draw the binding's slots,
    // light, wind and matrix parameters, then the pass's commit).
    void DrawMaterials()
    {
        MaterialManager& manager = MaterialManager::Instance();
        manager.BeginFrame();
        for (RenderItem& item : items_)
            binding_->QueueItem(&item);
        manager.SortItems();
        Begin();
        manager.RenderForward(commands_, RenderItem::kMainView, true, false, false);
        End();
        manager.EndFrame();
    }

    // The same draws and constant writes straight on the command buffer, with
    // the constant blocks the effect pass binds: every block of both shaders
    // (each shader here has its block 0, which carries its resources, so the
    // device binds the pixel shader's block for every draw as it does for the
    // pass). Like the material system it gathers the frame's items and puts
    // them in draw order with the render-item sort, so that items of one mesh
    // meet (SortItems@ compares that sort with std::sort). It leaves out the
    // per-item selection and run tests and the effect parameters: each matrix
    // goes straight into the block.
    void DrawDirect()
    {
        // Clearing keeps the capacity, so after the first frame gathering the items allocates
        // nothing.
        drawOrder_.clear();
        for (RenderItem& item : items_)
            drawOrder_.push_back(&item);
        MaterialBinding::SortItemList(drawOrder_.data(), drawOrder_.size());
        Begin();
        commands_->SetVertexShader(vertex_);
        commands_->SetPixelShader(pixel_);
        commands_->SetVertexConstantBuffer(0, block_);
        for (std::uint32_t slot = 0; slot < pixelBlocks_.size(); ++slot)
            commands_->SetPixelConstantBuffer(slot, pixelBlocks_[slot]);
        std::size_t first = 0;
        while (first < drawOrder_.size())
        {
            const RenderItem& head = *drawOrder_[first];
            std::size_t count = 1;
            // Extends the run while the mesh allows instancing and the next item shares it, up to
            // kBatch. If kBatch is 16, the compatible scene makes 10000 / 16 = 625 draws; in the
            // mixed scene every run stays at one item, which makes 10000. The limit also keeps the
            // copy below inside matrices_.
            while (first + count < drawOrder_.size() && count < kBatch && head.geometry->instancing &&
                   drawOrder_[first + count]->geometry == head.geometry)
                ++count;
            if (count == 1)
                vertex_->SetMatrix(block_, world_, &head.world.rows[0].x);
            else
            {
                // Packs the run's matrices end to end, 16 floats each, so entry 2 starts at float
                // 32.
                for (std::size_t entry = 0; entry < count; ++entry)
                    std::memcpy(&matrices_[entry * 16], &drawOrder_[first + entry]->world.rows[0].x, sizeof(Matrix4));
                vertex_->SetMatrixArray(block_, instanced_, matrices_.data(), static_cast<std::uint32_t>(count));
            }
            head.geometry->Draw(*commands_, static_cast<std::uint32_t>(count));
            first += count;
        }
        End();
    }

private:
    // Returns early without a vertex shader, which leaves world_ null and makes IsReady false.
    void CreateDirectObjects()
    {
        device_->CreateVertexShader(&vertex_, kVertexSource);
        device_->CreatePixelShader(&pixel_, kPixelSource);
        if (!vertex_)
            return;
        vertex_->CreateConstantBlock(&block_, 0);
        if (pixel_)
            pixelBlocks_.resize(pixel_->GetConstantBlockCount());
        for (std::uint32_t index = 0; index < pixelBlocks_.size(); ++index)
            pixel_->CreateConstantBlock(&pixelBlocks_[index], index);
        world_ = vertex_->FindParameter("IN_WorldMatrix");
        instanced_ = vertex_->FindParameter("IN_WorldMatrixInstanced");
        matrices_.assign(std::size_t{kBatch} * 16, 0.0f);
    }

    // Both routes open and close their frame through Begin and End, so this cost is the same on
    // each side.
    void Begin()
    {
        commands_->Acquire();
        commands_->BeginBackbuffer(0, true, true, true, 1.0f, 0, DAL_Colour{});
    }

    void End()
    {
        commands_->EndFramebuffer();
        commands_->ResetState(true);
        commands_->Unacquire();
    }

    std::filesystem::path root_;
    DAL_HeadlessWindow window_{kEdge, kEdge};
    // Not reference counted here: the destructor ends it with Destroy, while window_, whose
    // address it was given, is still alive.
    DAL_Device* device_ = nullptr;
    RefHolder<DAL_Commandbuffer> commands_;
    RefHolder<MeshBuffer> meshes_[2];
    std::deque<RenderItem> items_;
    std::vector<RenderItem*> drawOrder_;
    RefHolder<MaterialBinding> binding_;
    RefHolder<DAL_VertexShader> vertex_;
    RefHolder<DAL_PixelShader> pixel_;
    DAL_Shader::BlockHolder block_;
    std::vector<DAL_Shader::BlockHolder> pixelBlocks_;
    // Found through vertex_ and not owned; not to be used after vertex_ is released.
    const DAL_ShaderParameter* world_ = nullptr;
    const DAL_ShaderParameter* instanced_ = nullptr;
    std::vector<float> matrices_;
};

// Mixed chooses the mesh the items use, Direct the route that is timed. Both are compile-time
// constants, so the test in the loop costs nothing.
template <bool Mixed, bool Direct>
void DrawBindings(benchmark::State& state)
{
    DrawScene scene(Mixed);
    if (!scene.IsReady())
    {
        state.SkipWithError("the stand-in device or the effect could not be made");
        return;
    }
    const std::uint32_t draws = scene.CountDraws(Direct);
    // Compares one frame of each route. This also runs both once before timing, so first-use work
    // is not measured.
    if (draws == 0 || draws != scene.CountDraws(!Direct))
    {
        state.SkipWithError("the material and the direct draws differ");
        return;
    }
    state.counters["draws"] = static_cast<double>(draws);
    for (auto _ : state)
    {
        if (Direct)
            scene.DrawDirect();
        else
            scene.DrawMaterials();
    }
    // Counts items rather than draws, so rates of the compatible and mixed scenes share one unit.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItems));
}
} // namespace

BENCHMARK(SortItemsOurs)->Name("SortItems@Ours");
BENCHMARK(SortItemsStd)->Name("SortItems@StdSort");
BENCHMARK(DrawBindings<false, false>)->Name("DrawBindingsCompatible@Ours");
BENCHMARK(DrawBindings<false, true>)->Name("DrawBindingsCompatible@Direct");
BENCHMARK(DrawBindings<true, false>)->Name("DrawBindingsMixed@Ours");
BENCHMARK(DrawBindings<true, true>)->Name("DrawBindingsMixed@Direct");
