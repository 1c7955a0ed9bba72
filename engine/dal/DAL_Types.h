#pragma once

#include "dal/DAL_Format.h"

#include <cstdint>

// Device kinds: what DAL_Device::Create makes and GetDeviceType reports.
enum DAL_DeviceKind : std::uint32_t
{
    DAL_DEVICE_DX11 = 0,
    DAL_DEVICE_GLSL = 2,
};

// Graphics vendor codes reported by GetVendorId.
enum DAL_Vendor : std::uint32_t
{
    DAL_VENDOR_UNKNOWN = 1,
    DAL_VENDOR_AMD = 9,
    DAL_VENDOR_NVIDIA = 0x10,
    DAL_VENDOR_INTEL = 0x11,
};

// What GetKind answers for each resource and shader interface.
enum DAL_ResourceKind : std::uint32_t
{
    DAL_KIND_TEXTURE1D = 1,
    DAL_KIND_TEXTURE2D = 2,
    DAL_KIND_TEXTURE3D = 3,
    DAL_KIND_TEXTURECUBE = 4,
    DAL_KIND_RENDERTARGET = 5,
    DAL_KIND_DEPTHSTENCIL = 6,
    DAL_KIND_RENDERBUFFER = 7,
    DAL_KIND_VERTEXBUFFER = 8,
    DAL_KIND_INDEXBUFFER = 9,
    DAL_KIND_STRUCTUREDBUFFER = 10,
    DAL_KIND_RESOURCEVIEW = 11,
    DAL_KIND_VERTEXSHADER = 100,
    DAL_KIND_PIXELSHADER = 101,
    DAL_KIND_GEOMETRYSHADER = 102,
    DAL_KIND_COMPUTESHADER = 103,
    DAL_KIND_LINKEDSHADER = 999,
};

// Usages asked of IsFormatSupported.
enum DAL_FormatUsage : std::uint32_t
{
    DAL_USAGE_TEXTURE = 0,
    DAL_USAGE_COLOR_RENDERBUFFER = 1,
    DAL_USAGE_DEPTH_STENCIL = 2,
    DAL_USAGE_RENDERTARGET_TEXTURE = 3,
    DAL_USAGE_VERTEX_ELEMENT = 4,
    DAL_USAGE_INDEX = 5,
};

// Primitive types of the command buffer's draws.
enum DAL_PrimitiveType : std::uint32_t
{
    DAL_PRIMITIVE_POINTS = 0,
    DAL_PRIMITIVE_LINES = 1,
    DAL_PRIMITIVE_LINE_STRIP = 2,
    DAL_PRIMITIVE_TRIANGLES = 3,
    DAL_PRIMITIVE_TRIANGLE_STRIP = 4,
};

// Lock flags of buffers and textures.
constexpr std::uint32_t kDAL_LockWrite = 0x01;
constexpr std::uint32_t kDAL_LockRead = 0x02;
constexpr std::uint32_t kDAL_LockDiscard = 0x04;
constexpr std::uint32_t kDAL_LockNoOverwrite = 0x08;
constexpr std::uint32_t kDAL_LockDoNotWait = 0x80;

// Pixel rectangle: left, right, top, bottom.
struct DAL_Rect
{
    std::int32_t left = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

// Texel box; right, bottom and back are exclusive.
struct DAL_Box
{
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    std::uint32_t front = 0;
    std::uint32_t back = 0;
};

struct DAL_Colour
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
};

// One vertex attribute of a vertex declaration; arrays of these are hashed
// whole, so every byte (padding included) is set on construction.
#pragma pack(push, 1)
struct DAL_VertexElement
{
    std::uint32_t stream = 0;
    char semantic[64] = {};
    DAL_FormatWord format = 0;
    std::uint32_t offset = 0;
    std::uint8_t index = 0;
};
#pragma pack(pop)
static_assert(sizeof(DAL_VertexElement) == 81, "vertex elements are hashed as 81-byte records");

// An element of stream 0.
DAL_VertexElement DAL_MakeVertexElement(const char* semantic, DAL_FormatWord format, std::uint32_t offset,
                                        std::uint8_t index = 0);
