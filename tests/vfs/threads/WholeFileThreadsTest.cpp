#include "vfs/AsyncFileIo.h"
#include "vfs/ResourceManager.h"
#include "vfs/WholeFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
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

// A whole-file read whose transfer the I/O worker starts late, as on a busy
// machine, is slow, not stuck: held back for longer than half a second it
// completes without a word. Held back for seconds it is named once on
// stderr, and still completes when the worker moves on.
TEST(WholeFileThreads, OnlyAReadHeldBackForSecondsIsReportedStuck)
{
    using namespace std::chrono_literals;
    struct Case
    {
        std::chrono::milliseconds held;
        bool reported;
    };
    TempFolder folder;
    const std::string content = "bytes read whole";
    folder.Write("held.txt", content);
    GetResourceManager().SetRootFolder(String((folder.PathOf("")).c_str()));
    for (const Case& c : {Case{800ms, false}, Case{3500ms, true}})
    {
        auto hold = std::make_unique<AsyncFileIo::Hold>();
        std::thread release([&] {
            std::this_thread::sleep_for(c.held);
            hold.reset();
        });
        testing::internal::CaptureStderr();
        const std::unique_ptr<MemoryStream> whole = GetResourceManager().ReadWholeFile(String("root://held.txt"));
        const std::string errors = testing::internal::GetCapturedStderr();
        release.join();
        ASSERT_NE(whole, nullptr) << c.held.count();
        EXPECT_EQ(std::string(static_cast<const char*>(whole->GetData()), static_cast<std::size_t>(whole->Size())),
                  content);
        EXPECT_EQ(errors.find("DeadLock while reading async file [root://held.txt] -> [Size:16 Transfered:0 Err:1]") !=
                      std::string::npos,
                  c.reported)
            << c.held.count() << " ms: " << errors;
    }
}
