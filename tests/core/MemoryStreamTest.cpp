/*
 * Checks the in-memory stream: opening, all-or-nothing reads, seeking, growth while writing, and
 * what survives closing. In read mode the stream works on the caller's buffer, while in write mode
 * it builds its own bytes, which GetData returns as one block. The later tests cover the stream's
 * path, its listener lists, and the text form of open modes. Tests of write mode share a fixture
 * that opens an empty stream first.
 */
#include "core/CompletionListener.h"
#include "core/EventListener.h"
#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    const std::uint8_t kNineBytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};

    struct OpenForWriting : ::testing::Test
    {
        MemoryStream stream;
        // ASSERT_TRUE in SetUp keeps the test body from running on a stream that failed to open.
        void SetUp() override { ASSERT_TRUE(stream.Open(nullptr, 0, OpenMode::kWrite)); }
    };
}

TEST(MemoryStream, StartsClosedAndOpensOnlyOnce)
{
    MemoryStream stream;
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetOpenMode(), 0u);

    // A null buffer with a non-zero size is refused for reading, and the stream stays closed, so a
    // later Open can still succeed.
    EXPECT_FALSE(stream.Open(nullptr, 9, OpenMode::kRead));
    EXPECT_TRUE(stream.IsClosed());

    ASSERT_TRUE(stream.Open(kNineBytes, 9, OpenMode::kRead));
    EXPECT_FALSE(stream.IsClosed());
    EXPECT_TRUE(stream.IsReadMode());
    EXPECT_FALSE(stream.IsWriteMode());
    std::uint8_t first = 0;
    // Moves the position to 1, so the checks below would notice if the refused Open had reset it.
    ASSERT_EQ(stream.Read(&first, 1), 1u);

    // A second Open fails and leaves the open stream as it was.
    const std::uint8_t other[4] = {};
    EXPECT_FALSE(stream.Open(other, 4, OpenMode::kRead));
    EXPECT_EQ(stream.Size(), 9u);
    EXPECT_EQ(stream.Tell(), 1u);
    // Reading uses the caller's memory without a copy, so that memory has to stay alive for as
    // long as the stream uses it.
    EXPECT_EQ(stream.GetData(), kNineBytes);

    EXPECT_FALSE(stream.Open("a/file", OpenMode::kRead, 0, 0));
}

TEST(MemoryStream, ReadsAreAllOrNothing)
{
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(kNineBytes, 9, OpenMode::kRead));
    std::uint8_t out[10] = {};
    // Ten bytes are asked for and nine exist: nothing is copied and the position does not move.
    EXPECT_EQ(stream.Read(out, 10), 0u);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(out[0], 0);

    EXPECT_EQ(stream.Read(out, 0), 0u);
    EXPECT_EQ(stream.Read(nullptr, 1), 0u);
    EXPECT_EQ(stream.Read(out, 9), 9u);
    EXPECT_EQ(std::memcmp(out, kNineBytes, 9), 0);
    EXPECT_TRUE(stream.IsEof());
}

TEST(MemoryStream, SeeksInReadModeStayInsideTheBuffer)
{
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(kNineBytes, 9, OpenMode::kRead));
    EXPECT_TRUE(stream.Seek(2));
    // 2 - 3 would be before the start. The seek fails and the position stays at 2.
    EXPECT_FALSE(stream.SeekRelative(-3));
    EXPECT_EQ(stream.Tell(), 2u);
    EXPECT_TRUE(stream.Seek(5));
    EXPECT_TRUE(stream.SeekRelative(-3));
    EXPECT_EQ(stream.Tell(), 2u);

    EXPECT_FALSE(stream.Seek(10));
    // From position 2, a step of 8 would reach 10 and fails; a step of 7 reaches 9, just past the
    // last byte, which is allowed and counts as the end.
    EXPECT_FALSE(stream.SeekRelative(8));
    EXPECT_TRUE(stream.SeekRelative(7));
    EXPECT_TRUE(stream.IsEof());
    EXPECT_FALSE(stream.SeekFromEnd(10));
    // The distance counts backwards from the end, so 9 from the end of 9 bytes is position 0.
    EXPECT_TRUE(stream.SeekFromEnd(9));
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.Size(), 9u);
}

TEST(MemoryStream, BytesWrittenInReadModeNeverExtendReadsPastTheCallerBuffer)
{
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(kNineBytes, 9, OpenMode::kRead));
    ASSERT_TRUE(stream.SeekFromEnd(0));
    const std::uint8_t more[4] = {};
    // The write is accepted and raises Size to 9 + 4 = 13, yet the caller's buffer still has only
    // 9 bytes.
    EXPECT_EQ(stream.Write(more, 4), 4u);
    EXPECT_EQ(stream.Size(), 13u);

    ASSERT_TRUE(stream.Seek(0));
    std::uint8_t out[13];
    // Size says 13, but reads are limited by the caller's 9 bytes, so this one fails whole.
    EXPECT_EQ(stream.Read(out, 13), 0u);
    EXPECT_EQ(stream.Read(out, 9), 9u);
}

TEST_F(OpenForWriting, IsEofWhileEmpty)
{
    // Position and size are both 0, so a fresh stream is already at its end.
    EXPECT_TRUE(stream.IsEof());
    EXPECT_TRUE(stream.IsWriteMode());
    EXPECT_EQ(stream.GetData(), nullptr);
    EXPECT_FALSE(stream.Flush());
}

TEST_F(OpenForWriting, SeekingPastTheEndGrowsTheStreamWithZeros)
{
    // In write mode a seek beyond the end extends the stream, where read mode would refuse it.
    EXPECT_TRUE(stream.Seek(100));
    EXPECT_EQ(stream.Size(), 100u);
    const std::uint8_t word[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    // Written at positions 100 to 103, which is why the last byte is found at index 103.
    EXPECT_EQ(stream.Write(word, 4), 4u);
    EXPECT_EQ(stream.Size(), 104u);

    // The memory image always covers Size() bytes.
    const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[99], 0);
    EXPECT_EQ(data[103], 0xEF);

    // From 104 this leads to 114. GetData must include the new zeros, though nothing was written
    // after the seek.
    EXPECT_TRUE(stream.SeekRelative(10));
    EXPECT_EQ(stream.Size(), 114u);
    EXPECT_EQ(static_cast<const std::uint8_t*>(stream.GetData())[113], 0);
}

TEST_F(OpenForWriting, OverwritesInPlaceAndKeepsTheSize)
{
    const char text[] = "abcdef";
    ASSERT_EQ(stream.Write(text, 6), 6u);
    // Two bytes written at position 2 replace "cd"; the write ends at 4, inside the existing 6
    // bytes, so the size does not grow.
    ASSERT_TRUE(stream.Seek(2));
    ASSERT_EQ(stream.Write("XY", 2), 2u);
    EXPECT_EQ(stream.Size(), 6u);
    EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), 6), "abXYef");
    EXPECT_EQ(stream.Write(text, 0), 0u);
}

TEST_F(OpenForWriting, SeeksOf4GiBOrMoreFail)
{
    // This offset is 2 to the power 32, which becomes 0 when cut to 32 bits and would then look
    // like a valid seek.
    EXPECT_FALSE(stream.Seek(0x100000000ull));
    EXPECT_FALSE(stream.SeekRelative(0x100000000ll));
    EXPECT_FALSE(stream.SeekFromEnd(0x100000000ull));
    // Fails for another reason: the stream is empty, so there is nothing to go back over.
    EXPECT_FALSE(stream.SeekFromEnd(1));
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.Size(), 0u);
}

TEST_F(OpenForWriting, CloseKeepsPositionAndSizeButForgetsTheWrittenBytes)
{
    ASSERT_EQ(stream.Write("abc", 3), 3u);
    ASSERT_NE(stream.GetData(), nullptr);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetOpenMode(), 0u);
    // Position and size outlive Close, so they say nothing about whether data is still available;
    // GetData does.
    EXPECT_EQ(stream.Tell(), 3u);
    EXPECT_EQ(stream.Size(), 3u);
    // The remembered pointer went with the bytes.
    EXPECT_EQ(stream.GetData(), nullptr);

    // Reopening sets the size from the argument and returns the position to 0.
    ASSERT_TRUE(stream.Open(nullptr, 2, OpenMode::kWrite));
    EXPECT_EQ(stream.Size(), 2u);
    EXPECT_EQ(stream.Tell(), 0u);
}

TEST(MemoryStream, OtherModesOpenAnEmptyStreamThatRemembersTheLastData)
{
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(kNineBytes, 9, OpenMode::kRead));
    EXPECT_EQ(stream.GetData(), kNineBytes);
    stream.Close();
    EXPECT_EQ(stream.GetData(), kNineBytes);

    // This combination differs from OpenMode::kRead, so the stream opens but does not take up the
    // nine bytes for reading.
    ASSERT_TRUE(stream.Open(kNineBytes, 9, OM_OPEN | AM_READ));
    EXPECT_EQ(stream.Size(), 0u);
    EXPECT_FALSE(stream.IsReadMode());
    // The pointer is the one remembered from the first Open. Size is 0 here, so a non-null pointer
    // does not mean that there are bytes to read.
    EXPECT_EQ(stream.GetData(), kNineBytes);
}

TEST(EventStream, KeepsItsOwnCopyOfThePathAndOffersFourEventSources)
{
    MemoryStream stream;
    EXPECT_EQ(stream.GetPath(), nullptr);
    char path[] = "save/slot1";
    stream.SetPath(path);
    // Changing the caller's array afterwards shows that the stream holds a copy.
    path[0] = 'X';
    EXPECT_STREQ(stream.GetPath(), "save/slot1");
    // Null is ignored and leaves the stored path in place.
    stream.SetPath(nullptr);
    EXPECT_STREQ(stream.GetPath(), "save/slot1");

    struct Counter : EventListener
    {
        int calls = 0;
        void OnEvent(void*) override { ++calls; }
    } counter;
    EXPECT_TRUE(stream.Listeners(StreamEvent::Closed).AddListener(&counter));
    // The counter is registered for Closed only, so this notification must not reach it.
    stream.Listeners(StreamEvent::ReadCompleted).Notify(nullptr);
    stream.Listeners(StreamEvent::Closed).Notify(nullptr);
    EXPECT_EQ(counter.calls, 1);
}

TEST(EventStream, ACompletionListenerHearsReadsAndWritesOnItsTwoInterfaces)
{
    struct Completions : CompletionListener
    {
        int reads = 0;
        int writes = 0;
        void OnReadCompleted(void*) override { ++reads; }
        void OnWriteCompleted(void*) override { ++writes; }
    } completions;
    MemoryStream stream;
    // These are references to the stream's own lists, so the counts below show what the stream
    // registers.
    ListenerList& reads = stream.Listeners(StreamEvent::ReadCompleted);
    ListenerList& writes = stream.Listeners(StreamEvent::WriteCompleted);

    // A side that is registered already is not added twice.
    EXPECT_TRUE(reads.AddListener(completions.ReadSide()));
    EXPECT_TRUE(stream.AddCompletionListener(&completions));
    // Repeating the call still returns true, unlike ListenerList::AddListener, which returns false
    // for a duplicate.
    EXPECT_TRUE(stream.AddCompletionListener(&completions));
    EXPECT_EQ(reads.Count(), 1u);
    EXPECT_EQ(writes.Count(), 1u);

    reads.Notify(nullptr);
    writes.Notify(nullptr);
    writes.Notify(nullptr);
    EXPECT_EQ(completions.reads, 1);
    EXPECT_EQ(completions.writes, 2);

    EXPECT_TRUE(stream.RemoveCompletionListener(&completions));
    EXPECT_EQ(reads.Count() + writes.Count(), 0u);
    // With neither side registered any longer, there is nothing to remove and the call reports
    // false.
    EXPECT_FALSE(stream.RemoveCompletionListener(&completions));
    EXPECT_FALSE(stream.AddCompletionListener(nullptr));
    EXPECT_FALSE(stream.RemoveCompletionListener(nullptr));
}

TEST(OpenModeName, NamesTheSetBitsInTableOrder)
{
    // Zero and the all-ones value have names of their own and are not spelled out bit by bit.
    EXPECT_STREQ(OpenModeName(0), "OM_UNKNOWN");
    EXPECT_STREQ(OpenModeName(0xFFFFFFFFu), "OM_FORCE_DWORD");
    // Each name is followed by a space, the last one included, so callers get a trailing blank.
    EXPECT_STREQ(OpenModeName(OpenMode::kRead), "OM_CREATE AM_READ SM_READ ");
    EXPECT_STREQ(OpenModeName(OpenMode::kWriteAsync), "OM_CREATE AM_WRITE AM_ASYNC SM_READ ");
    // The low twelve bits are all set, and twelve names come out.
    EXPECT_STREQ(OpenModeName(0xFFF), "OM_OPEN OM_CREATE OM_CREATE_NEW OM_TRUNCATE OM_APPEND AM_READ AM_WRITE "
                                      "AM_ASYNC SM_NONE SM_READ SM_WRITE SM_DELETE ");
}
