/*
 * Stands in for texture loading in tests: Add stores pixel images by path, and Load hands them out
 * or returns an empty holder for an unknown path.
 */
#include "support/ParticleMaskImages.h"

void ParticleMaskImages::Add(const std::string& path, std::uint32_t width, std::uint32_t height,
                             const std::vector<std::uint32_t>& pixels)
{
    images_[path] = RefHolder<DAL_TextureHandle>::Adopt(new DAL_PixelTextureHandle(list_, width, height,
                                                                                   pixels.data()));
}

RefHolder<DAL_TextureHandle> ParticleMaskImages::Load(const String& path)
{
    // Failed lookups count too.
    ++loads;
    const auto found = images_.find(path.CStr());
    return found != images_.end() ? found->second : RefHolder<DAL_TextureHandle>();
}
