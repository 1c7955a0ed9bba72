/*
 * Packs a sampler's settings into one 32-bit key and writes them into a texture's parameters.
 * Create settles the values and builds the key once; from then on the setters do nothing, so a key
 * stored with a texture keeps its meaning. Apply locks the state, binds the texture to the unit
 * each time, and compares keys to decide whether parameters must be sent. It decodes them from the
 * key, so the layout in Create and the shifts in Apply must agree.
 */
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"

#include "dal/DAL_Texture.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kFilterPoint = 1;
constexpr std::uint32_t kFilterLinear = 2;
constexpr std::uint32_t kFilterAnisotropic = 3;
constexpr std::uint32_t kAddressMirror = 2;
// Each key field has four bits, so 15 is the largest value that fits; 16 would spill into the mip
// field.
constexpr std::uint32_t kMaxAnisotropy = 15;
constexpr std::uint32_t kMaxMipLevel = 15;
constexpr std::uint32_t kMaxGLLevel = 64;

// Magnification uses just the first two entries, as GL takes no mipmapped filter there.
constexpr GLint kFilters[] = {GL_NEAREST,
                              GL_LINEAR,
                              GL_NEAREST_MIPMAP_NEAREST,
                              GL_LINEAR_MIPMAP_NEAREST,
                              GL_NEAREST_MIPMAP_LINEAR,
                              GL_LINEAR_MIPMAP_LINEAR};
// Indexed by the mode numbers the address setters accept, 0 to 2.
constexpr GLint kAddressModes[] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT};

std::uint32_t KeyField(std::uint32_t key, std::uint32_t shift)
{
    return (key >> shift) & 0xF;
}

// Index into kFilters: even entries sample the nearest texel, odd ones
// filter linearly; 0-1 ignore mips, 2-3 take the nearest mip, 4-5 blend two.
std::uint32_t MinFilterIndex(std::uint32_t minFilter, std::uint32_t mipFilter)
{
    const std::uint32_t linear = minFilter >= kFilterLinear ? 1 : 0;
    std::uint32_t mip = 0;
    if (mipFilter == kFilterPoint)
        mip = 2;
    else if (mipFilter >= kFilterLinear)
        mip = 4;
    // Linear texels with linear mips give 4 + 1 = 5, GL_LINEAR_MIPMAP_LINEAR; mip filter 0 leaves
    // mips out.
    return mip + linear;
}

// Without a second level a mipmapped filter would leave the texture
// incomplete: keep the texel filter and drop the mip part.
GLint WithoutMips(GLint filter)
{
    switch (filter)
    {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR:
        return GL_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR:
        return GL_LINEAR;
    default:
        return filter;
    }
}
} // namespace

DAL_GLSL_SamplerState::DAL_GLSL_SamplerState(DAL_GLSL_Device& device) : device_(device) {}

DAL_GLSL_SamplerState::~DAL_GLSL_SamplerState()
{
    device_.GetPipelineObjects().samplerStates.Remove(this);
}

void DAL_GLSL_SamplerState::SetMinFilter(std::uint32_t filter)
{
    if (!locked_ && filter <= kFilterAnisotropic)
        minFilter_ = filter;
}

void DAL_GLSL_SamplerState::SetMagFilter(std::uint32_t filter)
{
    if (!locked_ && filter <= kFilterAnisotropic)
        magFilter_ = filter;
}

void DAL_GLSL_SamplerState::SetMipFilter(std::uint32_t filter)
{
    if (!locked_ && filter <= kFilterAnisotropic)
        mipFilter_ = filter;
}

void DAL_GLSL_SamplerState::SetAddressU(std::uint32_t mode)
{
    if (!locked_ && mode <= kAddressMirror)
        address_[0] = mode;
}

void DAL_GLSL_SamplerState::SetAddressV(std::uint32_t mode)
{
    if (!locked_ && mode <= kAddressMirror)
        address_[1] = mode;
}

void DAL_GLSL_SamplerState::SetAddressW(std::uint32_t mode)
{
    if (!locked_ && mode <= kAddressMirror)
        address_[2] = mode;
}

// The minimum is dropped. A maximum of 3.7 is cut to 3, while a negative one, or one of 15 and up,
// gives 15.
void DAL_GLSL_SamplerState::SetLODRange(float, float maximum)
{
    if (locked_)
        return;
    // Written so that NaN takes the fallback too.
    if (maximum >= 0.0f && maximum < static_cast<float>(kMaxMipLevel))
        maxMipLevel_ = static_cast<std::uint32_t>(maximum);
    else
        maxMipLevel_ = kMaxMipLevel;
}

void DAL_GLSL_SamplerState::SetMaxAnisotropy(std::uint32_t anisotropy)
{
    if (locked_)
        return;
    // A negative limit is raised to 0 before the cast; the clamp then turns it, like a request for
    // 0, into 1.
    const auto deviceLimit = static_cast<std::uint32_t>(std::max(device_.GetMaxAnisotropy(), 0));
    maxAnisotropy_ = std::clamp(std::min(anisotropy, deviceLimit), std::uint32_t{1}, kMaxAnisotropy);
}

void DAL_GLSL_SamplerState::GetLODRange(float* minimum, float* maximum) const
{
    *minimum = 0.0f;
    *maximum = static_cast<float>(maxMipLevel_);
}

void DAL_GLSL_SamplerState::Create()
{
    if (locked_)
        return;
    locked_ = true;
    // Without an anisotropic filter the setting is reset, so samplers that differ just in it get
    // the same key and cause no resend.
    if (minFilter_ != kFilterAnisotropic && magFilter_ != kFilterAnisotropic && mipFilter_ != kFilterAnisotropic)
        maxAnisotropy_ = 1;
    const std::uint32_t magIndex = magFilter_ >= kFilterLinear ? 1 : 0;
    // Linear filters throughout, address modes 0, anisotropy 1 and mip limit 15 give 0x0F100015.
    // The top four bits stay 0, so no key equals kDAL_GLSL_NoSamplerKey.
    key_ = MinFilterIndex(minFilter_, mipFilter_) | magIndex << 4 | address_[0] << 8 | address_[1] << 12 |
           address_[2] << 16 | maxAnisotropy_ << 20 | maxMipLevel_ << 24;
}

bool DAL_GLSL_SamplerState::Apply(std::uint32_t unit, const DAL_GLSL_SamplerTarget& texture)
{
    Create();
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    glActiveTexture(GL_TEXTURE0 + unit);
    // Bound even when the key matches, since drawing needs it there; glTexParameteri below also
    // writes to the bound texture.
    glBindTexture(texture.target, texture.name);
    // The key leaves out the texture's level count, so a changed count alone sends nothing.
    const bool send =
        texture.name != 0 && (texture.lastSamplerKey == nullptr || *texture.lastSamplerKey != key_);
    if (send)
    {
        const GLenum target = texture.target;
        GLint minFilter = kFilters[KeyField(key_, 0)];
        if (texture.mipCount < 2)
            minFilter = WithoutMips(minFilter);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, kFilters[KeyField(key_, 4)]);
        glTexParameteri(target, GL_TEXTURE_WRAP_S, kAddressModes[KeyField(key_, 8)]);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, kAddressModes[KeyField(key_, 12)]);
        if (target == GL_TEXTURE_3D)
            glTexParameteri(target, GL_TEXTURE_WRAP_R, kAddressModes[KeyField(key_, 16)]);
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, static_cast<GLint>(KeyField(key_, 20)));
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        // A texture not yet loaded reports -1 levels, which as an unsigned
        // count leaves the sampler's own limit.
        const std::uint32_t lastLevel = static_cast<std::uint32_t>(texture.mipCount) - 1;
        // With 5 levels and a sampler limit of 15 the result is 4, the texture's last level.
        const std::uint32_t maxLevel = std::min({KeyField(key_, 24), lastLevel, kMaxGLLevel});
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(maxLevel));
        if (texture.lastSamplerKey != nullptr)
            *texture.lastSamplerKey = key_;
    }
    DAL_GLSL_ClearErrors();
    return send;
}

bool DAL_GLSL_SamplerState::Apply(std::uint32_t unit, DAL_Texture* texture)
{
    auto* sampled = dynamic_cast<DAL_GLSL_SampledTexture*>(texture);
    // A null texture, or one without the sampling interface, binds 0 to the unit's GL_TEXTURE_2D
    // target and returns false.
    return Apply(unit, sampled != nullptr ? sampled->GetSamplerTarget() : DAL_GLSL_SamplerTarget{});
}
