#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"

#include <cstdint>
#include <vector>

class DAL_Device;
class DAL_Texture2D;

// Carries the bone matrices of skinned draws to the shaders: every skinned
// draw of a frame gets a small dynamic float texture of its own, written
// with discard so no draw waits for an earlier one. The textures are reused
// from the next frame on; the ring only grows. Main thread only.
class BonePaletteRing
{
public:
    static constexpr std::uint32_t kMaxMatrices = 128;
    // 512 x 1 RGBA float texels: four texels per matrix.
    static constexpr std::uint32_t kTextureWidth = 512;
    // R32G32B32A32_FLOAT with the format word's 0x20000 bit.
    static constexpr std::uint32_t kTextureFormat = 0x20001;
    // Textures tried for one upload before it is given up for the frame.
    static constexpr std::uint32_t kMaxAttempts = 4;

    // The device the textures are made on; null until the renderer starts.
    void SetDevice(DAL_Device* device) { device_ = device; }
    // The texture holding count matrices, or empty when there are more than
    // kMaxMatrices, no device, or no texture could be written.
    RefHolder<DAL_Texture2D>& Upload(RefHolder<DAL_Texture2D>& out, std::uint32_t count, const Matrix4* matrices);
    // Starts a frame: the textures are handed out again from the first.
    void Rewind() { position_ = 0; }
    // Releases every texture; the device stays.
    void Clear();

    std::uint32_t GetTextureCount() const { return static_cast<std::uint32_t>(textures_.size()); }
    const RefHolder<DAL_Texture2D>& GetTexture(std::uint32_t index) const { return textures_[index]; }

private:
    // The next texture of the ring, made when the ring has run out.
    RefHolder<DAL_Texture2D> Next();

    DAL_Device* device_ = nullptr;
    std::vector<RefHolder<DAL_Texture2D>> textures_;
    std::uint32_t position_ = 0;
};
