/*
 * Builds a 2D texture, passing its sample count to the base, which sizes the texels by it.
 */
#include "platform/D3D11Texture2D.h"

namespace d3d11
{
Texture2D::Texture2D(const Texture2DDesc& desc)
    : Resource({ResourceDimension::Texture2D, desc.format, desc.usage, desc.bindFlags, desc.cpuAccessFlags,
                desc.sample.count, desc.miscFlags}),
      desc_(desc)
{
}

std::shared_ptr<Texture2D> Texture2D::Make(const Texture2DDesc& desc, const SubresourceData* initialData)
{
    // Plain new, since std::make_shared cannot reach the private constructor. A failure below
    // frees the texture on return.
    std::shared_ptr<Texture2D> texture(new Texture2D(desc));
    if (!texture->Allocate(desc.width, desc.height, 1, desc.mipLevels, desc.arraySize))
        return nullptr;
    if (initialData != nullptr && !texture->Fill(initialData))
        return nullptr;
    return texture;
}
} // namespace d3d11
