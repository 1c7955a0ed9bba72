#pragma once

#include "GlHeaders.h"
#include "platform/D3D9Types.h"

#include <cstdint>

namespace vitrel {

// Pixel layouts are Direct3D 9 format codes: they label texture contents,
// client pixel data and framebuffer surfaces alike.
using PixelLayout = d3d9::D3DFORMAT;

// Client float data of OES_texture_float and OES_texture_half_float that
// no Direct3D 9 layout samples as OpenGL ES does: uploads widen it into the
// four-channel float layout of its width, RGB with alpha 1, alpha with
// black, luminance into red, green and blue (with alpha 1, or its alpha).
// Direct3D 9's one- and two-channel float layouts would sample luminance
// as red alone, green and blue 1.
constexpr PixelLayout kClientRgbFloat = PixelLayout(d3d9::MakeFourCC('V', 'R', '3', 'F'));
constexpr PixelLayout kClientRgbHalf = PixelLayout(d3d9::MakeFourCC('V', 'R', '3', 'H'));
constexpr PixelLayout kClientAlphaFloat = PixelLayout(d3d9::MakeFourCC('V', 'A', '1', 'F'));
constexpr PixelLayout kClientAlphaHalf = PixelLayout(d3d9::MakeFourCC('V', 'A', '1', 'H'));
constexpr PixelLayout kClientLuminanceFloat = PixelLayout(d3d9::MakeFourCC('V', 'L', '1', 'F'));
constexpr PixelLayout kClientLuminanceHalf = PixelLayout(d3d9::MakeFourCC('V', 'L', '1', 'H'));
constexpr PixelLayout kClientLuminanceAlphaFloat =
    PixelLayout(d3d9::MakeFourCC('V', 'L', '2', 'F'));
constexpr PixelLayout kClientLuminanceAlphaHalf = PixelLayout(d3d9::MakeFourCC('V', 'L', '2', 'H'));

// How a client float layout fills the four channels it is widened into.
struct ClientFloatLayout {
  PixelLayout layout;
  GLenum format;
  // GL_FLOAT or GL_HALF_FLOAT_OES.
  GLenum type;
  uint32_t givenChannels;
  // For red, green, blue and alpha: the given channel it takes, or
  // kFloatZero or kFloatOne.
  int8_t sources[4];

  uint32_t ElementBytes() const { return type == GL_FLOAT ? 4 : 2; }
  // The four-channel layout it is stored in.
  PixelLayout Stored() const {
    return type == GL_FLOAT ? d3d9::D3DFMT_A32B32G32R32F : d3d9::D3DFMT_A16B16G16R16F;
  }
};
constexpr int8_t kFloatZero = -1;
constexpr int8_t kFloatOne = -2;

// The description of a client float layout, or null for another layout.
const ClientFloatLayout* FindClientFloatLayout(PixelLayout layout);

// Layout of the Direct3D 9 texture for a GL (format, internal format,
// type) triple; 0 when unsupported. Sub-image updates pass the format
// again as internal format, so rows keyed on sized formats never apply.
PixelLayout TextureFormatFor(GLenum format, GLenum internalFormat, GLenum type);
// Layout of the client's pixel data for the same triple; 0 when unsupported.
PixelLayout ClientFormatFor(GLenum format, GLenum internalFormat, GLenum type);

// -1 for the block-compressed layouts; 0 (logged) for unknown ones.
int32_t BytesPerPixel(PixelLayout layout);

struct ChannelBitCounts {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
  uint32_t alpha = 0;
  uint32_t depth = 0;
  uint32_t stencil = 0;
};

// Luminance counts as red, green and blue alike; unknown layouts log and
// give zero counts.
ChannelBitCounts ChannelBits(PixelLayout layout);

struct GlFormatTriple {
  GLenum internalFormat = 0;
  GLenum format = 0;
  GLenum type = 0;
};

// False (logged, all three 0) for a layout GL has no name for.
bool GlFormatOf(PixelLayout layout, GlFormatTriple* triple);

// Bytes of a tightly packed image; block layouts count whole 4x4 blocks.
uint64_t ImageSize(PixelLayout layout, uint32_t width, uint32_t height);

bool IsBlockLayout(PixelLayout layout);
bool IsDepthLayout(PixelLayout layout);
// 8 or 16 bytes per 4x4 block; 0 for other layouts.
uint32_t BlockBytes(PixelLayout layout);
// Bytes of one packed row (for block layouts: one row of blocks).
uint64_t RowBytes(PixelLayout layout, uint32_t width);
// Packed rows of an image (for block layouts: rows of blocks).
uint32_t RowCount(PixelLayout layout, uint32_t height);

}  // namespace vitrel
