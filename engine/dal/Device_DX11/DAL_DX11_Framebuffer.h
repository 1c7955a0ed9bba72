#pragma once

#include "core/String.h"
#include "dal/DAL_Framebuffer.h"
#include "dal/DAL_Types.h"
#include "platform/D3D11DeviceContext.h"

#include <array>
#include <cstdint>
#include <memory>

class DAL_DX11_Device;

// Up to eight colour attachments (a render target or a renderbuffer each)
// and one depth attachment (a depth render target or a depth-stencil),
// bound together on one context between Begin and End. Attachments agree in
// size once Validate passes; they cannot change while begun.
class DAL_DX11_Framebuffer : public DAL_Framebuffer
{
public:
    DAL_DX11_Framebuffer(DAL_DX11_Device& device, const char* name);

    static void Destroy(DAL_DX11_Framebuffer* framebuffer) { DeleteObject(framebuffer); }

    void SetRenderbuffer(const RefHolder<DAL_Renderbuffer>& renderbuffer, std::uint32_t index) override;
    void SetRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget, std::uint32_t index) override;
    void SetDepthRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget) override;
    void SetDepthStencil(const RefHolder<DAL_DepthStencil>& depthStencil) override;
    RefHolder<DAL_Resource>* GetColourAttachment(RefHolder<DAL_Resource>* out, std::uint32_t index) const override;
    RefHolder<DAL_Resource>* GetDepthAttachment(RefHolder<DAL_Resource>* out) const override;
    void ClearAttachments() override;
    const char* GetName() const override { return name_.CStr(); }

    // Makes sure the size is known; false when the attachments disagree or
    // none has a size.
    bool Validate();
    // Binds the attachments on the context after the asked-for clears.
    // colours holds colourCount entries; attachments past them take the
    // last one, and none given clears to transparent black. False when
    // invalid or already begun.
    bool Begin(const std::shared_ptr<d3d11::DeviceContext>& context, bool clearColour, bool clearDepth,
               bool clearStencil, float depth, std::uint8_t stencil, const DAL_Colour* colours,
               std::uint32_t colourCount);
    void End();
    void ClearColourAttachment(d3d11::DeviceContext& context, std::uint32_t index, std::uint32_t slice,
                               const DAL_Colour& colour);
    void ClearDepth(d3d11::DeviceContext& context, bool clearDepth, bool clearStencil, float depth,
                    std::uint8_t stencil, std::uint32_t slice);
    // Samples per pixel of the depth attachment, else of the first colour
    // attachment; at least 1.
    std::uint32_t GetSampleCount() const;

    // Colour slots up to the last one with an attachment: the colours a
    // begin that clears them reads.
    std::uint32_t GetColourAttachmentCount() const;
    bool IsValid() const { return valid_; }
    bool IsBegun() const { return context_ != nullptr; }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }

protected:
    ~DAL_DX11_Framebuffer() override;

private:
    struct Attachment
    {
        RefHolder<DAL_Rendertarget> rendertarget;
        RefHolder<DAL_Renderbuffer> renderbuffer;
    };

    std::shared_ptr<d3d11::RenderTargetView> ColourView(std::uint32_t index) const;
    std::shared_ptr<d3d11::DepthStencilView> DepthView() const;
    bool ComputeSize();

    DAL_DX11_Device& device_;
    String name_;
    bool valid_ = false;
    std::array<Attachment, kMaxColourAttachments> attachments_;
    RefHolder<DAL_Rendertarget> depthRendertarget_;
    RefHolder<DAL_DepthStencil> depthStencil_;
    std::shared_ptr<d3d11::DeviceContext> context_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
};
