/*
 * Converts a rectangle of pixels between layouts and between client and texture byte order.
 * ConvertPixels has Classify name the kind of pair, clips the region to the smaller rectangle, and
 * passes it to a row copy, a depth conversion, a float widening or a colour conversion. Colours
 * travel through 8-bit channels: one codec reads a pixel into Rgba and another writes it, with
 * both codecs resolved to types before the loops start. Classify and VisitCodec must agree,
 * because a colour pair without a codec on either side converts nothing and returns false.
 */
#include "PixelConversion.h"

#include "FailureSite.h"
#include "HalfPrecision.h"
#include "Log.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include <immintrin.h>

namespace vitrel {

using namespace d3d9;

namespace {

constexpr const char* kPixelConversionUnit = "Textures";

// Channels widened to 8 bits; a layout without alpha reads as opaque.
struct Rgba {
  uint32_t r;
  uint32_t g;
  uint32_t b;
  uint32_t a;
};

// Low byte first, whatever the alignment of the pixel.
inline uint32_t LoadWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

// Bits above the sixteenth are dropped.
inline void StoreWord(uint8_t* p, uint32_t word) {
  p[0] = uint8_t(word);
  p[1] = uint8_t(word >> 8);
}

// Rotates within 16 bits, so word must not have higher bits set: the right shift would bring them
// in. 0x1234 by 4 gives 0x4123.
inline uint32_t RotateRight(uint32_t word, int bits) {
  return ((word >> bits) | (word << (16 - bits))) & 0xFFFF;
}

// Undoes RotateRight by the same count: 0x4123 by 4 gives 0x1234 again.
inline uint32_t RotateLeft(uint32_t word, int bits) { return RotateRight(word, 16 - bits); }

// An unweighted mean, truncated: pure red of 255 gives 85. Equal channels come back unchanged, so
// grey read from L8 or A8L8 keeps its value.
inline uint32_t Luminance(const Rgba& c) { return (c.r + c.g + c.b) / 3; }

// Reads and writes one layout; Client selects GL's byte order.
template <D3DFORMAT Layout, bool Client>
struct Codec;

// Client plays no part here: both sides hold red in byte 0.
template <bool Client>
struct Codec<D3DFMT_R8G8B8, Client> {
  static constexpr size_t kBytes = 3;
  static Rgba Read(const uint8_t* p) { return {p[0], p[1], p[2], 0xFF}; }
  static void Write(uint8_t* p, const Rgba& c) {
    p[0] = uint8_t(c.r);
    p[1] = uint8_t(c.g);
    p[2] = uint8_t(c.b);
  }
};

// Bytes B, G, R, A in a texture; R, G, B, A from the client. Opaque
// layouts read alpha as 0xFF and write their X byte as 0xFF.
template <bool RedFirst, bool HasAlpha>
struct FourByteCodec {
  static constexpr size_t kBytes = 4;
  static constexpr int kRed = RedFirst ? 0 : 2;
  static constexpr int kBlue = RedFirst ? 2 : 0;
  static Rgba Read(const uint8_t* p) { return {p[kRed], p[1], p[kBlue], HasAlpha ? p[3] : 0xFFu}; }
  static void Write(uint8_t* p, const Rgba& c) {
    p[kRed] = uint8_t(c.r);
    p[1] = uint8_t(c.g);
    p[kBlue] = uint8_t(c.b);
    p[3] = HasAlpha ? uint8_t(c.a) : 0xFF;
  }
};

// Red comes first only in client memory, so RedFirst follows Client.
template <bool Client>
struct Codec<D3DFMT_A8R8G8B8, Client> : FourByteCodec<Client, true> {};
template <bool Client>
struct Codec<D3DFMT_X8R8G8B8, Client> : FourByteCodec<Client, false> {};
// The texture order is red first already and the client order is the exchanged one, so the flag is
// inverted.
template <bool Client>
struct Codec<D3DFMT_A8B8G8R8, Client> : FourByteCodec<!Client, true> {};

template <bool Client>
struct Codec<D3DFMT_R5G6B5, Client> {
  static constexpr size_t kBytes = 2;
  static Rgba Read(const uint8_t* p) {
    const uint32_t w = LoadWord(p);
    // Channels move to the top of the byte with zeros below, so a full 31 reads as 248 and a full
    // 63 as 252. Write takes the same top bits, so a round trip returns the same word.
    return {(w >> 11) << 3, ((w >> 5) & 0x3F) << 2, (w & 0x1F) << 3, 0xFF};
  }
  static void Write(uint8_t* p, const Rgba& c) {
    // Channels must not exceed 255, or their extra bits would land in the neighbouring field.
    StoreWord(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3);
  }
};

// Client words arrive with alpha in bit 0.
template <bool Client>
struct Codec<D3DFMT_A1R5G5B5, Client> {
  static constexpr size_t kBytes = 2;
  static Rgba Read(const uint8_t* p) {
    // The rotation moves the client's alpha from bit 0 to bit 15, after which both orders decode
    // alike: client word 0x0001 becomes 0x8000, opaque black.
    const uint32_t w = Client ? RotateRight(LoadWord(p), 1) : LoadWord(p);
    return {((w >> 10) & 0x1F) << 3, ((w >> 5) & 0x1F) << 3, (w & 0x1F) << 3,
            (w >> 15) != 0 ? 0xFFu : 0u};
  }
  static void Write(uint8_t* p, const Rgba& c) {
    // Alpha keeps only its top bit, so 128 and above become opaque and 127 and below transparent.
    // The word is built in texture order first and turned for the client last.
    const uint32_t w = (c.a >> 7) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;
    StoreWord(p, Client ? RotateLeft(w, 1) : w);
  }
};

// Client words arrive as R, G, B, A nibbles from the top.
template <bool Client>
struct Codec<D3DFMT_A4R4G4B4, Client> {
  static constexpr size_t kBytes = 2;
  static Rgba Read(const uint8_t* p) {
    // Client word 0xF00F, red with full alpha, becomes 0xFF00 in texture order.
    const uint32_t w = Client ? RotateRight(LoadWord(p), 4) : LoadWord(p);
    // A nibble of 15 becomes 240, and the shift by 4 in Write gets the 15 back.
    return {((w >> 8) & 0xF) << 4, ((w >> 4) & 0xF) << 4, (w & 0xF) << 4, (w >> 12) << 4};
  }
  static void Write(uint8_t* p, const Rgba& c) {
    const uint32_t w = (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | c.b >> 4;
    StoreWord(p, Client ? RotateLeft(w, 4) : w);
  }
};

template <bool Client>
struct Codec<D3DFMT_L8, Client> {
  static constexpr size_t kBytes = 1;
  static Rgba Read(const uint8_t* p) { return {p[0], p[0], p[0], 0xFF}; }
  static void Write(uint8_t* p, const Rgba& c) { p[0] = uint8_t(Luminance(c)); }
};

template <bool Client>
struct Codec<D3DFMT_A8L8, Client> {
  static constexpr size_t kBytes = 2;
  static Rgba Read(const uint8_t* p) { return {p[0], p[0], p[0], p[1]}; }
  // Luminance goes to the low byte and alpha to the high one, which are the bytes p[0] and p[1]
  // that Read takes.
  static void Write(uint8_t* p, const Rgba& c) { StoreWord(p, PackA8L8(c.r, c.g, c.b, c.a)); }
};

// The area both rectangles share. Pitches are in bytes and may exceed the row; the bytes between
// are left alone.
struct PixelRegion {
  const uint8_t* source;
  size_t sourcePitch;
  uint8_t* destination;
  size_t destinationPitch;
  uint32_t width;
  uint32_t height;
};

// From and To are codecs, so each pair gets its own loop with no decision about layout per pixel.
template <class From, class To>
void ConvertRegion(const PixelRegion& region) {
  for (uint32_t y = 0; y < region.height; ++y) {
    const uint8_t* in = region.source + y * region.sourcePitch;
    uint8_t* out = region.destination + y * region.destinationPitch;
    for (uint32_t x = 0; x < region.width; ++x) {
      To::Write(out + x * To::kBytes, From::Read(in + x * From::kBytes));
    }
  }
}

// Turns the run-time flag into a template argument, so the byte order is tested once per call and
// not once per pixel.
template <D3DFORMAT Layout, class Visitor>
void VisitWithOrder(bool client, Visitor&& visit) {
  if (client) {
    visit(Codec<Layout, true>{});
  } else {
    visit(Codec<Layout, false>{});
  }
}

// Calls visit with the codec of the layout; false when it has none.
template <class Visitor>
bool VisitCodec(PixelLayout layout, bool client, Visitor&& visit) {
  switch (layout) {
    case D3DFMT_R8G8B8:
      VisitWithOrder<D3DFMT_R8G8B8>(client, visit);
      return true;
    case D3DFMT_A8R8G8B8:
      VisitWithOrder<D3DFMT_A8R8G8B8>(client, visit);
      return true;
    case D3DFMT_X8R8G8B8:
      VisitWithOrder<D3DFMT_X8R8G8B8>(client, visit);
      return true;
    case D3DFMT_A8B8G8R8:
      VisitWithOrder<D3DFMT_A8B8G8R8>(client, visit);
      return true;
    case D3DFMT_R5G6B5:
      VisitWithOrder<D3DFMT_R5G6B5>(client, visit);
      return true;
    case D3DFMT_A1R5G5B5:
      VisitWithOrder<D3DFMT_A1R5G5B5>(client, visit);
      return true;
    case D3DFMT_A4R4G4B4:
      VisitWithOrder<D3DFMT_A4R4G4B4>(client, visit);
      return true;
    case D3DFMT_L8:
      VisitWithOrder<D3DFMT_L8>(client, visit);
      return true;
    case D3DFMT_A8L8:
      VisitWithOrder<D3DFMT_A8L8>(client, visit);
      return true;
    // D3DFMT_A8 has no codec although it is among the colour layouts: Classify gives it a plain
    // copy or a refusal, never a colour conversion.
    default:
      return false;
  }
}

// Nested visits fix both codecs. Nine layouts in two byte orders on each side make 324 loops, so
// another layout adds many.
bool ConvertColour(const PixelRegion& region, PixelLayout from, bool fromClient, PixelLayout to,
                   bool toClient) {
  // Stays false when the source has no codec. The inner visit sets it, because the outer one tells
  // only about the source.
  bool converted = false;
  VisitCodec(from, fromClient, [&](auto source) {
    converted = VisitCodec(to, toClient, [&](auto destination) {
      ConvertRegion<decltype(source), decltype(destination)>(region);
    });
  });
  return converted;
}

// Only the source layout is looked at: anything but D24X8 is taken as D16 going to D24X8. Classify
// lets no other pair through.
void ConvertDepth(const PixelRegion& region, PixelLayout from) {
  for (uint32_t y = 0; y < region.height; ++y) {
    const uint8_t* in = region.source + y * region.sourcePitch;
    uint8_t* out = region.destination + y * region.destinationPitch;
    for (uint32_t x = 0; x < region.width; ++x) {
      if (from == D3DFMT_D24X8) {
        // Depth fills the upper 24 bits, so the two high bytes are the 16-bit depth: 0xABCDEF00
        // gives 0xABCD.
        std::memcpy(out + x * 2, in + x * 4 + 2, 2);
      } else {
        // The word goes into the two high bytes with zeros below: 0xABCD gives 0xABCD0000, and
        // converting back returns 0xABCD.
        const uint8_t word[4] = {0, 0, in[x * 2], in[x * 2 + 1]};
        std::memcpy(out + x * 4, word, 4);
      }
    }
  }
}

// A 32-bit pixel with bytes 0 and 2 exchanged.
inline uint32_t SwapRedAndBlue(uint32_t pixel) {
  // 0x11223344 becomes 0x11443322. A second exchange restores the pixel, so one function serves
  // both directions.
  return (pixel & 0xFF00FF00u) | (pixel >> 16 & 0xFFu) | (pixel & 0xFFu) << 16;
}

// Copies a row of 32-bit pixels with bytes 0 and 2 of each exchanged.
void CopyRowSwappingRedAndBlue(const uint8_t* in, uint8_t* out, size_t rowBytes) {
  // rowBytes must be a multiple of 4, or the last step would run past the row.
  for (size_t offset = 0; offset < rowBytes; offset += 4) {
    uint32_t pixel;
    std::memcpy(&pixel, in + offset, 4);
    pixel = SwapRedAndBlue(pixel);
    std::memcpy(out + offset, &pixel, 4);
  }
}

// The same eight pixels a step, for processors with AVX2.
__attribute__((target("avx2"))) void CopyRowSwappingRedAndBlueAvx2(const uint8_t* in, uint8_t* out,
                                                                   size_t rowBytes) {
  // Indices count within each 128-bit lane, so the pattern stands twice. No pixel crosses a lane,
  // so nothing has to be reordered afterwards.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1,
                                         0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  size_t offset = 0;
  for (; offset + 32 <= rowBytes; offset += 32) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + offset));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + offset),
                        _mm256_shuffle_epi8(pixels, order));
  }
  // The rest is under 32 bytes: a row of 25 pixels takes three steps and leaves one pixel.
  CopyRowSwappingRedAndBlue(in + offset, out + offset, rowBytes - offset);
}

using SwappingCopy = void (*)(const uint8_t*, uint8_t*, size_t);

SwappingCopy FastestSwappingCopy() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? CopyRowSwappingRedAndBlueAvx2 : CopyRowSwappingRedAndBlue;
}

// Copies each row while turning it between client and texture order, in one
// pass over the pixels: towardClient undoes what reading client memory does.
// Layouts whose order is the same on both sides copy as they stand.
void CopyRowsInOrder(const PixelRegion& region, PixelLayout layout, bool fixOrder,
                     bool towardClient) {
  const size_t rowBytes = region.width * size_t(BytesPerPixel(layout));
  // Zero means that the words of this layout are not rotated.
  int rotation = 0;
  switch (layout) {
    case D3DFMT_A4R4G4B4:
      rotation = 4;
      break;
    case D3DFMT_A1R5G5B5:
      rotation = 1;
      break;
    default:
      break;
  }
  // Looked up on the first call only and shared by all later ones.
  static const SwappingCopy swappingCopy = FastestSwappingCopy();
  const bool swapsRedAndBlue = layout == D3DFMT_A8R8G8B8 || layout == D3DFMT_X8R8G8B8 ||
                               layout == D3DFMT_A8B8G8R8 || layout == D3DFMT_X8B8G8R8;
  for (uint32_t y = 0; y < region.height; ++y) {
    const uint8_t* in = region.source + y * region.sourcePitch;
    uint8_t* out = region.destination + y * region.destinationPitch;
    // fixOrder is set when exactly one side is client memory. With both sides alike, the bytes are
    // already in the right order.
    if (fixOrder && swapsRedAndBlue) {
      swappingCopy(in, out, rowBytes);
    } else if (fixOrder && rotation != 0) {
      for (uint32_t x = 0; x < region.width; ++x) {
        const uint32_t word = LoadWord(in + x * 2);
        // These are the rotations of the codecs, left as in Write and right as in Read. An opaque
        // black A1R5G5B5 texel 0x8000 reaches the client as 0x0001.
        StoreWord(out + x * 2,
                  towardClient ? RotateLeft(word, rotation) : RotateRight(word, rotation));
      }
    } else {
      std::memcpy(out, in, rowBytes);
    }
  }
}

enum class PairKind { Unsupported, ToDo, Copy, Colour, Depth, Widen };

// Client float data (or halves) into the four-channel layout of its
// width, each channel from the given one its description names, or 0 or 1.
template <class Element>
void WidenRegion(const PixelRegion& region, const ClientFloatLayout& client, Element one) {
  // Source pixels are packed to the channels given, while destination pixels always have four.
  // givenChannels must not exceed 4, the size of the local array.
  const size_t givenBytes = client.givenChannels * sizeof(Element);
  for (uint32_t y = 0; y < region.height; ++y) {
    const uint8_t* in = region.source + y * region.sourcePitch;
    uint8_t* out = region.destination + y * region.destinationPitch;
    for (uint32_t x = 0; x < region.width; ++x) {
      Element given[4] = {};
      std::memcpy(given, in + x * givenBytes, givenBytes);
      Element pixel[4];
      for (int channel = 0; channel < 4; ++channel) {
        // A source of 0 or more is an index into the given channels, kFloatOne stands for one, and
        // other negative values for zero. With sources 0, 0, 0, kFloatOne, a single 0.5 becomes
        // 0.5, 0.5, 0.5, 1.
        const int8_t source = client.sources[channel];
        pixel[channel] = source >= 0 ? given[source] : source == kFloatOne ? one : Element{};
      }
      std::memcpy(out + x * sizeof pixel, pixel, sizeof pixel);
    }
  }
}

void WidenFloats(const PixelRegion& region, const ClientFloatLayout& client) {
  // Halves are moved as 16-bit patterns without arithmetic, so their one is passed as a pattern
  // too.
  if (client.ElementBytes() == 2) {
    WidenRegion<uint16_t>(region, client, kHalfOne);
  } else {
    WidenRegion<float>(region, client, 1.0f);
  }
}

bool OneOf(PixelLayout layout, std::initializer_list<PixelLayout> layouts) {
  return std::find(layouts.begin(), layouts.end(), layout) != layouts.end();
}

// The arrays behind these lists live as long as the lists themselves, here to the end of the
// program, so copies of the lists stay valid.
const std::initializer_list<PixelLayout> kFloatLayouts = {
    D3DFMT_R16F, D3DFMT_G16R16F, D3DFMT_A16B16G16R16F,
    D3DFMT_R32F, D3DFMT_G32R32F, D3DFMT_A32B32G32R32F};
const std::initializer_list<PixelLayout> kColourLayouts = {
    D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4, D3DFMT_A8, D3DFMT_A8B8G8R8, D3DFMT_L8, D3DFMT_A8L8};

// The converted list is looked at first, so a layout in both lists would be converted.
PairKind ColourPair(PixelLayout to, std::initializer_list<PixelLayout> converted,
                    std::initializer_list<PixelLayout> toDo) {
  if (OneOf(to, converted)) {
    return PairKind::Colour;
  }
  return OneOf(to, toDo) ? PairKind::ToDo : PairKind::Unsupported;
}

// readBack: texture or surface pixels going to client memory.
PairKind Classify(PixelLayout from, PixelLayout to, bool readBack) {
  const std::initializer_list<PixelLayout> opaqueFloats = {D3DFMT_R16F, D3DFMT_G16R16F,
                                                           D3DFMT_R32F, D3DFMT_G32R32F};
  // The client float layouts are no Direct3D 9 format.
  if (const ClientFloatLayout* client = FindClientFloatLayout(from)) {
    // Client floats go only to the layout their description stores; there is no way on to other
    // layouts.
    return to == client->Stored() ? PairKind::Widen : PairKind::Unsupported;
  }
  switch (from) {
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_L8:
      // OpenGL ES always lets a colour buffer be read back as RGBA bytes, so
      // opaque layouts reach client RGBA too, with alpha 255.
      if (readBack && to == D3DFMT_A8R8G8B8) {
        return PairKind::Colour;
      }
      return ColourPair(to, {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_L8},
                        opaqueFloats);
    // Unlike the opaque layouts above, this one also reaches layouts with alpha, in either
    // direction; its alpha reads as 255.
    case D3DFMT_X8R8G8B8:
      return ColourPair(to,
                        {D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                         D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8B8G8R8, D3DFMT_L8,
                         D3DFMT_A8L8},
                        opaqueFloats);
    // Sources with alpha convert to layouts with alpha and to X8R8G8B8, but not to R8G8B8, R5G6B5
    // or L8.
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_A8L8:
      return ColourPair(to,
                        {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                         D3DFMT_A8B8G8R8, D3DFMT_A8L8},
                        kFloatLayouts);
    case D3DFMT_A8:
    case D3DFMT_D24S8:
      return to == from ? PairKind::Copy : PairKind::Unsupported;
    case D3DFMT_D24X8:
    case D3DFMT_D16:
      if (to == from) {
        return PairKind::Copy;
      }
      // Equal layouts have returned already, so a match here is the other one of the two.
      return OneOf(to, {D3DFMT_D24X8, D3DFMT_D16}) ? PairKind::Depth : PairKind::Unsupported;
    case D3DFMT_R16F:
    case D3DFMT_R32F:
    case D3DFMT_G16R16F:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F:
      if (to == from) {
        return PairKind::Copy;
      }
      // Floats are only copied to their own layout; other float and colour targets are refused
      // with a log entry.
      return OneOf(to, kColourLayouts) || OneOf(to, kFloatLayouts) ? PairKind::ToDo
                                                                   : PairKind::Unsupported;
    default:
      return PairKind::Unsupported;
  }
}

}  // namespace

uint16_t PackA8L8(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  // The clamp matters only for channels above 255 and keeps luminance out of the alpha byte. Red
  // 255 with alpha 128 gives 0x8055.
  const uint32_t luminance = std::min<uint32_t>((red + green + blue) / 3, 255);
  return uint16_t((alpha & 0xFF) << 8 | luminance);
}

bool ConvertPixels(const PixelSource& source, const PixelDestination& destination) {
  const bool readBack = !source.clientMemory && destination.clientMemory;
  PairKind kind = Classify(source.layout, destination.layout, readBack);
  // Identical layouts copy their rows as they stand.
  if (kind == PairKind::Colour && source.layout == destination.layout) {
    // The copy keeps every bit, including an X byte that the codecs would overwrite with 0xFF, and
    // still corrects the byte order.
    kind = PairKind::Copy;
  }
  // The pair is judged before the size, so a pair that is not converted fails even for an empty
  // region.
  if (kind == PairKind::ToDo) {
    SetFailureSite(kPixelConversionUnit, __LINE__);
    LogGLESError("TODO !");
    return false;
  }
  if (kind == PairKind::Unsupported) {
    return false;
  }
  const PixelRegion region{static_cast<const uint8_t*>(source.pixels), source.pitch,
                      static_cast<uint8_t*>(destination.pixels), destination.pitch,
                      std::min(source.width, destination.width),
                      std::min(source.height, destination.height)};
  // Comes before the null test, so an empty region succeeds without any memory behind it.
  if (region.width == 0 || region.height == 0) {
    return true;
  }
  if (region.source == nullptr || region.destination == nullptr) {
    return false;
  }
  switch (kind) {
    case PairKind::Copy:
      CopyRowsInOrder(region, source.layout, source.clientMemory != destination.clientMemory,
                      destination.clientMemory);
      return true;
    case PairKind::Depth:
      ConvertDepth(region, source.layout);
      return true;
    case PairKind::Widen:
      // The lookup cannot be null here, since Classify returns Widen only after finding the same
      // description.
      WidenFloats(region, *FindClientFloatLayout(source.layout));
      return true;
    case PairKind::Colour:
      return ConvertColour(region, source.layout, source.clientMemory, destination.layout,
                           destination.clientMemory);
    default:
      return false;
  }
}

}  // namespace vitrel
