#include "FuzzReaders.h"

#include "core/String.h"
#include "dal/Device_DX11/DAL_DX11_TextureFile.h"
#include "platform/D3D11Device.h"

#include <cstdlib>
#include <cstring>

namespace
{
d3d11::Device& StandIn()
{
    static d3d11::DeviceCreation creation = [] {
        d3d11::DeviceCreation made;
        const std::uint32_t level = d3d11::kFeatureLevel11_0;
        if (!d3d11::CreateDevice(nullptr, d3d11::kDriverTypeHardware, 0, &level, 1, d3d11::kSdkVersion, made))
            std::abort();
        return made;
    }();
    return *creation.device;
}

// The name the file would have: the loaders pick the decoder by extension.
const char* NameFor(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return "fuzz.dds";
    if (size >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
        return "fuzz.png";
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return "fuzz.bmp";
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8)
        return "fuzz.jpg";
    return "fuzz.tga";
}

// Makes the bytes into the Direct3D textures the 1D, 2D, cube and volume
// loaders would make of them, every level or the top one, on the stand-in
// device, whose creation copies every subresource from the file's data (or
// the levels made of it). Returns the number of textures made.
std::uint32_t MakeTextures(const std::uint8_t* data, std::size_t size)
{
    const String name(NameFor(data, size));
    std::uint32_t made = 0;
    for (const std::uint32_t mipRequest : {0u, 1u})
    {
        DAL_DX11_TextureFile file;
        if (!file.Decode(name, data, size, mipRequest))
            continue;
        for (const std::uint32_t dimension : {d3d11::kSrvDimensionTexture1D, d3d11::kSrvDimensionTexture2D,
                                              d3d11::kSrvDimensionTextureCube, d3d11::kSrvDimensionTexture3D})
        {
            if (file.CreateView(StandIn(), dimension) != nullptr)
                ++made;
        }
    }
    return made;
}

const FuzzReaderRegistration dX11TextureFileRegistration("DX11TextureFile", MakeTextures);
} // namespace
