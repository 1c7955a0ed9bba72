/*
 * Exercises the text form of typed values in both directions over a memory stream. TextOut
 * collects what a writer produces, while TextIn feeds a string to a reader through a stream that
 * refuses to seek, so the reader must do its own buffering. In both, the stream is declared before
 * the writer or reader that is given its address. Reading goes line by line; a text read without a
 * buffer only reports the size needed and leaves the line in place.
 */
#include "core/MemoryStream.h"
#include "core/TextValueReader.h"
#include "core/TextValueWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
    struct TextOut
    {
        MemoryStream stream;
        TextValueWriter writer;

        TextOut(bool tagged, bool newline) : writer(&stream, tagged, newline)
        {
            EXPECT_TRUE(stream.Open(nullptr, 0, OpenMode::kWrite));
        }

        std::string Text() const
        {
            // The null check is needed because a std::string cannot be built from a null pointer.
            const auto* data = static_cast<const char*>(const_cast<MemoryStream&>(stream).GetData());
            return data == nullptr ? std::string() : std::string(data, stream.Size());
        }
    };

    // Reads forward only, as a decompressing or network stream does, and
    // counts the calls it takes.
    class ForwardOnlyStream : public MemoryStream
    {
    public:
        bool SeekRelative(std::int64_t) override { return false; }
        bool Seek(std::uint64_t) override { return false; }
        bool SeekFromEnd(std::uint64_t) override { return false; }
        bool CanSeek() const override { return false; }
        std::uint32_t Read(void* data, std::uint32_t length) override
        {
            ++reads;
            return MemoryStream::Read(data, length);
        }

        int reads = 0;
    };

    struct TextIn
    {
        // Holds the memory the stream is opened on, and is declared first so that it outlives the
        // stream.
        std::string bytes;
        ForwardOnlyStream stream;
        TextValueReader reader{&stream};

        explicit TextIn(std::string source, bool tagged = false) : bytes(std::move(source))
        {
            EXPECT_TRUE(stream.Open(bytes.data(), bytes.size(), OpenMode::kRead));
            reader.SetTagged(tagged);
        }

        // The two-call text read.
        std::string ReadText()
        {
            // The first call has no buffer and yields the size with its NUL; the second takes the
            // line. Returning through c_str() cuts at the first NUL, so '#' filler behind a
            // shorter text does not reach the caller.
            std::uint32_t length = 0;
            if (!reader.ReadSTR(nullptr, length))
                return "<none>";
            std::string text(length, '#');
            if (!reader.ReadSTR(text.data(), length))
                return "<refused>";
            return text.c_str();
        }
    };
}

TEST(TextValueWriter, WritesEachValueTaggedAndOnItsOwnLine)
{
    TextOut out(true, true);
    out.writer.WriteI32(-5);
    out.writer.WriteBOL(true);
    // A null text is written like an empty one, with its tag and line end.
    out.writer.WriteSTR(nullptr);
    out.writer.WriteENM("idle");
    out.writer.WriteHF1(0x3C00);
    out.writer.WriteVEC({1.0f, 2.0f, 3.0f, 4.0f});
    EXPECT_EQ(out.Text(), "I32: -5\nBOL: 1\nSTR: \nENM: idle\nHF1: 1.000000\nVEC: 1.000000 2.000000 3.000000 4.000000\n");
}

TEST(TextValueWriter, PlainFormWritesTextsAsTheyAreAndNewlinesOnRequest)
{
    TextOut out(false, false);
    out.writer.WriteSTR("one two");
    out.writer.WriteNewline();
    out.writer.WriteU64(18446744073709551615ull);
    const std::uint8_t bytes[2] = {'x', 'y'};
    // In an array, bytes go out raw: they appear as the characters x and y, not as the numbers 120
    // and 121.
    out.writer.WriteArray(ValueType::BYT, bytes, 2);
    EXPECT_EQ(out.Text(), "one two\n18446744073709551615xy");

    TextValueWriter detached;
    // A writer without a stream accepts the call and returns 0.
    EXPECT_EQ(detached.WriteI32(1), 0u);
    EXPECT_EQ(detached.GetStream(), nullptr);
}

TEST(TextValueReader, EndsLinesAtLfCrLfAndTheEndOfTheStream)
{
    TextIn pair("A\r\nB\n");
    EXPECT_EQ(pair.ReadText(), "A");
    EXPECT_EQ(pair.ReadText(), "B");
    EXPECT_EQ(pair.ReadText(), "<none>");

    TextIn unterminated("A");
    EXPECT_EQ(unterminated.ReadText(), "A");

    // A lone CR ends the text and swallows the rest of the following line.
    TextIn loneCr("A\rBC\nD");
    EXPECT_EQ(loneCr.ReadText(), "A");
    EXPECT_EQ(loneCr.ReadText(), "D");

    // Here a second CR follows at once and ends the skipping that the first one began, so B is
    // still read.
    TextIn doubleCr("A\r\rB\0C\nD", false);
    EXPECT_EQ(doubleCr.ReadText(), "A");
    EXPECT_EQ(doubleCr.ReadText(), "B");
}

TEST(TextValueReader, TextReadsPeekFirstAndRefuseSmallBuffers)
{
    TextIn in("STR: hello world\nSTR: x\nnoblank\n", true);
    std::uint32_t length = 0;
    ASSERT_TRUE(in.reader.ReadSTR(nullptr, length));
    EXPECT_EQ(length, 17u); // the whole line and its NUL
    ASSERT_TRUE(in.reader.ReadSTR(nullptr, length)); // peeking consumes nothing
    EXPECT_EQ(length, 17u);
    char buffer[32];
    ASSERT_TRUE(in.reader.ReadSTR(buffer, length));
    // The size counts the tag, the text does not: of the 17 bytes announced, only 12 are needed
    // here.
    EXPECT_STREQ(buffer, "hello world");

    std::memset(buffer, '#', sizeof(buffer));
    length = 3;
    EXPECT_FALSE(in.reader.ReadSTR(buffer, length)); // "STR: x" needs 7; the line is gone anyway
    EXPECT_EQ(buffer[0], '#');
    length = sizeof(buffer);
    // In tagged form the text starts after the first blank. This line has none, so the read
    // succeeds with an empty text.
    ASSERT_TRUE(in.reader.ReadENM(buffer, length));
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(in.reader.ReadSTR(nullptr, length));
}

TEST(TextValueReader, ParsesNumbersLineByLineAndFailsPastTheEnd)
{
    TextIn in("I32: -5\nBOL: 1\nHF2: 1 -2\nMAT: 2\n\nGID: 1,256\nFLT: 1e", true);
    EXPECT_EQ(in.reader.ReadI32(), -5);
    EXPECT_TRUE(in.reader.ReadBOL());
    std::uint16_t halves[2];
    in.reader.ReadHF2(halves);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0xC000);
    float matrix[16];
    in.reader.ReadMAT(matrix);
    // The line gives only the first number; the other elements keep their identity values, so the
    // last one is 1.
    EXPECT_EQ(matrix[0], 2.0f);
    EXPECT_EQ(matrix[15], 1.0f);
    in.reader.ReadMAT(matrix); // an empty line gives the identity
    EXPECT_EQ(matrix[0], 1.0f);
    GuidValue guid;
    in.reader.ReadGID(guid);
    EXPECT_EQ(guid.bytes[0], 1);
    // 256 is 0x100, and the second number fills bytes 8 to 15 with the low byte first, so byte 9
    // holds the 1.
    EXPECT_EQ(guid.bytes[9], 1);
    EXPECT_EQ(in.reader.ReadFLT(), 1.0f); // "1e" scans as 1, as scanf does
    EXPECT_FALSE(in.reader.HasFailed());

    // With the input used up, the read returns 0 and sets the failure flag. The short and empty
    // lines before it did not set it.
    EXPECT_EQ(in.reader.ReadU64(), 0u);
    EXPECT_TRUE(in.reader.HasFailed());
    EXPECT_FALSE(in.reader.SkipLine());
}

TEST(TextValueReader, RoundTripsWhatTheWriterWrites)
{
    TextOut out(false, true);
    out.writer.WriteCHR(-7);
    out.writer.WriteU16(65535);
    out.writer.WriteFLT(-0.125f);
    // The first half sits in the lowest 16 bits, so the values are 1, -0, 6 and 131008. The text
    // has to keep the sign of the zero for 0x8000 to come back.
    out.writer.WriteHF4(0x7FFF460080003C00ull);
    out.writer.WriteSTR("a b");
    out.writer.WriteI64(-1);

    TextIn in(out.Text());
    EXPECT_EQ(in.reader.ReadCHR(), -7);
    EXPECT_EQ(in.reader.ReadU16(), 65535);
    EXPECT_EQ(in.reader.ReadFLT(), -0.125f);
    std::uint16_t halves[4];
    in.reader.ReadHF4(halves);
    EXPECT_EQ(halves[0], 0x3C00);
    EXPECT_EQ(halves[1], 0x8000);
    EXPECT_EQ(halves[2], 0x4600);
    EXPECT_EQ(halves[3], 0x7FFF);
    EXPECT_TRUE(in.reader.SkipLine());
    EXPECT_EQ(in.reader.ReadI64(), -1);
    EXPECT_FALSE(in.reader.HasFailed());
}

TEST(TextValueReader, ReadsInBlocksAndKeepsOnlyTheStartOfALongLine)
{
    struct Case
    {
        std::uint32_t limit;
        std::size_t lineLength;
        std::size_t kept;
    };
    // A line longer than the limit keeps only its start, and the rest is skipped so that the next
    // read gets the following line. The cases with the default limit never call SetLineLimit,
    // which tests the limit the reader starts with.
    const Case cases[] = {
        {16, 1 << 20, 16},
        {16, 16, 16},
        {TextValueReader::kDefaultLineLimit, 1 << 20, TextValueReader::kDefaultLineLimit},
        {TextValueReader::kDefaultLineLimit, 1000, 1000},
    };
    for (const Case& line : cases)
    {
        TextIn in(std::string(line.lineLength, 'x') + "\r\nnext\n");
        if (line.limit != TextValueReader::kDefaultLineLimit)
            in.reader.SetLineLimit(line.limit);
        EXPECT_EQ(in.ReadText(), std::string(line.kept, 'x')) << line.limit << " " << line.lineLength;
        EXPECT_EQ(in.ReadText(), "next");
        // A megabyte goes in a few hundred reads, not one read per byte.
        EXPECT_LT(in.stream.reads, 600) << line.lineLength;
    }

    TextIn numbers(std::string(100000, ' ') + "7\n8\n");
    numbers.reader.SetLineLimit(16);
    EXPECT_EQ(numbers.reader.ReadI32(), 0); // the number lay past the limit
    EXPECT_EQ(numbers.reader.ReadI32(), 8);
    EXPECT_FALSE(numbers.reader.HasFailed());
}
