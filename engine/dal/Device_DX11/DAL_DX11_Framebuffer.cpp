/*
 * Gathers colour and depth attachments, checks that their sizes agree and binds them as render
 * targets on a D3D11 context. The setters mark the framebuffer as not validated; Begin runs
 * Validate, which calls ComputeSize when needed, then clears the requested views and binds them.
 * The context is held from Begin to End, and between the two the setters and ClearAttachments do
 * nothing. ColourView and DepthView turn the stored attachments into D3D11 views for Begin and for
 * the separate clear methods, which take their own context and work without Begin.
 */
#include "dal/Device_DX11/DAL_DX11_Framebuffer.h"

#include "dal/Device_DX11/DAL_DX11_DepthStencil.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_DX11/DAL_DX11_Renderbuffer.h"
#include "dal/Device_DX11/DAL_DX11_Rendertarget.h"

namespace
{
// The sample count sits in the upper 16 bits: 0x00040000 gives 4. Counts of 0 and 1 both mean one
// sample, and the lower half is ignored.
std::uint32_t SampleCountOf(std::uint32_t multisample)
{
    const std::uint32_t count = multisample >> 16;
    return count < 2 ? 1 : count;
}

void ClearColourView(d3d11::DeviceContext& context, const d3d11::RenderTargetView& view, const DAL_Colour& colour)
{
    const float values[] = {colour.red, colour.green, colour.blue, colour.alpha};
    context.ClearRenderTargetView(view, values);
}

std::uint32_t DepthFlags(bool clearDepth, bool clearStencil)
{
    return (clearDepth ? d3d11::kClearDepth : 0) | (clearStencil ? d3d11::kClearStencil : 0);
}
} // namespace

DAL_DX11_Framebuffer::DAL_DX11_Framebuffer(DAL_DX11_Device& device, const char* name) : device_(device)
{
    if (name != nullptr)
        name_.AssignCString(name);
}

// Takes itself off the device's framebuffer list, so the device must still exist at this point.
DAL_DX11_Framebuffer::~DAL_DX11_Framebuffer()
{
    device_.GetFramebuffers().Remove(this);
    context_.reset();
}

void DAL_DX11_Framebuffer::SetRenderbuffer(const RefHolder<DAL_Renderbuffer>& renderbuffer, std::uint32_t index)
{
    if (IsBegun() || index >= kMaxColourAttachments)
        return;
    // A slot holds one kind of attachment at a time, so the other kind is released first;
    // ComputeSize rejects a slot with both.
    attachments_[index].rendertarget.Release();
    attachments_[index].renderbuffer = renderbuffer;
    valid_ = false;
}

void DAL_DX11_Framebuffer::SetRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget, std::uint32_t index)
{
    if (IsBegun() || index >= kMaxColourAttachments)
        return;
    attachments_[index].renderbuffer.Release();
    attachments_[index].rendertarget = rendertarget;
    valid_ = false;
}

void DAL_DX11_Framebuffer::SetDepthRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget)
{
    if (IsBegun())
        return;
    // Depth follows the same rule as a colour slot: setting one source drops the other.
    depthStencil_.Release();
    depthRendertarget_ = rendertarget;
    valid_ = false;
}

void DAL_DX11_Framebuffer::SetDepthStencil(const RefHolder<DAL_DepthStencil>& depthStencil)
{
    if (IsBegun())
        return;
    depthRendertarget_.Release();
    depthStencil_ = depthStencil;
    valid_ = false;
}

// The caller's holder is overwritten on every path, so an index out of range or an empty slot
// leaves it empty instead of with its old content.
RefHolder<DAL_Resource>* DAL_DX11_Framebuffer::GetColourAttachment(RefHolder<DAL_Resource>* out,
                                                                   std::uint32_t index) const
{
    if (index >= kMaxColourAttachments)
        out->Release();
    else if (attachments_[index].renderbuffer)
        *out = attachments_[index].renderbuffer;
    else
        *out = attachments_[index].rendertarget;
    return out;
}

RefHolder<DAL_Resource>* DAL_DX11_Framebuffer::GetDepthAttachment(RefHolder<DAL_Resource>* out) const
{
    if (depthRendertarget_)
        *out = depthRendertarget_;
    else
        *out = depthStencil_;
    return out;
}

void DAL_DX11_Framebuffer::ClearAttachments()
{
    if (IsBegun())
        return;
    for (Attachment& attachment : attachments_)
    {
        attachment.rendertarget.Release();
        attachment.renderbuffer.Release();
    }
    depthRendertarget_.Release();
    depthStencil_.Release();
    valid_ = false;
}

bool DAL_DX11_Framebuffer::Validate()
{
    // Only success is kept: a failed check is computed again on the next call, while a good one
    // stands until an attachment is set or cleared.
    if (!valid_)
        valid_ = ComputeSize();
    return valid_;
}

// The first colour attachment with a width sets the size, and the others and the depth must equal
// it. With 800x600 in slot 0, an empty slot 1 and an 800x600 depth the result is 800x600; a
// 1024x768 depth fails. The size members are written only on success.
bool DAL_DX11_Framebuffer::ComputeSize()
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    for (const Attachment& attachment : attachments_)
    {
        if (attachment.rendertarget && attachment.renderbuffer)
            return false;
        const std::uint32_t attachmentWidth = attachment.renderbuffer   ? attachment.renderbuffer->GetWidth()
                                              : attachment.rendertarget ? attachment.rendertarget->GetWidth()
                                                                        : 0;
        const std::uint32_t attachmentHeight = attachment.renderbuffer   ? attachment.renderbuffer->GetHeight()
                                               : attachment.rendertarget ? attachment.rendertarget->GetHeight()
                                                                         : 0;
        if (attachmentWidth == 0)
            continue;
        if (width == 0)
        {
            width = attachmentWidth;
            height = attachmentHeight;
        }
        else if (attachmentWidth != width || attachmentHeight != height)
        {
            return false;
        }
    }
    if (depthRendertarget_ && depthStencil_)
        return false;
    const bool hasDepth = depthRendertarget_ || depthStencil_;
    const std::uint32_t depthWidth = depthStencil_        ? depthStencil_->GetWidth()
                                     : depthRendertarget_ ? depthRendertarget_->GetWidth()
                                                          : 0;
    const std::uint32_t depthHeight = depthStencil_        ? depthStencil_->GetHeight()
                                      : depthRendertarget_ ? depthRendertarget_->GetHeight()
                                                           : 0;
    // Without colour attachments the depth surface alone gives the size, which allows depth-only
    // framebuffers.
    if (width == 0)
    {
        width = depthWidth;
        height = depthHeight;
    }
    // hasDepth keeps the 0x0 of an absent depth from counting as a mismatch; the zero tests reject
    // a framebuffer with no attachments.
    if ((hasDepth && (depthWidth != width || depthHeight != height)) || width == 0 || height == 0)
        return false;
    width_ = width;
    height_ = height;
    return true;
}

// The index is not checked here; callers keep it below kMaxColourAttachments. An empty holder
// makes its cast give null, so an empty slot yields no view.
std::shared_ptr<d3d11::RenderTargetView> DAL_DX11_Framebuffer::ColourView(std::uint32_t index) const
{
    const Attachment& attachment = attachments_[index];
    if (const auto* target = dynamic_cast<const DAL_DX11_Rendertarget*>(attachment.rendertarget.Get()))
        return target->GetColourView();
    if (const auto* buffer = dynamic_cast<const DAL_DX11_Renderbuffer*>(attachment.renderbuffer.Get()))
        return buffer->GetView();
    return nullptr;
}

std::shared_ptr<d3d11::DepthStencilView> DAL_DX11_Framebuffer::DepthView() const
{
    if (const auto* target = dynamic_cast<const DAL_DX11_Rendertarget*>(depthRendertarget_.Get()))
        return target->GetDepthView();
    if (const auto* surface = dynamic_cast<const DAL_DX11_DepthStencil*>(depthStencil_.Get()))
        return surface->GetView();
    return nullptr;
}

bool DAL_DX11_Framebuffer::Begin(const std::shared_ptr<d3d11::DeviceContext>& context, bool clearColour,
                                 bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                 const DAL_Colour* colours, std::uint32_t colourCount)
{
    if (context == nullptr || !Validate() || IsBegun())
        return false;
    context_ = context;
    std::shared_ptr<d3d11::RenderTargetView> views[kMaxColourAttachments];
    for (std::uint32_t i = 0; i < kMaxColourAttachments; ++i)
        views[i] = ColourView(i);
    const std::shared_ptr<d3d11::DepthStencilView> depthView = DepthView();
    // D3D11 clears act on the view itself, so they can come before the targets are bound.
    if ((clearDepth || clearStencil) && depthView != nullptr)
        context->ClearDepthStencilView(*depthView, DepthFlags(clearDepth, clearStencil), depth, stencil);
    if (clearColour)
    {
        const DAL_Colour black{};
        for (std::uint32_t i = 0; i < kMaxColourAttachments; ++i)
        {
            if (views[i] == nullptr)
                continue;
            // Testing the count also keeps colourCount - 1 from wrapping at 0. With two colours,
            // slot 0 takes the first and the slots after it the second.
            const bool given = colours != nullptr && colourCount != 0;
            ClearColourView(*context, *views[i], given ? colours[std::min(i, colourCount - 1)] : black);
        }
    }
    // Empty slots are passed as null, so each view stays at the output slot of its attachment
    // index.
    context->OMSetRenderTargets(kMaxColourAttachments, views, depthView);
    return true;
}

std::uint32_t DAL_DX11_Framebuffer::GetColourAttachmentCount() const
{
    // The result is the highest used slot plus one, not the number of used slots: with 0 and 2
    // filled it is 3.
    std::uint32_t count = 0;
    for (std::uint32_t index = 0; index < kMaxColourAttachments; ++index)
        if (attachments_[index].renderbuffer || attachments_[index].rendertarget)
            count = index + 1;
    return count;
}

void DAL_DX11_Framebuffer::End()
{
    if (!IsBegun())
        return;
    // D3D11 does not let a resource be a render target and a shader input at once, so unbinding
    // here frees the attachments for reading.
    context_->OMSetRenderTargets(0, nullptr, nullptr);
    context_.reset();
}

void DAL_DX11_Framebuffer::ClearColourAttachment(d3d11::DeviceContext& context, std::uint32_t index,
                                                 std::uint32_t slice, const DAL_Colour& colour)
{
    if (index >= kMaxColourAttachments || slice != 0)
        return;
    if (const std::shared_ptr<d3d11::RenderTargetView> view = ColourView(index))
        ClearColourView(context, *view, colour);
}

void DAL_DX11_Framebuffer::ClearDepth(d3d11::DeviceContext& context, bool clearDepth, bool clearStencil, float depth,
                                      std::uint8_t stencil, std::uint32_t slice)
{
    if (slice != 0 || (!clearDepth && !clearStencil))
        return;
    if (const std::shared_ptr<d3d11::DepthStencilView> view = DepthView())
        context.ClearDepthStencilView(*view, DepthFlags(clearDepth, clearStencil), depth, stencil);
}

// Depth decides first, then the lowest filled colour slot; with no attachments the count is 1.
std::uint32_t DAL_DX11_Framebuffer::GetSampleCount() const
{
    if (depthStencil_)
        return SampleCountOf(depthStencil_->GetMultisample());
    if (depthRendertarget_)
        return SampleCountOf(depthRendertarget_->GetMultisample());
    for (const Attachment& attachment : attachments_)
    {
        if (attachment.renderbuffer)
            return SampleCountOf(attachment.renderbuffer->GetMultisample());
        if (attachment.rendertarget)
            return SampleCountOf(attachment.rendertarget->GetMultisample());
    }
    return 1;
}
