/*
 * Checks Base64 encoding and decoding: output sizes, padding, refused input, output limits,
 * bounded text and the byte mask. Two helpers carry many of the checks; each gives the codec a
 * buffer filled with '#' and tests its edge before handing back a string. Known pairs of data and
 * text run through both, so a mistake in one direction cannot hide behind its mirror image in the
 * other.
 */
#include "core/Base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
    // The buffer has exactly the computed length and the NUL must be its last byte, so a length
    // that is too generous shows as well.
    std::string Encode(const std::string& data, std::uint32_t mask = 0)
    {
        const auto length = static_cast<std::uint32_t>(data.size());
        std::vector<char> text(Base64EncodedLength(length), '#');
        if (!Base64Encode(data.data(), length, text.data(), mask))
            return "<refused>";
        EXPECT_EQ(std::strlen(text.data()) + 1, text.size());
        return text.data();
    }

    // The buffer has one byte more than the decoder is told of, and that guard must still be '#'
    // afterwards. The start value of length exceeds every capacity used here, so a decoder that
    // left it unset would fail the check.
    std::string Decode(const char* text, std::uint32_t capacity = 64, std::uint32_t mask = 0, bool fits = true)
    {
        std::vector<char> out(capacity + 1, '#');
        std::uint32_t length = 12345;
        EXPECT_EQ(Base64Decode(text, out.data(), capacity, &length, mask), fits) << text;
        EXPECT_LE(length, capacity);
        EXPECT_EQ(out[capacity], '#') << "wrote past the capacity";
        return std::string(out.data(), length);
    }
}

TEST(Base64, EncodesTheRfc4648VectorsWithRoomForTheNul)
{
    EXPECT_EQ(Base64EncodedLength(0), 1u);
    EXPECT_EQ(Base64EncodedLength(1), 5u);
    EXPECT_EQ(Base64EncodedLength(4), 9u);
    // Three bytes become four characters: 0xBFFFFFFD / 3 = 0x3FFFFFFF groups, 0xFFFFFFFC
    // characters, 0xFFFFFFFD with the NUL. One byte more starts a group that no longer fits 32
    // bits, which gives 0.
    EXPECT_EQ(Base64EncodedLength(0xBFFFFFFDu), 0xFFFFFFFDu);
    EXPECT_EQ(Base64EncodedLength(0xBFFFFFFEu), 0u);

    const char* vectors[][2] = {{"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},
                                {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors)
    {
        EXPECT_EQ(Encode(v[0]), v[1]);
        EXPECT_EQ(Decode(v[1]), v[0]);
    }
    EXPECT_EQ(Encode(std::string("\xFB\xFF\x00", 3)), "+/8A");
    EXPECT_EQ(Encode(""), "<refused>");
    char text[8];
    EXPECT_FALSE(Base64Encode(nullptr, 1, text, 0));
    EXPECT_FALSE(Base64Encode("a", 1, nullptr, 0));
}

TEST(Base64, DecodesUpToTheFirstCharacterOutsideTheAlphabet)
{
    EXPECT_EQ(Decode("Zm8="), "fo");     // three characters and '=' give two bytes
    EXPECT_EQ(Decode("Zg"), "f");        // two characters give one byte
    EXPECT_EQ(Decode("Zm9vY"), "foo");   // a lone leftover character gives none
    EXPECT_EQ(Decode("Zm9v\nYmFy"), "foo");
    EXPECT_EQ(Decode(""), "");

    char out[4];
    std::uint32_t length = 0;
    EXPECT_FALSE(Base64Decode(nullptr, out, 4, &length, 0));
    EXPECT_FALSE(Base64Decode("Zg==", nullptr, 4, &length, 0));
    EXPECT_FALSE(Base64Decode("Zg==", out, 4, nullptr, 0));
}

TEST(Base64, StopsAtTheOutputCapacity)
{
    EXPECT_EQ(Decode("Zm9vYmFy", 6), "foobar");
    EXPECT_EQ(Decode("Zm9vYmFy", 4, 0, false), "foob");
    EXPECT_EQ(Decode("Zm9vYg==", 3, 0, false), "foo");
    EXPECT_EQ(Decode("Zm9v", 0, 0, false), "");
}

TEST(Base64, ABoundedTextEndsAtItsLength)
{
    char out[8];
    std::uint32_t length = 0;
    // Length 6 leaves "Ym" after a full group, two characters and so one byte; length 5 leaves one
    // character, which gives none.
    const std::pair<std::uint32_t, std::string> cases[] = {{4, "foo"}, {6, "foob"}, {5, "foo"}, {0, ""}};
    for (const auto& [textLength, decoded] : cases)
    {
        EXPECT_TRUE(Base64Decode("Zm9vYmFy", textLength, out, sizeof(out), &length, 0));
        EXPECT_EQ(std::string(out, length), decoded) << textLength;
        EXPECT_EQ(Base64DecodableLength("Zm9vYmFy", textLength), decoded.size()) << textLength;
    }
    EXPECT_EQ(Base64DecodableLength("Zm9=v", 5), 2u);
}

TEST(Base64, TheMaskCyclesOverThreeBytesAndRoundTrips)
{
    // Taken low byte first the mask is 01 02 03, then 01 02 again for the fourth and fifth byte;
    // its top byte plays no part.
    const std::uint32_t mask = 0x00030201u;
    const std::string data("\x01\x02\x03\x01\x02", 5);
    // Masked bytes are all zero, so the text is that of zeros.
    EXPECT_EQ(Encode(data, mask), Encode(std::string(5, '\0')));
    EXPECT_EQ(Decode(Encode(data, mask).c_str(), 64, mask), data);
    EXPECT_EQ(Decode(Encode("foobar", mask).c_str(), 64, mask), "foobar");
    EXPECT_NE(Encode("foobar", mask), Encode("foobar"));
}
