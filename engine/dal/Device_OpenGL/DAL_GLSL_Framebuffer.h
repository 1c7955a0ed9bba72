#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Framebuffer.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>

class DAL_GLSL_DepthStencil;
class DAL_GLSL_Device;
class DAL_GLSL_Renderbuffer;
class DAL_GLSL_Rendertarget;

// Up to eight colour attachments and one depth attachment, drawn into by a
// command buffer between Begin and End. The GL framebuffer is built at the
// first Begin and thrown away whenever an attachment changes; multisampled
// render targets are resolved into their textures at End.
//
// Clears change GL state behind the bound command buffer; one that applies
// states lazily implements DAL_GLSL_AppliedStates and is told to forget them.
class DAL_GLSL_Framebuffer : public DAL_Framebuffer
{
public:
    // Joins the device's list.
    DAL_GLSL_Framebuffer(DAL_GLSL_Device& device, const char* name);

    void SetRenderbuffer(const RefHolder<DAL_Renderbuffer>& renderbuffer, std::uint32_t index) override;
    void SetRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget, std::uint32_t index) override;
    void SetDepthRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget) override;
    void SetDepthStencil(const RefHolder<DAL_DepthStencil>& depthStencil) override;
    RefHolder<DAL_Resource>* GetColourAttachment(RefHolder<DAL_Resource>* out, std::uint32_t index) const override;
    RefHolder<DAL_Resource>* GetDepthAttachment(RefHolder<DAL_Resource>* out) const override;
    void ClearAttachments() override;
    const char* GetName() const override { return name_.CStr(); }

    // Makes this the stand-in for the window's own framebuffer.
    void MakeBackbuffer(std::int32_t width, std::int32_t height);
    // True when the attachments agree in size and sample count.
    bool Validate();
    // Binds the framebuffer for the command buffer (one reference held until
    // End) and runs the asked-for clears; colours holds eight entries, or is
    // null for black. False when it cannot be drawn into.
    bool Begin(DAL_Commandbuffer* commandbuffer, bool clearColour, bool clearDepth, bool clearStencil, float depth,
               std::uint8_t stencil, const DAL_Colour* colours);
    void End();
    void ClearColor(const DAL_Colour& colour, std::uint32_t index, std::uint32_t slice);
    // writeMask: 1 red, 2 green, 4 blue, 8 alpha.
    bool ClearColorChannels(const DAL_Colour& colour, std::uint32_t index, std::uint32_t writeMask);
    void ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil, std::uint32_t slice);
    // Samples per pixel, at least 1: the divisor of occlusion counts.
    std::uint32_t GetSampleCount() const;

    bool IsValidated() const { return validated_; }
    bool IsBackbuffer() const { return backbuffer_; }
    bool IsBound() const { return static_cast<bool>(boundTo_); }
    std::uint32_t GetWidth() const { return width_; }
    std::uint32_t GetHeight() const { return height_; }
    GLuint GetGLFramebuffer() const { return glFramebuffer_; }
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_Framebuffer() override;

private:
    static constexpr std::uint32_t kColourCount = kMaxColourAttachments;
    static constexpr std::uint32_t kDepthSource = kColourCount;

    struct ColourEntry
    {
        RefHolder<DAL_GLSL_Renderbuffer> renderbuffer;
        RefHolder<DAL_GLSL_Rendertarget> rendertarget;
    };
    // Size and sample count that every attachment must share.
    struct Reference
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t samples = 0;
        bool valid = true;

        void Contribute(std::uint32_t otherWidth, std::uint32_t otherHeight, std::uint32_t otherSamples);
    };

    bool CanChange() const { return !boundTo_; }
    void DeleteGLFramebuffers();
    bool Build();
    void AttachRendertarget(GLenum attachment, const DAL_GLSL_Rendertarget& target);
    void Clear(bool clearColour, bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
               const DAL_Colour* colours);
    void ResolveColour(std::uint32_t index, DAL_GLSL_Rendertarget& target);
    void ResolveDepth(DAL_GLSL_Rendertarget& target);
    void ForgetAppliedState();
    void GenerateMipsOf(const DAL_GLSL_Rendertarget* target);

    DAL_GLSL_Device& device_;
    String name_;
    std::array<ColourEntry, kColourCount> colour_;
    RefHolder<DAL_GLSL_Rendertarget> depthRendertarget_;
    RefHolder<DAL_GLSL_DepthStencil> depthStencil_;
    bool validated_ = false;
    bool backbuffer_ = false;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t samples_ = 0;
    GLuint glFramebuffer_ = 0;
    std::array<GLuint, kColourCount + 1> resolveSources_{};
    RefHolder<DAL_Commandbuffer> boundTo_;
};
