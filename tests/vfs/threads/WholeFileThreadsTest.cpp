#include "vfs/ResourceManager.h"
#include "vfs/WholeFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Several loaders read existing files whole at once through the process's
// resource manager; every read must succeed with the file's own bytes.
TEST(WholeFileThreads, ConcurrentLoadsOfExistingFilesAllSucceed)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 300;
    TempFolder folder;
    std::vector<std::string> contents;
    for (int file = 0; file < kThreads; ++file)
    {
        contents.push_back("content of file " + std::to_string(file) + std::string(200 + file * 37, 'x'));
        folder.Write("file" + std::to_string(file) + ".txt", contents.back());
    }
    GetResourceManager().SetRootFolder(String((folder.PathOf("")).c_str()));

    std::atomic<int> failed{0};
    std::vector<std::thread> loaders;
    for (int thread = 0; thread < kThreads; ++thread)
    {
        loaders.emplace_back([&, thread] {
            for (int round = 0; round < kRounds; ++round)
            {
                const int file = (thread + round) % kThreads;
                const std::string path = "root://file" + std::to_string(file) + ".txt";
                WholeFile whole;
                if (!whole.Load(String(path.c_str())) ||
                    std::string(whole.Text(), static_cast<std::size_t>(whole.Size())) != contents[file])
                    failed.fetch_add(1);
            }
        });
    }
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_EQ(failed.load(), 0);
}
