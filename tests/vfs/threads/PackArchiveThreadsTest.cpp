#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// A loader thread reads a pack entry while the main thread preloads,
// releases and purges its archive: the cache is locked and a buffer goes
// only when no stream reads it any more.
TEST(PackArchiveThreads, LoaderReadsWhileTheArchiveIsPreloadedAndPurged)
{
    TempFolder folder;
    folder.Write("data.tvx", "0123456789");
    ResourceManager manager;
    manager.SetRootFolder(String(folder.PathOf("").c_str()));
    Pack pack;
    auto* entry = new PackEntry;
    entry->SetAlias(String("root://e.txt"));
    entry->source = String("data.tvx");
    entry->offset = 3;
    entry->size = 4;
    ASSERT_TRUE(pack.AddEntry(entry));
    ASSERT_TRUE(manager.WritePackManifest(String("root://p.mod"), &pack));
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://p.mod")));

    std::atomic<bool> stop{false};
    std::atomic<int> good{0};
    std::atomic<int> bad{0};
    std::thread loader([&] {
        while (!stop.load())
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            if (!manager.Open(String("root://e.txt"), OpenMode::kRead, stream, format))
                continue;
            char bytes[4] = {};
            (stream->Read(bytes, 4) == 4 && std::string(bytes, 4) == "3456" ? good : bad).fetch_add(1);
        }
    });
    for (int round = 0; round < 300 || good.load() == 0; ++round)
    {
        manager.PreloadArchive(String("root://data.tvx"));
        manager.ReleaseArchive(String("root://data.tvx"));
        manager.PurgeArchives();
    }
    stop.store(true);
    loader.join();
    EXPECT_EQ(bad.load(), 0);
}
