/*
 * Translates between the device layer's numeric formats and state codes and their GL counterparts,
 * and works out how much memory pixels take. A format number leads to a triple of format, internal
 * format and type, and the size functions build on that triple, from pixel or block to level to
 * whole texture. The way back tries the internal format first and then the pair of format and
 * type. The tables are constant and unknown input mostly ends in zero or a fallback. Only the
 * upload at the end issues GL calls, after adjusting the formats to what a core context accepts.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
struct FormatRow
{
    std::uint32_t value;
    // Written in the order format, internal format, type. A type of 0 marks the block-compressed
    // rows, which have no per-pixel layout.
    DAL_GLSL_Triple triple;
};

// Packed formats use the GL types whose bit order matches the device
// layer's names (first named channel in the lowest bits).
constexpr FormatRow kFormatRows[] = {
    {1, {GL_RGBA, GL_RGBA32F, GL_FLOAT}},
    {2, {GL_RGBA, GL_RGBA32UI, GL_UNSIGNED_INT}},
    {3, {GL_RGBA, GL_RGBA32I, GL_INT}},
    {4, {GL_RGB, GL_RGB32F, GL_FLOAT}},
    {5, {GL_RGB, GL_RGB32UI, GL_UNSIGNED_INT}},
    {6, {GL_RGB, GL_RGB32I, GL_INT}},
    {7, {GL_RGBA, GL_RGBA16F, GL_HALF_FLOAT}},
    {9, {GL_RGBA, GL_RGBA16UI, GL_UNSIGNED_SHORT}},
    {11, {GL_RGBA, GL_RGBA16I, GL_SHORT}},
    {12, {GL_RG, GL_RG32F, GL_FLOAT}},
    {13, {GL_RG, GL_RG32UI, GL_UNSIGNED_INT}},
    {14, {GL_RG, GL_RG32I, GL_INT}},
    {16, {GL_RGBA, GL_RGB10_A2, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {19, {GL_RGBA, GL_RGBA8, GL_UNSIGNED_BYTE}},
    {20, {GL_RGBA, GL_RGBA8UI, GL_UNSIGNED_BYTE}},
    {21, {GL_RGBA, GL_RGBA8_SNORM, GL_BYTE}},
    {22, {GL_RGBA, GL_RGBA8I, GL_BYTE}},
    {23, {GL_RG, GL_RG16F, GL_HALF_FLOAT}},
    {24, {GL_RG, GL_RG16, GL_UNSIGNED_SHORT}},
    {25, {GL_RG, GL_RG16UI, GL_UNSIGNED_SHORT}},
    {27, {GL_RG, GL_RG16I, GL_SHORT}},
    {28, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32F, GL_FLOAT}},
    {29, {GL_RED, GL_R32F, GL_FLOAT}},
    {30, {GL_RED, GL_R32UI, GL_UNSIGNED_INT}},
    {31, {GL_RED, GL_R32I, GL_INT}},
    {32, {GL_DEPTH_STENCIL, GL_DEPTH24_STENCIL8, GL_UNSIGNED_INT_24_8}},
    {33, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT24, GL_UNSIGNED_INT}},
    {34, {GL_RG, GL_RG8, GL_UNSIGNED_BYTE}},
    {35, {GL_RG, GL_RG8UI, GL_UNSIGNED_BYTE}},
    {37, {GL_RG, GL_RG8I, GL_BYTE}},
    {38, {GL_RED, GL_R16F, GL_HALF_FLOAT}},
    {39, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT16, GL_UNSIGNED_SHORT}},
    {40, {GL_RED, GL_R16, GL_UNSIGNED_SHORT}},
    {41, {GL_RED, GL_R16UI, GL_UNSIGNED_SHORT}},
    {43, {GL_RED, GL_R16I, GL_SHORT}},
    {44, {GL_RED, GL_R8, GL_UNSIGNED_BYTE}},
    {45, {GL_RED, GL_R8UI, GL_UNSIGNED_BYTE}},
    {47, {GL_RED, GL_R8I, GL_BYTE}},
    {48, {GL_ALPHA, GL_ALPHA8, GL_UNSIGNED_BYTE}},
    {53, {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0}},
    {54, {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0}},
    {55, {GL_RGBA, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0}},
    {60, {GL_RGB, GL_RGB565, GL_UNSIGNED_SHORT_5_6_5}},
    {61, {GL_BGRA, GL_RGB5_A1, GL_UNSIGNED_SHORT_1_5_5_5_REV}},
    {62, {GL_BGRA, GL_RGBA8, GL_UNSIGNED_BYTE}},
    {104, {GL_BGRA, GL_RGB5, GL_UNSIGNED_SHORT_1_5_5_5_REV}},
    {106, {GL_BGRA, GL_RGB4, GL_UNSIGNED_SHORT_4_4_4_4_REV}},
    {139, {GL_RGBA, GL_RGB10, GL_UNSIGNED_INT_2_10_10_10_REV}},
    {200, {GL_RGB, GL_RGB8, GL_UNSIGNED_BYTE}},
    {201, {GL_RGBA, GL_RGBA4, GL_UNSIGNED_SHORT_4_4_4_4}},
    {250, {GL_RGB, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0}},
    {300, {GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT32, GL_UNSIGNED_INT}},
};

// One step of the way back from GL to the device layer. Several internal formats may share a
// value: GL_R8, GL_LUMINANCE8 and GL_INTENSITY8 all give 44.
struct InternalRow
{
    GLenum internalFormat;
    std::uint32_t value;
};

// Not the inverse of kFormatRows: value 62 is stored as GL_RGBA8, but GL_RGBA8 comes back as 19,
// because the BGRA order shows only in the transfer format. The ARB and EXT names have the same
// numbers as the core ones, so GL_RGBA32F is found through GL_RGBA32F_ARB.
constexpr InternalRow kInternalRows[] = {
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 250},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 53},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 54},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 55},
    {GL_ALPHA8, 48},
    {GL_ALPHA16, 40},
    {GL_LUMINANCE16, 40},
    {GL_INTENSITY16, 40},
    {GL_R16, 40},
    {GL_LUMINANCE8, 44},
    {GL_INTENSITY8, 44},
    {GL_R8, 44},
    {GL_LUMINANCE8_ALPHA8, 34},
    {GL_RG8, 34},
    {GL_LUMINANCE16_ALPHA16, 24},
    {GL_RG16, 24},
    {GL_RGB4, 106},
    {GL_RGB5, 104},
    {GL_RGB8, 200},
    {GL_RGB10, 139},
    {GL_RGBA4, 201},
    {GL_RGB5_A1, 61},
    {GL_RGBA8, 19},
    {GL_RGB10_A2, 114},
    {GL_RGBA16, 8},
    {GL_DEPTH_COMPONENT16, 39},
    {GL_DEPTH_COMPONENT24, 33},
    {GL_DEPTH_COMPONENT32, 300},
    {GL_DEPTH_COMPONENT32F, 28},
    {GL_DEPTH24_STENCIL8, 32},
    {GL_R16F, 38},
    {GL_R32F, 29},
    {GL_RG16F, 23},
    {GL_RG32F, 12},
    {GL_R8I, 47},
    {GL_R8UI, 45},
    {GL_R16I, 43},
    {GL_R16UI, 41},
    {GL_R32I, 31},
    {GL_R32UI, 30},
    {GL_RG8I, 37},
    {GL_RG8UI, 35},
    {GL_RG16I, 27},
    {GL_RG16UI, 25},
    {GL_RG32I, 14},
    {GL_RG32UI, 13},
    {GL_RGBA32F_ARB, 1},
    {GL_RGBA16F_ARB, 7},
    {GL_ALPHA32F_ARB, 29},
    {GL_INTENSITY32F_ARB, 29},
    {GL_LUMINANCE32F_ARB, 29},
    {GL_LUMINANCE_ALPHA32F_ARB, 12},
    {GL_ALPHA16F_ARB, 38},
    {GL_INTENSITY16F_ARB, 38},
    {GL_LUMINANCE16F_ARB, 38},
    {GL_LUMINANCE_ALPHA16F_ARB, 23},
    {GL_RGB565, 60},
    {GL_RGBA32UI_EXT, 2},
    {GL_RGBA16UI_EXT, 9},
    {GL_RGBA8UI_EXT, 20},
    {GL_RGBA32I_EXT, 3},
    {GL_RGBA16I_EXT, 11},
    {GL_RGBA8I_EXT, 22},
    {GL_ALPHA32UI_EXT, 30},
    {GL_INTENSITY32UI_EXT, 30},
    {GL_LUMINANCE32UI_EXT, 30},
    {GL_ALPHA16UI_EXT, 41},
    {GL_INTENSITY16UI_EXT, 41},
    {GL_LUMINANCE16UI_EXT, 41},
    {GL_ALPHA8UI_EXT, 45},
    {GL_INTENSITY8UI_EXT, 45},
    {GL_LUMINANCE8UI_EXT, 45},
    {GL_ALPHA32I_EXT, 31},
    {GL_INTENSITY32I_EXT, 31},
    {GL_LUMINANCE32I_EXT, 31},
    {GL_ALPHA16I_EXT, 43},
    {GL_INTENSITY16I_EXT, 43},
    {GL_LUMINANCE16I_EXT, 43},
    {GL_ALPHA8I_EXT, 47},
    {GL_INTENSITY8I_EXT, 47},
    {GL_LUMINANCE8I_EXT, 47},
    {GL_LUMINANCE_ALPHA32UI_EXT, 13},
    {GL_LUMINANCE_ALPHA16UI_EXT, 25},
    {GL_LUMINANCE_ALPHA8UI_EXT, 35},
    {GL_LUMINANCE_ALPHA32I_EXT, 14},
    {GL_LUMINANCE_ALPHA16I_EXT, 27},
    {GL_LUMINANCE_ALPHA8I_EXT, 37},
    {GL_RGBA8_SNORM, 21},
};

// Pairs a component type with a device value for one channel layout; the layout is given by the
// table the row stands in.
struct TypeRow
{
    GLenum type;
    std::uint32_t value;
};

// Returns 0 when the type has no row, which callers of DAL_GLSL_GetDALFormat therefore see as "no
// such format".
std::uint32_t FindType(const TypeRow* first, const TypeRow* last, GLenum type)
{
    const TypeRow* row = std::find_if(first, last, [type](const TypeRow& entry) { return entry.type == type; });
    return row == last ? 0 : row->value;
}

// Takes the length from the array itself, so a table can grow without a count to keep in step.
template <std::size_t N>
std::uint32_t FindType(const TypeRow (&rows)[N], GLenum type)
{
    return FindType(rows, rows + N, type);
}

// Bytes are read as the normalised format, wider integers as integer formats: GL_UNSIGNED_BYTE
// gives 44 (GL_R8), but GL_UNSIGNED_SHORT gives 41 (GL_R16UI). A normalised 16-bit texture is only
// recognised by its internal format.
constexpr TypeRow kOneChannel[] = {{GL_UNSIGNED_BYTE, 44}, {GL_SHORT, 43}, {GL_UNSIGNED_SHORT, 41}, {GL_INT, 31},
                                   {GL_UNSIGNED_INT, 30},  {GL_FLOAT, 29}, {GL_HALF_FLOAT, 38}};
constexpr TypeRow kTwoChannels[] = {{GL_UNSIGNED_BYTE, 34}, {GL_SHORT, 27}, {GL_UNSIGNED_SHORT, 25}, {GL_INT, 14},
                                    {GL_UNSIGNED_INT, 13},  {GL_FLOAT, 12}, {GL_HALF_FLOAT, 23}};
constexpr TypeRow kRgbTypes[] = {
    {GL_UNSIGNED_BYTE, 200}, {GL_INT, 6}, {GL_UNSIGNED_INT, 5}, {GL_FLOAT, 4}, {GL_UNSIGNED_SHORT_5_6_5, 60}};
// Both orders of the 10-10-10-2 layout end in the one value 16, so the bit order cannot be told
// from the result.
constexpr TypeRow kRgba[] = {{GL_BYTE, 21},
                             {GL_UNSIGNED_BYTE, 19},
                             {GL_SHORT, 11},
                             {GL_UNSIGNED_SHORT, 9},
                             {GL_INT, 3},
                             {GL_UNSIGNED_INT, 2},
                             {GL_FLOAT, 1},
                             {GL_HALF_FLOAT, 7},
                             {GL_UNSIGNED_SHORT_4_4_4_4, 201},
                             {GL_UNSIGNED_SHORT_5_5_5_1, 61},
                             {GL_UNSIGNED_INT_10_10_10_2, 16},
                             {GL_UNSIGNED_INT_2_10_10_10_REV, 16}};
constexpr TypeRow kBgra[] = {{GL_UNSIGNED_BYTE, 62}, {GL_UNSIGNED_SHORT_1_5_5_5_REV, 61}};
// GL_UNSIGNED_INT stands for the 32-bit depth format here. The 24-bit one uses the same type in
// kFormatRows and can only be told apart by its internal format.
constexpr TypeRow kDepthTypes[] = {
    {GL_UNSIGNED_SHORT, 39}, {GL_UNSIGNED_INT, 300}, {GL_FLOAT, 28}, {GL_UNSIGNED_INT_24_8, 32}};

// Bytes of one component for the plain types: 1, 2 or 4; 0 for packed ones.
std::uint32_t ComponentBytes(GLenum type)
{
    switch (type)
    {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
        return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT:
        return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
        return 4;
    // The 0 is a signal as well: for GL_RGBA it makes DAL_GLSL_BytesPerPixel turn to PackedBytes.
    default:
        return 0;
    }
}

// Size of a whole pixel, not of one component, since a packed type holds all channels in one unit:
// 5+6+5 bits make 2 bytes, 10+10+10+2 bits make 4. GL_UNSIGNED_INT_24_8 is left to the depth
// branch of DAL_GLSL_BytesPerPixel.
std::uint32_t PackedBytes(GLenum type)
{
    switch (type)
    {
    case GL_UNSIGNED_BYTE_3_3_2:
    case GL_UNSIGNED_BYTE_2_3_3_REV:
        return 1;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_5_6_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        return 2;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_10_10_10_2:
    case GL_UNSIGNED_INT_2_10_10_10_REV:
        return 4;
    default:
        return 0;
    }
}

// Tests the GL side; DAL_GLSL_IsCompressedFormat is the same question for a device format. A
// further block format has to be added to both, and to the block sizes in DAL_GLSL_CompressedSize.
bool IsS3tc(GLenum internalFormat)
{
    return internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ||
           internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT || internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

struct NameRow
{
    GLenum value;
    const char* name;
};

// The stringised argument is not expanded first, so the row gets the number and the spelling of
// the constant from a single mention.
#define TOLV_GL_NAME(x) {x, #x}
// Holds base and sized formats together. GL_RGBA32F_ARB and the like need no row, as they equal
// the core constants and are printed under the core name.
constexpr NameRow kFormatNames[] = {
    TOLV_GL_NAME(GL_RED),
    TOLV_GL_NAME(GL_RG),
    TOLV_GL_NAME(GL_RGB),
    TOLV_GL_NAME(GL_RGBA),
    TOLV_GL_NAME(GL_BGR),
    TOLV_GL_NAME(GL_BGRA),
    TOLV_GL_NAME(GL_ALPHA),
    TOLV_GL_NAME(GL_LUMINANCE),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA),
    TOLV_GL_NAME(GL_DEPTH_COMPONENT),
    TOLV_GL_NAME(GL_DEPTH_STENCIL),
    TOLV_GL_NAME(GL_RGBA32F),
    TOLV_GL_NAME(GL_RGBA32UI),
    TOLV_GL_NAME(GL_RGBA32I),
    TOLV_GL_NAME(GL_RGB32F),
    TOLV_GL_NAME(GL_RGB32UI),
    TOLV_GL_NAME(GL_RGB32I),
    TOLV_GL_NAME(GL_RGBA16F),
    TOLV_GL_NAME(GL_RGBA16UI),
    TOLV_GL_NAME(GL_RGBA16I),
    TOLV_GL_NAME(GL_RGBA16),
    TOLV_GL_NAME(GL_RG32F),
    TOLV_GL_NAME(GL_RG32UI),
    TOLV_GL_NAME(GL_RG32I),
    TOLV_GL_NAME(GL_RGB10_A2),
    TOLV_GL_NAME(GL_RGBA8),
    TOLV_GL_NAME(GL_RGBA8UI),
    TOLV_GL_NAME(GL_RGBA8_SNORM),
    TOLV_GL_NAME(GL_RGBA8I),
    TOLV_GL_NAME(GL_RG16F),
    TOLV_GL_NAME(GL_RG16),
    TOLV_GL_NAME(GL_RG16UI),
    TOLV_GL_NAME(GL_RG16I),
    TOLV_GL_NAME(GL_R32F),
    TOLV_GL_NAME(GL_R32UI),
    TOLV_GL_NAME(GL_R32I),
    TOLV_GL_NAME(GL_RG8),
    TOLV_GL_NAME(GL_RG8UI),
    TOLV_GL_NAME(GL_RG8I),
    TOLV_GL_NAME(GL_R16F),
    TOLV_GL_NAME(GL_R16),
    TOLV_GL_NAME(GL_R16UI),
    TOLV_GL_NAME(GL_R16I),
    TOLV_GL_NAME(GL_R8),
    TOLV_GL_NAME(GL_R8UI),
    TOLV_GL_NAME(GL_R8I),
    TOLV_GL_NAME(GL_RGB565),
    TOLV_GL_NAME(GL_RGB5_A1),
    TOLV_GL_NAME(GL_RGB4),
    TOLV_GL_NAME(GL_RGB5),
    TOLV_GL_NAME(GL_RGB8),
    TOLV_GL_NAME(GL_RGB10),
    TOLV_GL_NAME(GL_RGB12),
    TOLV_GL_NAME(GL_RGB16),
    TOLV_GL_NAME(GL_RGBA4),
    TOLV_GL_NAME(GL_RGBA12),
    TOLV_GL_NAME(GL_DEPTH_COMPONENT16),
    TOLV_GL_NAME(GL_DEPTH_COMPONENT24),
    TOLV_GL_NAME(GL_DEPTH_COMPONENT32),
    TOLV_GL_NAME(GL_DEPTH_COMPONENT32F),
    TOLV_GL_NAME(GL_DEPTH24_STENCIL8),
    TOLV_GL_NAME(GL_ALPHA8),
    TOLV_GL_NAME(GL_ALPHA16),
    TOLV_GL_NAME(GL_LUMINANCE8),
    TOLV_GL_NAME(GL_LUMINANCE16),
    TOLV_GL_NAME(GL_INTENSITY8),
    TOLV_GL_NAME(GL_INTENSITY16),
    TOLV_GL_NAME(GL_LUMINANCE8_ALPHA8),
    TOLV_GL_NAME(GL_LUMINANCE16_ALPHA16),
    TOLV_GL_NAME(GL_ALPHA32F_ARB),
    TOLV_GL_NAME(GL_INTENSITY32F_ARB),
    TOLV_GL_NAME(GL_LUMINANCE32F_ARB),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA32F_ARB),
    TOLV_GL_NAME(GL_ALPHA16F_ARB),
    TOLV_GL_NAME(GL_INTENSITY16F_ARB),
    TOLV_GL_NAME(GL_LUMINANCE16F_ARB),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA16F_ARB),
    TOLV_GL_NAME(GL_ALPHA32UI_EXT),
    TOLV_GL_NAME(GL_INTENSITY32UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE32UI_EXT),
    TOLV_GL_NAME(GL_ALPHA16UI_EXT),
    TOLV_GL_NAME(GL_INTENSITY16UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE16UI_EXT),
    TOLV_GL_NAME(GL_ALPHA8UI_EXT),
    TOLV_GL_NAME(GL_INTENSITY8UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE8UI_EXT),
    TOLV_GL_NAME(GL_ALPHA32I_EXT),
    TOLV_GL_NAME(GL_INTENSITY32I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE32I_EXT),
    TOLV_GL_NAME(GL_ALPHA16I_EXT),
    TOLV_GL_NAME(GL_INTENSITY16I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE16I_EXT),
    TOLV_GL_NAME(GL_ALPHA8I_EXT),
    TOLV_GL_NAME(GL_INTENSITY8I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE8I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA32UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA16UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA8UI_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA32I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA16I_EXT),
    TOLV_GL_NAME(GL_LUMINANCE_ALPHA8I_EXT),
};
constexpr NameRow kTypeNames[] = {
    TOLV_GL_NAME(GL_BYTE),
    TOLV_GL_NAME(GL_UNSIGNED_BYTE),
    TOLV_GL_NAME(GL_SHORT),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT),
    TOLV_GL_NAME(GL_INT),
    TOLV_GL_NAME(GL_UNSIGNED_INT),
    TOLV_GL_NAME(GL_FLOAT),
    TOLV_GL_NAME(GL_HALF_FLOAT),
    TOLV_GL_NAME(GL_UNSIGNED_BYTE_3_3_2),
    TOLV_GL_NAME(GL_UNSIGNED_BYTE_2_3_3_REV),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_5_6_5),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_5_6_5_REV),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_4_4_4_4),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_4_4_4_4_REV),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_5_5_5_1),
    TOLV_GL_NAME(GL_UNSIGNED_SHORT_1_5_5_5_REV),
    TOLV_GL_NAME(GL_UNSIGNED_INT_8_8_8_8),
    TOLV_GL_NAME(GL_UNSIGNED_INT_8_8_8_8_REV),
    TOLV_GL_NAME(GL_UNSIGNED_INT_10_10_10_2),
    TOLV_GL_NAME(GL_UNSIGNED_INT_2_10_10_10_REV),
    TOLV_GL_NAME(GL_UNSIGNED_INT_24_8),
    TOLV_GL_NAME(GL_UNSIGNED_INT64_AMD),
};
// Kept apart from kFormatNames, so a compressed format looked up there is reported as unknown;
// DAL_GLSL_DescribeGLFormat picks the table by IsS3tc.
constexpr NameRow kCompressedNames[] = {
    TOLV_GL_NAME(GL_COMPRESSED_RGB_S3TC_DXT1_EXT),
    TOLV_GL_NAME(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT),
    TOLV_GL_NAME(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
    TOLV_GL_NAME(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
};
#undef TOLV_GL_NAME

// Never returns null, so the result can go straight into a "%s". The text is a literal and must
// not be freed.
template <std::size_t N>
const char* FindName(const NameRow (&rows)[N], GLenum value)
{
    for (const NameRow& row : rows)
        if (row.value == value)
            return row.name;
    return "<unknown>";
}
} // namespace

// A linear search by the number that DAL_FormatValue takes from the word. A number without a row
// gives a default triple, not an error.
DAL_GLSL_Triple DAL_GLSL_GetFormat(DAL_FormatWord format)
{
    const std::uint32_t value = DAL_FormatValue(format);
    for (const FormatRow& row : kFormatRows)
        if (row.value == value)
            return row.triple;
    return {};
}

// The internal format decides where it can, because it states the stored precision; format and
// type describe only the pixels handed over. Returns 0 when neither way finds a match.
std::uint32_t DAL_GLSL_GetDALFormat(GLenum format, GLenum internalFormat, GLenum type)
{
    for (const InternalRow& row : kInternalRows)
        if (row.internalFormat == internalFormat)
            return row.value;
    // Reached for unsized internal formats and for sized ones without a row. GL_RGB32F has none,
    // so with GL_RGB and GL_FLOAT it is found in kRgbTypes as 4.
    switch (format)
    {
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
        return FindType(kOneChannel, type);
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
        return FindType(kTwoChannels, type);
    case GL_RGB:
        return FindType(kRgbTypes, type);
    case GL_RGBA:
        return FindType(kRgba, type);
    case GL_BGRA:
        return FindType(kBgra, type);
    case GL_DEPTH_COMPONENT:
        return FindType(kDepthTypes, type);
    default:
        return 0;
    }
}

// Size of one pixel as it lies in client memory, which follows from format and type: GL_RGBA with
// GL_HALF_FLOAT is 2 * 4 = 8. The internal format serves only to reject block compression, where
// no single pixel has a size. 0 also means an unknown combination.
std::uint32_t DAL_GLSL_BytesPerPixel(GLenum format, GLenum internalFormat, GLenum type)
{
    if (IsS3tc(internalFormat))
        return 0;
    const std::uint32_t component = ComponentBytes(type);
    switch (format)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        if (type == GL_UNSIGNED_SHORT)
            return 2;
        // 24-bit depth passed as GL_UNSIGNED_INT takes a full 4 bytes, like 32-bit depth.
        return type == GL_UNSIGNED_INT || type == GL_FLOAT || type == GL_UNSIGNED_INT_24_8 ? 4 : 0;
    case GL_RED:
    case GL_ALPHA:
    case GL_LUMINANCE:
        return component;
    case GL_RG:
    case GL_LUMINANCE_ALPHA:
        return component * 2;
    case GL_RGB:
        // Must come before the multiplication: ComponentBytes gives 0 for packed types, so 5-6-5
        // would count as 0 bytes instead of 2.
        if (type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_5_6_5_REV)
            return 2;
        return component * 3;
    case GL_RGBA:
        // A component size of 0 means the type is packed or unknown, and PackedBytes tells which:
        // GL_UNSIGNED_SHORT_4_4_4_4 gives 2, an unknown type 0.
        return component != 0 ? component * 4 : PackedBytes(type);
    case GL_BGRA:
        // Only the packed types carry four channels in fewer bytes.
        return type == GL_UNSIGNED_BYTE ? 4 : PackedBytes(type);
    default:
        return 0;
    }
}

// S3TC stores blocks of 4 by 4 pixels, and a partly covered block takes its full size. A 5 by 5
// image needs 2 * 2 = 4 blocks, so 32 bytes in DXT1 and 64 in DXT5; a 1 by 1 level still takes one
// block. Internal formats outside S3TC give 0. The result has to fit in 32 bits.
std::uint32_t DAL_GLSL_CompressedSize(std::uint32_t width, std::uint32_t height, GLenum internalFormat)
{
    std::uint32_t blockBytes = 0;
    if (internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT || internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT)
        blockBytes = 8;
    else if (internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT || internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT)
        blockBytes = 16;
    // Widened first, so that adding 3 cannot wrap for sizes near the 32-bit limit. A width or
    // height of 0 gives no blocks.
    const std::uint64_t blocks = ((std::uint64_t{width} + 3) / 4) * ((std::uint64_t{height} + 3) / 4);
    return static_cast<std::uint32_t>(blocks * blockBytes);
}

// Each depth slice is compressed on its own, so blocks do not span slices. The product is 32 bits
// wide; DAL_GLSL_LevelSize multiplies in 64 bits itself instead of calling this.
std::uint32_t DAL_GLSL_CompressedVolumeSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                            GLenum internalFormat)
{
    return depth * DAL_GLSL_CompressedSize(width, height, internalFormat);
}

std::uint64_t DAL_GLSL_LevelSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                 DAL_FormatWord format)
{
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    // Compressed formats have to branch off here, since DAL_GLSL_BytesPerPixel reports 0 for them
    // and the level would count as empty.
    if (DAL_GLSL_IsCompressedFormat(format))
        return std::uint64_t{depth} * DAL_GLSL_CompressedSize(width, height, triple.internalFormat);
    // The first factor is 64 bits wide and the product is formed from left to right, so each step
    // is done in 64 bits. Format 19 at 4 by 4 by 1 gives 4 * 4 * 4 * 1 = 64 bytes.
    return std::uint64_t{DAL_GLSL_BytesPerPixel(triple.format, triple.internalFormat, triple.type)} * width * height *
           depth;
}

// Sums the mip chain. Format 19 at 8 by 2 by 1 with three levels is 64 + 16 + 8 = 88 bytes: the
// height stays at 1 once halving would take it to 0. Depth is halved per level too, as in a
// volume, so a count of array layers must not be passed as depth.
std::uint64_t DAL_GLSL_TextureSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                   std::uint32_t levelCount, DAL_FormatWord format)
{
    std::uint64_t total = 0;
    // The bound of 32 keeps the shifts defined, as shifting a 32-bit value by 32 or more is not.
    // With no levels the sum is 0.
    for (std::uint32_t level = 0; level < levelCount && level < 32; ++level)
        total += DAL_GLSL_LevelSize(std::max(1u, width >> level), std::max(1u, height >> level),
                                    std::max(1u, depth >> level), format);
    return total;
}

// Chooses between block and pixel sizes in DAL_GLSL_LevelSize. DXT1 without alpha has a device
// value of its own beside the three BC formats and must be listed as well.
bool DAL_GLSL_IsCompressedFormat(DAL_FormatWord format)
{
    const std::uint32_t value = DAL_FormatValue(format);
    return value == DAL_FORMAT_BC1_UNORM || value == DAL_FORMAT_BC2_UNORM || value == DAL_FORMAT_BC3_UNORM ||
           value == kDAL_GLSL_DXT1NoAlpha;
}

// A fixed list, not a question to the driver. Depth, block-compressed, alpha-only and luminance
// formats fall through to false, so it answers for colour targets only.
bool DAL_GLSL_IsRenderableFormat(GLenum internalFormat)
{
    switch (internalFormat)
    {
    case GL_RGBA32F:
    case GL_RGBA32UI:
    case GL_RGBA32I:
    case GL_RGBA16F:
    case GL_RGBA16UI:
    case GL_RGBA16I:
    case GL_RG32F:
    case GL_RG32UI:
    case GL_RG32I:
    case GL_RGB10_A2:
    case GL_RGBA8:
    case GL_RGBA8UI:
    case GL_RGBA8_SNORM:
    case GL_RGBA8I:
    case GL_RG16F:
    case GL_RG16:
    case GL_RG16UI:
    case GL_RG16I:
    case GL_R32F:
    case GL_R32UI:
    case GL_R32I:
    case GL_R16F:
    case GL_R16:
    case GL_R16UI:
    case GL_R16I:
    // GL 3.3 requires the 8-bit one- and two-channel formats too.
    case GL_R8:
    case GL_RG8:
    case GL_R8UI:
    case GL_R8I:
    case GL_RG8UI:
    case GL_RG8I:
    case GL_RGBA16:
    case GL_RGB10:
    case GL_RGB12:
    case GL_RGB16:
    case GL_RGBA12:
    // The unsized base formats count as well, since the driver picks the actual storage for them.
    case GL_RED:
    case GL_RG:
    case GL_RGB:
    case GL_RGBA:
        return true;
    default:
        return false;
    }
}

// Compares the pair (a, b) with the pair (c, d), so the order of arguments matters: 640, 480, 640,
// 480 is true, 640, 480, 480, 640 is false.
bool DAL_GLSL_SameSize(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return a == c && b == d;
}

namespace
{
// In this and the next three tables the position is the device layer's code. Inserting or
// reordering entries would change the meaning of stored codes in both directions.
constexpr GLenum kBlendOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
// Codes 0 to 12. The constant alpha factors have no entry; DAL_GLSL_BlendFactorFromGL folds them
// onto 10 and 11.
constexpr GLenum kBlendFactors[] = {GL_ZERO,
                                    GL_ONE,
                                    GL_SRC_COLOR,
                                    GL_ONE_MINUS_SRC_COLOR,
                                    GL_SRC_ALPHA,
                                    GL_ONE_MINUS_SRC_ALPHA,
                                    GL_DST_COLOR,
                                    GL_ONE_MINUS_DST_COLOR,
                                    GL_DST_ALPHA,
                                    GL_ONE_MINUS_DST_ALPHA,
                                    GL_CONSTANT_COLOR,
                                    GL_ONE_MINUS_CONSTANT_COLOR,
                                    GL_SRC_ALPHA_SATURATE};
// Code 0 is GL_NEVER and code 1 GL_ALWAYS, which is why the fallback of the way back is 1 rather
// than 0.
constexpr GLenum kCompareFuncs[] = {GL_NEVER, GL_ALWAYS, GL_LESS,    GL_LEQUAL,
                                    GL_EQUAL, GL_NOTEQUAL, GL_GREATER, GL_GEQUAL};
constexpr GLenum kStencilOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// The bound is the table's own length, so a code past the end yields the fallback instead of
// reading beyond the array.
template <std::size_t N>
GLenum ToGL(const GLenum (&table)[N], std::uint32_t code, GLenum fallback)
{
    return code < N ? table[code] : fallback;
}

// The reverse search: the position of the match is the code. GL_MIN in kBlendOps is at position 3
// and gives 3.
template <std::size_t N>
std::uint32_t FromGL(const GLenum (&table)[N], GLenum value, std::uint32_t fallback)
{
    for (std::size_t code = 0; code < N; ++code)
        if (table[code] == value)
            return static_cast<std::uint32_t>(code);
    return fallback;
}
} // namespace

// Codes from 5 up become plain addition, the GL default.
GLenum DAL_GLSL_BlendOp(std::uint32_t code)
{
    return ToGL(kBlendOps, code, GL_FUNC_ADD);
}

// The fallback 0 is the code of GL_FUNC_ADD, so both directions agree on what an unknown operation
// becomes.
std::uint32_t DAL_GLSL_BlendOpFromGL(GLenum value)
{
    return FromGL(kBlendOps, value, 0);
}

// Codes from 13 up become GL_ZERO, which removes that term from the blend.
GLenum DAL_GLSL_BlendFactor(std::uint32_t code)
{
    return ToGL(kBlendFactors, code, GL_ZERO);
}

std::uint32_t DAL_GLSL_BlendFactorFromGL(GLenum value)
{
    // The device codes do not separate constant alpha from constant colour. GL_CONSTANT_ALPHA
    // becomes 10, and DAL_GLSL_BlendFactor turns 10 into GL_CONSTANT_COLOR, so a round trip does
    // not restore it.
    if (value == GL_CONSTANT_ALPHA)
        return 10;
    if (value == GL_ONE_MINUS_CONSTANT_ALPHA)
        return 11;
    return FromGL(kBlendFactors, value, 0);
}

// An unknown code lets every fragment pass instead of hiding the geometry.
GLenum DAL_GLSL_CompareFunc(std::uint32_t code)
{
    return ToGL(kCompareFuncs, code, GL_ALWAYS);
}

// The fallback 1 is GL_ALWAYS, matching DAL_GLSL_CompareFunc; 0 would be GL_NEVER and reject
// everything.
std::uint32_t DAL_GLSL_CompareFuncFromGL(GLenum value)
{
    return FromGL(kCompareFuncs, value, 1);
}

// An unknown code leaves the stencil value untouched.
GLenum DAL_GLSL_StencilOp(std::uint32_t code)
{
    return ToGL(kStencilOps, code, GL_KEEP);
}

std::uint32_t DAL_GLSL_StencilOpFromGL(GLenum value)
{
    return FromGL(kStencilOps, value, 0);
}

const char* DAL_GLSL_FormatNameOf(GLenum value)
{
    return FindName(kFormatNames, value);
}

const char* DAL_GLSL_TypeNameOf(GLenum value)
{
    return FindName(kTypeNames, value);
}

const char* DAL_GLSL_CompressedNameOf(GLenum value)
{
    return FindName(kCompressedNames, value);
}

// Joins the three names with dashes, as in "GL_RGBA-GL_RGBA8-GL_UNSIGNED_BYTE". A part without a
// name reads "<unknown>" and the others are still shown.
String DAL_GLSL_DescribeGLFormat(GLenum format, GLenum internalFormat, GLenum type)
{
    const char* internalName =
        IsS3tc(internalFormat) ? DAL_GLSL_CompressedNameOf(internalFormat) : DAL_GLSL_FormatNameOf(internalFormat);
    // Ample for three names of at most 32 characters and two dashes; snprintf would cut a longer
    // text rather than overrun.
    char text[160];
    std::snprintf(text, sizeof(text), "%s-%s-%s", DAL_GLSL_FormatNameOf(format), internalName,
                  DAL_GLSL_TypeNameOf(type));
    return String(text);
}

// Compressed formats show "<unknown>" as their type, because their rows carry type 0.
String DAL_GLSL_DescribeFormat(DAL_FormatWord format)
{
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    return DAL_GLSL_DescribeGLFormat(triple.format, triple.internalFormat, triple.type);
}

// The core profile no longer has GL_ALPHA8, so such a texture is stored in the red channel. Both
// arguments must match or neither is changed. True tells the caller that the swizzle has to be
// set, without which shaders would find the alpha in red.
bool DAL_GLSL_ApplyAlphaAsRed(GLenum& internalFormat, GLenum& format)
{
    if (internalFormat != GL_ALPHA8 || format != GL_ALPHA)
        return false;
    internalFormat = GL_R8;
    format = GL_RED;
    return true;
}

// GL refuses a plain transfer format for an integer texture, so the matching integer name is
// substituted: GL_RGBA8UI with GL_RGBA gives GL_RGBA_INTEGER.
GLenum DAL_GLSL_TransferFormat(GLenum internalFormat, GLenum format)
{
    // An integer format added to kFormatRows has to be entered here too, or its uploads would keep
    // the plain transfer format.
    static constexpr GLenum kIntegerFormats[] = {
        GL_RGBA32UI, GL_RGBA32I, GL_RGB32UI, GL_RGB32I, GL_RGBA16UI, GL_RGBA16I, GL_RG32UI, GL_RG32I, GL_RGBA8UI,
        GL_RGBA8I,   GL_RG16UI,  GL_RG16I,  GL_R32UI,  GL_R32I,  GL_RG8UI,    GL_RG8I,    GL_R16UI, GL_R16I,
        GL_R8UI,     GL_R8I,     GL_RGB10_A2UI,
    };
    // Normalised, float, depth and compressed formats are not in the list and keep their transfer
    // format.
    if (std::find(std::begin(kIntegerFormats), std::end(kIntegerFormats), internalFormat) == std::end(kIntegerFormats))
        return format;
    switch (format)
    {
    case GL_RED:
        return GL_RED_INTEGER;
    case GL_RG:
        return GL_RG_INTEGER;
    case GL_RGB:
        return GL_RGB_INTEGER;
    case GL_RGBA:
        return GL_RGBA_INTEGER;
    // A format that already is an integer one passes through here unchanged.
    default:
        return format;
    }
}

void DAL_GLSL_TexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* data)
{
    // Changes only this function's own copies of the two formats. The pixel data stays as it is,
    // since one alpha byte and one red byte have the same layout.
    if (DAL_GLSL_ApplyAlphaAsRed(internalFormat, format))
    {
        // The swizzle belongs to the texture bound to the target, so the right texture must be
        // bound before the call. Shaders then read (1, 1, 1, alpha).
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // Sees the formats after any replacement: GL_ALPHA8 arrives as GL_R8, which is no integer
    // format, so GL_RED stays as it is.
    glTexImage2D(target, level, static_cast<GLint>(internalFormat), width, height, border,
                 DAL_GLSL_TransferFormat(internalFormat, format), type, data);
}
