/*
 * Times opening and reading 10000 small files through ResourceManager, once as entries of a
 * registered pack and once as loose files. Both sets hold the same bytes under the same names in
 * one temporary folder, so only the way a path is resolved and read differs. The folder is built
 * once, on first use and before timing starts, and is removed at exit. Both benchmarks run the
 * same loop and differ only in the path prefix.
 */
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
    constexpr int kFileCount = 10000;
    constexpr std::size_t kFileSize = 512;

    // Adding 100000 gives each index used here a six-digit number, so the names are equally long:
    // 0 becomes 100000.bin and 9999 becomes 109999.bin.
    std::string Name(int index)
    {
        return std::to_string(100000 + index) + ".bin";
    }

    // The same small files loose on disk and as entries of one pack.
    class SmallFiles
    {
    public:
        SmallFiles()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "tolv-pack-bench-XXXXXX").string();
            // mkdtemp returns null on failure; the folder name then stays empty and ready_ stays
            // false, which the benchmarks test before they use the manager.
            folder_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
            if (folder_.empty())
                return;
            std::filesystem::create_directory(folder_ + "loose");
            manager_.SetRootFolder(String(folder_.c_str()));
            std::ofstream archive(folder_ + "data.tvx", std::ios::binary);
            Pack pack;
            std::vector<char> bytes(kFileSize);
            for (int i = 0; i < kFileCount; ++i)
            {
                // Shifts the alphabet by one letter per file, so neighbouring files differ: file 0
                // starts with 'a', file 1 with 'b'.
                for (std::size_t b = 0; b < kFileSize; ++b)
                    bytes[b] = static_cast<char>('a' + (i + b) % 26);
                std::ofstream(folder_ + "loose/" + Name(i), std::ios::binary).write(bytes.data(), kFileSize);
                archive.write(bytes.data(), kFileSize);
                auto* entry = new PackEntry;
                entry->SetAlias(String(("root://packed/" + Name(i)).c_str()));
                entry->source = String("data.tvx");
                // The entries lie back to back in the archive in loop order, so entry 3 starts at
                // byte 1536. The bytes are written as they are, hence the equal sizes below.
                entry->offset = static_cast<std::uint64_t>(i) * kFileSize;
                entry->size = kFileSize;
                entry->originalSize = kFileSize;
                pack.AddEntry(entry);
            }
            // Flushes the buffered tail to disk before the pack is registered and read.
            archive.close();
            ready_ = manager_.WritePackManifest(String("root://data.mod"), &pack) &&
                     manager_.LoadAndRegisterPack(String("root://data.mod"));
        }

        ~SmallFiles()
        {
            // An empty name means no folder was made, so there is nothing to remove.
            if (!folder_.empty())
                std::filesystem::remove_all(folder_);
        }

        bool IsReady() const { return ready_; }
        ResourceManager& Manager() { return manager_; }

    private:
        std::string folder_;
        ResourceManager manager_;
        bool ready_ = false;
    };

    // Both benchmarks share this one set, so the 10000 files are written only once per run.
    SmallFiles& Files()
    {
        static SmallFiles files;
        return files;
    }

    void OpenAndReadAll(benchmark::State& state, const char* folder)
    {
        SmallFiles& files = Files();
        if (!files.IsReady())
        {
            state.SkipWithError("the pack could not be made");
            return;
        }
        // The paths are built ahead so that string formatting is not timed.
        std::vector<String> paths;
        for (int i = 0; i < kFileCount; ++i)
            paths.emplace_back((std::string(folder) + Name(i)).c_str());
        char bytes[kFileSize];
        for (auto _ : state)
        {
            for (const String& path : paths)
            {
                // Declared inside the loop, so destroying the stream is part of the time of each
                // file.
                std::unique_ptr<Stream> stream;
                std::int32_t format = PT_NOTNEEDED;
                if (!files.Manager().Open(path, OpenMode::kRead, stream, format) ||
                    stream->Read(bytes, kFileSize) != kFileSize)
                {
                    state.SkipWithError("read failed");
                    return;
                }
                benchmark::DoNotOptimize(bytes);
            }
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kFileCount);
    }

    void OpenAndReadPackEntries(benchmark::State& state)
    {
        // Matches the aliases given to the pack entries. No folder of this name is made on disk,
        // so these paths do not name loose files.
        OpenAndReadAll(state, "root://packed/");
    }

    void OpenAndReadLooseFiles(benchmark::State& state)
    {
        OpenAndReadAll(state, "root://loose/");
    }
}

// The pack first: loose files are the peer it is measured against.
BENCHMARK(OpenAndReadPackEntries)->Name("OpenAndRead10000SmallFiles@pack")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndReadLooseFiles)->Name("OpenAndRead10000SmallFiles@loose")->Unit(benchmark::kMillisecond);
