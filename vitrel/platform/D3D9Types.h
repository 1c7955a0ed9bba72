/*
 * Declares the constants, enums and plain records that pass between the library and its Direct3D 9
 * interface. The records carry default values, so a fresh one is fully initialised. Enums have
 * fixed 32-bit storage, while flags are plain integers that can be combined with a bitwise or.
 * Some records hold a subset of the fields or use bool, so they follow the names of the Windows
 * headers but not their memory layout.
 */
#pragma once

#include <cstdint>

// Values and records of the Direct3D 9 interface that the library calls,
// with the numeric codes Direct3D 9 gives them (pixel layouts elsewhere are
// labelled with these format codes).
namespace d3d9 {

using HRESULT = int32_t;
using D3DCOLOR = uint32_t;

// The failure codes have the top bit set and don't fit a positive int32_t, hence the cast:
// 0x8876086C becomes -2005530516.
constexpr HRESULT ResultCode(uint32_t bits) { return static_cast<HRESULT>(bits); }
// Just the sign decides, so a positive code counts as success as D3D_OK does.
constexpr bool Failed(HRESULT result) { return result < 0; }

constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_OUTOFMEMORY = ResultCode(0x8007000E);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = ResultCode(0x8876017C);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = ResultCode(0x88760827);
constexpr HRESULT D3DERR_NOTFOUND = ResultCode(0x88760866);
constexpr HRESULT D3DERR_DEVICELOST = ResultCode(0x88760868);
constexpr HRESULT D3DERR_DEVICENOTRESET = ResultCode(0x88760869);
constexpr HRESULT D3DERR_NOTAVAILABLE = ResultCode(0x8876086A);
constexpr HRESULT D3DERR_INVALIDCALL = ResultCode(0x8876086C);
constexpr HRESULT D3DXERR_INVALIDDATA = ResultCode(0x88760B59);

constexpr uint32_t D3D_SDK_VERSION = 32;

// The first character goes into the lowest byte: 'D', 'X', 'T', '1' gives 0x31545844. The casts to
// uint8_t keep a negative char from spreading its sign into the higher bytes.
constexpr uint32_t MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}

// The names of packed colour formats list channels from the highest bits down. On a little-endian
// machine A8R8G8B8 therefore lies in memory as B, G, R, A, and A8B8G8R8 as R, G, B, A, the order
// of GL's RGBA bytes.
enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_A8 = 28,
  D3DFMT_A8B8G8R8 = 32,
  D3DFMT_X8B8G8R8 = 33,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D16 = 80,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  D3DFMT_R16F = 111,
  D3DFMT_G16R16F = 112,
  D3DFMT_A16B16G16R16F = 113,
  D3DFMT_R32F = 114,
  D3DFMT_G32R32F = 115,
  D3DFMT_A32B32G32R32F = 116,
  D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1'),
  D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC = 0x200;

constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_PUREDEVICE = 0x10;
constexpr uint32_t D3DCREATE_MULTITHREADED = 0x4;

constexpr uint32_t D3DPRESENTFLAG_LOCKABLE_BACKBUFFER = 0x1;
constexpr uint32_t D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2;
// The intervals are separate bits and not counts: three is 0x4 and four is 0x8, so an interval
// number can't be used as the code.
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0x0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE = 0x1;
constexpr uint32_t D3DPRESENT_INTERVAL_TWO = 0x2;
constexpr uint32_t D3DPRESENT_INTERVAL_THREE = 0x4;
constexpr uint32_t D3DPRESENT_INTERVAL_FOUR = 0x8;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000;

enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };

constexpr uint32_t D3DCLEAR_TARGET = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL = 0x4;

constexpr uint32_t D3DLOCK_READONLY = 0x10;
constexpr uint32_t D3DLOCK_DISCARD = 0x2000;
constexpr uint32_t D3DLOCK_NOOVERWRITE = 0x1000;

enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_STENCILENABLE = 52,
  D3DRS_STENCILFAIL = 53,
  D3DRS_STENCILZFAIL = 54,
  D3DRS_STENCILPASS = 55,
  D3DRS_STENCILFUNC = 56,
  D3DRS_STENCILREF = 57,
  D3DRS_STENCILMASK = 58,
  D3DRS_STENCILWRITEMASK = 59,
  D3DRS_COLORWRITEENABLE = 168,
  D3DRS_BLENDOP = 171,
  D3DRS_SCISSORTESTENABLE = 174,
  // This state and D3DRS_DEPTHBIAS take a float whose bits are passed as a 32-bit integer: 1.0f
  // goes in as 0x3F800000, not as 1.
  D3DRS_SLOPESCALEDEPTHBIAS = 175,
  D3DRS_TWOSIDEDSTENCILMODE = 185,
  // The four counter-clockwise states follow the order of D3DRS_STENCILFAIL to D3DRS_STENCILFUNC,
  // each 133 higher: 53 becomes 186 and 56 becomes 189. Reference and masks have no second set;
  // both faces share them.
  D3DRS_CCW_STENCILFAIL = 186,
  D3DRS_CCW_STENCILZFAIL = 187,
  D3DRS_CCW_STENCILPASS = 188,
  D3DRS_CCW_STENCILFUNC = 189,
  D3DRS_BLENDFACTOR = 193,
  D3DRS_DEPTHBIAS = 195,
  D3DRS_SEPARATEALPHABLENDENABLE = 206,
  D3DRS_SRCBLENDALPHA = 207,
  D3DRS_DESTBLENDALPHA = 208,
  D3DRS_BLENDOPALPHA = 209,
};

enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
// Names the winding that is dropped, not the one that counts as front.
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// Same order as GL's comparison functions, which start at 0x0200, while these start at 1:
// GL_LEQUAL, 0x0203, corresponds to 4.
enum D3DCMPFUNC : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
  D3DBLEND_BOTHSRCALPHA = 12,
  D3DBLEND_BOTHINVSRCALPHA = 13,
  D3DBLEND_BLENDFACTOR = 14,
  D3DBLEND_INVBLENDFACTOR = 15,
};
// SUBTRACT is source minus destination, REVSUBTRACT destination minus source.
enum D3DBLENDOP : uint32_t {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};
// The SAT operations clamp and the plain ones wrap. GL names them the other way round: GL_INCR
// corresponds to INCRSAT, and GL_INCR_WRAP to INCR.
enum D3DSTENCILOP : uint32_t {
  D3DSTENCILOP_KEEP = 1,
  D3DSTENCILOP_ZERO = 2,
  D3DSTENCILOP_REPLACE = 3,
  D3DSTENCILOP_INCRSAT = 4,
  D3DSTENCILOP_DECRSAT = 5,
  D3DSTENCILOP_INVERT = 6,
  D3DSTENCILOP_INCR = 7,
  D3DSTENCILOP_DECR = 8,
};

// Capability bits.
constexpr uint32_t D3DPMISCCAPS_COLORWRITEENABLE = 0x80;
// The prefix tells which field of D3DCAPS9 a bit belongs to, and the same number means something
// else in another field: 0x800 is this bit in PrimitiveMiscCaps but D3DPTEXTURECAPS_CUBEMAP in
// TextureCaps.
constexpr uint32_t D3DPMISCCAPS_BLENDOP = 0x800;
constexpr uint32_t D3DPMISCCAPS_SEPARATEALPHABLEND = 0x20000;
// Blend capability bits sit at the D3DBLEND code less one: D3DBLEND_BLENDFACTOR is 14, and 1 << 13
// is 0x2000. The bit applies to SrcBlendCaps and DestBlendCaps alike.
constexpr uint32_t D3DPBLENDCAPS_BLENDFACTOR = 0x2000;
constexpr uint32_t D3DPTEXTURECAPS_POW2 = 0x2;
// Read together with D3DPTEXTURECAPS_POW2: both set means other sizes work under restrictions,
// POW2 alone means they don't.
constexpr uint32_t D3DPTEXTURECAPS_NONPOW2CONDITIONAL = 0x100;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP = 0x800;
constexpr uint32_t D3DPTEXTURECAPS_VOLUMEMAP = 0x2000;
constexpr uint32_t D3DPTEXTURECAPS_VOLUMEMAP_POW2 = 0x4000;
constexpr uint32_t D3DPTEXTURECAPS_CUBEMAP_POW2 = 0x20000;
constexpr uint32_t D3DSTENCILCAPS_TWOSIDED = 0x100;
constexpr uint32_t D3DDEVCAPS2_STREAMOFFSET = 0x1;
constexpr uint32_t D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES = 0x10;
constexpr uint32_t D3DDTCAPS_UBYTE4 = 0x1;
constexpr uint32_t D3DDTCAPS_UBYTE4N = 0x2;
constexpr uint32_t D3DDTCAPS_SHORT2N = 0x4;
constexpr uint32_t D3DDTCAPS_SHORT4N = 0x8;

// Version 3.0 gives 0xFFFE0300. Within one shader kind a later version is the larger number, so
// versions compare with <; minor must stay below 256 or it spills into major.
constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFE0000u | major << 8 | minor;
}
// The upper half differs from a vertex shader's, so 2.0 gives 0xFFFF0200 and the two kinds must
// not be compared with each other.
constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor) {
  return 0xFFFF0000u | major << 8 | minor;
}

// The capability fields the library reads.
struct D3DCAPS9 {
  uint32_t DevCaps2 = 0;
  uint32_t PrimitiveMiscCaps = 0;
  uint32_t SrcBlendCaps = 0;
  uint32_t DestBlendCaps = 0;
  uint32_t TextureCaps = 0;
  uint32_t StencilCaps = 0;
  uint32_t DeclTypes = 0;
  // This member and the next hide the functions of the same name inside the struct.
  uint32_t VertexShaderVersion = 0;
  uint32_t PixelShaderVersion = 0;
  uint32_t MaxTextureWidth = 0;
  uint32_t MaxTextureHeight = 0;
  uint32_t MaxVolumeExtent = 0;
  uint32_t MaxVertexShaderConst = 0;
  uint32_t MaxStreams = 0;
  uint32_t MaxPrimitiveCount = 0;
  uint32_t NumSimultaneousRTs = 0;
};

// The arrays start zeroed and so read as empty strings; text put into them must leave room for the
// terminating null, 511 characters at most in the longer two.
struct D3DADAPTER_IDENTIFIER9 {
  char Driver[512] = {};
  char Description[512] = {};
  char DeviceName[32] = {};
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  uint32_t SubSysId = 0;
  uint32_t Revision = 0;
  uint32_t WHQLLevel = 0;
};

// A native window is an opaque non-zero value (see NativeWindowRegistry).
using NativeWindow = uintptr_t;

struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth = 0;
  uint32_t BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  uint32_t BackBufferCount = 0;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  uint32_t MultiSampleQuality = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  NativeWindow hDeviceWindow = 0;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
  uint32_t Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0;
  uint32_t PresentationInterval = 0;
};

// Width is right less left and height bottom less top, so the right and bottom edges lie outside.
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// A rectangle of Clear: x2 and y2 are one past the last column and row.
struct D3DRECT {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
  uint32_t MultiSampleQuality = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// Pitch is the byte distance between rows and can exceed the bytes of the pixels in a row, so row
// y starts at pBits plus y times Pitch.
struct D3DLOCKED_RECT {
  int32_t Pitch = 0;
  void* pBits = nullptr;
};

// Y counts down from the top of the target, while GL counts up from the bottom: on a target 240
// high, a GL viewport at y 10 with height 100 has Y = 240 - 10 - 100 = 130.
struct D3DVIEWPORT9 {
  uint32_t X = 0;
  uint32_t Y = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  float MinZ = 0.0f;
  float MaxZ = 1.0f;
};

}  // namespace d3d9
