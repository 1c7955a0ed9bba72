/*
 * Checks a stream that shows a slice of an archive as if it were a whole file, first over a file
 * on disk and then over a stream in memory. Positions count from the start of the slice, and a
 * range has to fit the archive when it is opened. The last two tests cover what closing does: the
 * event it fires and the fate of the stream underneath.
 */
#include "vfs/SubrangeStream.h"

#include "support/StreamText.h"
#include "support/TempFolder.h"

#include "core/EventListener.h"
#include "core/MemoryStream.h"
#include "core/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // The event's data pointer is read as the String holding the path. The text is copied, so the
    // list stays valid after the event.
    struct ClosedPaths : EventListener
    {
        void OnEvent(void* data) override
        {
            const auto* path = static_cast<const String*>(data);
            paths.emplace_back(path->CStr(), path->Length());
        }
        std::vector<std::string> paths;
    };

    // Letters fill offsets 10 to 19 between two runs of digits, so a read that leaves the slice
    // shows at once.
    const std::string kDigits = "0123456789ABCDEFGHIJ0123456789";

}

TEST(SubrangeStream, ReadsAndSeeksInsideItsRangeOfAFile)
{
    TempFolder folder;
    const std::string path = folder.Write("archive", kDigits);
    SubrangeStream entry;
    ASSERT_TRUE(entry.Open(path.c_str(), OpenMode::kRead, 10, 10));
    EXPECT_EQ(entry.Size(), 10u);
    EXPECT_EQ(ReadText(entry, 100), "ABCDEFGHIJ");
    EXPECT_EQ(ReadText(entry, 100), "");
    // The end itself is a valid position; one past it is refused, not clamped.
    EXPECT_TRUE(entry.Seek(10));
    EXPECT_FALSE(entry.Seek(11));
    ASSERT_TRUE(entry.SeekFromEnd(4));
    EXPECT_EQ(ReadText(entry, 2), "GH");
    // The position is 8 after reading GH, so -9 would land at -1. The refusal must leave the
    // position at 8, or the next step of -8 would not reach A.
    EXPECT_FALSE(entry.SeekRelative(-9));
    ASSERT_TRUE(entry.SeekRelative(-8));
    EXPECT_EQ(ReadText(entry, 1), "A");
    EXPECT_FALSE(entry.SeekFromEnd(11));
}

TEST(SubrangeStream, RefusesWriteModesAndRangesPastTheFile)
{
    TempFolder folder;
    const std::string path = folder.Write("archive", kDigits);
    SubrangeStream entry;
    EXPECT_FALSE(entry.Open(path.c_str(), OpenMode::kWrite, 0, 4));
    // The refused write open must not have truncated the archive.
    EXPECT_EQ(folder.ReadText("archive"), kDigits);
    EXPECT_FALSE(entry.Open(path.c_str(), OpenMode::kRead, 25, 6));
    // The sum wraps in 64 bits to 16, which would look like a range inside the 30 bytes.
    EXPECT_FALSE(entry.Open(path.c_str(), OpenMode::kRead, 0xFFFFFFFFFFFFFFF0ull, 0x20));
    EXPECT_TRUE(entry.IsClosed());
    EXPECT_TRUE(entry.Open(path.c_str(), OpenMode::kRead, 25, 5));
}

TEST(SubrangeStream, ClosingFiresTheClosedEventOnceWithThePath)
{
    TempFolder folder;
    const std::string path = folder.Write("archive", kDigits);
    SubrangeStream entry;
    ClosedPaths closed;
    entry.Listeners(StreamEvent::Closed).AddListener(&closed);
    ASSERT_TRUE(entry.Open(path.c_str(), OpenMode::kRead, 0, 5));
    EXPECT_TRUE(entry.Close());
    EXPECT_FALSE(entry.Close());
    EXPECT_EQ(closed.paths, std::vector<std::string>{path});
    // The address only serves as a non-null target; a closed stream must not write to it.
    EXPECT_EQ(entry.Read(&closed, 1), 0u);
}

TEST(SubrangeStream, OpensOverAnArchiveInMemory)
{
    MemoryStream archive;
    ASSERT_TRUE(archive.Open(kDigits.data(), kDigits.size(), OpenMode::kRead));
    SubrangeStream entry;
    MemoryStream writer;
    ASSERT_TRUE(writer.Open(nullptr, 0, OpenMode::kWrite));
    // A write-only source is refused even for an empty range.
    EXPECT_FALSE(entry.OpenOver("pack", &writer, 0, 0, false));
    EXPECT_FALSE(entry.OpenOver("pack", &archive, 20, 11, false));
    ASSERT_TRUE(entry.OpenOver("pack", &archive, 20, 10, false));
    EXPECT_STREQ(entry.GetPath(), "pack");
    EXPECT_EQ(ReadText(entry, 4), "0123");
    EXPECT_TRUE(entry.Close());
    // With false as the last argument the archive still belongs to the caller and stays open.
    EXPECT_FALSE(archive.IsClosed());
}
