/*
 * Checks the tables that translate between DAL format numbers and GL's triples of pixel format,
 * internal format and type, together with what is computed from them: bytes per pixel, level and
 * texture sizes, and names for diagnostics. The forward and reverse maps are tested apart because
 * several GL spellings can lead to one DAL value. The small maps for compare functions, blending
 * and stencil operations are checked in both directions, including inputs that match nothing.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

#include <gtest/gtest.h>

// The tests below use bare format numbers such as 104, 114 and 139. These checks stop the build if
// an entry added or removed in the enumeration shifts those numbers.
static_assert(DAL_FORMAT_BC7_UNORM == 67);
static_assert(DAL_FORMAT_B5G5R5X1_UNORM == 104 && DAL_FORMAT_B4G4R4X4_UNORM == 106);
static_assert(DAL_FORMAT_B10G10R10A2_UNORM == 114 && DAL_FORMAT_R10G10B10A2_SNORM == 116);
static_assert(DAL_FORMAT_R10G10B10X2_UNORM == 139 && DAL_FORMAT_R10G10B10A2_SINT == 141);
static_assert(DAL_FORMAT_R10G11B11_SNORM == 149);

namespace
{
bool SameTriple(const DAL_GLSL_Triple& triple, GLenum format, GLenum internalFormat, GLenum type)
{
    return triple.format == format && triple.internalFormat == internalFormat && triple.type == type;
}
} // namespace

TEST(FormatsTest, FlagsOfTheFormatWordChangeNothing)
{
    EXPECT_TRUE(SameTriple(DAL_GLSL_GetFormat(19 | kDAL_FormatSrgb), GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE));
    // The number 19 also sits in the upper 32 bits here, next to the typeless flag, and the triple
    // is still that of plain 19.
    EXPECT_TRUE(SameTriple(DAL_GLSL_GetFormat(19 | kDAL_FormatTypeless | (DAL_FormatWord{19} << 32)), GL_RGBA,
                           GL_RGBA8, GL_UNSIGNED_BYTE));
    // A format of 0 marks a value without a translation, so it is the field to test before using a
    // triple.
    EXPECT_EQ(DAL_GLSL_GetFormat(8).format, 0u);
    EXPECT_EQ(DAL_GLSL_GetFormat(0).format, 0u);
    EXPECT_EQ(DAL_GLSL_GetFormat(301).format, 0u);
}

// Packed formats pair a pixel format with a type whose bit order matches
// the name, and every pair is one that a core context accepts.
TEST(FormatsTest, PackedFormatsUseMatchingBitOrders)
{
    struct Case
    {
        std::uint32_t value;
        GLenum format;
        GLenum internalFormat;
        GLenum type;
    };
    // Rows 61 and 104 share pixel format and type and differ just in the internal format: GL_RGB5
    // stores no alpha, so the X bit is ignored and samples read alpha as 1. Rows 16 and 139 differ
    // in the same way.
    const Case cases[] = {
        {16, GL_RGBA, GL_RGB10_A2, GL_UNSIGNED_INT_2_10_10_10_REV},
        {60, GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5},
        {61, GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV},
        {62, GL_BGRA, GL_RGBA8, GL_UNSIGNED_BYTE},
        {104, GL_BGRA, GL_RGB5, GL_UNSIGNED_SHORT_1_5_5_5_REV},
        {106, GL_BGRA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4_REV},
        {139, GL_RGBA, GL_RGB10, GL_UNSIGNED_INT_2_10_10_10_REV},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameTriple(DAL_GLSL_GetFormat(c.value), c.format, c.internalFormat, c.type)) << c.value;
}

TEST(FormatsTest, GLTriplesMapBackToValues)
{
    struct Case
    {
        GLenum format;
        GLenum internalFormat;
        GLenum type;
        std::uint32_t value;
    };
    // The type takes part in the match: GL_BGRA gives 62 with bytes but 61 with 1_5_5_5_REV.
    // Unsized internal formats such as GL_RGBA are accepted, compressed rows are found with type
    // 0, and a result of 0 means that no DAL value fits.
    const Case cases[] = {
        {GL_RGBA, GL_RGB10_A2, GL_UNSIGNED_INT_10_10_10_2, 114},
        {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 200},
        {GL_BGR, GL_BGR, GL_UNSIGNED_BYTE, 0},
        {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 19},
        {GL_LUMINANCE, GL_LUMINANCE, GL_HALF_FLOAT, 38},
        {GL_BGRA, GL_BGRA, GL_UNSIGNED_BYTE, 62},
        {GL_BGRA, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, 61},
        {GL_RGBA, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 16},
        {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, 300},
        {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 55},
        {GL_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0, 250},
        {GL_ALPHA, GL_ALPHA8, GL_UNSIGNED_BYTE, 48},
        {GL_RG, GL_LUMINANCE_ALPHA16I_EXT, GL_SHORT, 27},
        {GL_RGB, GL_RGB16, GL_UNSIGNED_SHORT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DAL_GLSL_GetDALFormat(c.format, c.internalFormat, c.type), c.value) << c.internalFormat;
    // Value 16 was reached above from the unsized GL_RGBA, yet its forward triple holds the sized
    // GL_RGB10_A2, so a round trip need not return the same triple.
    EXPECT_EQ(DAL_GLSL_GetFormat(16).internalFormat, static_cast<GLenum>(GL_RGB10_A2));
}

TEST(FormatsTest, BytesPerPixelCoverPlainAndPackedTypes)
{
    // For plain types the size is components times component size: four floats make 16 bytes, two
    // half floats 4. A packed type already holds the whole pixel, so 5_6_5 is 2 bytes and not
    // three times 2.
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE), 4u);
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_RGBA, GL_RGBA32F, GL_FLOAT), 16u);
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5), 2u);
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_RG, GL_RG16F, GL_HALF_FLOAT), 4u);
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8), 4u);
    // Compressed formats have no size per pixel and give 0; so does GL_BGR, which the format
    // tables do not translate either.
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_UNSIGNED_BYTE), 0u);
    EXPECT_EQ(DAL_GLSL_BytesPerPixel(GL_BGR, GL_RGB8, GL_UNSIGNED_BYTE), 0u);
    // Every value the table translates has a size that matches its layout.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{61, 2}, {62, 4}, {104, 2}, {106, 2}, {139, 4},
                                                             {16, 4}, {32, 4}, {200, 3}, {201, 2}};
    for (const auto& [value, bytes] : sizes)
    {
        const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(value);
        EXPECT_EQ(DAL_GLSL_BytesPerPixel(triple.format, triple.internalFormat, triple.type), bytes) << value;
    }
}

TEST(FormatsTest, CompressedAndWholeTextureSizes)
{
    // Sizes round up to whole 4 x 4 blocks: 5 x 3 needs 2 x 1 blocks, which is 32 bytes at 16 per
    // DXT5 block and 16 bytes at 8 per DXT1 block.
    EXPECT_EQ(DAL_GLSL_CompressedSize(5, 3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), 32u);
    EXPECT_EQ(DAL_GLSL_CompressedSize(5, 3, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT), 16u);
    EXPECT_EQ(DAL_GLSL_CompressedSize(5, 3, GL_RGBA8), 0u);
    // Each of the three slices is compressed on its own: one 8-byte block times 3.
    EXPECT_EQ(DAL_GLSL_CompressedVolumeSize(4, 4, 3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT), 24u);
    // Nine levels from 256 down to 1 hold 87381 pixels, times 4 bytes.
    EXPECT_EQ(DAL_GLSL_TextureSize(256, 256, 1, 9, 19), 349524u);
    // A side never halves below 1: the levels are 4, 2 and 1 pixels wide and stay 1 high, so 7
    // pixels of 4 bytes make 28.
    EXPECT_EQ(DAL_GLSL_TextureSize(4, 1, 1, 3, 19), 28u);
    EXPECT_EQ(DAL_GLSL_TextureSize(4, 4, 1, 0, 19), 0u);
    EXPECT_EQ(DAL_GLSL_TextureSize(8, 8, 1, 2, DAL_FORMAT_BC1_UNORM), 32u + 8u);
    // A 2 x 2 level still takes a full 8-byte block in each of its 2 slices.
    EXPECT_EQ(DAL_GLSL_LevelSize(2, 2, 2, 250), 16u);
    // Sizes beyond 4 GiB do not wrap.
    EXPECT_EQ(DAL_GLSL_LevelSize(65536, 65536, 1, 1), std::uint64_t{65536} * 65536 * 16);
}

TEST(FormatsTest, CompressedAndRenderableFormats)
{
    // The sRGB flag is added to show that it does not hide a compressed format.
    for (std::uint32_t value : {53u, 54u, 55u, 250u})
        EXPECT_TRUE(DAL_GLSL_IsCompressedFormat(value | kDAL_FormatSrgb)) << value;
    EXPECT_FALSE(DAL_GLSL_IsCompressedFormat(56));
    for (GLenum format : {GL_R8, GL_RG8, GL_RGBA8, GL_RGB10_A2, GL_R32F, GL_RGBA})
        EXPECT_TRUE(DAL_GLSL_IsRenderableFormat(format)) << format;
    // Three-component, depth, compressed and alpha formats are refused as colour targets, while
    // the unsized GL_RGBA above is accepted.
    for (GLenum format : {GL_RGB8, GL_DEPTH_COMPONENT24, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_ALPHA8})
        EXPECT_FALSE(DAL_GLSL_IsRenderableFormat(format)) << format;
    EXPECT_TRUE(DAL_GLSL_SameSize(1, 2, 1, 2));
    EXPECT_FALSE(DAL_GLSL_SameSize(1, 2, 2, 1));
}

TEST(FormatsTest, EnumerationMapsBothWays)
{
    // Inputs that match nothing still get a usable answer. GL_ZERO is no compare function and
    // gives 1, GL_ONE is no blend equation and gives 0, and GL_NEVER is no stencil operation and
    // gives 0. In the other direction, 5 falls to GL_FUNC_ADD, 13 to GL_ZERO and 8 to GL_KEEP.
    EXPECT_EQ(DAL_GLSL_CompareFunc(9), static_cast<GLenum>(GL_ALWAYS));
    EXPECT_EQ(DAL_GLSL_CompareFunc(3), static_cast<GLenum>(GL_LEQUAL));
    EXPECT_EQ(DAL_GLSL_CompareFuncFromGL(GL_GEQUAL), 7u);
    EXPECT_EQ(DAL_GLSL_CompareFuncFromGL(GL_ZERO), 1u);
    EXPECT_EQ(DAL_GLSL_BlendOp(4), static_cast<GLenum>(GL_MAX));
    EXPECT_EQ(DAL_GLSL_BlendOp(5), static_cast<GLenum>(GL_FUNC_ADD));
    EXPECT_EQ(DAL_GLSL_BlendOpFromGL(GL_FUNC_REVERSE_SUBTRACT), 2u);
    EXPECT_EQ(DAL_GLSL_BlendOpFromGL(GL_ONE), 0u);
    EXPECT_EQ(DAL_GLSL_BlendFactor(12), static_cast<GLenum>(GL_SRC_ALPHA_SATURATE));
    EXPECT_EQ(DAL_GLSL_BlendFactor(13), static_cast<GLenum>(GL_ZERO));
    EXPECT_EQ(DAL_GLSL_BlendFactorFromGL(GL_CONSTANT_ALPHA), 10u);
    EXPECT_EQ(DAL_GLSL_BlendFactorFromGL(GL_ONE_MINUS_CONSTANT_ALPHA), 11u);
    EXPECT_EQ(DAL_GLSL_BlendFactorFromGL(GL_ONE_MINUS_DST_ALPHA), 9u);
    EXPECT_EQ(DAL_GLSL_StencilOp(7), static_cast<GLenum>(GL_DECR_WRAP));
    EXPECT_EQ(DAL_GLSL_StencilOp(8), static_cast<GLenum>(GL_KEEP));
    EXPECT_EQ(DAL_GLSL_StencilOpFromGL(GL_INVERT), 5u);
    EXPECT_EQ(DAL_GLSL_StencilOpFromGL(GL_NEVER), 0u);
}

TEST(FormatsTest, DiagnosticNames)
{
    EXPECT_STREQ(DAL_GLSL_FormatNameOf(GL_RGBA8), "GL_RGBA8");
    EXPECT_STREQ(DAL_GLSL_FormatNameOf(GL_LUMINANCE_ALPHA16I_EXT), "GL_LUMINANCE_ALPHA16I_EXT");
    EXPECT_STREQ(DAL_GLSL_TypeNameOf(GL_UNSIGNED_SHORT_5_6_5), "GL_UNSIGNED_SHORT_5_6_5");
    EXPECT_STREQ(DAL_GLSL_CompressedNameOf(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT), "GL_COMPRESSED_RGBA_S3TC_DXT3_EXT");
    EXPECT_STREQ(DAL_GLSL_TypeNameOf(0x1234), "<unknown>");
    EXPECT_STREQ(DAL_GLSL_DescribeFormat(19).CStr(), "GL_RGBA-GL_RGBA8-GL_UNSIGNED_BYTE");
    // A compressed format has no pixel type to name, so the last part reads <unknown>.
    EXPECT_STREQ(DAL_GLSL_DescribeFormat(55).CStr(), "GL_RGBA-GL_COMPRESSED_RGBA_S3TC_DXT5_EXT-<unknown>");
}

TEST(FormatsTest, AlphaLevelsBecomeRedLevels)
{
    // Both variables are changed in place, and the result tells whether that happened. The second
    // call finds red formats already there and returns false, so repeating the step does no harm.
    GLenum internalFormat = GL_ALPHA8;
    GLenum format = GL_ALPHA;
    EXPECT_TRUE(DAL_GLSL_ApplyAlphaAsRed(internalFormat, format));
    EXPECT_EQ(internalFormat, static_cast<GLenum>(GL_R8));
    EXPECT_EQ(format, static_cast<GLenum>(GL_RED));
    EXPECT_FALSE(DAL_GLSL_ApplyAlphaAsRed(internalFormat, format));
}
