#pragma once

#include <cstdint>

// Our own declarations of what the Direct3D 11 stand-in takes: constants
// with Direct3D's numbering and plain description records of Direct3D's
// sizes. Descriptions are hashed as raw bytes, so none has hidden padding
// (filler fields stand where the compiler would pad); build each with {}
// so every byte is zero before its fields are set.
namespace d3d11
{
constexpr std::uint32_t kFeatureLevel10_0 = 0xa000;
constexpr std::uint32_t kFeatureLevel10_1 = 0xa100;
constexpr std::uint32_t kFeatureLevel11_0 = 0xb000;

constexpr std::uint32_t kDriverTypeUnknown = 0;
constexpr std::uint32_t kDriverTypeHardware = 1;
constexpr std::uint32_t kDriverTypeReference = 2;
constexpr std::uint32_t kDriverTypeWarp = 5;

constexpr std::uint32_t kCreateSingleThreaded = 0x1;
constexpr std::uint32_t kSdkVersion = 7;

constexpr std::uint32_t kMaxTextureDimension = 16384;
constexpr std::uint32_t kMaxTexture3DDimension = 2048;
constexpr std::uint32_t kMaxTextureArraySize = 2048;
constexpr std::uint32_t kMaxStructureByteStride = 2048;
// A constant buffer holds at most 4096 registers of 16 bytes.
constexpr std::uint32_t kMaxConstantBufferBytes = 4096 * 16;
// A stage has registers b0-b13 for constant buffers.
constexpr std::uint32_t kConstantBufferRegisters = 14;
constexpr std::uint32_t kCubeFaces = 6;
constexpr std::uint32_t kMaxInputElements = 32;

// Usages.
constexpr std::uint32_t kUsageDefault = 0;
constexpr std::uint32_t kUsageImmutable = 1;
constexpr std::uint32_t kUsageDynamic = 2;
constexpr std::uint32_t kUsageStaging = 3;

// Bind flags.
constexpr std::uint32_t kBindVertexBuffer = 0x1;
constexpr std::uint32_t kBindIndexBuffer = 0x2;
constexpr std::uint32_t kBindConstantBuffer = 0x4;
constexpr std::uint32_t kBindShaderResource = 0x8;
constexpr std::uint32_t kBindRenderTarget = 0x20;
constexpr std::uint32_t kBindDepthStencil = 0x40;
constexpr std::uint32_t kBindUnorderedAccess = 0x80;

// CPU access flags.
constexpr std::uint32_t kCpuAccessWrite = 0x10000;
constexpr std::uint32_t kCpuAccessRead = 0x20000;

// Miscellaneous resource flags.
constexpr std::uint32_t kMiscGenerateMips = 0x1;
constexpr std::uint32_t kMiscTextureCube = 0x4;
constexpr std::uint32_t kMiscBufferAllowRawViews = 0x20;
constexpr std::uint32_t kMiscBufferStructured = 0x40;

// Parts a depth-stencil clear writes.
constexpr std::uint32_t kClearDepth = 0x1;
constexpr std::uint32_t kClearStencil = 0x2;

// Map types.
constexpr std::uint32_t kMapRead = 1;
constexpr std::uint32_t kMapWrite = 2;
constexpr std::uint32_t kMapReadWrite = 3;
constexpr std::uint32_t kMapWriteDiscard = 4;
constexpr std::uint32_t kMapWriteNoOverwrite = 5;
constexpr std::uint32_t kMapFlagDoNotWait = 0x100000;

// Dimensions of shader-resource views.
constexpr std::uint32_t kSrvDimensionBuffer = 1;
constexpr std::uint32_t kSrvDimensionTexture1D = 2;
constexpr std::uint32_t kSrvDimensionTexture2D = 4;
constexpr std::uint32_t kSrvDimensionTexture2DMS = 6;
constexpr std::uint32_t kSrvDimensionTexture3D = 8;
constexpr std::uint32_t kSrvDimensionTextureCube = 9;
constexpr std::uint32_t kSrvDimensionBufferEx = 11;

// Dimensions of render-target views.
constexpr std::uint32_t kRtvDimensionTexture1D = 2;
constexpr std::uint32_t kRtvDimensionTexture1DArray = 3;
constexpr std::uint32_t kRtvDimensionTexture2D = 4;
constexpr std::uint32_t kRtvDimensionTexture2DArray = 5;
constexpr std::uint32_t kRtvDimensionTexture2DMS = 6;
constexpr std::uint32_t kRtvDimensionTexture2DMSArray = 7;
constexpr std::uint32_t kRtvDimensionTexture3D = 8;

// Dimensions of depth-stencil views.
constexpr std::uint32_t kDsvDimensionTexture1D = 1;
constexpr std::uint32_t kDsvDimensionTexture1DArray = 2;
constexpr std::uint32_t kDsvDimensionTexture2D = 3;
constexpr std::uint32_t kDsvDimensionTexture2DArray = 4;
constexpr std::uint32_t kDsvDimensionTexture2DMS = 5;
constexpr std::uint32_t kDsvDimensionTexture2DMSArray = 6;

// Dimensions of unordered-access views.
constexpr std::uint32_t kUavDimensionBuffer = 1;
constexpr std::uint32_t kUavDimensionTexture1D = 2;
constexpr std::uint32_t kUavDimensionTexture2D = 4;
constexpr std::uint32_t kUavDimensionTexture2DArray = 5;
constexpr std::uint32_t kUavDimensionTexture3D = 8;

// A buffer view of 32-bit words without a format of their own.
constexpr std::uint32_t kBufferViewRaw = 0x1;

// Queries.
constexpr std::uint32_t kQueryOcclusion = 2;
constexpr std::uint32_t kAsyncGetDataDoNotFlush = 0x1;

// Format support bits of CheckFormatSupport.
constexpr std::uint32_t kSupportBuffer = 0x1;
constexpr std::uint32_t kSupportVertexBuffer = 0x2;
constexpr std::uint32_t kSupportIndexBuffer = 0x4;
constexpr std::uint32_t kSupportTexture1D = 0x10;
constexpr std::uint32_t kSupportTexture2D = 0x20;
constexpr std::uint32_t kSupportTexture3D = 0x40;
constexpr std::uint32_t kSupportTextureCube = 0x80;
constexpr std::uint32_t kSupportShaderLoad = 0x100;
constexpr std::uint32_t kSupportShaderSample = 0x200;
constexpr std::uint32_t kSupportShaderSampleComparison = 0x400;
constexpr std::uint32_t kSupportMip = 0x1000;
constexpr std::uint32_t kSupportMipAutogen = 0x2000;
constexpr std::uint32_t kSupportRenderTarget = 0x4000;
constexpr std::uint32_t kSupportBlendable = 0x8000;
constexpr std::uint32_t kSupportDepthStencil = 0x10000;
constexpr std::uint32_t kSupportCpuLockable = 0x20000;
constexpr std::uint32_t kSupportMultisampleResolve = 0x40000;
constexpr std::uint32_t kSupportDisplay = 0x80000;
constexpr std::uint32_t kSupportMultisampleRenderTarget = 0x200000;
constexpr std::uint32_t kSupportMultisampleLoad = 0x400000;

// Rasterizer values.
constexpr std::uint32_t kFillWireframe = 2;
constexpr std::uint32_t kFillSolid = 3;
constexpr std::uint32_t kCullNone = 1;
constexpr std::uint32_t kCullFront = 2;
constexpr std::uint32_t kCullBack = 3;

// Comparison functions.
constexpr std::uint32_t kComparisonNever = 1;
constexpr std::uint32_t kComparisonLess = 2;
constexpr std::uint32_t kComparisonEqual = 3;
constexpr std::uint32_t kComparisonLessEqual = 4;
constexpr std::uint32_t kComparisonGreater = 5;
constexpr std::uint32_t kComparisonNotEqual = 6;
constexpr std::uint32_t kComparisonGreaterEqual = 7;
constexpr std::uint32_t kComparisonAlways = 8;

// Depth write masks.
constexpr std::uint32_t kDepthWriteMaskZero = 0;
constexpr std::uint32_t kDepthWriteMaskAll = 1;

// Stencil operations.
constexpr std::uint32_t kStencilOpKeep = 1;
constexpr std::uint32_t kStencilOpDecrement = 8;

// Blend factors and operations.
constexpr std::uint32_t kBlendZero = 1;
constexpr std::uint32_t kBlendOne = 2;
constexpr std::uint32_t kBlendSourceColour = 3;
constexpr std::uint32_t kBlendInverseSourceColour = 4;
constexpr std::uint32_t kBlendSourceAlpha = 5;
constexpr std::uint32_t kBlendInverseSourceAlpha = 6;
constexpr std::uint32_t kBlendDestinationAlpha = 7;
constexpr std::uint32_t kBlendInverseDestinationAlpha = 8;
constexpr std::uint32_t kBlendDestinationColour = 9;
constexpr std::uint32_t kBlendInverseDestinationColour = 10;
constexpr std::uint32_t kBlendSourceAlphaSaturated = 11;
constexpr std::uint32_t kBlendFactor = 14;
constexpr std::uint32_t kBlendInverseFactor = 15;
constexpr std::uint32_t kBlendInverseSource1Alpha = 19;
constexpr std::uint32_t kBlendOpAdd = 1;
constexpr std::uint32_t kBlendOpSubtract = 2;
constexpr std::uint32_t kBlendOpReverseSubtract = 3;
constexpr std::uint32_t kBlendOpMin = 4;
constexpr std::uint32_t kBlendOpMax = 5;
constexpr std::uint8_t kColourWriteAll = 0x0F;

// Sampler values.
constexpr std::uint32_t kFilterMinLinear = 0x10;
constexpr std::uint32_t kFilterMagLinear = 0x04;
constexpr std::uint32_t kFilterMipLinear = 0x01;
constexpr std::uint32_t kFilterAnisotropic = 0x55;
constexpr std::uint32_t kFilterComparison = 0x80;
constexpr std::uint32_t kAddressWrap = 1;
constexpr std::uint32_t kAddressMirror = 2;
constexpr std::uint32_t kAddressClamp = 3;
constexpr std::uint32_t kAddressMirrorOnce = 5;
constexpr std::uint32_t kMaxAnisotropy = 16;

constexpr std::uint32_t kInputPerVertexData = 0;
constexpr std::uint32_t kInputPerInstanceData = 1;

struct SampleDesc
{
    std::uint32_t count;
    std::uint32_t quality;
};

struct Texture1DDesc
{
    std::uint32_t width;
    std::uint32_t mipLevels;
    std::uint32_t arraySize;
    std::uint32_t format;
    std::uint32_t usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
};
static_assert(sizeof(Texture1DDesc) == 32);

struct Texture2DDesc
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t mipLevels;
    std::uint32_t arraySize;
    std::uint32_t format;
    SampleDesc sample;
    std::uint32_t usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
};
static_assert(sizeof(Texture2DDesc) == 44);

struct Texture3DDesc
{
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t depth;
    std::uint32_t mipLevels;
    std::uint32_t format;
    std::uint32_t usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
};
static_assert(sizeof(Texture3DDesc) == 36);

struct BufferDesc
{
    std::uint32_t byteWidth;
    std::uint32_t usage;
    std::uint32_t bindFlags;
    std::uint32_t cpuAccessFlags;
    std::uint32_t miscFlags;
    std::uint32_t structureByteStride;
};
static_assert(sizeof(BufferDesc) == 24);

struct RasterizerDesc
{
    std::uint32_t fillMode;
    std::uint32_t cullMode;
    std::int32_t frontCounterClockwise;
    std::int32_t depthBias;
    float depthBiasClamp;
    float slopeScaledDepthBias;
    std::int32_t depthClipEnable;
    std::int32_t scissorEnable;
    std::int32_t multisampleEnable;
    std::int32_t antialiasedLineEnable;
};
static_assert(sizeof(RasterizerDesc) == 40);

struct DepthStencilOpDesc
{
    std::uint32_t stencilFailOp;
    std::uint32_t stencilDepthFailOp;
    std::uint32_t stencilPassOp;
    std::uint32_t stencilFunc;
};

struct DepthStencilDesc
{
    std::int32_t depthEnable;
    std::uint32_t depthWriteMask;
    std::uint32_t depthFunc;
    std::int32_t stencilEnable;
    std::uint8_t stencilReadMask;
    std::uint8_t stencilWriteMask;
    std::uint8_t filler[2];
    DepthStencilOpDesc frontFace;
    DepthStencilOpDesc backFace;
};
static_assert(sizeof(DepthStencilDesc) == 52);

struct SamplerDesc
{
    std::uint32_t filter;
    std::uint32_t addressU;
    std::uint32_t addressV;
    std::uint32_t addressW;
    float mipLODBias;
    std::uint32_t maxAnisotropy;
    std::uint32_t comparisonFunc;
    float borderColour[4];
    float minLOD;
    float maxLOD;
};
static_assert(sizeof(SamplerDesc) == 52);

struct RenderTargetBlendDesc
{
    std::int32_t blendEnable;
    std::uint32_t sourceBlend;
    std::uint32_t destinationBlend;
    std::uint32_t blendOp;
    std::uint32_t sourceBlendAlpha;
    std::uint32_t destinationBlendAlpha;
    std::uint32_t blendOpAlpha;
    std::uint8_t renderTargetWriteMask;
    std::uint8_t filler[3];
};

constexpr std::uint32_t kBlendTargets = 8;

struct BlendDesc
{
    std::int32_t alphaToCoverageEnable;
    std::int32_t independentBlendEnable;
    RenderTargetBlendDesc renderTarget[kBlendTargets];
};
static_assert(sizeof(BlendDesc) == 264);

// The semantic name is borrowed for the call that takes the element.
struct InputElementDesc
{
    const char* semanticName;
    std::uint32_t semanticIndex;
    std::uint32_t format;
    std::uint32_t inputSlot;
    std::uint32_t alignedByteOffset;
    std::uint32_t inputSlotClass;
    std::uint32_t instanceDataStepRate;
};

struct SubresourceData
{
    const void* memory;
    std::uint32_t rowPitch;
    std::uint32_t slicePitch;
};

struct MappedSubresource
{
    void* data;
    std::uint32_t rowPitch;
    std::uint32_t depthPitch;
};

// A view over mips mostDetailedMip .. mostDetailedMip + mipLevels - 1 of a
// texture, all its slices (six faces for a cube), read in the format; mip
// levels all ones reaches to the last mip. Buffers take neither.
struct ShaderResourceViewDesc
{
    std::uint32_t format;
    std::uint32_t viewDimension;
    std::uint32_t mostDetailedMip;
    std::uint32_t mipLevels;
};

// Elements firstElement .. firstElement + numElements - 1 of a buffer:
// 4-byte words of R32_TYPELESS with the raw flag, structures of the
// buffer's stride for format 0, else elements of the format.
struct BufferViewDesc
{
    std::uint32_t format;
    std::uint32_t firstElement;
    std::uint32_t numElements;
    std::uint32_t flags;
};

// One mip of a texture, over slices firstSlice .. firstSlice + sliceCount
// - 1: array slices (cube faces) of a 2D array, depth slices of a volume.
struct UnorderedAccessViewDesc
{
    std::uint32_t format;
    std::uint32_t viewDimension;
    std::uint32_t mipSlice;
    std::uint32_t firstSlice;
    std::uint32_t sliceCount;
};

struct QueryDesc
{
    std::uint32_t query;
    std::uint32_t miscFlags;
};

struct Viewport
{
    float topLeftX;
    float topLeftY;
    float width;
    float height;
    float minDepth;
    float maxDepth;
};

// Right and bottom are exclusive.
struct Rect
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// Right, bottom and back are exclusive.
struct Box
{
    std::uint32_t left;
    std::uint32_t top;
    std::uint32_t front;
    std::uint32_t right;
    std::uint32_t bottom;
    std::uint32_t back;
};
} // namespace d3d11
