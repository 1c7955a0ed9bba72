/*
 * Checks FileStream on real files, with the file table holding a single slot. Streams open at the
 * same time take that slot from one another, and each has to keep its own position and bytes when
 * it loses it. Other tests cover opening, seeking and writing, including a writer that fills a
 * temporary file and renames it on Close. To see folder flushes, the program defines its own
 * fsync, which records folder paths in a list that a test takes and empties.
 */
#include "vfs/FileStream.h"
#include "vfs/FileTable.h"

#include "support/StreamText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    std::mutex flushLock;
    std::vector<std::string> flushedFolders;

    std::vector<std::string> TakeFlushedFolders()
    {
        std::lock_guard<std::mutex> guard(flushLock);
        // Moving out leaves the list empty, so each call gives the flushes since the one before.
        return std::move(flushedFolders);
    }
}

// Every flush of this program comes here first, so the folders flushed can be
// seen; each then goes on to the system's own call.
extern "C" int fsync(int fd)
{
    // RTLD_NEXT finds the next fsync after this one, the C library's; calling fsync by name here
    // would recurse without end.
    static const auto systemFsync = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat info{};
    char path[PATH_MAX] = {};
    // Only folders are recorded. The link under /proc gives the path behind the descriptor, and
    // since readlink writes no terminator, one byte of the zeroed buffer is held back for it.
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
        readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof(path) - 1) > 0)
    {
        std::lock_guard<std::mutex> guard(flushLock);
        flushedFolders.emplace_back(path);
    }
    return systemFsync(fd);
}

TEST(FileStream, OpenRefusesEmptyPathsMissingFilesAndOpenStreams)
{
    TempFolder folder;
    const std::string path = folder.Write("a.txt", "abc");
    FileStream stream;
    EXPECT_FALSE(stream.Open(static_cast<const char*>(nullptr), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open("", OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(folder.PathOf("missing").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(path.c_str(), 0x123, 0, 0));
    ASSERT_TRUE(stream.Open(path.c_str(), OpenMode::kRead, 0, 0));
    EXPECT_FALSE(stream.Open(path.c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(stream.Size(), 3u);
    EXPECT_STREQ(stream.GetPath(), path.c_str());
    EXPECT_TRUE(stream.Close());
    EXPECT_FALSE(stream.Close());
    EXPECT_EQ(stream.Read(nullptr, 0), 0u);
}

TEST(FileStream, TwoReadersTakeTurnsWithTheOnlySlot)
{
    // With more slots the two readers would not have to compete for one.
    ASSERT_EQ(FileTable::Get().Slots(false).size(), 1u);
    TempFolder folder;
    FileStream first;
    FileStream second;
    ASSERT_TRUE(first.Open(folder.Write("1", "aaaaabbbbbccccc").c_str(), OpenMode::kRead, 0, 0));
    ASSERT_TRUE(second.Open(folder.Write("2", "xxxxxyyyyyzzzzz").c_str(), OpenMode::kRead, 0, 0));
    for (const char* expected : {"aaaaa|xxxxx", "bbbbb|yyyyy", "ccccc|zzzzz"})
    {
        // Each read takes the slot from the other stream, so the reader has to resume at its own
        // offset: in the second round first continues at 5 and gets bbbbb.
        const std::string got = ReadText(first, 5) + "|" + ReadText(second, 5);
        EXPECT_EQ(got, expected);
    }
    EXPECT_EQ(ReadText(first, 5), "");
}

TEST(FileStream, AWriterWhoseSlotWasTakenKeepsItsBytes)
{
    TempFolder folder;
    FileStream writer;
    FileStream reader;
    ASSERT_TRUE(writer.Open(folder.PathOf("out").c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_EQ(writer.Write("hello", 5), 5u);
    ASSERT_TRUE(reader.Open(folder.Write("in", "data").c_str(), OpenMode::kRead, 0, 0));
    EXPECT_EQ(ReadText(reader, 4), "data");
    // The reader now has the slot. Getting it back must neither truncate the file nor restart at
    // 0: 5 bytes plus 6 give 11.
    EXPECT_EQ(writer.Write(" world", 6), 6u);
    EXPECT_EQ(writer.Size(), 11u);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(folder.ReadText("out"), "hello world");
}

// The claim stands for a stream of another thread between taking the slot
// and opening its file: dropping it would let a third stream take the slot
// and close that stream's descriptor under its transfer.
TEST(FileStream, ClosingLeavesTheClaimOfAStreamTakingTheSlot)
{
    FileSlot& slot = FileTable::Get().Slots(false).front();
    TempFolder folder;
    FileStream reader;
    FileStream taker;
    ASSERT_TRUE(reader.Open(folder.Write("in", "data").c_str(), OpenMode::kRead, 0, 0));
    ASSERT_TRUE(slot.Claim(&taker));
    EXPECT_TRUE(reader.Close());
    EXPECT_EQ(slot.owner.load(), &taker);
    // The table outlives the test and taker does not; an unreleased claim would leave the only
    // slot with a dead owner.
    slot.Release(&taker);
}

TEST(FileStream, SeeksInReadModeStayInsideTheFile)
{
    TempFolder folder;
    FileStream stream;
    ASSERT_TRUE(stream.Open(folder.Write("f", "0123456789").c_str(), OpenMode::kRead, 0, 0));
    // A relative seek must land before the end: 0 + 10 is refused, 9 is allowed, and 9 - 10 falls
    // below 0. The absolute Seek does accept 10, the end itself.
    EXPECT_FALSE(stream.SeekRelative(10));
    EXPECT_TRUE(stream.SeekRelative(9));
    EXPECT_FALSE(stream.SeekRelative(-10));
    EXPECT_TRUE(stream.SeekRelative(-9));
    EXPECT_TRUE(stream.Seek(10));
    EXPECT_FALSE(stream.Seek(11));
    EXPECT_FALSE(stream.SeekFromEnd(11));
    ASSERT_TRUE(stream.SeekFromEnd(4));
    EXPECT_EQ(ReadText(stream, 10), "6789");
    EXPECT_EQ(stream.Size(), 10u);
}

TEST(FileStream, SeekingPastTheEndWhileWritingGrowsTheFile)
{
    TempFolder folder;
    FileStream stream;
    ASSERT_TRUE(stream.Open(folder.PathOf("w").c_str(), OpenMode::kWrite, 0, 0));
    ASSERT_TRUE(stream.Seek(3));
    EXPECT_EQ(stream.Write("x", 1), 1u);
    EXPECT_EQ(stream.Size(), 4u);
    EXPECT_TRUE(stream.Close());
    // The skipped bytes 0 to 2 read as zeros. The length is given because the text begins with a
    // zero byte, which would otherwise end it at once.
    EXPECT_EQ(folder.ReadText("w"), std::string("\0\0\0x", 4));
}

TEST(FileStream, WritingTruncatesButAReplacingWriterKeepsTheOldFileUntilClose)
{
    TempFolder folder;
    const std::string plainPath = folder.Write("plain", "old contents");
    FileStream plain;
    ASSERT_TRUE(plain.Open(plainPath.c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_EQ(folder.ReadText("plain"), "");
    plain.Close();

    const std::string savePath = folder.Write("game.sav", "old save");
    FileStream save;
    // Set before Open, this sends the writes to game.sav.tmp; the old file keeps its name and
    // content until Close puts the new one in its place.
    save.SetReplaceOnClose(true);
    ASSERT_TRUE(save.Open(savePath.c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_EQ(save.Write("new save", 8), 8u);
    EXPECT_EQ(folder.ReadText("game.sav"), "old save");
    EXPECT_TRUE(save.Close());
    EXPECT_EQ(folder.ReadText("game.sav"), "new save");
    EXPECT_FALSE(folder.Exists("game.sav.tmp"));
}

TEST(FileStream, AReplacingWriterFlushesTheFolderAfterTheRenameAndReportsARenameThatFails)
{
    TempFolder folder;
    const std::string savePath = folder.Write("game.sav", "old save");
    // The recorded paths come from /proc with links resolved, so the expected one has to be
    // resolved too.
    const std::string folderPath = std::filesystem::canonical(std::filesystem::path(savePath).parent_path());
    TakeFlushedFolders();
    FileStream save;
    save.SetReplaceOnClose(true);
    ASSERT_TRUE(save.Open(savePath.c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_EQ(save.Write("new save", 8), 8u);
    EXPECT_TRUE(save.Close());
    EXPECT_EQ(TakeFlushedFolders(), std::vector<std::string>{folderPath});

    // A folder cannot be replaced by a file: the close fails and leaves it.
    std::filesystem::create_directories(folder.PathOf("blocked.sav/inner"));
    FileStream blocked;
    blocked.SetReplaceOnClose(true);
    ASSERT_TRUE(blocked.Open(folder.PathOf("blocked.sav").c_str(), OpenMode::kWrite, 0, 0));
    EXPECT_EQ(blocked.Write("x", 1), 1u);
    // Opening and writing succeed because they touch just blocked.sav.tmp. The rename fails, so
    // the bytes stay in that file and no folder is flushed.
    EXPECT_FALSE(blocked.Close());
    EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("blocked.sav/inner")));
    EXPECT_EQ(folder.ReadText("blocked.sav.tmp"), "x");
    EXPECT_TRUE(TakeFlushedFolders().empty());
}
