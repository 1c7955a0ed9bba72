/*
 * Copies bone matrices into textures that are used again after a rewind. Upload asks Next for a
 * texture, locks it, fills it and hands it out; Next returns the one at position_ and makes a new
 * one when position_ has reached the end of the list. position_ is never larger than the list,
 * which Next relies on when it indexes.
 */
#include "render/BonePaletteRing.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"

#include <cstring>

RefHolder<DAL_Texture2D>& BonePaletteRing::Upload(RefHolder<DAL_Texture2D>& out, std::uint32_t count,
                                                  const Matrix4* matrices)
{
    out.Release();
    if (count > kMaxMatrices || device_ == nullptr || (count > 0 && matrices == nullptr))
        return out;
    // Outside Direct3D 11 a texture still in use is skipped rather than
    // waited for.
    const std::uint32_t lockFlags = DAL_Device::GetDeviceType() == DAL_DEVICE_DX11
                                        ? kDAL_LockWrite | kDAL_LockDiscard
                                        : kDAL_LockWrite | kDAL_LockDiscard | kDAL_LockDoNotWait;
    for (std::uint32_t attempt = 0; attempt < kMaxAttempts; ++attempt)
    {
        RefHolder<DAL_Texture2D> texture = Next();
        if (!texture)
            continue;
        std::uint32_t pitch = 0;
        void* memory = texture->Lock(lockFlags, 0, &pitch);
        if (memory == nullptr)
            continue;
        // The count check above keeps this inside the single row: 128 matrices of four texels fill
        // its 512 texels exactly, so pitch is not needed.
        std::memcpy(memory, matrices, std::size_t{count} * sizeof(Matrix4));
        texture->Unlock(0);
        out = texture;
        return out;
    }
    return out;
}

void BonePaletteRing::Clear()
{
    textures_.clear();
    position_ = 0;
}

RefHolder<DAL_Texture2D> BonePaletteRing::Next()
{
    if (position_ == textures_.size())
    {
        RefHolder<DAL_Texture2D> made;
        device_->CreateTexture2D(&made, kTextureWidth, 1, 1, kTextureFormat, true, false, false, false, 0, 0);
        if (!made)
            return made;
        textures_.push_back(made);
    }
    return textures_[position_++];
}
