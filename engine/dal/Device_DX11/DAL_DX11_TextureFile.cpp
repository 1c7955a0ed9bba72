/*
 * Turns the bytes of a texture file into an immutable Direct3D 11 texture and a shader view of it.
 * Decode picks the DDS or picture path by the file's extension and fills the kind, format, sizes
 * and a list of subresources; CreateView then passes that list to the device. The list holds
 * pointers, not texels: they lead into the caller's file bytes, widened_ or pictures_. The file
 * bytes must therefore stay alive and unchanged until CreateView has returned, and CreateView is
 * meant to follow a Decode that returned true.
 */
#include "dal/Device_DX11/DAL_DX11_TextureFile.h"

#include "dal/DAL_BmpImage.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/DAL_DdsLayout.h"
#include "dal/DAL_JpegImage.h"
#include "dal/DAL_PngImage.h"
#include "dal/DAL_TgaImage.h"
#include "dal/Device_DX11/DAL_DX11_BoxFilter.h"
#include "platform/DxgiFormat.h"
#include "vfs/Path.h"

#include <bit>

namespace
{
using Decoder = bool (*)(const std::uint8_t*, std::size_t, DAL_Pixels&);

// Null for an extension outside the table, which DecodePicture treats as a failed decode.
Decoder PictureDecoder(const String& name)
{
    const struct
    {
        const char* extension;
        Decoder decode;
    } decoders[] = {{"tga", DecodeTGA}, {"bmp", DecodeBMP}, {"jpg", DecodeJPEG}, {"png", DecodePNG}};
    for (const auto& entry : decoders)
        if (Path::ExtensionEquals(name, String(entry.extension)))
            return entry.decode;
    return nullptr;
}

DAL_DX11_TextureFile::Kind DdsKind(const DAL_DdsHeader& header)
{
    // Cube is tested first, so a header that answers yes to both tests counts as a cube.
    if (header.IsCube())
        return DAL_DX11_TextureFile::Kind::Cube;
    return header.IsVolume() ? DAL_DX11_TextureFile::Kind::Volume : DAL_DX11_TextureFile::Kind::Plain;
}

DAL_DdsLayout::Kind LayoutKind(DAL_DX11_TextureFile::Kind kind)
{
    switch (kind)
    {
    case DAL_DX11_TextureFile::Kind::Cube:
        return DAL_DdsLayout::Kind::Cube;
    case DAL_DX11_TextureFile::Kind::Volume:
        return DAL_DdsLayout::Kind::Volume;
    default:
        return DAL_DdsLayout::Kind::Plain;
    }
}

// A DDS file's DXGI format: its format word's, except that 8-bit colour
// stored blue first is BGRA and 24-bit colour is widened to RGBA.
std::uint32_t DdsFormat(const DAL_DdsHeader& header)
{
    switch (DAL_FormatValue(header.Format()))
    {
    case DAL_FORMAT_R8G8B8A8_UNORM:
        return header.IsBgr() ? DXGI_FORMAT_B8G8R8A8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM;
    case DAL_FORMAT_R8G8B8_UNORM:
        return DXGI_FORMAT_R8G8B8A8_UNORM;
    default:
        return DAL_ToDXGIFormat(header.Format());
    }
}

// One level of 24-bit rows (padded as the file pads them) as RGBA.
std::vector<std::uint8_t> Widen(const DAL_DdsHeader& header, const DAL_DdsLayout::Level& level,
                                const std::uint8_t* data)
{
    // Rows of all slices are counted together, so a volume level is widened in one pass.
    const std::size_t rows = std::size_t{level.height} * level.depth;
    // Dividing the stored size by the rows recovers the padded row length: 5 texels are 15 bytes,
    // but if 3 rows take 48 bytes, each row starts 16 after the last.
    const std::size_t sourceRow = static_cast<std::size_t>(level.size / rows);
    std::vector<std::uint8_t> widened(std::size_t{level.width} * rows * 4);
    const bool bgr = header.IsBgr();
    for (std::size_t row = 0; row < rows; ++row)
    {
        const std::uint8_t* from = data + row * sourceRow;
        // The output has no padding, which is why DecodeDds can give width x 4 as its row pitch.
        std::uint8_t* to = widened.data() + row * level.width * 4;
        for (std::uint32_t x = 0; x < level.width; ++x, from += 3, to += 4)
        {
            // Blue-first files have bytes 0 and 2 swapped, and alpha, which the file lacks, is set
            // opaque.
            to[0] = from[bgr ? 2 : 0];
            to[1] = from[1];
            to[2] = from[bgr ? 0 : 2];
            to[3] = 0xFF;
        }
    }
    return widened;
}
} // namespace

DAL_DX11_TextureFile::DAL_DX11_TextureFile() = default;

DAL_DX11_TextureFile::~DAL_DX11_TextureFile() = default;

bool DAL_DX11_TextureFile::Decode(const String& name, const std::uint8_t* data, std::size_t size,
                                  std::uint32_t mipRequest)
{
    // Pointers from an earlier Decode would dangle once the buffers below are cleared, so the list
    // is emptied along with them.
    subresources_.clear();
    pictures_.clear();
    widened_.clear();
    if (Path::ExtensionEquals(name, String("dds")))
        return DecodeDds(data, size, mipRequest);
    return DecodePicture(name, data, size, mipRequest);
}

bool DAL_DX11_TextureFile::DecodeDds(const std::uint8_t* data, std::size_t size, std::uint32_t mipRequest)
{
    const DAL_ByteView file(data, size);
    DAL_DdsHeader header;
    if (!header.Parse(file))
        return false;
    const Kind kind = DdsKind(header);
    DAL_DdsLayout layout;
    // A request of 1 reads the top level alone; any other value takes the chain the file holds.
    if (!layout.Read(file, LayoutKind(kind), mipRequest == 1))
        return false;
    const bool widen = DAL_FormatValue(header.Format()) == DAL_FORMAT_R8G8B8_UNORM;
    // Compressed formats store rows of 4x4 blocks, so the height is rounded up to whole blocks: a
    // height of 6 gives (6 + 3) / 4 = 2 rows, and a height of 1 still gives 1.
    const std::uint32_t blockWidth = header.IsCompressed() ? 4 : 1;
    // Entries go to Direct3D in the order visited, and it expects all mips of one face before the
    // next face.
    layout.ForEachLevel([&](const DAL_DdsLayout::Level& level) {
        const std::uint8_t* bytes = data + level.offset;
        const std::uint32_t rows = (level.height + blockWidth - 1) / blockWidth;
        if (widen)
        {
            // Moving a std::vector keeps its heap buffer, so the data pointer stored below stays
            // good as more levels are added.
            widened_.push_back(Widen(header, level, bytes));
            const std::uint32_t rowPitch = level.width * 4;
            subresources_.push_back({widened_.back().data(), rowPitch, rowPitch * level.height});
        }
        else
        {
            const auto slicePitch = static_cast<std::uint32_t>(level.size / level.depth);
            // The row pitch comes from the slice size: a 10x6 BC1 level has 3 x 2 blocks of 8
            // bytes, so 48 bytes a slice and 48 / 2 = 24 a row.
            subresources_.push_back({bytes, slicePitch / rows, slicePitch});
        }
        return true;
    });
    kind_ = kind;
    format_ = DdsFormat(header);
    width_ = layout.Width();
    height_ = layout.Height();
    depth_ = layout.Depth();
    mipLevels_ = layout.MipCount();
    arraySize_ = layout.Faces();
    // DXGI_FORMAT_UNKNOWN is 0, so a format without a DXGI equivalent fails here although the
    // other fields are already filled.
    return format_ != 0;
}

bool DAL_DX11_TextureFile::DecodePicture(const String& name, const std::uint8_t* data, std::size_t size,
                                         std::uint32_t mipRequest)
{
    const Decoder decode = PictureDecoder(name);
    auto top = std::make_unique<DAL_Pixels>();
    if (decode == nullptr || !decode(data, size, *top))
        return false;
    kind_ = Kind::Plain;
    format_ = DXGI_FORMAT_R8G8B8A8_UNORM;
    width_ = top->Width();
    height_ = top->Height();
    depth_ = 1;
    arraySize_ = 1;
    // Unless one level is asked for, the chain runs down to 1x1: a 256x64 picture has
    // bit_width(256) = 9 levels.
    mipLevels_ = mipRequest == 1 ? 1 : static_cast<std::uint32_t>(std::bit_width(std::max(width_, height_)));
    pictures_.push_back(std::move(top));
    // Each level is filtered from the one before it, not from the top picture, and one failed step
    // fails the whole decode.
    while (pictures_.size() < mipLevels_)
    {
        auto next = std::make_unique<DAL_Pixels>();
        if (!DAL_DX11_BoxFilter(*pictures_.back(), *next))
            return false;
        pictures_.push_back(std::move(next));
    }
    for (const std::unique_ptr<DAL_Pixels>& level : pictures_)
    {
        const auto rowPitch = static_cast<std::uint32_t>(level->RowBytes());
        subresources_.push_back({level->Data(), rowPitch, rowPitch * level->Height()});
    }
    return true;
}

// A Plain file one texel high fits both 1D and 2D textures. For a mismatch CreateView returns null
// before anything is created.
bool DAL_DX11_TextureFile::Fits(std::uint32_t viewDimension) const
{
    switch (viewDimension)
    {
    case d3d11::kSrvDimensionTexture1D:
        return kind_ == Kind::Plain && height_ == 1;
    case d3d11::kSrvDimensionTexture2D:
        return kind_ == Kind::Plain;
    case d3d11::kSrvDimensionTextureCube:
        return kind_ == Kind::Cube;
    case d3d11::kSrvDimensionTexture3D:
        return kind_ == Kind::Volume;
    default:
        return false;
    }
}

std::shared_ptr<d3d11::ShaderResourceView> DAL_DX11_TextureFile::CreateView(d3d11::Device& device,
                                                                           std::uint32_t viewDimension) const
{
    if (subresources_.empty() || !Fits(viewDimension))
        return nullptr;
    std::shared_ptr<d3d11::Resource> resource;
    switch (viewDimension)
    {
    case d3d11::kSrvDimensionTexture1D:
        // Immutable textures take their texels at creation and cannot be written afterwards, so
        // every mip must already be in subresources_.
        resource = device.CreateTexture1D(
            {width_, mipLevels_, 1, format_, d3d11::kUsageImmutable, d3d11::kBindShaderResource, 0, 0},
            subresources_.data());
        break;
    case d3d11::kSrvDimensionTexture3D:
        resource = device.CreateTexture3D({width_, height_, depth_, mipLevels_, format_, d3d11::kUsageImmutable,
                                           d3d11::kBindShaderResource, 0, 0},
                                          subresources_.data());
        break;
    default:
        // Plain files and cubes share this case; a cube differs by its face count in arraySize_
        // and by the flag without which Direct3D refuses a cube view.
        resource = device.CreateTexture2D(
            {width_, height_, mipLevels_, arraySize_, format_, {1, 0}, d3d11::kUsageImmutable,
             d3d11::kBindShaderResource, 0, kind_ == Kind::Cube ? d3d11::kMiscTextureCube : 0u},
            subresources_.data());
        break;
    }
    if (resource == nullptr)
        return nullptr;
    // Returning the view alone is enough, since a Direct3D view keeps a reference to its resource.
    return device.CreateShaderResourceView(resource, {format_, viewDimension, 0, ~0u});
}
