#pragma once

#include "core/String.h"
#include "dal/DAL_Format.h"

#include <GL/glew.h>

#include <cstdint>

// A DAL_FORMAT on GL: pixel format, internal format and pixel type. A pixel
// format of 0 means the value has no GL form; compressed formats have type 0.
struct DAL_GLSL_Triple
{
    GLenum format = 0;
    GLenum internalFormat = 0;
    GLenum type = 0;
};

// Value 250: S3TC DXT1 without alpha; only GL devices use it.
constexpr std::uint32_t kDAL_GLSL_DXT1NoAlpha = DAL_FORMAT_COMPRESSED_DXTC1_RGB;

// Only the 16-bit value of the word counts; the flags change nothing on GL.
DAL_GLSL_Triple DAL_GLSL_GetFormat(DAL_FormatWord format);
// The value for a GL triple, by internal format first, then by pixel format
// and type; 0 when there is none.
std::uint32_t DAL_GLSL_GetDALFormat(GLenum format, GLenum internalFormat, GLenum type);
std::uint32_t DAL_GLSL_BytesPerPixel(GLenum format, GLenum internalFormat, GLenum type);
// Bytes of one S3TC image; 0 for any other format.
std::uint32_t DAL_GLSL_CompressedSize(std::uint32_t width, std::uint32_t height, GLenum internalFormat);
std::uint32_t DAL_GLSL_CompressedVolumeSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                            GLenum internalFormat);
std::uint64_t DAL_GLSL_LevelSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                 DAL_FormatWord format);
// Sum of the level sizes, each level halving every axis down to 1.
std::uint64_t DAL_GLSL_TextureSize(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                   std::uint32_t levelCount, DAL_FormatWord format);
bool DAL_GLSL_IsCompressedFormat(DAL_FormatWord format);
// Whether GL 3.3 requires the internal format to be colour-renderable.
bool DAL_GLSL_IsRenderableFormat(GLenum internalFormat);
bool DAL_GLSL_SameSize(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

GLenum DAL_GLSL_BlendOp(std::uint32_t code);
std::uint32_t DAL_GLSL_BlendOpFromGL(GLenum value);
GLenum DAL_GLSL_BlendFactor(std::uint32_t code);
std::uint32_t DAL_GLSL_BlendFactorFromGL(GLenum value);
GLenum DAL_GLSL_CompareFunc(std::uint32_t code);
std::uint32_t DAL_GLSL_CompareFuncFromGL(GLenum value);
GLenum DAL_GLSL_StencilOp(std::uint32_t code);
std::uint32_t DAL_GLSL_StencilOpFromGL(GLenum value);

// Names of GL enumerants for diagnostics; "<unknown>" for anything else.
const char* DAL_GLSL_FormatNameOf(GLenum value);
const char* DAL_GLSL_TypeNameOf(GLenum value);
const char* DAL_GLSL_CompressedNameOf(GLenum value);
// "format-internal-type" names.
String DAL_GLSL_DescribeGLFormat(GLenum format, GLenum internalFormat, GLenum type);
String DAL_GLSL_DescribeFormat(DAL_FormatWord format);

// GL has no alpha textures in core contexts: an 8-bit alpha level becomes a
// red level whose swizzle reads it as alpha over white. Adjusts the triple
// and reports whether the swizzle is needed.
bool DAL_GLSL_ApplyAlphaAsRed(GLenum& internalFormat, GLenum& format);
// The pixel-transfer format for the internal format: integer textures take
// and give their texels only as "_INTEGER" formats; others keep theirs.
GLenum DAL_GLSL_TransferFormat(GLenum internalFormat, GLenum format);
void DAL_GLSL_TexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* data);
