#include "core/BinaryDataDocument.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "scene/ModelManager.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include "WarmUp.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
constexpr std::size_t kModelBytes = 4u << 20;

// A generated 4 MB model in the chunk form, on disk under a resource root
// of its own and in memory, and the Direct3D 11 stand-in its parts are
// built on.
class ModelBenchFiles
{
public:
    ModelBenchFiles()
        : folder_(std::filesystem::temp_directory_path() / ("tolv-model-bench-" + std::to_string(getpid()))),
          bytes_(ModelSamples::SaveModel(ModelSamples::MakeLargeModel(kModelBytes), MeshSamples::Form::Binary))
    {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "Large.mod", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        GetResourceManager().SetRootFolder(String((folder_.string() + "/").c_str()));
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        device_ = DAL_Device::Create(32, 32, false, &window_, 0, false, 0, false, 0);
        EffectManager::Instance().SetDevice(device_);
        GetModelManager()->SetDevice(device_);
    }

    ~ModelBenchFiles()
    {
        DestroyModelManager();
        MaterialManager::Destroy();
        EffectManager::Instance().DestroyAll();
        EffectManager::Instance().SetDevice(nullptr);
        if (device_ != nullptr)
            device_->Destroy();
        std::filesystem::remove_all(folder_);
    }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    bool HasDevice() const { return device_ != nullptr; }

private:
    std::filesystem::path folder_;
    std::vector<std::uint8_t> bytes_;
    DAL_HeadlessWindow window_{32, 32};
    DAL_Device* device_ = nullptr;
};

ModelBenchFiles& BenchFiles()
{
    static ModelBenchFiles files;
    return files;
}

// A synchronous request that reads the file each time: the released model
// is purged before the next one.
void LoadModelOurs(benchmark::State& state)
{
    ModelBenchFiles& files = BenchFiles();
    if (!files.HasDevice())
    {
        state.SkipWithError("no stand-in device");
        return;
    }
    ModelManager& manager = *GetModelManager();
    // The first load of a program builds the parts' effects and reads the
    // file from disk.
    WarmUp([&] {
        benchmark::DoNotOptimize(manager.GetModel("Large.mod", false, false)->GetParts().size());
        manager.PurgeUnused(0, 0);
    });
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(manager.GetModel("Large.mod", false, false)->GetParts().size());
        state.PauseTiming();
        manager.PurgeUnused(0, 0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * files.Bytes().size()));
}

// The same bytes loaded as a document tree from memory, nothing built.
void LoadModelDocument(benchmark::State& state)
{
    const std::vector<std::uint8_t>& bytes = BenchFiles().Bytes();
    const auto load = [&] {
        BinaryDataDocument document;
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        benchmark::DoNotOptimize(document.Load(&stream));
    };
    WarmUp(load);
    for (auto _ : state)
        load();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
} // namespace

BENCHMARK(LoadModelOurs)->Name("LoadFourMegabyteModel@ModelManager")->Unit(benchmark::kMillisecond);
BENCHMARK(LoadModelDocument)->Name("LoadFourMegabyteModel@BinaryDataDocument")->Unit(benchmark::kMillisecond);
