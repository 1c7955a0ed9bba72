/*
 * Tests the conversion between typed values in memory and their text, with or without a
 * three-letter tag, and the 16-bit floats some types use. Format and Parse wrap FormatValue and
 * ParseValue for single cases; both fill their memory with a pattern first, so bytes that were
 * never written show up as wrong results. Further tests run values through both directions and
 * compare the bytes. Tests that switch the process-wide locale set it back to "C" at the end.
 */
#include "core/HalfFloat.h"
#include "core/ValueText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // The real buffer is larger than the largest default capacity, and the capacity passed on can
    // be smaller still, so tests can shrink the limit without shrinking the memory. A refusal
    // comes back as "<refused>", which no expected text equals.
    std::string Format(const void* value, ValueType type, bool tagged, std::int32_t capacity = kValueTextCapacity)
    {
        char text[kValueTextCapacity + 64];
        std::memset(text, '#', sizeof(text));
        if (!FormatValue(value, type, text, capacity, tagged))
            return "<refused>";
        return text;
    }

    // The length passed on includes the NUL. The 0x5A filler shows that starting values such as 0
    // or the identity come from ParseValue itself and not from memory that happened to be zero.
    template <typename T>
    T Parse(const char* text, ValueType type, bool tagged)
    {
        T value;
        std::memset(&value, 0x5A, sizeof(value));
        EXPECT_TRUE(ParseValue(text, static_cast<std::int32_t>(std::strlen(text) + 1), &value, type, tagged)) << text;
        return value;
    }
}

TEST(HalfFloat, ConvertsWithoutInfinitiesAndRoundsToNearestEven)
{
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
    // The top exponent is an ordinary one here, not infinity or NaN: 0x7C00 is 2 to the 16th, and
    // 0x7FFF is 65536 * (1 + 1023/1024) = 131008.
    EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
    EXPECT_EQ(HalfToFloat(0x7FFF), 131008.0f);
    // With a zero exponent the value is the mantissa times 2 to the -24th, so 1 is the smallest
    // step and 0x03FF the largest such value.
    EXPECT_EQ(HalfToFloat(0x0001), 0x1p-24f);
    EXPECT_EQ(HalfToFloat(0x03FF), 0x3FFp-24f);
    // Minus zero equals zero in a comparison, so the sign has to be tested by itself.
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));

    struct Case
    {
        float value;
        std::uint16_t pattern;
    };
    // Values too large, infinity included, clamp to the largest pattern of their sign. 6e-8 lies
    // just above 2 to the -24th and rounds to pattern 1, while 1e-10 is far below half of that
    // step and becomes 0. Next to 1.0 a step is 2 to the -10th: 1 + 0x1p-11 lies midway between
    // 0x3C00 and 0x3C01 and goes to the even 0x3C00, and three such halves lie midway between
    // 0x3C01 and 0x3C02.
    const Case cases[] = {
        {1e6f, 0x7FFF},         {-1e6f, 0xFFFF},        {std::numeric_limits<float>::infinity(), 0x7FFF},
        {-2.0f, 0xC000},        {1.0f, 0x3C00},         {65536.0f, 0x7C00},
        {131008.0f, 0x7FFF},    {1e-10f, 0x0000},       {1e-15f, 0x0000},
        {6e-8f, 0x0001},        {0x1p-14f, 0x0400},     {1.0f + 0x1p-11f, 0x3C00}, // tie to even
        {1.0f + 3 * 0x1p-11f, 0x3C02},                  // tie to even, upwards
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(c.value), c.pattern) << c.value;
    // NaN has no pattern of its own and becomes the largest positive value.
    EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()), 0x7FFF);
}

TEST(FormatValue, WritesTaggedAndPlainTextInTheCLocale)
{
    const std::int32_t minusFive = -5;
    const std::uint32_t trueWord = 1;
    const Vec4Value vector{1.0f, 2.0f, 3.0f, 4.0f};
    const std::uint16_t one = 0x3C00;
    const std::uint16_t noInfinity = 0x7C00;
    // The low 16 bits are the first number, so this prints as 1 and then -2.
    const std::uint32_t halves = 0xC0003C00u;
    const std::int8_t chr = -128;
    const std::uint8_t byt = 255;
    const std::uint64_t u64 = std::numeric_limits<std::uint64_t>::max();
    const std::int64_t i64 = std::numeric_limits<std::int64_t>::min();
    const float tenth = 0.1f;
    GuidValue guid{};
    guid.bytes[0] = 1;
    // Bytes 8 to 15 form the second number, low byte first, so a 1 in byte 9 stands for 256.
    guid.bytes[9] = 1;

    EXPECT_EQ(Format(&minusFive, ValueType::I32, true), "I32: -5");
    EXPECT_EQ(Format(&trueWord, ValueType::BOL, false), "1");
    EXPECT_EQ(Format(&trueWord, ValueType::BOL, true), "BOL: 1");
    EXPECT_EQ(Format(&vector, ValueType::VEC, false), "1.000000 2.000000 3.000000 4.000000");
    EXPECT_EQ(Format(&one, ValueType::HF1, false), "1.000000");
    EXPECT_EQ(Format(&noInfinity, ValueType::HF1, false), "65536.000000");
    EXPECT_EQ(Format(&halves, ValueType::HF2, true), "HF2: 1.000000 -2.000000");
    EXPECT_EQ(Format(&chr, ValueType::CHR, true), "CHR: -128");
    EXPECT_EQ(Format(&byt, ValueType::BYT, false), "255");
    EXPECT_EQ(Format(&u64, ValueType::U64, false), "18446744073709551615");
    EXPECT_EQ(Format(&i64, ValueType::I64, true), "I64: -9223372036854775808");
    EXPECT_EQ(Format(&tenth, ValueType::FLT, true), "FLT: 0.100000");
    EXPECT_EQ(Format(&guid, ValueType::GID, true), "GID: 1,256");
    EXPECT_EQ(Format("walk", ValueType::ENM, true), "ENM: walk");
    EXPECT_EQ(Format("a b", ValueType::STR, false), "a b");
}

TEST(FormatValue, RefusesBadArgumentsShortBuffersAndTextThatDoesNotFit)
{
    const std::int32_t value = 7;
    char text[16];
    EXPECT_FALSE(FormatValue(nullptr, ValueType::I32, text, sizeof(text), true));
    EXPECT_FALSE(FormatValue(&value, ValueType::I32, nullptr, sizeof(text), true));
    EXPECT_FALSE(FormatValue(&value, ValueType::I32, text, 0, true));
    EXPECT_FALSE(FormatValue(&value, ValueType::I32, text, -1, true));
    EXPECT_FALSE(FormatValue(&value, ValueType::Unknown, text, sizeof(text), true));
    // A number outside the known types is refused just like Unknown.
    EXPECT_FALSE(FormatValue(&value, static_cast<ValueType>(19), text, sizeof(text), true));
    // Below the type's minimum even when the text would fit.
    EXPECT_EQ(Format(&value, ValueType::I32, false, 7), "<refused>");
    // "7" and its NUL need only 2 bytes, but the smallest capacity accepted for this type is 8.
    EXPECT_EQ(Format(&value, ValueType::I32, false, 8), "7");
    EXPECT_EQ(Format("abc", ValueType::STR, true, 9), "<refused>");
    // The text takes 8 characters and a NUL, and the smallest capacity accepted is one more than
    // that, 10.
    EXPECT_EQ(Format("abc", ValueType::STR, true, 10), "STR: abc");

    // The largest float needs 47 characters: a small buffer is refused, never overrun.
    const float huge = -FLT_MAX;
    // Tag, number and NUL would take 5 + 47 + 1 = 53 bytes, more than the 32 offered.
    EXPECT_EQ(Format(&huge, ValueType::FLT, true, 32), "<refused>");
    EXPECT_EQ(Format(&huge, ValueType::FLT, false), "-340282346638528859811704183484516925440.000000");

    float matrix[16];
    for (float& element : matrix)
        element = -FLT_MAX;
    const std::string longest = Format(matrix, ValueType::MAT, true);
    // The tag takes 5 characters, sixteen numbers take 47 each and 15 blanks stand between them,
    // 772 in all. The shared capacity has to stay above this, or the longest matrix would be
    // refused.
    EXPECT_EQ(longest.size(), 5u + 16 * 47 + 15);
    EXPECT_LT(longest.size(), static_cast<std::size_t>(kValueTextCapacity));
}

TEST(ParseValue, ScansLikeTheCLibraryAndKeepsStartingValuesForMissingNumbers)
{
    EXPECT_EQ(Parse<std::int32_t>("I32: -5", ValueType::I32, true), -5);
    // Integers take their base from the prefix: 0x means hexadecimal, and a leading 0 means octal,
    // so "010" is 8.
    EXPECT_EQ(Parse<std::int32_t>("  0x1F", ValueType::I32, false), 31);
    EXPECT_EQ(Parse<std::int32_t>("010", ValueType::I32, false), 8);
    EXPECT_EQ(Parse<std::uint32_t>("BOL: 7", ValueType::BOL, true), 1u);
    EXPECT_EQ(Parse<std::uint32_t>("0", ValueType::BOL, false), 0u);
    EXPECT_EQ(Parse<std::uint64_t>("99999999999999999999", ValueType::U64, false),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Parse<std::int64_t>("I64: -9223372036854775808", ValueType::I64, true),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Parse<float>("FLT: 2.5e1", ValueType::FLT, true), 25.0f);
    EXPECT_EQ(Parse<float>("+0.5", ValueType::FLT, false), 0.5f);
    // Floats out of range become infinity with the sign of the number, or 0 when too small, and
    // the parse still succeeds.
    EXPECT_EQ(Parse<float>("1e39", ValueType::FLT, false), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Parse<float>("-1e5000", ValueType::FLT, false), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Parse<float>("1e-5000", ValueType::FLT, false), 0.0f);
    EXPECT_EQ(Parse<float>("x", ValueType::FLT, false), 0.0f);
    // A tag with no number behind it is accepted and gives the starting value 0.
    EXPECT_EQ(Parse<std::int32_t>("I32:", ValueType::I32, true), 0);
    EXPECT_EQ(Parse<std::uint16_t>("HF1: 1", ValueType::HF1, true), 0x3C00);
    // The first number goes into the low half: 1 is 0x3C00 and -2 is 0xC000.
    EXPECT_EQ(Parse<std::uint32_t>("1 -2", ValueType::HF2, false), 0xC0003C00u);
    EXPECT_EQ(Parse<std::uint64_t>("HF4: 1 x 1 1", ValueType::HF4, true), 0x3C00u); // stops at x

    const Vec4Value vector = Parse<Vec4Value>("VEC: 1.5 -2", ValueType::VEC, true);
    EXPECT_EQ(vector.x, 1.5f);
    EXPECT_EQ(vector.y, -2.0f);
    EXPECT_EQ(vector.z, 0.0f);
    EXPECT_EQ(vector.w, 0.0f);

    struct Matrix
    {
        float values[16];
    };
    const Matrix matrix = Parse<Matrix>("MAT: 2", ValueType::MAT, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.values[i], i == 0 ? 2.0f : (i % 5 == 0 ? 1.0f : 0.0f)) << i;

    // The second number starts at byte 8 with its low byte, so 256 sets byte 9.
    const GuidValue guid = Parse<GuidValue>("GID: 1,256", ValueType::GID, true);
    GuidValue expected{};
    expected.bytes[0] = 1;
    expected.bytes[9] = 1;
    EXPECT_EQ(std::memcmp(guid.bytes, expected.bytes, 16), 0);
    // The comma has to follow the first number directly. The blank ends the scan there, and the
    // second half stays 0.
    const GuidValue blankBeforeComma = Parse<GuidValue>("1 ,2", ValueType::GID, false);
    EXPECT_EQ(blankBeforeComma.bytes[0], 1);
    EXPECT_EQ(blankBeforeComma.bytes[8], 0);
}

// An integer beyond its type is never wrapped round: it reads as the type's
// nearest limit, and the caller is told, to say so.
TEST(ParseValue, AnIntegerBeyondItsTypeReadsAsItsLimitAndIsReported)
{
    const std::string thousandDigits(1000, '9');
    // The expected bits are those of the type's own width, without sign extension: -128 as CHR is
    // 0x80. "-0" fits an unsigned type because its value is 0, while "-1" reads as the limit 0.
    const struct
    {
        std::string text;
        ValueType type;
        std::uint64_t bits;
        bool fits;
    } cases[] = {
        {"U32: 4294967295", ValueType::U32, 4294967295u, true},
        {"U32: 4294967296", ValueType::U32, 4294967295u, false},
        {"U32: 99999999999", ValueType::U32, 4294967295u, false},
        {"U32: -1", ValueType::U32, 0, false},
        {"U32: -0", ValueType::U32, 0, true},
        {"U32: " + thousandDigits, ValueType::U32, 4294967295u, false},
        {"I32: 2147483648", ValueType::I32, 0x7FFFFFFFu, false},
        {"I32: -2147483648", ValueType::I32, 0x80000000u, true},
        {"I32: -2147483649", ValueType::I32, 0x80000000u, false},
        {"I32: 0x7FFFFFFF", ValueType::I32, 0x7FFFFFFFu, true},
        {"CHR: 300", ValueType::CHR, 0x7F, false},
        {"CHR: -128", ValueType::CHR, 0x80, true},
        {"BYT: 256", ValueType::BYT, 0xFF, false},
        {"U16: -1", ValueType::U16, 0, false},
        {"I16: -40000", ValueType::I16, 0x8000, false},
        {"U64: 18446744073709551615", ValueType::U64, 0xFFFFFFFFFFFFFFFFu, true},
        {"U64: 18446744073709551616", ValueType::U64, 0xFFFFFFFFFFFFFFFFu, false},
        {"I64: -" + thousandDigits, ValueType::I64, 0x8000000000000000u, false},
        // Any number but zero is true, however long.
        {"BOL: " + thousandDigits, ValueType::BOL, 1, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.text.substr(0, 40));
        // ParseValue writes only as many bytes as the type has. Starting from zero keeps the rest
        // clear, so one 64-bit comparison serves each integer type on a little-endian machine.
        std::uint64_t bits = 0;
        // Starts as the opposite of what is expected, so the check fails if ParseValue leaves the
        // flag alone.
        bool fits = !test.fits;
        ASSERT_TRUE(
            ParseValue(test.text.c_str(), static_cast<std::int32_t>(test.text.size()), &bits, test.type, true, &fits));
        EXPECT_EQ(bits, test.bits);
        EXPECT_EQ(fits, test.fits);
    }

    // Each half of an identifier is held on its own.
    GuidValue guid{};
    bool fits = true;
    const std::string text = "GID: 1," + thousandDigits;
    ASSERT_TRUE(ParseValue(text.c_str(), static_cast<std::int32_t>(text.size()), &guid, ValueType::GID, true, &fits));
    EXPECT_FALSE(fits);
    EXPECT_EQ(guid.bytes[0], 1);
    // The second number is beyond 64 bits and reads as all ones, while the first keeps its 1.
    EXPECT_EQ(guid.bytes[15], 0xFF);

    EXPECT_EQ(ValueRangeText(ValueType::CHR), "-128 to 127");
    EXPECT_EQ(ValueRangeText(ValueType::U32), "0 to 4294967295");
    // Floats have no integer range to report, so the text is empty.
    EXPECT_EQ(ValueRangeText(ValueType::FLT), "");
    EXPECT_EQ(QuotedValueText("U32: 7"), "\"U32: 7\"");
    // Long texts are cut to their first 40 characters, here the 5 of the tag and 35 digits. The
    // count in brackets is that of the whole text, 5 + 1000.
    EXPECT_EQ(QuotedValueText("U32: " + thousandDigits),
              "\"U32: " + thousandDigits.substr(0, 35) + "...\" (1005 characters)");
}

TEST(ParseValue, NumbersIgnoreADecimalCommaLocale)
{
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const float half = 0.5f;
    const std::string text = Format(&half, ValueType::FLT, true);
    float parsed = 0.0f;
    // The length 10 is the 9 characters and the NUL. A scan that followed the locale would stop at
    // the point and give 0.
    ParseValue("FLT: 0.25", 10, &parsed, ValueType::FLT, true);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(text, "FLT: 0.500000");
    EXPECT_EQ(parsed, 0.25f);
}

TEST(ParseValue, StopsAtTheGivenLengthAndRefusesBadArguments)
{
    std::int32_t value = 5;
    // The length ends the text even though more digits follow: two characters of "1234" give 12.
    EXPECT_TRUE(ParseValue("1234", 2, &value, ValueType::I32, false));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(ParseValue(nullptr, 4, &value, ValueType::I32, false));
    EXPECT_FALSE(ParseValue("1", 1, nullptr, ValueType::I32, false));
    EXPECT_FALSE(ParseValue("1", 0, &value, ValueType::I32, false));
    EXPECT_FALSE(ParseValue("1", 1, &value, ValueType::Unknown, false));

    // Texts are the caller's to take: nothing is written.
    value = 5;
    // The call reports success all the same, so a true result does not mean that the value was
    // filled in.
    EXPECT_TRUE(ParseValue("STR: x", 6, &value, ValueType::STR, true));
    EXPECT_EQ(value, 5);
}

TEST(ParseValue, RoundTripsEveryNumberTypeThroughItsTaggedText)
{
    // The fractions used here, such as -0.25 and the halves from -7.5 to 7.5, are exact in six
    // decimals. Only such values survive the default float text bit for bit.
    const std::int64_t i64 = -1234567890123ll;
    const float flt = -0.25f;
    const std::uint32_t hf2 = 0x3C00C000u;
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i) - 7.5f;
    const std::uint64_t u64 = 1ull << 63;

    const struct
    {
        ValueType type;
        const void* value;
    } cases[] = {{ValueType::I64, &i64}, {ValueType::FLT, &flt}, {ValueType::HF2, &hf2},
                 {ValueType::MAT, matrix}, {ValueType::U64, &u64}};
    for (const auto& c : cases)
    {
        char text[kValueTextCapacity];
        ASSERT_TRUE(FormatValue(c.value, c.type, text, sizeof(text), true));
        // The tag alone must be enough to find the type again, as a caller needs it before it can
        // pick the value to parse into.
        EXPECT_EQ(ParseValueTypeTag(text), c.type) << text;
        std::uint8_t parsed[64] = {};
        // The whole buffer size is passed as the length, so the parse has to end at the NUL and
        // not run into the unset bytes behind it.
        ASSERT_TRUE(ParseValue(text, sizeof(text), parsed, c.type, true));
        EXPECT_EQ(std::memcmp(parsed, c.value, ValueTypeSize(c.type)), 0) << text;
    }
}

// Six decimals lose small and long floats; the round-trip form gives every
// float back bit for bit, whatever the locale, and stays short.
TEST(FormatValue, RoundTripFloatsReadBackToTheSameBits)
{
    const std::uint16_t smallestHalf = 0x0001;
    // A null sixDecimals skips the check of the default form. 16777217 has no exact float and is
    // already 16777216 when it is stored, so that is what both directions must show. The -0 and
    // infinity cases need the byte comparison to hold as well.
    const struct
    {
        ValueType type;
        std::vector<float> floats;
        const char* sixDecimals;
        const char* roundTrip;
    } cases[] = {
        {ValueType::FLT, {1e-7f}, "FLT: 0.000000", "FLT: 1e-07"},
        {ValueType::FLT, {0.1f}, "FLT: 0.100000", "FLT: 0.1"},
        {ValueType::FLT, {1.0f / 3.0f}, "FLT: 0.333333", "FLT: 0.33333334"},
        {ValueType::FLT, {-0.0f}, "FLT: -0.000000", "FLT: -0"},
        {ValueType::FLT, {std::numeric_limits<float>::denorm_min()}, "FLT: 0.000000", "FLT: 1e-45"},
        {ValueType::FLT, {FLT_MAX}, nullptr, "FLT: 3.4028235e+38"},
        {ValueType::FLT, {-std::numeric_limits<float>::infinity()}, "FLT: -inf", "FLT: -inf"},
        {ValueType::VEC, {1e-8f, 2.5f, -1e20f, 16777217.0f}, nullptr, "VEC: 1e-08 2.5 -1e+20 16777216"},
        {ValueType::HF1, {HalfToFloat(smallestHalf)}, "HF1: 0.000000", "HF1: 5.9604645e-08"},
    };
    // The comma locale makes the test stricter but is not required: where it is missing, the cases
    // run in "C" instead of being skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        std::setlocale(LC_ALL, "C");
    for (const auto& c : cases)
    {
        std::uint8_t value[64] = {};
        // HF1 is stored as a 16-bit pattern, so the pattern itself is copied in and not the float
        // from the table.
        if (c.type == ValueType::HF1)
            std::memcpy(value, &smallestHalf, sizeof(smallestHalf));
        else
            std::memcpy(value, c.floats.data(), c.floats.size() * sizeof(float));
        char text[kValueTextCapacity];
        ASSERT_TRUE(FormatValue(value, c.type, text, sizeof(text), true, FloatText::kRoundTrip));
        EXPECT_STREQ(text, c.roundTrip);
        std::uint8_t parsed[64] = {};
        ASSERT_TRUE(ParseValue(text, sizeof(text), parsed, c.type, true));
        EXPECT_EQ(std::memcmp(parsed, value, ValueTypeSize(c.type)), 0) << text;
        if (c.sixDecimals != nullptr)
            EXPECT_EQ(Format(value, c.type, true), c.sixDecimals);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(ParseValueTypeTag, NeedsThreeTagLettersAColonAndFiveCharacters)
{
    EXPECT_EQ(ParseValueTypeTag("U32:7"), ValueType::U32);
    EXPECT_EQ(ParseValueTypeTag("GID: 1,2"), ValueType::GID);
    EXPECT_EQ(ParseValueTypeTag("U32 7"), ValueType::Unknown);
    // Four characters are too few even though the tag and colon are complete; "U32:7" with five is
    // enough.
    EXPECT_EQ(ParseValueTypeTag("I32:"), ValueType::Unknown);
    // The letters UNK give Unknown, the same answer as letters that name no type.
    EXPECT_EQ(ParseValueTypeTag("UNK:1"), ValueType::Unknown);
    EXPECT_EQ(ParseValueTypeTag("XYZ: 1"), ValueType::Unknown);
    EXPECT_EQ(ParseValueTypeTag(nullptr), ValueType::Unknown);
}
