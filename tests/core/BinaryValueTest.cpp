/*
 * Checks the value writer and reader against hand-written byte sequences and against each other.
 * Writer tests compare output with expected bytes, while reader tests take literal bytes or fresh
 * writer output and also look at the stream position and the failed state. Two fixtures tie a
 * writer or reader to its own in-memory stream and seek to a start position first, because padding
 * depends on the position in the stream. Data written from some start must therefore be read from
 * the same start.
 */
#include "core/BinaryValueReader.h"
#include "core/BinaryValueWriter.h"
#include "core/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Gives each byte its own index as value, so an expected sequence such as 7, 6, 5 shows which
    // source byte landed where.
    GuidValue CountingValueGuid()
    {
        GuidValue guid;
        for (std::uint8_t i = 0; i < 16; ++i)
            guid.bytes[i] = i;
        return guid;
    }

    // Writes at a chosen start position and hands out the bytes written.
    struct WrittenValue
    {
        MemoryStream stream;
        BinaryValueWriter writer{&stream};

        explicit WrittenValue(std::uint64_t start = 0)
        {
            EXPECT_TRUE(stream.Open(nullptr, 0, OpenMode::kWrite));
            EXPECT_TRUE(stream.Seek(start));
        }

        // The bytes from the given position on.
        Bytes Get(std::uint64_t from = 0)
        {
            const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
            // A stream without a buffer yields an empty result, which avoids arithmetic on a null
            // pointer. Otherwise from must not exceed the stream size, or the range would run
            // backwards.
            return data == nullptr ? Bytes{} : Bytes(data + from, data + stream.Size());
        }
    };

    // Reads the given bytes from a chosen position.
    struct ReadingValue
    {
        // Holds the storage handed to Open. Declared before the stream, it is destroyed after it,
        // so the pointer stays valid for the stream's whole life.
        Bytes bytes;
        MemoryStream stream;
        BinaryValueReader reader{&stream};

        explicit ReadingValue(Bytes source, std::uint64_t start = 0) : bytes(std::move(source))
        {
            EXPECT_TRUE(stream.Open(bytes.data(), bytes.size(), OpenMode::kRead));
            EXPECT_TRUE(stream.Seek(start));
        }
    };
}

// Code 19 is the first past the tables and gets size 0, alignment 0 and a null name. Alignment
// does not follow from size: MAT takes 64 bytes but aligns to 16, and HF4 aligns to 2 like the
// 16-bit patterns it is made of.
TEST(ValueType, TablesCoverTheNineteenCodesAndNothingMore)
{
    EXPECT_STREQ(ValueTypeName(ValueType::Unknown), "UNKNOWN");
    EXPECT_STREQ(ValueTypeName(ValueType::GID), "GID");
    EXPECT_EQ(ValueTypeSize(ValueType::MAT), 64u);
    EXPECT_EQ(ValueTypeAlignment(ValueType::MAT), 16u);
    EXPECT_EQ(ValueTypeSize(ValueType::STR), 4u);
    EXPECT_EQ(ValueTypeAlignment(ValueType::STR), 1u);
    EXPECT_EQ(ValueTypeAlignment(ValueType::HF4), 2u);

    const auto beyond = static_cast<ValueType>(19);
    EXPECT_EQ(ValueTypeSize(beyond), 0u);
    EXPECT_EQ(ValueTypeAlignment(beyond), 0u);
    EXPECT_EQ(ValueTypeName(beyond), nullptr);
}

TEST(BinaryValueWriter, LaysValuesOutBigEndianAndAlignedOnTheStreamPosition)
{
    struct Case
    {
        const char* what;
        std::uint64_t start;
        std::function<void(BinaryValueWriter&)> write;
        // Starts with the padding, if any, because Get drops only what lies before the start
        // position.
        Bytes expected;
    };
    const float matrix[16] = {1.0f};
    // From start 1 the STR case gets three zero bytes up to position 4, then the four-byte length
    // 2, which leaves out the terminator, then a, b and 0; the BYT follows unpadded at 11. Null
    // text is written like empty text, as length 0 and a terminator. HF2 and HF4 emit their 16-bit
    // patterns from the lowest up, each big-endian, so 0x22221111 becomes 11 11 22 22. GID
    // reverses bytes 0 to 7 and 8 to 15 separately.
    const Case cases[] = {
        {"CHR then I32", 0, [](BinaryValueWriter& w) { w.WriteCHR(5); w.WriteI32(1); },
         {0x05, 0, 0, 0, 0, 0, 0, 0x01}},
        {"STR unpadded after its length", 1, [](BinaryValueWriter& w) { w.WriteSTR("ab"); w.WriteBYT(9); },
         {0, 0, 0, 0, 0, 0, 2, 'a', 'b', 0, 9}},
        {"null text", 0, [](BinaryValueWriter& w) { w.WriteENM(nullptr); }, {0, 0, 0, 0, 0}},
        {"U64 padded to 8", 4, [](BinaryValueWriter& w) { w.WriteU64(1); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"I16 negative", 1, [](BinaryValueWriter& w) { w.WriteI16(-2); }, {0, 0xFF, 0xFE}},
        {"HF2 low pattern first", 0, [](BinaryValueWriter& w) { w.WriteHF2(0x22221111u); },
         {0x11, 0x11, 0x22, 0x22}},
        {"HF4 lowest pattern first", 0, [](BinaryValueWriter& w) { w.WriteHF4(0x4444333322221111ull); },
         {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44}},
        {"FLT bit pattern", 0, [](BinaryValueWriter& w) { w.WriteFLT(1.0f); }, {0x3F, 0x80, 0, 0}},
        {"BOL as four bytes", 0, [](BinaryValueWriter& w) { w.WriteBOL(true); }, {0, 0, 0, 1}},
        {"VEC padded to 16", 12, [](BinaryValueWriter& w) { w.WriteVEC({1.0f, -2.0f, 0.0f, 0.5f}); },
         {0, 0, 0, 0, 0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0}},
        {"GID halves reversed", 0, [](BinaryValueWriter& w) { w.WriteGID(CountingValueGuid()); },
         {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8}},
        {"MAT first element", 0, [&matrix](BinaryValueWriter& w) { w.WriteMAT(matrix); },
         [] { Bytes b(64, 0); b[0] = 0x3F; b[1] = 0x80; return b; }()},
    };
    for (const Case& testCase : cases)
    {
        WrittenValue out(testCase.start);
        testCase.write(out.writer);
        EXPECT_EQ(out.Get(testCase.start), testCase.expected) << testCase.what;
    }
}

TEST(BinaryValueWriter, AlignPadsWithTheFillByteAndArraysOfBytesGoOutAsTheyAre)
{
    WrittenValue out(1);
    // From position 1 this adds three 0xAA bytes and stops at 4. The padding that arrays add by
    // themselves is zero.
    out.writer.Align(4, 0xAA);
    const std::int8_t chars[3] = {1, -1, 2};
    out.writer.WriteArray(ValueType::CHR, chars, 3);
    const bool flags[2] = {true, false};
    // The chars end at 7, so one zero byte brings this array to 8. Each bool is one byte in memory
    // but four in the stream: 0 0 0 1, then 0 0 0 0.
    out.writer.WriteArray(ValueType::BOL, flags, 2);
    // A null source or a count of 0 adds nothing, so the expected bytes end with the flags.
    out.writer.WriteArray(ValueType::I32, nullptr, 2);
    out.writer.WriteArray(ValueType::I32, chars, 0);
    EXPECT_EQ(out.Get(1), (Bytes{0xAA, 0xAA, 0xAA, 1, 0xFF, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
}

// The order mixes sizes, so the reader has to skip exactly the padding the writer inserted. A
// single byte too many or too few would shift the values that follow, and the end-of-stream check
// catches leftovers.
TEST(BinaryValueReader, ReadsBackEveryTypeFromItsOwnPositions)
{
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16.5f};
    WrittenValue out;
    BinaryValueWriter& w = out.writer;
    w.WriteCHR(-7);
    w.WriteBYT(200);
    w.WriteI16(-300);
    w.WriteU16(60000);
    w.WriteHF1(0x3C00);
    w.WriteHF2(0xC0003C00u);
    w.WriteHF4(0x0001000200030004ull);
    w.WriteFLT(-1.25f);
    w.WriteI32(-100000);
    w.WriteU32(4000000000u);
    w.WriteBOL(true);
    w.WriteENM("Mode");
    w.WriteSTR("hello");
    w.WriteI64(-5000000000ll);
    w.WriteU64(18000000000000000000ull);
    w.WriteVEC({1, 2, 3, 4});
    w.WriteMAT(matrix);
    w.WriteGID(CountingValueGuid());

    ReadingValue in(out.Get());
    BinaryValueReader& r = in.reader;
    EXPECT_EQ(r.ReadCHR(), -7);
    EXPECT_EQ(r.ReadBYT(), 200);
    EXPECT_EQ(r.ReadI16(), -300);
    EXPECT_EQ(r.ReadU16(), 60000);
    EXPECT_EQ(r.ReadHF1(), 0x3C00);
    std::uint16_t two[2];
    r.ReadHF2(two);
    EXPECT_EQ(two[0], 0x3C00);
    EXPECT_EQ(two[1], 0xC000);
    // In 0x0001000200030004 the lowest pattern is 4, so it becomes four[0], and the highest, 1,
    // becomes four[3].
    std::uint16_t four[4];
    r.ReadHF4(four);
    EXPECT_EQ(four[0], 4);
    EXPECT_EQ(four[3], 1);
    EXPECT_EQ(r.ReadFLT(), -1.25f);
    EXPECT_EQ(r.ReadI32(), -100000);
    EXPECT_EQ(r.ReadU32(), 4000000000u);
    EXPECT_TRUE(r.ReadBOL());
    // ENM and STR share one layout, so ReadSTR serves both.
    for (const char* expected : {"Mode", "hello"})
    {
        std::uint32_t length = 0;
        // With a null buffer the call consumes the length field and reports the space needed with
        // the terminator, 5 for Mode and 6 for hello. The second call then takes the text itself.
        ASSERT_TRUE(r.ReadSTR(nullptr, length));
        ASSERT_EQ(length, std::strlen(expected) + 1);
        std::vector<char> text(length);
        ASSERT_TRUE(r.ReadSTR(text.data(), length));
        EXPECT_STREQ(text.data(), expected);
    }
    EXPECT_EQ(r.ReadI64(), -5000000000ll);
    EXPECT_EQ(r.ReadU64(), 18000000000000000000ull);
    Vec4Value vector{};
    r.ReadVEC(vector);
    EXPECT_EQ(vector.w, 4.0f);
    float readMatrix[16];
    r.ReadMAT(readMatrix);
    EXPECT_EQ(std::memcmp(readMatrix, matrix, sizeof(matrix)), 0);
    GuidValue guid;
    r.ReadGID(guid);
    EXPECT_EQ(std::memcmp(guid.bytes, CountingValueGuid().bytes, 16), 0);

    EXPECT_FALSE(r.HasFailed());
    EXPECT_TRUE(in.stream.IsEof());
}

TEST(BinaryValueReader, BooleansAreTrueWhenAnyByteIsSet)
{
    // Only the third byte of the first value is set, so testing just the first or last byte would
    // give false.
    ReadingValue in({0, 0, 1, 0, 0, 0, 0, 0});
    EXPECT_TRUE(in.reader.ReadBOL());
    EXPECT_FALSE(in.reader.ReadBOL());
}

TEST(BinaryValueReader, ArraysSkipToTheTypeAlignmentFirst)
{
    // Starting at 2, the reader has to drop two 0xEE bytes to reach position 4, where the
    // big-endian words for 1, 2 and -2 begin.
    ReadingValue in({0xEE, 0xEE, 0xEE, 0xEE, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0xC0, 0, 0, 0}, 2);
    float values[3] = {};
    ASSERT_TRUE(in.reader.ReadArray(ValueType::FLT, values, 3, sizeof(values)));
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], -2.0f);
    EXPECT_TRUE(in.stream.IsEof());
}

TEST(BinaryValueReader, ArraysRoundTripWithTheWriterLayout)
{
    const std::int16_t shorts[3] = {-1, 2, 300};
    const std::uint32_t halves[2] = {0x22221111u, 0x44443333u};
    const bool flags[3] = {true, false, true};
    // Null comes back as an empty string, since the stream does not keep the difference.
    const char* texts[2] = {"one", nullptr};
    const GuidValue guids[2] = {CountingValueGuid(), {}};
    const std::uint64_t longs[2] = {1, 0x0102030405060708ull};

    WrittenValue out(1);
    out.writer.WriteArray(ValueType::I16, shorts, 3);
    out.writer.WriteArray(ValueType::HF2, halves, 2);
    out.writer.WriteArray(ValueType::BOL, flags, 3);
    out.writer.WriteArray(ValueType::STR, texts, 2);
    out.writer.WriteArray(ValueType::GID, guids, 2);
    out.writer.WriteArray(ValueType::U64, longs, 2);

    // Get returns the stream from position 0, including the byte before the start, and the reader
    // begins at 1 as the writer did. Passing only the bytes from 1 on would shift the positions by
    // one, and the padding would no longer match.
    ReadingValue in(out.Get(), 1);
    std::int16_t readShorts[3];
    std::uint32_t readHalves[2];
    bool readFlags[3];
    char first[8];
    char second[8];
    // Each entry pairs a destination with its capacity. The size passed to ReadArray is that of
    // these entries, not of the character buffers.
    TextReadBuffer readTexts[2] = {{first, sizeof(first)}, {second, sizeof(second)}};
    GuidValue readGuids[2];
    std::uint64_t readLongs[2];
    BinaryValueReader& r = in.reader;
    ASSERT_TRUE(r.ReadArray(ValueType::I16, readShorts, 3, sizeof(readShorts)));
    ASSERT_TRUE(r.ReadArray(ValueType::HF2, readHalves, 2, sizeof(readHalves)));
    // One byte per boolean, as the writer takes them.
    ASSERT_TRUE(r.ReadArray(ValueType::BOL, readFlags, 3, sizeof(readFlags)));
    ASSERT_TRUE(r.ReadArray(ValueType::STR, readTexts, 2, sizeof(readTexts)));
    ASSERT_TRUE(r.ReadArray(ValueType::GID, readGuids, 2, sizeof(readGuids)));
    ASSERT_TRUE(r.ReadArray(ValueType::U64, readLongs, 2, sizeof(readLongs)));

    EXPECT_EQ(std::memcmp(readShorts, shorts, sizeof(shorts)), 0);
    EXPECT_EQ(std::memcmp(readHalves, halves, sizeof(halves)), 0);
    EXPECT_EQ(std::memcmp(readFlags, flags, sizeof(flags)), 0);
    EXPECT_STREQ(first, "one");
    EXPECT_STREQ(second, "");
    EXPECT_EQ(std::memcmp(readGuids, guids, sizeof(guids)), 0);
    EXPECT_EQ(std::memcmp(readLongs, longs, sizeof(longs)), 0);
    EXPECT_TRUE(in.stream.IsEof());
}

// Arguments that can be refused up front leave the stream where it was and the reader usable. A
// text that does not fit is found only after its length has been read, and that fails the reader.
TEST(BinaryValueReader, ArraysRefuseOutputsTooSmallForWhatTheyWouldHold)
{
    ReadingValue in(Bytes(64, 0));
    std::uint32_t words[4];
    // Refused in turn are a count of 0, a null output, five 4-byte words for a 16-byte output, and
    // a type code past the tables.
    EXPECT_FALSE(in.reader.ReadArray(ValueType::U32, words, 0, sizeof(words)));
    EXPECT_FALSE(in.reader.ReadArray(ValueType::U32, nullptr, 4, sizeof(words)));
    EXPECT_FALSE(in.reader.ReadArray(ValueType::U32, words, 5, sizeof(words)));
    EXPECT_FALSE(in.reader.ReadArray(static_cast<ValueType>(19), words, 1, sizeof(words)));
    EXPECT_EQ(in.stream.Tell(), 0u);
    EXPECT_FALSE(in.reader.HasFailed());

    WrittenValue out;
    const char* texts[1] = {"longer than four"};
    out.writer.WriteArray(ValueType::ENM, texts, 1);
    ReadingValue textIn(out.Get());
    char small[4];
    TextReadBuffer buffers[1] = {{small, sizeof(small)}};
    EXPECT_FALSE(textIn.reader.ReadArray(ValueType::ENM, buffers, 1, sizeof(buffers)));
    EXPECT_TRUE(textIn.reader.HasFailed());
}

TEST(BinaryValueReader, TextsAreReadOnlyIntoBuffersLargeEnough)
{
    WrittenValue out;
    out.writer.WriteSTR("abc");
    ReadingValue in(out.Get());
    BinaryValueReader& r = in.reader;
    char text[8];
    std::uint32_t length = sizeof(text);
    // The announcing call must come first.
    EXPECT_FALSE(r.ReadSTR(text, length));

    ASSERT_TRUE(r.ReadSTR(nullptr, length));
    ASSERT_EQ(length, 4u);
    std::uint32_t tooShort = 3;
    std::uint32_t none = 0;
    // Neither refusal consumes text or fails the reader, so the caller can still retry with the 4
    // bytes announced.
    EXPECT_FALSE(r.ReadSTR(text, tooShort));
    EXPECT_FALSE(r.ReadSTR(text, none));
    EXPECT_TRUE(r.ReadSTR(text, length));
    EXPECT_STREQ(text, "abc");
    EXPECT_FALSE(r.HasFailed());
}

TEST(BinaryValueReader, CorruptTextsNeverLeaveTheBufferUnterminatedOrAskForTooMuch)
{
    // The length says 2, but a c stands where the terminator belongs. The reader has to end the
    // text after ab itself, or the three-byte array would hold no terminator.
    ReadingValue missingNul({0, 0, 0, 2, 'a', 'b', 'c'});
    char text[3];
    std::uint32_t length = 0;
    ASSERT_TRUE(missingNul.reader.ReadSTR(nullptr, length));
    ASSERT_TRUE(missingNul.reader.ReadSTR(text, length));
    EXPECT_STREQ(text, "ab");

    // In 32 bits, 0xFFFFFFFF plus one for the terminator wraps to 0, which must not pass as a tiny
    // size. The second input announces 9 characters with only two bytes left.
    for (const Bytes& corrupt : {Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0}, Bytes{0, 0, 0, 9, 'a', 0}})
    {
        ReadingValue in(corrupt);
        length = 0;
        EXPECT_FALSE(in.reader.ReadSTR(nullptr, length));
        EXPECT_EQ(length, 0u);
        EXPECT_TRUE(in.reader.HasFailed());
    }
}

TEST(BinaryValueReader, AStreamEndingInsideAValueGivesZeroAndFailsTheReader)
{
    struct Case
    {
        const char* what;
        std::function<void(BinaryValueWriter&)> write;
        std::function<bool(BinaryValueReader&)> readsAsZero;
    };
    const Case cases[] = {
        {"I16", [](BinaryValueWriter& w) { w.WriteI16(-1); }, [](BinaryValueReader& r) { return r.ReadI16() == 0; }},
        {"FLT", [](BinaryValueWriter& w) { w.WriteFLT(2.0f); }, [](BinaryValueReader& r) { return r.ReadFLT() == 0.0f; }},
        {"BOL", [](BinaryValueWriter& w) { w.WriteBOL(true); }, [](BinaryValueReader& r) { return !r.ReadBOL(); }},
        {"U64", [](BinaryValueWriter& w) { w.WriteU64(~0ull); }, [](BinaryValueReader& r) { return r.ReadU64() == 0; }},
        {"HF4", [](BinaryValueWriter& w) { w.WriteHF4(~0ull); },
         [](BinaryValueReader& r) {
             // Left uninitialised, so the zeros have to be written by the reader even though it
             // fails.
             std::uint16_t p[4];
             r.ReadHF4(p);
             return p[0] == 0 && p[3] == 0;
         }},
        {"VEC", [](BinaryValueWriter& w) { w.WriteVEC({1, 1, 1, 1}); },
         [](BinaryValueReader& r) {
             Vec4Value v{};
             r.ReadVEC(v);
             return v.x == 0.0f && v.w == 0.0f;
         }},
        {"GID", [](BinaryValueWriter& w) { w.WriteGID(CountingValueGuid()); },
         [](BinaryValueReader& r) {
             GuidValue g;
             r.ReadGID(g);
             return g.bytes[0] == 0 && g.bytes[15] == 0;
         }},
        {"STR", [](BinaryValueWriter& w) { w.WriteSTR("abc"); },
         [](BinaryValueReader& r) {
             std::uint32_t length = 0;
             // The missing byte is the terminator, and the announcing call already fails, with 4
             // bytes needed and 3 left.
             return !r.ReadSTR(nullptr, length);
         }},
        {"array", [](BinaryValueWriter& w) { w.WriteU32(1); w.WriteU32(2); },
         [](BinaryValueReader& r) {
             std::uint32_t words[2];
             return !r.ReadArray(ValueType::U32, words, 2, sizeof(words));
         }},
    };
    for (const Case& testCase : cases)
    {
        WrittenValue out(1);
        testCase.write(out.writer);
        Bytes bytes = out.Get();
        // For I16 this leaves a single 0xFF of the value, and the result must be 0, not a number
        // built from that half.
        bytes.pop_back();
        ReadingValue in(bytes, 1);
        EXPECT_TRUE(testCase.readsAsZero(in.reader)) << testCase.what;
        EXPECT_TRUE(in.reader.HasFailed()) << testCase.what;
        // Once failed, a reader reads nothing more.
        EXPECT_EQ(in.reader.ReadBYT(), 0) << testCase.what;
    }
}

TEST(BinaryValueReader, AlignSkipsToTheNextMultiple)
{
    ReadingValue in(Bytes(8, 0), 3);
    EXPECT_TRUE(in.reader.Align(4));
    EXPECT_EQ(in.stream.Tell(), 4u);
    EXPECT_TRUE(in.reader.Align(4));
    EXPECT_EQ(in.stream.Tell(), 4u);
    // From 7 the next multiple of 16 lies beyond the eight bytes of the stream, so Align reports
    // failure.
    ASSERT_TRUE(in.stream.Seek(7));
    EXPECT_FALSE(in.reader.Align(16));
}
