#pragma once

#include "core/String.h"
#include "dal/DAL_Pixels.h"
#include "platform/D3D11Device.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A texture file made ready for Direct3D, as the loaders of the four
// texture kinds take it from memory. DDS files keep their stored format,
// kind and mips (the top one only when one level is asked for); 24-bit ones
// are widened to RGBA with opaque alpha. TGA, BMP, PNG and JPEG pictures
// become 8-bit RGBA with one level or, when asked, the full chain made by
// box filter.
class DAL_DX11_TextureFile
{
public:
    enum class Kind
    {
        Plain,
        Cube,
        Volume,
    };

    DAL_DX11_TextureFile();
    ~DAL_DX11_TextureFile();
    DAL_DX11_TextureFile(const DAL_DX11_TextureFile&) = delete;
    DAL_DX11_TextureFile& operator=(const DAL_DX11_TextureFile&) = delete;

    // The normalised name's extension picks the decoder ("dds", "tga",
    // "bmp", "jpg", "png"). A mip request of 1 asks for the top level, 0
    // for every level. False for data the decoder refuses. The data must
    // outlive the texture file.
    bool Decode(const String& name, const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);

    Kind GetKind() const { return kind_; }
    // Whether the file makes a texture whose views have the dimension: 2D
    // for plain files, 1D for plain files one texel high, cube or 3D for
    // DDS cube maps and volumes.
    bool Fits(std::uint32_t viewDimension) const;
    // An immutable texture of the file, of the dimension it fits, bound for
    // shader reads, and a view over all its mips; null when Direct3D refuses
    // it.
    std::shared_ptr<d3d11::ShaderResourceView> CreateView(d3d11::Device& device, std::uint32_t viewDimension) const;

private:
    bool DecodeDds(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);
    bool DecodePicture(const String& name, const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest);

    Kind kind_ = Kind::Plain;
    std::uint32_t format_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t depth_ = 1;
    std::uint32_t mipLevels_ = 0;
    std::uint32_t arraySize_ = 1;
    // Face by face, mip by mip within a face, as Direct3D numbers them.
    std::vector<d3d11::SubresourceData> subresources_;
    // Levels made here: decoded pictures and their mips, widened DDS levels.
    std::vector<std::unique_ptr<DAL_Pixels>> pictures_;
    std::vector<std::vector<std::uint8_t>> widened_;
};
