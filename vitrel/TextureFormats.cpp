/*
 * Translates between GL format names and the pixel layout codes that label textures and client
 * data, and works out the memory an image needs. One switch turns a GL triple into a pair of
 * layouts, one for the stored texture and one for the client's bytes, and two public lookups
 * return one half each. The halves differ where an upload has to expand its pixels, as for packed
 * RGB and the narrow float formats. Size queries build on each other: image size is row bytes
 * times row count, and both handle block layouts apart from per-pixel ones. The functions share a
 * constant table of client float layouts.
 */
#include "TextureFormats.h"

#include "FailureSite.h"
#include "Log.h"

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kTextureFormatsUnit = "Textures";

// When the two differ, a pixel has a different size on each side, so rows cannot be copied across
// unchanged.
struct LayoutPair {
  PixelLayout texture;
  PixelLayout client;
};

constexpr LayoutPair Same(PixelLayout layout) { return {layout, layout}; }

// Layouts are unique here, and so are the pairs of format and type, so a search by either key
// finds at most one row. A source of 0 or more indexes the given channels: {0, 0, 0, 1} turns
// luminance 0.5 and alpha 0.25 into 0.5, 0.5, 0.5, 0.25.
const ClientFloatLayout kClientFloatLayouts[] = {
    {kClientRgbFloat, GL_RGB, GL_FLOAT, 3, {0, 1, 2, kFloatOne}},
    {kClientRgbHalf, GL_RGB, GL_HALF_FLOAT_OES, 3, {0, 1, 2, kFloatOne}},
    {kClientAlphaFloat, GL_ALPHA, GL_FLOAT, 1, {kFloatZero, kFloatZero, kFloatZero, 0}},
    {kClientAlphaHalf, GL_ALPHA, GL_HALF_FLOAT_OES, 1, {kFloatZero, kFloatZero, kFloatZero, 0}},
    {kClientLuminanceFloat, GL_LUMINANCE, GL_FLOAT, 1, {0, 0, 0, kFloatOne}},
    {kClientLuminanceHalf, GL_LUMINANCE, GL_HALF_FLOAT_OES, 1, {0, 0, 0, kFloatOne}},
    {kClientLuminanceAlphaFloat, GL_LUMINANCE_ALPHA, GL_FLOAT, 2, {0, 0, 0, 1}},
    {kClientLuminanceAlphaHalf, GL_LUMINANCE_ALPHA, GL_HALF_FLOAT_OES, 2, {0, 0, 0, 1}},
};

// The widened pair of the client float layout of that format and type.
LayoutPair WidenedFloats(GLenum format, GLenum type) {
  // GL_RGB with GL_FLOAT gives A32B32G32R32F for the texture and kClientRgbFloat for the client,
  // so 12 bytes a pixel become 16.
  for (const ClientFloatLayout& entry : kClientFloatLayouts) {
    if (entry.format == format && entry.type == type) {
      return {entry.Stored(), entry.layout};
    }
  }
  return Same(D3DFMT_UNKNOWN);
}

// The first matching row wins.
LayoutPair LayoutsFor(GLenum format, GLenum internalFormat, GLenum type) {
  // Within a format, sized or compressed internal formats are tested before the plain type, which
  // settles the layout when the internal format is unsized.
  switch (format) {
    // With format 0 the internal format alone decides and the type is ignored.
    case 0:
      if (internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT ||
          internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT) {
        return Same(D3DFMT_DXT1);
      }
      if (internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT) {
        return Same(D3DFMT_DXT5);
      }
      break;
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL_OES:
      if (internalFormat == GL_DEPTH_COMPONENT16) {
        return Same(D3DFMT_D16);
      }
      if (internalFormat == GL_DEPTH_COMPONENT24_OES) {
        return Same(D3DFMT_D24X8);
      }
      // The packed type is enough here, so an unsized GL_DEPTH_STENCIL_OES triple also gets its
      // stencil bits.
      if (internalFormat == GL_DEPTH24_STENCIL8_OES || type == GL_UNSIGNED_INT_24_8_OES) {
        return Same(D3DFMT_D24S8);
      }
      // For an unsized depth format the type sets the precision: 24 bits for unsigned int, 16 for
      // unsigned short.
      if (type == GL_UNSIGNED_INT) {
        return Same(D3DFMT_D24X8);
      }
      if (type == GL_UNSIGNED_SHORT) {
        return Same(D3DFMT_D16);
      }
      break;
    case GL_ALPHA:
      return type == GL_UNSIGNED_BYTE ? Same(D3DFMT_A8) : WidenedFloats(format, type);
    case GL_RGB:
      // Has to precede the GL_UNSIGNED_BYTE test, which would otherwise turn a compressed triple
      // of that type into X8R8G8B8.
      if (internalFormat == GL_COMPRESSED_RGB_S3TC_DXT1_EXT) {
        return Same(D3DFMT_DXT1);
      }
      // Client pixels take three bytes and texture pixels four: a row of 5 pixels is 15 packed
      // bytes on one side and 20 on the other.
      if (internalFormat == GL_RGB8_OES) {
        return {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
      }
      if (internalFormat == GL_RGB565 || type == GL_UNSIGNED_SHORT_5_6_5) {
        return Same(D3DFMT_R5G6B5);
      }
      if (type == GL_UNSIGNED_BYTE) {
        return {D3DFMT_X8R8G8B8, D3DFMT_R8G8B8};
      }
      return WidenedFloats(format, type);
    case GL_RGBA:
      if (internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT) {
        return Same(D3DFMT_DXT1);
      }
      if (internalFormat == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT) {
        return Same(D3DFMT_DXT5);
      }
      if (internalFormat == GL_RGBA8_OES) {
        return Same(D3DFMT_A8R8G8B8);
      }
      if (internalFormat == GL_RGB5_A1 || type == GL_UNSIGNED_SHORT_5_5_5_1) {
        return Same(D3DFMT_A1R5G5B5);
      }
      if (internalFormat == GL_RGBA4 || type == GL_UNSIGNED_SHORT_4_4_4_4) {
        return Same(D3DFMT_A4R4G4B4);
      }
      // Four-channel floats already fill their Direct3D 9 layout, so both halves are the same and
      // no widening takes place.
      switch (type) {
        case GL_UNSIGNED_BYTE:
          return Same(D3DFMT_A8R8G8B8);
        case GL_FLOAT:
          return Same(D3DFMT_A32B32G32R32F);
        case GL_HALF_FLOAT_OES:
          return Same(D3DFMT_A16B16G16R16F);
        default:
          break;
      }
      break;
    case GL_LUMINANCE:
      return type == GL_UNSIGNED_BYTE ? Same(D3DFMT_L8) : WidenedFloats(format, type);
    case GL_LUMINANCE_ALPHA:
      return type == GL_UNSIGNED_BYTE ? Same(D3DFMT_A8L8) : WidenedFloats(format, type);
    case GL_BGRA_EXT:
      if (type == GL_UNSIGNED_BYTE) {
        return Same(D3DFMT_A8B8G8R8);
      }
      break;
    default:
      break;
  }
  return Same(D3DFMT_UNKNOWN);
}

// Callers pass their own __LINE__, so the recorded site names the switch that had no case rather
// than this helper. The site is set before the message is logged.
void LogUnknownFormat(int line) {
  SetFailureSite(kTextureFormatsUnit, line);
  LogGLESError("Unknown format !");
}

}  // namespace

// The format comes before the internal format here, while GlFormatTriple stores the internal
// format first. Both are GLenum, so a swapped call still compiles.
PixelLayout TextureFormatFor(GLenum format, GLenum internalFormat, GLenum type) {
  return LayoutsFor(format, internalFormat, type).texture;
}

PixelLayout ClientFormatFor(GLenum format, GLenum internalFormat, GLenum type) {
  return LayoutsFor(format, internalFormat, type).client;
}

// The result points into the constant table: it stays valid for the whole run and is not the
// caller's to free.
const ClientFloatLayout* FindClientFloatLayout(PixelLayout layout) {
  for (const ClientFloatLayout& entry : kClientFloatLayouts) {
    if (entry.layout == layout) {
      return &entry;
    }
  }
  return nullptr;
}

int32_t BytesPerPixel(PixelLayout layout) {
  // The client float layouts are no Direct3D 9 format.
  if (const ClientFloatLayout* client = FindClientFloatLayout(layout)) {
    // kClientRgbHalf gives 2 x 3 = 6 bytes. This is the client's packed size, not that of the
    // widened texture pixel.
    return int32_t(client->ElementBytes() * client->givenChannels);
  }
  switch (layout) {
    case D3DFMT_A8:
    case D3DFMT_L8:
      return 1;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_D16:
    case D3DFMT_R16F:
      return 2;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
      return 4;
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
      return 8;
    case D3DFMT_A32B32G32R32F:
      return 16;
    case D3DFMT_DXT1:
    case D3DFMT_DXT5:
      // A DXT1 block spreads 8 bytes over 16 pixels, half a byte each, so no whole number fits.
      // Callers must check the sign before multiplying; RowBytes branches on block layouts first.
      return -1;
    default:
      LogUnknownFormat(__LINE__);
      return 0;
  }
}

ChannelBitCounts ChannelBits(PixelLayout layout) {
  if (const ClientFloatLayout* client = FindClientFloatLayout(layout)) {
    const uint32_t bits = client->ElementBytes() * 8;
    // Negative sources are the constants kFloatZero and kFloatOne, which carry no client bits.
    // kClientRgbHalf therefore counts 16, 16, 16, 0, and kClientLuminanceFloat 32, 32, 32, 0.
    auto has = [client, bits](int channel) { return client->sources[channel] >= 0 ? bits : 0; };
    return {has(0), has(1), has(2), has(3), 0, 0};
  }
  switch (layout) {
    case D3DFMT_R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_L8:
      return {8, 8, 8, 0, 0, 0};
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A8L8:
    case D3DFMT_DXT5:
      return {8, 8, 8, 8, 0, 0};
    case D3DFMT_R5G6B5:
      return {5, 6, 5, 0, 0, 0};
    case D3DFMT_A1R5G5B5:
      return {5, 5, 5, 1, 0, 0};
    case D3DFMT_A4R4G4B4:
      return {4, 4, 4, 4, 0, 0};
    case D3DFMT_A8:
      return {0, 0, 0, 8, 0, 0};
    case D3DFMT_D24S8:
      return {0, 0, 0, 0, 24, 8};
    case D3DFMT_D24X8:
      return {0, 0, 0, 0, 24, 0};
    case D3DFMT_D16:
      return {0, 0, 0, 0, 16, 0};
    case D3DFMT_R16F:
      return {16, 0, 0, 0, 0, 0};
    case D3DFMT_G16R16F:
      return {16, 16, 0, 0, 0, 0};
    case D3DFMT_A16B16G16R16F:
      return {16, 16, 16, 16, 0, 0};
    case D3DFMT_R32F:
      return {32, 0, 0, 0, 0, 0};
    case D3DFMT_G32R32F:
      return {32, 32, 0, 0, 0, 0};
    case D3DFMT_A32B32G32R32F:
      return {32, 32, 32, 32, 0, 0};
    case D3DFMT_DXT1:
      return {8, 8, 8, 1, 0, 0};
    default:
      LogUnknownFormat(__LINE__);
      return {};
  }
}

bool GlFormatOf(PixelLayout layout, GlFormatTriple* triple) {
  // The format doubles as the internal format, as OpenGL ES 2.0 expects of unsized uploads.
  // Compressed layouts below build their triple by hand because there the two differ.
  auto same = [](GLenum format, GLenum type) { return GlFormatTriple{format, format, type}; };
  if (const ClientFloatLayout* client = FindClientFloatLayout(layout)) {
    *triple = same(client->format, client->type);
    return true;
  }
  switch (layout) {
    case D3DFMT_R8G8B8:
      *triple = same(GL_RGB, GL_UNSIGNED_BYTE);
      return true;
    // X8R8G8B8 has four bytes a pixel and is named GL_RGBA, although LayoutsFor picks it for
    // GL_RGB. The mapping is thus not a strict inverse of TextureFormatFor.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      *triple = same(GL_RGBA, GL_UNSIGNED_BYTE);
      return true;
    case D3DFMT_R5G6B5:
      *triple = same(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
      return true;
    case D3DFMT_A1R5G5B5:
      *triple = same(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
      return true;
    case D3DFMT_A4R4G4B4:
      *triple = same(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
      return true;
    case D3DFMT_A8:
      *triple = same(GL_ALPHA, GL_UNSIGNED_BYTE);
      return true;
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
      *triple = same(GL_BGRA_EXT, GL_UNSIGNED_BYTE);
      return true;
    case D3DFMT_L8:
      *triple = same(GL_LUMINANCE, GL_UNSIGNED_BYTE);
      return true;
    case D3DFMT_A8L8:
      *triple = same(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE);
      return true;
    case D3DFMT_D24S8:
      *triple = same(GL_DEPTH_STENCIL_OES, GL_UNSIGNED_INT_24_8_OES);
      return true;
    case D3DFMT_D24X8:
      *triple = same(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
      return true;
    case D3DFMT_D16:
      *triple = same(GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
      return true;
    // One- and two-channel float layouts are named as luminance, but LayoutsFor does not lead back
    // to them: it stores GL_LUMINANCE half floats as A16B16G16R16F.
    case D3DFMT_R16F:
      *triple = same(GL_LUMINANCE, GL_HALF_FLOAT_OES);
      return true;
    case D3DFMT_G16R16F:
      *triple = same(GL_LUMINANCE_ALPHA, GL_HALF_FLOAT_OES);
      return true;
    case D3DFMT_A16B16G16R16F:
      *triple = same(GL_RGBA, GL_HALF_FLOAT_OES);
      return true;
    case D3DFMT_R32F:
      *triple = same(GL_LUMINANCE, GL_FLOAT);
      return true;
    case D3DFMT_G32R32F:
      *triple = same(GL_LUMINANCE_ALPHA, GL_FLOAT);
      return true;
    case D3DFMT_A32B32G32R32F:
      *triple = same(GL_RGBA, GL_FLOAT);
      return true;
    // LayoutsFor accepts both the RGB and the RGBA name of DXT1; the layout keeps no trace of
    // which was used, so the RGBA name is given.
    case D3DFMT_DXT1:
      *triple = GlFormatTriple{GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA, GL_UNSIGNED_BYTE};
      return true;
    case D3DFMT_DXT5:
      *triple = GlFormatTriple{GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE};
      return true;
    default:
      *triple = GlFormatTriple{};
      LogUnknownFormat(__LINE__);
      return false;
  }
}

// RowBytes and RowCount both branch on this test. A new block layout has to be added here, in
// BlockBytes and in the -1 case of BytesPerPixel together, or sizes come out wrong.
bool IsBlockLayout(PixelLayout layout) {
  return layout == D3DFMT_DXT1 || layout == D3DFMT_DXT5;
}

bool IsDepthLayout(PixelLayout layout) {
  return layout == D3DFMT_D24S8 || layout == D3DFMT_D24X8 || layout == D3DFMT_D16;
}

uint32_t BlockBytes(PixelLayout layout) {
  switch (layout) {
    case D3DFMT_DXT1:
      return 8;
    case D3DFMT_DXT5:
      return 16;
    default:
      return 0;
  }
}

uint64_t RowBytes(PixelLayout layout, uint32_t width) {
  if (IsBlockLayout(layout)) {
    // Rounds up to whole blocks: a width of 5 gives (5 + 3) / 4 = 2 blocks, 16 bytes for DXT1.
    // Widening to 64 bits first keeps the + 3 from wrapping for widths near the 32-bit limit.
    return (uint64_t(width) + 3) / 4 * BlockBytes(layout);
  }
  const int32_t bytes = BytesPerPixel(layout);
  // An unknown layout has 0 bytes per pixel and so yields an empty row, which makes ImageSize 0 as
  // well.
  return bytes > 0 ? uint64_t(bytes) * width : 0;
}

uint32_t RowCount(PixelLayout layout, uint32_t height) {
  return IsBlockLayout(layout) ? uint32_t((uint64_t(height) + 3) / 4) : height;
}

// A 5 x 5 DXT5 image takes 2 blocks of 16 bytes in each of 2 block rows, 64 bytes. A zero width or
// height gives 0.
uint64_t ImageSize(PixelLayout layout, uint32_t width, uint32_t height) {
  return RowBytes(layout, width) * RowCount(layout, height);
}

}  // namespace vitrel
