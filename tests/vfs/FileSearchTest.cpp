/*
 * Runs folder searches, use statistics and background jobs through the fixture's ResourceManager
 * over a root folder on disk. Find turns a search into a plain list of names, so a result, its
 * order and a refusal can each be checked with one comparison. The search tests first put files,
 * links or a registered pack under the root and then query it. The later tests depend on order:
 * opens count between enabling and disabling the statistics, and watcher handlers and jobs succeed
 * once the watcher has been created.
 */
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"
#include "vfs/SpecialFolders.h"

#include "core/DataReader.h"
#include "core/XmlDataCodec.h"

#include "support/RootFolderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
    class FileSearchTest : public RootFolderTest
    {
    protected:
        // The names found, or {"<false>"} when the search answers false.
        std::vector<std::string> Find(const char* path, std::int32_t type, std::int32_t recursion = SO_FLAT,
                                      std::int32_t order = SO_ANY, std::int32_t key = SB_PATH,
                                      const char* pattern = "")
        {
            FileQuery query;
            query.path = String(path);
            query.pattern = String(pattern);
            query.type = type;
            query.recursion = recursion;
            query.order = order;
            query.sortKey = key;
            std::vector<FileInfo> results;
            if (!manager.FindFiles(query, results))
                return {"<false>"};
            std::vector<std::string> names;
            for (const FileInfo& info : results)
                names.emplace_back(info.name.CStr());
            return names;
        }

        bool OpenForRead(const char* path)
        {
            // The stream is local, so it is gone before the caller goes on; each call stands for
            // one complete open and close.
            std::unique_ptr<Stream> stream;
            std::int32_t format = PT_NOTNEEDED;
            return manager.Open(String(path), OpenMode::kRead, stream, format);
        }

    };

    using Names = std::vector<std::string>;
}

TEST_F(FileSearchTest, FlatSearchesNameEntriesByTheQueryPathInNameOrder)
{
    WriteRoot("b.txt", "bb");
    WriteRoot("a.txt", "a");
    WriteRoot("sub/c.txt", "c");
    EXPECT_EQ(Find("root://", ST_FILE), (Names{"root://a.txt", "root://b.txt"}));
    // ST_ANY and ST_DIRECTORY also return the folder's own . and .. entries, which sort first
    // because a dot comes before letters.
    EXPECT_EQ(Find("root://", ST_ANY), (Names{"root://.", "root://..", "root://a.txt", "root://b.txt", "root://sub"}));
    EXPECT_EQ(Find("root://", ST_DIRECTORY), (Names{"root://.", "root://..", "root://sub"}));
    // The pattern reaches the search as b\..*, a regular expression for a b, a real dot and then
    // anything, so a.txt drops out.
    EXPECT_EQ(Find("root://", ST_FILE, SO_FLAT, SO_ANY, SB_PATH, "b\\..*"), (Names{"root://b.txt"}));
    // b.txt holds 2 bytes and a.txt 1, so falling size gives the reverse of name order.
    EXPECT_EQ(Find("root://", ST_FILE, SO_FLAT, SO_DESCENDING, SB_SIZE), (Names{"root://b.txt", "root://a.txt"}));
    EXPECT_EQ(Find("root://", ST_FILE, SO_FLAT, SO_ASCENDING, SB_ACCESS_TIME), (Names{"root://a.txt", "root://b.txt"}));

    // Three refusals: a path that ends in a dot entry, an empty path, and a recursion value that
    // is neither SO_FLAT nor SO_RECURSIVE.
    EXPECT_EQ(Find("root://sub/.", ST_ANY), (Names{"<false>"}));
    EXPECT_EQ(Find("", ST_ANY), (Names{"<false>"}));
    EXPECT_EQ(Find("root://", ST_ANY, 2), (Names{"<false>"}));
}

TEST_F(FileSearchTest, EmptyResultsAnswerFalseOnlyWhenSorted)
{
    std::filesystem::create_directories(Root() + "empty");
    // An explicit order makes an empty result answer false. With the default SO_ANY the search
    // succeeds with no names, and does so for a missing folder too, so callers cannot tell missing
    // from empty by that answer.
    EXPECT_EQ(Find("root://empty", ST_FILE, SO_FLAT, SO_ASCENDING, SB_PATH), (Names{"<false>"}));
    EXPECT_EQ(Find("root://empty", ST_FILE), Names{});
    EXPECT_EQ(Find("root://missing", ST_ANY), Names{});
}

TEST_F(FileSearchTest, RecursiveSearchListsAFolderBeforeItsContentAndSkipsFolderLinks)
{
    WriteRoot("d/x.txt", "x");
    WriteRoot("d/e/y.txt", "y");
    WriteRoot("z.txt", "z");
    // A link back to the root would make the search loop.
    std::filesystem::create_directory_symlink(Root(), Root() + "d/loop");
    // Each level is in name order and a folder's whole content follows it at once, so d/e/y.txt
    // comes before d/loop. The link is named but not entered: no path below d/loop appears.
    EXPECT_EQ(Find("root://", ST_ANY, SO_RECURSIVE),
              (Names{"root://.", "root://..", "root://d", "root://d/.", "root://d/..", "root://d/e", "root://d/e/.",
                     "root://d/e/..", "root://d/e/y.txt", "root://d/loop", "root://d/x.txt", "root://z.txt"}));
    EXPECT_EQ(Find("root://", ST_FILE, SO_RECURSIVE),
              (Names{"root://d/e/y.txt", "root://d/x.txt", "root://z.txt"}));
}

// No depth limit stops a search short without a word: it walks the whole
// tree, however deep, without recursion.
TEST_F(FileSearchTest, RecursiveSearchWalksTheWholeDepth)
{
    constexpr std::size_t kLevels = 100;
    std::string deepest = "deep/";
    for (std::size_t level = 0; level < kLevels; ++level)
        deepest += "d/";
    std::filesystem::create_directories(Root() + deepest);
    std::vector<std::string> found;
    for (const std::string& name : Find("root://deep", ST_DIRECTORY, SO_RECURSIVE))
    {
        // Each folder also yields its . and .. entries; without them one name per level is left.
        if (name.back() != '.')
            found.push_back(name);
    }
    ASSERT_EQ(found.size(), kLevels);
    EXPECT_EQ(found.back().size(), std::string("root://deep").size() + 2 * found.size());
}

TEST_F(FileSearchTest, PackFoldersAreListedByAlias)
{
    WriteRoot("data.tvx", "abcdef");
    Pack pack;
    // Both entries share the first three bytes of data.tvx and are added in reverse name order.
    // The test makes no folder p on disk, so the names found come from the registered pack.
    for (const char* alias : {"root://p/two.txt", "root://p/one.txt"})
    {
        auto* entry = new PackEntry;
        entry->SetAlias(String(alias));
        entry->source = String("data.tvx");
        entry->offset = 0;
        entry->size = 3;
        ASSERT_TRUE(pack.AddEntry(entry));
    }
    ASSERT_TRUE(manager.WritePackManifest(String("root://p.mod"), &pack));
    ASSERT_TRUE(manager.LoadAndRegisterPack(String("root://p.mod")));
    EXPECT_EQ(Find("root://p/", ST_ANY), (Names{"root://p/one.txt", "root://p/two.txt"}));
}

TEST_F(FileSearchTest, StatisticsCountOpensAndListReadsOnly)
{
    WriteRoot("read.txt", "r");
    WriteRoot("skip.log", "l");
    // Nothing has been counted yet: saving still answers true but writes no file, so the root
    // keeps its two entries.
    EXPECT_TRUE(manager.SaveFileStats());
    EXPECT_TRUE(std::filesystem::is_empty(Root()) == false);
    const auto countRoot = [this] {
        return std::distance(std::filesystem::directory_iterator(Root()), std::filesystem::directory_iterator());
    };
    EXPECT_EQ(countRoot(), 2);

    EXPECT_TRUE(OpenForRead("root://read.txt"));
    EXPECT_EQ(manager.GetFileStats().GetCount(String("root://read.txt")), 0u);
    manager.EnableFileStats();
    EXPECT_TRUE(OpenForRead("root://read.txt"));
    EXPECT_TRUE(OpenForRead("root://read.txt"));
    EXPECT_TRUE(OpenForRead("root://skip.log"));
    {
        std::unique_ptr<Stream> stream;
        std::int32_t format = PT_NOTNEEDED;
        ASSERT_TRUE(manager.Open(String("root://written.txt"), OpenMode::kWrite, stream, format));
    }
    EXPECT_TRUE(OpenForRead("root://written.txt"));
    manager.DisableFileStats();
    FileStats& stats = manager.GetFileStats();
    // Two counted reads give 2. The .log file stays at 0 although it was opened, and written.txt
    // gets 2 from one write and one read.
    EXPECT_EQ(stats.GetCount(String("root://read.txt")), 2u);
    EXPECT_EQ(stats.GetCount(String("root://skip.log")), 0u);
    EXPECT_EQ(stats.GetCount(String("root://written.txt")), 2u);

    ASSERT_TRUE(manager.SaveFileStats());
    std::vector<std::string> saved;
    for (const auto& file : std::filesystem::directory_iterator(Root()))
    {
        const std::string name = file.path().filename().string();
        if (name.rfind("filestats_", 0) == 0)
            saved.push_back(name);
    }
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].find_first_of(" :"), std::string::npos);
    EXPECT_EQ(saved[0].substr(saved[0].size() - 4), ".log");

    ResourceManager other;
    other.SetRootFolder(String(Root().c_str()));
    ASSERT_TRUE(other.LoadFileStats(String(("root://" + saved[0]).c_str())));
    EXPECT_EQ(other.GetFileStats().GetCount(String("root://read.txt")), 2u);
    // written.txt had 2 in memory but counts 0 after loading: a file that was also opened for
    // writing is left out of the saved list.
    EXPECT_EQ(other.GetFileStats().GetCount(String("root://written.txt")), 0u);
    EXPECT_FALSE(other.LoadFileStats(String("root://none.log")));
}

TEST_F(FileSearchTest, JobsNeedAWorkerAndHandlersAWatcher)
{
    WriteRoot("a.bin", "abc");
    // Before the watcher exists no job is started, and the caller gets an empty future, which
    // IsEmpty tells apart from a real one.
    EXPECT_TRUE(manager.ComputeFileIdAsync(String("root://a.bin")).IsEmpty());
    const auto ignore = [](void*, const ChangeRecord*) {};
    // A handler is an object and a function together. The same pair is refused a second time, as
    // is an empty entry.
    const ResourceManager::ChangeHandlerEntry handler{this, ignore};
    EXPECT_FALSE(manager.AddWatcherChangeHandler(handler));
    EXPECT_TRUE(manager.AddChangeHandler(handler));
    EXPECT_FALSE(manager.AddChangeHandler(handler));
    EXPECT_FALSE(manager.AddChangeHandler(ResourceManager::ChangeHandlerEntry{}));
    EXPECT_TRUE(manager.RemoveChangeHandler(handler));
    EXPECT_FALSE(manager.RemoveChangeHandler(handler));

    manager.CreateWatcher();
    EXPECT_TRUE(manager.Update(0.0f));
    EXPECT_TRUE(manager.AddWatcherChangeHandler(handler));
    EXPECT_FALSE(manager.AddWatcherChangeHandler(handler));
    EXPECT_FALSE(manager.RemoveWatcherRenameHandler(ResourceManager::RenameHandlerEntry{this, nullptr}));
    EXPECT_TRUE(manager.RemoveWatcherChangeHandler(handler));

    const JobFuture<std::uint64_t> id = manager.ComputeFileIdAsync(String("root://a.bin"));
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_EQ(id.Get(), manager.ComputeFileId(String("root://a.bin")));
    EXPECT_FALSE(manager.VerifyArchiveAsync(String("root://none.mod"), String("root://a.bin")).Get());
}
