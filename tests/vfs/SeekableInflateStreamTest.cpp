/*
 * Checks random access into an entry that is compressed in separate chunks behind a seek table.
 * Entry builds such data with CompressedEntry, wraps it in a memory stream and opens the inflating
 * stream over that; tests alter the bytes or the table size between construction and Open. A bad
 * table must fail at Open, whereas a bad chunk shows only when a read reaches it.
 */
#include "vfs/SeekableInflateStream.h"

#include "support/CompressedEntry.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr std::uint32_t kChunk = 1000;

    // Members are destroyed in reverse order, so the inflating stream goes before the source it
    // reads from, and the source before the bytes. The stream is given the address of source, so
    // an opened Entry should not be copied or moved.
    struct Entry
    {
        Entry(const std::vector<std::uint8_t>& data, std::uint32_t chunkSize)
            : chunked(CompressedEntry::MakeChunked(data, chunkSize))
        {
        }
        // Kept apart from the constructor so that a test can damage chunked first. The last
        // argument, false, leaves ownership of source with this struct.
        bool Open()
        {
            return source.Open(chunked.bytes.data(), chunked.bytes.size(), OpenMode::kRead) &&
                   stream.Open(&source, SeekableInflateStream::kDecompress, 0, chunked.tableSize, false);
        }
        std::vector<std::uint8_t> ReadAll()
        {
            // Asks for ten bytes more than the stated size, so a stream that runs past its end
            // shows up as extra data. Reading starts at the current position, not at 0.
            std::vector<std::uint8_t> out(stream.Size() + 10);
            out.resize(stream.Read(out.data(), static_cast<std::uint32_t>(out.size())));
            return out;
        }
        CompressedEntry::Chunked chunked;
        MemoryStream source;
        SeekableInflateStream stream;
    };
}

TEST(SeekableInflateStream, ReadsEveryChunkWholeForEverySizeShape)
{
    // Exact multiple of the chunk size, a short last chunk, a single chunk
    // smaller than the chunk size, and an empty entry.
    for (std::size_t length : {std::size_t(4 * kChunk), std::size_t(4 * kChunk + 37), std::size_t(500), std::size_t(0)})
    {
        // With chunks of 1000 the lengths give four full chunks, four plus one of 37 bytes, one of
        // 500, and one empty chunk for length 0.
        const std::vector<std::uint8_t> data = CompressedEntry::Pattern(length);
        Entry entry(data, kChunk);
        ASSERT_TRUE(entry.Open()) << length;
        EXPECT_EQ(entry.stream.Size(), length);
        EXPECT_EQ(entry.ReadAll(), data) << length;
        EXPECT_EQ(entry.stream.Tell(), length);
        EXPECT_EQ(entry.stream.GetBytesTransferred(), length);
    }
}

TEST(SeekableInflateStream, SeeksIntoTheMiddleOfAChunkAndClampsPastTheEnd)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(3 * kChunk + 10);
    Entry entry(data, kChunk);
    ASSERT_TRUE(entry.Open());
    std::uint8_t out[10];

    // Position 1005 is five bytes into chunk 1, so the stream has to inflate that chunk and skip
    // its start.
    ASSERT_TRUE(entry.stream.Seek(kChunk + 5));
    ASSERT_EQ(entry.stream.Read(out, 10), 10u);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 10),
              std::vector<std::uint8_t>(data.begin() + kChunk + 5, data.begin() + kChunk + 15));

    // Across a chunk boundary, backwards from the end.
    ASSERT_TRUE(entry.stream.SeekFromEnd(15));
    // The size is 3010, so this reads 2995 to 3004 and crosses the boundary at 3000. The position
    // is then 3005, and stepping back 1005 gives 2000.
    ASSERT_EQ(entry.stream.Read(out, 10), 10u);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 10), std::vector<std::uint8_t>(data.end() - 15, data.end() - 5));
    ASSERT_TRUE(entry.stream.SeekRelative(-1005));
    EXPECT_EQ(entry.stream.Tell(), data.size() - 1010);

    ASSERT_TRUE(entry.stream.Seek(data.size() + 100));
    EXPECT_EQ(entry.stream.Tell(), data.size());
    EXPECT_EQ(entry.stream.Read(out, 10), 0u);
    ASSERT_TRUE(entry.stream.Seek(0));
    // A step to before the start is clamped to the end as well, not to 0.
    ASSERT_TRUE(entry.stream.SeekRelative(-1));
    EXPECT_EQ(entry.stream.Tell(), data.size());
}

TEST(SeekableInflateStream, RefusesCorruptSeekTables)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(3 * kChunk);
    struct Case
    {
        const char* name;
        std::size_t word;
        std::uint32_t value;
    };
    // Words 0, 1, 2 and 5 hold the tag, chunk size, chunk count and total size. The table has 48
    // bytes for three chunks. In 32 bits, 0x20000001 entries of 8 bytes wrap to 8, which would
    // seem to fit. A total of 3001 needs a fourth chunk, and 2000 leaves the third with nothing.
    const Case cases[] = {
        {"tag", 0, 0x1234A1B2u},
        {"zero chunk size", 1, 0},
        {"huge chunk size", 1, 0xFFFFFFFFu},
        {"zero count", 2, 0},
        {"count past the table", 2, 1000000},
        {"count overflowing the table size", 2, 0x20000001u},
        {"total past the chunks", 5, 3 * kChunk + 1},
        {"total leaving a chunk empty", 5, 2 * kChunk},
    };
    for (const Case& c : cases)
    {
        Entry entry(data, kChunk);
        CompressedEntry::PutWord(entry.chunked.bytes, c.word, c.value);
        EXPECT_FALSE(entry.Open()) << c.name;
        EXPECT_TRUE(entry.stream.IsClosed()) << c.name;
    }

    Entry shortTable(data, kChunk);
    // Less than the 24 bytes that come before the first chunk's words.
    shortTable.chunked.tableSize = 20;
    EXPECT_FALSE(shortTable.Open());
    Entry tableLongerThanEntry(data, kChunk);
    tableLongerThanEntry.chunked.tableSize = static_cast<std::uint32_t>(tableLongerThanEntry.chunked.bytes.size() + 1);
    EXPECT_FALSE(tableLongerThanEntry.Open());
}

TEST(SeekableInflateStream, CorruptChunksStopTheReadWithoutGarbage)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(3 * kChunk);
    struct Case
    {
        const char* name;
        std::size_t word;
        std::uint32_t value;
    };
    // Words of chunk 1: compressed size 8, offset 9.
    const Case cases[] = {
        {"offset past the entry", 9, 0xFFFFFF00u},
        {"size past the entry", 8, 0xFFFFFFF0u},
        {"zero size", 8, 0},
        {"offset of another chunk", 9, 0},
    };
    for (const Case& c : cases)
    {
        Entry entry(data, kChunk);
        CompressedEntry::PutWord(entry.chunked.bytes, c.word, c.value);
        ASSERT_TRUE(entry.Open()) << c.name;
        const std::vector<std::uint8_t> got = entry.ReadAll();
        EXPECT_EQ(got, std::vector<std::uint8_t>(data.begin(), data.begin() + kChunk)) << c.name;
        // The damage stays within chunk 1: the stream remains open and the chunk after it can
        // still be reached and read.
        ASSERT_TRUE(entry.stream.Seek(2 * kChunk));
        EXPECT_EQ(entry.ReadAll(), std::vector<std::uint8_t>(data.begin() + 2 * kChunk, data.end())) << c.name;
    }
}

TEST(SeekableInflateStream, OwnsTheInnerStreamWhenAsked)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(2500);
    const CompressedEntry::Chunked chunked = CompressedEntry::MakeChunked(data, kChunk);
    auto* source = new MemoryStream;
    ASSERT_TRUE(source->Open(chunked.bytes.data(), chunked.bytes.size(), OpenMode::kRead));
    SeekableInflateStream stream;
    // Neither failed open may delete source, although ownership was offered, because the third
    // open uses it again. After that success the stream owns it, and the test does not delete it.
    EXPECT_FALSE(stream.Open(source, SeekableInflateStream::kDecompress, 0, SeekableInflateStream::kNoTable, true));
    EXPECT_FALSE(stream.Open(source, SeekableInflateStream::kNone, 0, chunked.tableSize, true));
    ASSERT_TRUE(stream.Open(source, SeekableInflateStream::kDecompress, 0, chunked.tableSize, true));
    EXPECT_TRUE(stream.Flush());
    EXPECT_EQ(stream.Write(data.data(), 1), 0u);
    EXPECT_TRUE(stream.Close());
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_FALSE(stream.Flush());
    std::uint8_t byte;
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
}
