/*
 * Times writing a file below folders that are missing, and making such folders alone, through
 * ResourceManager and through the standard library. The benchmarks share one temporary root, and
 * each pass ends by deleting the tree it made, so the next one again starts from nothing. The
 * depth comes from the benchmark argument and is also published as a counter. Paths are built
 * before the timed loop.
 */
#include "GrowthTable.h"

#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Writes whose folders do not exist yet, at 8, 80 and 800 levels: every
// level is made on the way, so the cost should grow with the depth alone.
// The peer makes the same folders with std::filesystem::create_directories
// and writes with an ofstream.
namespace
{
    // sizeof counts the terminating zero, so both writers put 17 bytes in the file.
    constexpr char kPayload[] = "sixteen bytes...";

    class ScratchRoot
    {
    public:
        ScratchRoot()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "tolv-path-bench-XXXXXX").string();
            // mkdtemp fills in the X's in place. On failure folder_ stays empty, no root is set on
            // the manager and IsReady returns false.
            if (mkdtemp(pattern.data()) != nullptr)
                folder_ = pattern + "/";
            if (!folder_.empty())
                manager_.SetRootFolder(String(folder_.c_str()));
        }

        ~ScratchRoot()
        {
            if (!folder_.empty())
                std::filesystem::remove_all(folder_);
        }

        bool IsReady() const { return !folder_.empty(); }
        const std::string& Folder() const { return folder_; }
        ResourceManager& Manager() { return manager_; }

        // Everything written so far goes, off the clock.
        void Clear(benchmark::State& state) const
        {
            state.PauseTiming();
            // The levels all nest below a single top folder named "d", so removing that one clears
            // the whole tree and leaves the root itself in place.
            std::filesystem::remove_all(folder_ + "d");
            state.ResumeTiming();
        }

    private:
        std::string folder_;
        ResourceManager manager_;
    };

    // Made on first use and destroyed at exit, when its destructor removes the temporary folder.
    ScratchRoot& Scratch()
    {
        static ScratchRoot root;
        return root;
    }

    // "d/d/.../" of the benchmark's number of levels, which the growth
    // table compares.
    std::string Levels(benchmark::State& state)
    {
        const std::int64_t count = state.range(0);
        state.counters[GrowthTable::kSizeCounter] = static_cast<double>(count);
        std::string folders;
        for (std::int64_t level = 0; level < count; ++level)
            folders += "d/";
        return folders;
    }

    void ResourceManagerWrite(benchmark::State& state)
    {
        ScratchRoot& scratch = Scratch();
        if (!scratch.IsReady())
        {
            // Without a root folder there is no place to write, so the run is marked as failed
            // before any path is built.
            state.SkipWithError("no scratch folder");
            return;
        }
        const String path(("root://" + Levels(state) + "file.bin").c_str());
        for (auto _ : state)
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            if (!scratch.Manager().Open(path, OpenMode::kWrite, stream, format) ||
                stream->Write(kPayload, sizeof kPayload) != sizeof kPayload)
            {
                state.SkipWithError("the write failed");
                return;
            }
            // Destroys the stream while the clock still runs and before its folder is deleted. The
            // peer's temporary ofstream likewise closes within the timed part.
            stream.reset();
            scratch.Clear(state);
        }
    }

    void FilesystemWrite(benchmark::State& state)
    {
        ScratchRoot& scratch = Scratch();
        if (!scratch.IsReady())
        {
            state.SkipWithError("no scratch folder");
            return;
        }
        // Levels ends in a slash, so the file name can be appended directly.
        const std::string folder = scratch.Folder() + Levels(state);
        for (auto _ : state)
        {
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "file.bin", std::ios::binary).write(kPayload, sizeof kPayload);
            scratch.Clear(state);
        }
    }

    void ResourceManagerFolders(benchmark::State& state)
    {
        ScratchRoot& scratch = Scratch();
        const String path(("root://" + Levels(state)).c_str());
        for (auto _ : state)
        {
            // IsReady is tested first, so the manager is not asked for folders when it has no
            // root.
            if (!scratch.IsReady() || !scratch.Manager().CreateDirectories(path))
            {
                state.SkipWithError("the folders could not be made");
                return;
            }
            scratch.Clear(state);
        }
    }

    void FilesystemFolders(benchmark::State& state)
    {
        ScratchRoot& scratch = Scratch();
        const std::string folder = scratch.Folder() + Levels(state);
        for (auto _ : state)
        {
            // This overload reports failure by throwing, so no result is checked here.
            std::filesystem::create_directories(folder);
            scratch.Clear(state);
        }
    }
}

// Ours first: std::filesystem is the peer. Sizes 1x, 10x and 100x.
BENCHMARK(ResourceManagerWrite)->Name("DeepFileWrite@ResourceManager")->Apply(GrowthSizes<8>)
    ->Unit(benchmark::kMicrosecond);
// The part of the name before the @ is the same for both peers, which pairs their results.
BENCHMARK(FilesystemWrite)->Name("DeepFileWrite@std::filesystem")->Apply(GrowthSizes<8>)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ResourceManagerFolders)->Name("DeepFolders@ResourceManager")->Apply(GrowthSizes<8>)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(FilesystemFolders)->Name("DeepFolders@std::filesystem")->Apply(GrowthSizes<8>)
    ->Unit(benchmark::kMicrosecond);
