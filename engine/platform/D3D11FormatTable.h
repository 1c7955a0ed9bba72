#pragma once

#include <cstdint>

// What the Direct3D 11 stand-in knows of each DXGI format: its memory
// layout and what a feature level 11_0 device supports it for. One static
// table answers CheckFormatSupport and CheckMultisampleQualityLevels.
namespace d3d11
{
// Texels come in square blocks of blockWidth (1 for uncompressed formats,
// 4 for block-compressed ones) of blockBytes bytes. blockBytes 0: the
// format has no layout the stand-in can hold.
struct FormatLayout
{
    std::uint32_t blockWidth = 1;
    std::uint32_t blockBytes = 0;
};

FormatLayout GetFormatLayout(std::uint32_t format);
// Bytes of one texel of an uncompressed format; 0 for block-compressed and
// unknown formats.
std::uint32_t GetBytesPerElement(std::uint32_t format);
// The support bits of CheckFormatSupport; 0 for a format the device does
// not know.
std::uint32_t GetFormatSupport(std::uint32_t format);
// A typeless format names a layout only: views give it a type.
bool IsTypelessFormat(std::uint32_t format);
// Whether a view of the view format may read a resource of the other: the
// same typed format, or a typed member of a typeless resource's family.
bool IsViewFormatOf(std::uint32_t resourceFormat, std::uint32_t viewFormat);
// Quality levels for that many samples per pixel; 0 when the format cannot
// be multisampled so.
std::uint32_t GetMultisampleQualityLevels(std::uint32_t format, std::uint32_t sampleCount);

// Bytes of a width x height region in the format's layout, rounded up to
// whole blocks; 0 for a format without layout.
std::uint64_t GetRegionBytes(std::uint32_t format, std::uint32_t width, std::uint32_t height);
} // namespace d3d11
