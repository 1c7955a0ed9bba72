#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_DepthStencil.h"
#include "dal/DAL_Renderbuffer.h"
#include "dal/DAL_Rendertarget.h"

#include <cstdint>

// Up to 8 colour attachments (each a render target or a renderbuffer) and one
// depth attachment. Setters do nothing while the framebuffer is begun.
class DAL_Framebuffer : public RefCounted
{
public:
    static constexpr std::uint32_t kMaxColourAttachments = 8;

    virtual void SetRenderbuffer(const RefHolder<DAL_Renderbuffer>& renderbuffer, std::uint32_t index) = 0;
    virtual void SetRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget, std::uint32_t index) = 0;
    virtual void SetDepthRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget) = 0;
    virtual void SetDepthStencil(const RefHolder<DAL_DepthStencil>& depthStencil) = 0;
    virtual RefHolder<DAL_Resource>* GetColourAttachment(RefHolder<DAL_Resource>* out, std::uint32_t index) const = 0;
    virtual RefHolder<DAL_Resource>* GetDepthAttachment(RefHolder<DAL_Resource>* out) const = 0;
    virtual void ClearAttachments() = 0;
    virtual const char* GetName() const = 0;
};
