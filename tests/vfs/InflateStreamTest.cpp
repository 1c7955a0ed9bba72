#include "vfs/InflateStream.h"

#include "support/CompressedEntry.h"

#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
    // Owns a memory stream over the bytes for the InflateStream to borrow.
    struct Source
    {
        explicit Source(std::vector<std::uint8_t> data) : bytes(std::move(data))
        {
            stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        }
        std::vector<std::uint8_t> bytes;
        MemoryStream stream;
    };

    // Hands out one byte a read, as a slow inner stream may.
    class OneByteAtATime : public MemoryStream
    {
    public:
        std::uint32_t Read(void* data, std::uint32_t length) override
        {
            return MemoryStream::Read(data, length == 0 ? 0 : 1);
        }
    };
}

TEST(InflateStream, DecompressesInPiecesAcrossInputRefills)
{
    // Larger than one 256 KiB input block even compressed.
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(3u << 20);
    Source source(CompressedEntry::Deflate(data));
    ASSERT_GT(source.bytes.size(), 0x40000u);

    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, data.size(), false));
    EXPECT_TRUE(inflater.IsReadMode());
    EXPECT_TRUE(inflater.IsCompressed());
    EXPECT_FALSE(inflater.CanSeek());
    EXPECT_EQ(inflater.Size(), data.size());

    std::vector<std::uint8_t> out(data.size() + 100);
    std::size_t total = 0;
    while (std::uint32_t got = inflater.Read(out.data() + total, 100000))
        total += got;
    ASSERT_EQ(total, data.size());
    out.resize(total);
    EXPECT_EQ(out, data);
    EXPECT_EQ(inflater.Tell(), data.size());
    EXPECT_TRUE(inflater.SeekFromEnd(0));
    EXPECT_FALSE(inflater.Seek(0));
    EXPECT_TRUE(inflater.Close());
    EXPECT_FALSE(source.stream.IsClosed());
}

// Matches reach back up to 32 KiB into bytes an earlier read handed out;
// the caller's buffer is reused and overwritten between reads, so they must
// come from the stream's own copy of them.
TEST(InflateStream, MatchesReachIntoEarlierReadsThroughAReusedBuffer)
{
    std::vector<std::uint8_t> data = CompressedEntry::Pattern(200000);
    // Each 1000 bytes repeat those 30000 bytes before them.
    for (std::size_t i = 30000; i < data.size(); i += 3000)
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(i - 30000), 1000,
                    data.begin() + static_cast<std::ptrdiff_t>(i));
    Source source(CompressedEntry::Deflate(data));
    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, data.size(), false));
    std::vector<std::uint8_t> out;
    std::uint8_t block[777];
    while (std::uint32_t got = inflater.Read(block, sizeof block))
    {
        out.insert(out.end(), block, block + got);
        std::fill(std::begin(block), std::end(block), 0xEE);
    }
    EXPECT_EQ(out, data);
    EXPECT_TRUE(inflater.IsOk());
}

// The header and the checksum behind the data are gathered across refills
// of the input, however few bytes each brings.
TEST(InflateStream, ReadsAnInnerStreamThatGivesOneByteAtATime)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(5000);
    const std::vector<std::uint8_t> packed = CompressedEntry::Deflate(data);
    OneByteAtATime trickle;
    ASSERT_TRUE(trickle.Open(packed.data(), packed.size(), OpenMode::kRead));
    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&trickle, InflateStream::kDecompress, data.size(), false));
    // Room beyond the data, so that the reads go on to the end of the stream.
    std::vector<std::uint8_t> out(data.size() + 1);
    std::size_t total = 0;
    while (std::uint32_t got = inflater.Read(out.data() + total, static_cast<std::uint32_t>(out.size() - total)))
        total += got;
    ASSERT_EQ(total, data.size());
    out.resize(total);
    EXPECT_EQ(out, data);
    // The checksum was read too.
    EXPECT_EQ(trickle.Tell(), packed.size());
}

TEST(InflateStream, OnlySeeksThatStayPutSucceed)
{
    Source source(CompressedEntry::Deflate(CompressedEntry::Pattern(100)));
    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, 100, false));
    EXPECT_TRUE(inflater.Seek(0));
    EXPECT_TRUE(inflater.SeekRelative(0));
    EXPECT_FALSE(inflater.SeekRelative(1));
    EXPECT_FALSE(inflater.Seek(5));
    EXPECT_FALSE(inflater.SeekFromEnd(0));
}

TEST(InflateStream, CorruptDataReadsNothingForEver)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = CompressedEntry::Deflate(CompressedEntry::Pattern(5000));
    truncated.resize(truncated.size() / 2);
    // Sound data behind a checked header that zlib refuses.
    const auto withHeader = [](std::uint8_t method, std::uint8_t flags) {
        std::vector<std::uint8_t> bytes = CompressedEntry::Deflate(CompressedEntry::Pattern(100));
        bytes[0] = method;
        bytes[1] = flags;
        return bytes;
    };
    const Case cases[] = {
        {"not zlib", std::vector<std::uint8_t>(64, 0x55)},
        // A valid header asking for a preset dictionary that no one can give.
        {"preset dictionary", {0x78, 0x20, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}},
        {"header only", {0x78}},
        {"window larger than 32 KiB", withHeader(0x88, 0x1C)},
        {"not deflate", withHeader(0x77, 0x09)},
        {"header check fails", withHeader(0x78, 0x9D)},
    };
    for (const Case& c : cases)
    {
        Source source(c.bytes);
        InflateStream inflater;
        ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, 100, false)) << c.name;
        std::uint8_t out[100];
        EXPECT_EQ(inflater.Read(out, sizeof out), 0u) << c.name;
        EXPECT_EQ(inflater.Read(out, sizeof out), 0u) << c.name;
    }

    Source source(truncated);
    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, 5000, false));
    std::vector<std::uint8_t> out(5000);
    const std::uint32_t got = inflater.Read(out.data(), 5000);
    EXPECT_LT(got, 5000u);
    EXPECT_EQ(inflater.Read(out.data(), 5000), 0u);
}

// The read that reaches the decompressed size reads the checksum too, so
// that a reader which asks for exactly the entry's bytes learns whether
// they were the stored ones.
TEST(InflateStream, IsOkTellsWhetherTheBytesReadWereTheStoredOnes)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(5000);
    const auto readWhole = [&](const std::vector<std::uint8_t>& bytes, std::uint64_t declared, bool& ok) {
        Source source(bytes);
        InflateStream inflater;
        EXPECT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, declared, false));
        std::vector<std::uint8_t> out(data.size() + 10);
        const std::uint32_t got = inflater.Read(out.data(), static_cast<std::uint32_t>(out.size()));
        out.resize(got);
        ok = inflater.IsOk();
        EXPECT_EQ(inflater.Read(out.data(), 1), 0u);
        EXPECT_EQ(inflater.IsOk(), ok) << "a read past the end changed the answer";
        return out;
    };

    bool ok = false;
    EXPECT_EQ(readWhole(CompressedEntry::Deflate(data), data.size(), ok), data);
    EXPECT_TRUE(ok);
    for (const CompressedEntry::Damage& damage : CompressedEntry::DamagedCopies(data))
    {
        EXPECT_EQ(readWhole(damage.bytes, data.size(), ok).size(), data.size()) << damage.name;
        EXPECT_FALSE(ok) << damage.name;
    }
    // Sound data that inflates to more or fewer bytes than the size says.
    EXPECT_EQ(readWhole(CompressedEntry::Deflate(data), data.size() - 1, ok).size(), data.size() - 1);
    EXPECT_FALSE(ok) << "longer than declared";
    EXPECT_EQ(readWhole(CompressedEntry::Deflate(data), data.size() + 1, ok).size(), data.size());
    EXPECT_FALSE(ok) << "shorter than declared";
    // An empty entry is a header, an empty block and the checksum.
    EXPECT_TRUE(readWhole(CompressedEntry::Deflate({}), 0, ok).empty());
    EXPECT_TRUE(ok);
}

TEST(InflateStream, RefusesMismatchedModesAndClosedInnerStreams)
{
    MemoryStream closed;
    MemoryStream writer;
    ASSERT_TRUE(writer.Open(nullptr, 0, OpenMode::kWrite));
    Source reader(std::vector<std::uint8_t>(10));
    InflateStream inflater;
    EXPECT_FALSE(inflater.Open(&closed, InflateStream::kDecompress, 0, false));
    EXPECT_FALSE(inflater.Open(&writer, InflateStream::kDecompress, 0, false));
    EXPECT_FALSE(inflater.Open(&reader.stream, InflateStream::kCompress, 0, false));
    EXPECT_FALSE(inflater.Open(&reader.stream, InflateStream::kNone, 0, false));
    ASSERT_TRUE(inflater.Open(&reader.stream, InflateStream::kDecompress, 0, false));
    EXPECT_FALSE(inflater.Open(&reader.stream, InflateStream::kDecompress, 0, false));
}

TEST(InflateStream, CompressesIntoTheInnerStreamAndOwnsItWhenAsked)
{
    const std::vector<std::uint8_t> data = CompressedEntry::Pattern(300000);
    auto* sink = new MemoryStream;
    ASSERT_TRUE(sink->Open(nullptr, 0, OpenMode::kWrite));
    std::vector<std::uint8_t> packed;
    {
        InflateStream deflater;
        ASSERT_TRUE(deflater.Open(sink, InflateStream::kCompress, 0, false));
        EXPECT_EQ(deflater.Write(data.data(), 200000), 200000u);
        EXPECT_TRUE(deflater.Flush());
        EXPECT_EQ(deflater.Write(data.data() + 200000, 100000), 100000u);
        EXPECT_TRUE(deflater.Close());
        const auto* bytes = static_cast<const std::uint8_t*>(sink->GetData());
        packed.assign(bytes, bytes + sink->Size());
        ASSERT_TRUE(deflater.Open(sink, InflateStream::kCompress, 0, true));
    }

    Source source(packed);
    InflateStream inflater;
    ASSERT_TRUE(inflater.Open(&source.stream, InflateStream::kDecompress, data.size(), false));
    std::vector<std::uint8_t> out(data.size());
    EXPECT_EQ(inflater.Read(out.data(), static_cast<std::uint32_t>(out.size())), data.size());
    EXPECT_EQ(out, data);
}
