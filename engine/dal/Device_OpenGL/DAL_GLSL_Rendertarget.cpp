/*
 * Describes one texture level as a place to draw, and builds a multisampled renderbuffer when the
 * texture has samples. The constructor joins the device's list before it checks anything, so even
 * a rejected target is listed and the destructor can remove it without asking. Validity is settled
 * in steps: format support, then mip, face and size, then the renderbuffer, whose size comes from
 * the step before.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"

#include "dal/DAL_Texture2D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"
#include "dal/Device_OpenGL/DAL_GLSL_RenderbufferStorage.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureName.h"

#include <algorithm>

namespace
{
// Keeps the mip shift below 32, the width of the sizes; a larger shift is undefined.
constexpr std::uint32_t kMaxLevels = 32;
}

DAL_GLSL_Rendertarget::DAL_GLSL_Rendertarget(DAL_GLSL_Device& device, const RefHolder<DAL_Texture>& texture,
                                             DAL_FormatWord format, std::uint32_t mip, std::uint32_t face)
    : device_(device), texture_(texture), face_(face), mip_(mip), format_(format)
{
    device_.GetRendertargets().Add(this);
    // A multisampled texture is drawn through a renderbuffer, which takes
    // any sample count a colour renderbuffer may have.
    if (texture_ == nullptr || !device_.IsFormatSupported(format, DAL_USAGE_RENDERTARGET_TEXTURE, GetMultisample()))
    {
        valid_ = false;
        return;
    }
    const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(format);
    internalFormat_ = triple.internalFormat;
    // The packed 24/8 type carries 8 stencil bits; other types leave the count at 0.
    if ((triple.format == GL_DEPTH_COMPONENT || triple.format == GL_DEPTH_STENCIL) &&
        triple.type == GL_UNSIGNED_INT_24_8)
        stencilBits_ = 8;
    if (!TakeTextureSize())
    {
        valid_ = false;
        return;
    }
    // A count of 1 also takes this path, with the multisampled storage form.
    if (GetSampleCount() != 0)
        CreateMultisampleRenderbuffer();
}

DAL_GLSL_Rendertarget::~DAL_GLSL_Rendertarget()
{
    device_.GetRendertargets().Remove(this);
    texture_.Release();
    if (multisampleRenderbuffer_ == 0)
        return;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (scope.HasContext())
        glDeleteRenderbuffers(1, &multisampleRenderbuffer_);
    device_.DeleteFramebuffer(resolveFramebuffer_);
}

bool DAL_GLSL_Rendertarget::TakeTextureSize()
{
    auto* name = dynamic_cast<DAL_GLSL_TextureName*>(texture_.Get());
    if (name == nullptr)
        return false;
    glTexture_ = name->GetGLTexture();
    const std::int32_t mipCount = texture_->GetMipCount();
    // The sign is tested first, since a negative count cast to unsigned would let a bad mip
    // through.
    if (mipCount < 0 || mip_ >= static_cast<std::uint32_t>(mipCount) || mip_ >= kMaxLevels)
        return false;
    switch (texture_->GetKind())
    {
    case DAL_KIND_TEXTURE2D:
        width_ = texture_->GetWidth();
        height_ = static_cast<const DAL_Texture2D*>(texture_.Get())->GetHeight();
        // A 2D texture has no faces, so GetSlice reports 0 whatever the caller passed.
        face_ = 0;
        break;
    case DAL_KIND_TEXTURECUBE:
        if (face_ >= kCubeFaces)
            return false;
        width_ = texture_->GetWidth();
        height_ = width_;
        break;
    default:
        return false;
    }
    // Mip 7 of a 256 by 64 texture is 2 by 1: 64 >> 7 gives 0, which is raised to 1.
    width_ = std::max(width_ >> mip_, 1u);
    height_ = std::max(height_ >> mip_, 1u);
    return true;
}

void DAL_GLSL_Rendertarget::CreateMultisampleRenderbuffer()
{
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (scope.HasContext())
    {
        multisampleRenderbuffer_ =
            DAL_GLSL_CreateRenderbufferStorage(internalFormat_, width_, height_, GetSampleCount(), true);
    }
    if (multisampleRenderbuffer_ == 0)
        valid_ = false;
}

RefHolder<DAL_Resource>* DAL_GLSL_Rendertarget::GetTexture(RefHolder<DAL_Resource>* out) const
{
    out->Assign(texture_.Get());
    return out;
}

std::uint32_t DAL_GLSL_Rendertarget::GetMultisample() const
{
    if (texture_ == nullptr)
        return 0;
    // The kind decides which cast is valid; a kind outside these two counts as not multisampled.
    switch (texture_->GetKind())
    {
    case DAL_KIND_TEXTURE2D:
        return static_cast<const DAL_Texture2D*>(texture_.Get())->GetMultisample();
    case DAL_KIND_TEXTURECUBE:
        return static_cast<const DAL_TextureCUBE*>(texture_.Get())->GetMultisample();
    default:
        return 0;
    }
}

GLenum DAL_GLSL_Rendertarget::GetGLTarget() const
{
    // GL numbers the six face targets in a row, so face 3 gives GL_TEXTURE_CUBE_MAP_NEGATIVE_Y.
    if (texture_ != nullptr && texture_->GetKind() == DAL_KIND_TEXTURECUBE)
        return GL_TEXTURE_CUBE_MAP_POSITIVE_X + face_;
    return GL_TEXTURE_2D;
}
