/*
 * Compares SHA-1 digests with published test vectors and follows a context through input, result
 * and reset. DigestOf takes a fresh context for each vector and can feed the same text repeatedly,
 * so long messages arrive in pieces.
 */
#include "core/Sha1Context.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
    using Digest = std::array<std::uint32_t, 5>;

    Digest DigestOf(const std::string& text, int repeat = 1)
    {
        Sha1Context context;
        for (int count = 0; count < repeat; ++count)
            context.Input(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        Digest digest{};
        EXPECT_TRUE(context.Result(digest.data()));
        return digest;
    }
}

TEST(Sha1ContextTest, StandardVectors)
{
    EXPECT_EQ(DigestOf(""), (Digest{0xDA39A3EE, 0x5E6B4B0D, 0x3255BFEF, 0x95601890, 0xAFD80709}));
    EXPECT_EQ(DigestOf("abc"), (Digest{0xA9993E36, 0x4706816A, 0xBA3E2571, 0x7850C26C, 0x9CD0D89D}));
    // 56 bytes: the padding byte leaves no room for the length, so finishing
    // takes a second block.
    EXPECT_EQ(DigestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              (Digest{0x84983E44, 0x1C3BD26E, 0xBAAE4AA1, 0xF95129E5, 0xE54670F1}));
    // A million bytes in pieces of 1000. As 1000 is not a multiple of the 64-byte block, pieces
    // end in the middle of blocks.
    EXPECT_EQ(DigestOf(std::string(1000, 'a'), 1000),
              (Digest{0x34AA973C, 0xD4C4DAA4, 0xF61EEB2B, 0xDBAD2731, 0x6534016F}));
    // Each of the ten pieces is 64 bytes, exactly one block.
    EXPECT_EQ(DigestOf("0123456701234567012345670123456701234567012345670123456701234567", 10),
              (Digest{0xDEA356A2, 0xCDDD90C7, 0xA7ECEDC5, 0xEBB56393, 0x4F460452}));
}

TEST(Sha1ContextTest, TextAndByteInputMatchAndInputAfterResultCorrupts)
{
    Sha1Context context;
    context << "ab" << static_cast<std::uint8_t>('c');
    Digest digest{};
    ASSERT_TRUE(context.Result(digest.data()));
    EXPECT_EQ(digest, DigestOf("abc"));
    // A finished digest answers again with the same words.
    Digest again{};
    ASSERT_TRUE(context.Result(again.data()));
    EXPECT_EQ(again, digest);

    // Input after a result spoils the context: Result then returns false and leaves its output
    // alone, until Reset makes the context usable again.
    context.Input(static_cast<std::uint8_t>('d'));
    Digest untouched{};
    EXPECT_FALSE(context.Result(untouched.data()));
    EXPECT_EQ(untouched, Digest{});

    context.Reset();
    context << "abc";
    ASSERT_TRUE(context.Result(digest.data()));
    EXPECT_EQ(digest, DigestOf("abc"));
}
