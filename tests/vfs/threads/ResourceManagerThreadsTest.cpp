/*
 * Races one thread's opens and existence checks against another thread's changes to the same
 * manager's links and mounts. The loader spins until told to stop and counts the opens that gave
 * text, while the main thread runs 300 rounds of adding and removing.
 */
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

// A loader thread opens files while the main thread registers and removes
// links and mounts; the registry lock keeps every look-up consistent.
TEST(ResourceManagerThreads, LoaderReadsWhileLinksAndMountsChange)
{
    TempFolder folder;
    folder.Write("a.txt", "text");
    ResourceManager manager;
    manager.SetRootFolder(String((folder.PathOf("")).c_str()));

    std::atomic<bool> stop{false};
    std::atomic<int> opened{0};
    // The lambda borrows the manager and both atomics by reference, so the thread must be joined
    // before they leave scope.
    std::thread loader([&] {
        while (!stop.load())
        {
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_UNKNOWN;
            if (manager.Open(String("link://a.txt"), OpenMode::kRead, stream, format) && format == PT_TEXT)
                opened.fetch_add(1);
            manager.FileExists(String("mnt://a.txt"), false);
        }
    });
    for (int round = 0; round < 300; ++round)
    {
        manager.AddSymLink(String("link"), String("root://"));
        manager.AddMount(MountProvider("mnt", folder.PathOf("").c_str()));
        manager.RemoveMount(String("mnt"));
        manager.RemoveSymLink(String("link"));
    }
    while (opened.load() == 0)
        std::this_thread::yield();
    // Set before the join: nothing else ends the loader's loop.
    stop.store(true);
    loader.join();
    EXPECT_GT(opened.load(), 0);
}
