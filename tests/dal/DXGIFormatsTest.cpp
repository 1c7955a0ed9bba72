/*
 * Pins down the mapping between the DAL format words and the numeric DXGI formats in both
 * directions, along with the family, element size and name lookups built around it. A format word
 * carries a format value plus flags that select the sRGB or typeless variant, and 0 stands for no
 * counterpart on either side. Single cases fix the exceptions, while loops over formats 1 to 67
 * check that the tables agree with each other.
 */
#include "dal/DAL_DXGIFormats.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DXGIFormatsTest, FlagsPickTheVariant)
{
    const DAL_FormatWord rgba = DAL_FORMAT_R8G8B8A8_UNORM;
    EXPECT_EQ(DAL_ToDXGIFormat(rgba), 28u);
    EXPECT_EQ(DAL_ToDXGIFormat(rgba | kDAL_FormatSrgb), 29u);
    EXPECT_EQ(DAL_ToDXGIFormat(rgba | kDAL_FormatTypeless), 27u);
    // DXGI has no format that is both sRGB and typeless, so the combination gives 0 rather than
    // one of the two variants.
    EXPECT_EQ(DAL_ToDXGIFormat(rgba | kDAL_FormatSrgb | kDAL_FormatTypeless), 0u);
    // Missing variants, flags the mapping ignores, and formats without a
    // DXGI counterpart.
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_R32_FLOAT | kDAL_FormatSrgb), 0u);
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_D32_FLOAT | kDAL_FormatTypeless), 0u);
    EXPECT_EQ(DAL_ToDXGIFormat(rgba | kDAL_FormatUnorderedAccess | kDAL_FormatFlag17), 28u);
    // Only the low word takes part in the lookup. That lets a word made by DAL_FromDXGIFormat,
    // whose high word is filled, be passed straight back in.
    EXPECT_EQ(DAL_ToDXGIFormat(0x1234ull << 32 | rgba), 28u);
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_UNKNOWN), 0u);
    EXPECT_EQ(DAL_ToDXGIFormat(68), 0u);
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_L8_UNORM), 0u);
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_D32_FIXED), 0u);
}

// The low 32 bits hold the format together with its flags, the high 32 bits the same format
// without them. For 29 the low word is R8G8B8A8_UNORM with the sRGB flag and the high word is
// plain R8G8B8A8_UNORM.
TEST(DXGIFormatsTest, ConversionsFromDxgiCarryTheBareValueInTheHighWord)
{
    struct Case
    {
        std::uint32_t dxgi;
        std::uint32_t format;
        DAL_FormatWord flags;
    };
    // Typeless values name no single member, so the mapping settles on one: 27 reads back as the
    // UINT format, not UNORM. 44 and 46 both give the same typeless depth format, so this
    // direction is not one to one.
    const Case cases[] = {
        {29, DAL_FORMAT_R8G8B8A8_UNORM, kDAL_FormatSrgb},   {27, DAL_FORMAT_R8G8B8A8_UINT, kDAL_FormatTypeless},
        {45, DAL_FORMAT_D24_UNORM_S8_UINT, 0},              {44, DAL_FORMAT_D24_UNORM_X8_UINT, kDAL_FormatTypeless},
        {46, DAL_FORMAT_D24_UNORM_X8_UINT, kDAL_FormatTypeless}, {91, DAL_FORMAT_B8G8R8A8_UNORM, kDAL_FormatSrgb},
        {1, DAL_FORMAT_R32G32B32A32_UINT, kDAL_FormatTypeless},  {87, DAL_FORMAT_B8G8R8A8_UNORM, 0},
        {99, DAL_FORMAT_BC7_UNORM, kDAL_FormatSrgb},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dxgi);
        const DAL_FormatWord word = DAL_FromDXGIFormat(c.dxgi);
        EXPECT_EQ(word & 0xFFFFFFFFu, c.format | c.flags);
        EXPECT_EQ(word >> 32, c.format);
    }
    for (std::uint32_t dxgi : {0u, 19u, 20u, 21u, 22u, 47u, 100u, 0xFFFFFFFFu})
        EXPECT_EQ(DAL_FromDXGIFormat(dxgi), 0u) << dxgi;
}

// Every mapped format and variant survives the way there and back, except
// the two depth formats whose DXGI values read back differently.
TEST(DXGIFormatsTest, EveryVariantRoundTrips)
{
    // Both 24-bit depth formats share DXGI value 45, which reads back as the one with stencil. The
    // other exception maps to a DXGI value that has no way back and gives 0.
    EXPECT_EQ(DAL_ToDXGIFormat(DAL_FORMAT_D24_UNORM_X8_UINT), 45u);
    EXPECT_EQ(DAL_FormatValue(DAL_FromDXGIFormat(45)), DAL_FORMAT_D24_UNORM_S8_UINT);
    EXPECT_EQ(DAL_FromDXGIFormat(DAL_ToDXGIFormat(DAL_FORMAT_D32_FLOAT_S8X24_UINT)), 0u);
    int typelessVariants = 0;
    int srgbVariants = 0;
    for (std::uint32_t format = 1; format <= 67; ++format)
    {
        SCOPED_TRACE(DAL_FormatName(format));
        const std::uint32_t plain = DAL_ToDXGIFormat(format);
        ASSERT_NE(plain, 0u);
        if (format != DAL_FORMAT_D24_UNORM_X8_UINT && format != DAL_FORMAT_D32_FLOAT_S8X24_UINT)
        {
            EXPECT_EQ(DAL_FromDXGIFormat(plain), DAL_MakeConvertedFormat(format, 0));
        }
        // Typeless values read back as a member of the family, which maps to
        // the same typeless value.
        if (const std::uint32_t typeless = DAL_ToDXGIFormat(format | kDAL_FormatTypeless))
        {
            ++typelessVariants;
            const DAL_FormatWord back = DAL_FromDXGIFormat(typeless);
            EXPECT_EQ(back & kDAL_FormatTypeless, kDAL_FormatTypeless);
            EXPECT_EQ(DAL_ToDXGIFormat(back), typeless);
            EXPECT_TRUE(DAL_IsCompatibleDXGIFormat(typeless, plain));
        }
        if (const std::uint32_t srgb = DAL_ToDXGIFormat(format | kDAL_FormatSrgb))
        {
            ++srgbVariants;
            EXPECT_EQ(DAL_FromDXGIFormat(srgb), DAL_MakeConvertedFormat(format, kDAL_FormatSrgb));
            EXPECT_TRUE(DAL_IsCompatibleDXGIFormat(srgb, plain));
        }
    }
    // The loop skips variants that map to 0, so a lost table entry would go unnoticed there. These
    // totals catch it, and they have to change whenever a variant is added or removed.
    EXPECT_EQ(typelessVariants, 51);
    EXPECT_EQ(srgbVariants, 5);
}

TEST(DXGIFormatsTest, FamiliesAndElementSizes)
{
    EXPECT_TRUE(DAL_IsCompatibleDXGIFormat(28, 29));
    // 28 and 87 are both four bytes wide but order their channels differently. Equal size does not
    // make two formats compatible.
    EXPECT_FALSE(DAL_IsCompatibleDXGIFormat(28, 87));
    // A value is compatible with itself even when it is outside the known range. Likewise, the
    // family lookup returns 1000 unchanged.
    EXPECT_TRUE(DAL_IsCompatibleDXGIFormat(150, 150));
    EXPECT_EQ(DAL_DXGIFormatFamily(20), 21u);
    EXPECT_EQ(DAL_DXGIFormatFamily(19), 19u);
    EXPECT_EQ(DAL_DXGIFormatFamily(66), 66u);
    EXPECT_EQ(DAL_DXGIFormatFamily(91), 90u);
    EXPECT_EQ(DAL_DXGIFormatFamily(1000), 1000u);

    struct Case
    {
        std::uint32_t dxgi;
        std::uint32_t bytes;
    };
    // A size of 0 covers block-compressed formats (71, 94), the one-bit format 66 and unknown
    // values, so test for it before dividing by the result.
    const Case sizes[] = {{2, 16}, {8, 12}, {20, 8}, {22, 8}, {28, 4}, {47, 4}, {67, 4}, {93, 4}, {48, 2},
                          {86, 2}, {65, 1}, {66, 0}, {71, 0}, {94, 0}, {0, 0}, {100, 0}};
    for (const Case& c : sizes)
        EXPECT_EQ(DAL_DXGIBytesPerElement(c.dxgi), c.bytes) << c.dxgi;
}

TEST(DXGIFormatsTest, Names)
{
    EXPECT_STREQ(DAL_DXGIFormatName(0), "DXGI_FORMAT_UNKNOWN");
    EXPECT_STREQ(DAL_DXGIFormatName(45), "DXGI_FORMAT_D24_UNORM_S8_UINT");
    EXPECT_STREQ(DAL_DXGIFormatName(99), "DXGI_FORMAT_BC7_UNORM_SRGB");
    EXPECT_STREQ(DAL_DXGIFormatName(100), "DXGI_FORMAT_UNKNOWN");
    EXPECT_STREQ(DAL_FormatName(0), "DAL_FORMAT_UNKNOWN");
    EXPECT_STREQ(DAL_FormatName(DAL_FORMAT_BC7_UNORM), "DAL_FORMAT_BC7_UNORM");
    EXPECT_STREQ(DAL_FormatName(DAL_FORMAT_CT1_UNORM), "DAL_FORMAT_CT1_UNORM");
    // This format has a name although it maps to no DXGI format, so a known name does not imply a
    // counterpart.
    EXPECT_STREQ(DAL_FormatName(DAL_FORMAT_D32_FIXED), "DAL_FORMAT_D32_FIXED");
    EXPECT_STREQ(DAL_FormatName(68), "DAL_FORMAT_UNKNOWN");
    // The mapped formats are named after their plain DXGI formats, but for
    // the depth format without stencil that DXGI lacks.
    for (std::uint32_t format = 1; format <= 67; ++format)
    {
        if (format != DAL_FORMAT_D24_UNORM_X8_UINT)
        {
            // Moving each pointer past its own prefix leaves just the part that must match, such
            // as R8G8B8A8_UNORM.
            EXPECT_STREQ(DAL_FormatName(format) + std::strlen("DAL_FORMAT_"),
                         DAL_DXGIFormatName(DAL_ToDXGIFormat(format)) + std::strlen("DXGI_FORMAT_"));
        }
    }
}
