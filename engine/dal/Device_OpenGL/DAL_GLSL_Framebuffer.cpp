/*
 * Turns a set of colour and depth attachments into a GL framebuffer object, binds it for drawing
 * and finishes it afterwards. Setters only store attachments and drop whatever GL objects were
 * built from the old ones; the next Begin validates the set, builds or rebinds the framebuffer,
 * sets the viewport and clears. While bound, boundTo_ holds the command buffer, and the separate
 * clear calls do nothing without it. End unbinds, copies multisampled renderbuffers into their
 * textures, generates mipmaps and releases boundTo_ last. The backbuffer takes the same path with
 * GL name 0 and no attachments of its own.
 */
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_AppliedStates.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_DepthStencil.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Renderbuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Rendertarget.h"

#include <algorithm>

namespace
{
// The cast is unchecked, so the object must really be of the GL class asked for. An empty holder
// that yields null stays null through the cast.
template <typename To, typename From>
To* AsGlAttachment(const RefHolder<From>& holder)
{
    return static_cast<To*>(holder.Get());
}

// The index is a draw buffer number, not an attachment name. The two agree here because Build puts
// attachment i in draw buffer i.
void ClearColourBuffer(GLint index, const DAL_Colour& colour)
{
    const GLfloat value[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    glClearBufferfv(GL_COLOR, index, value);
}

// Tests whatever is bound to GL_FRAMEBUFFER, so the framebuffer in question must be bound first.
bool IsComplete() { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

// A framebuffer with one attachment point filled, for resolve blits.
GLuint MakeResolveFramebuffer(GLenum attachment, bool stencil, GLuint renderbuffer, GLenum textureTarget,
                              GLuint texture, GLint level)
{
    // A nonzero renderbuffer wins over the texture arguments, so sources pass a renderbuffer and
    // destinations pass 0 with a texture level. The result is 0 when GL finds the framebuffer
    // incomplete, and GL_FRAMEBUFFER is bound to 0 either way.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (attachment == GL_COLOR_ATTACHMENT0)
    {
        const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_NONE, GL_NONE};
        glDrawBuffers(4, drawBuffers);
    }
    else
    {
        // With no colour attachment, the default draw and read buffers would name an empty
        // attachment point, which desktop GL 3.3 counts as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    // The stencil point comes second and is skipped unless asked for; depth and stencil then share
    // one image.
    const GLenum points[] = {attachment, GL_STENCIL_ATTACHMENT};
    for (GLenum point : points)
    {
        if (point == GL_STENCIL_ATTACHMENT && !stencil)
            break;
        if (renderbuffer != 0)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, renderbuffer);
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, point, textureTarget, texture, level);
    }
    const bool complete = IsComplete();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The caller stores the 0, so a later resolve tries again instead of blitting with a broken
    // framebuffer.
    if (!complete)
    {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    return framebuffer;
}

// Source and destination rectangles are equal because a multisample resolve may not scale, and GL
// accepts only GL_NEAREST once depth or stencil is in the mask. Both bindings return to 0
// afterwards.
void Blit(GLuint source, GLuint destination, std::uint32_t width, std::uint32_t height, GLbitfield mask)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    const auto w = static_cast<GLint>(width);
    const auto h = static_cast<GLint>(height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
} // namespace

// The first attachment sets the size and sample count, and later ones must equal it. After 256 by
// 256 with 4 samples, a 256 by 128 attachment with 4 samples clears valid. A width of 0 stands for
// "nothing contributed yet".
void DAL_GLSL_Framebuffer::Reference::Contribute(std::uint32_t otherWidth, std::uint32_t otherHeight,
                                                 std::uint32_t otherSamples)
{
    if (width == 0)
    {
        width = otherWidth;
        height = otherHeight;
        samples = otherSamples;
        return;
    }
    if (otherWidth != width || otherHeight != height || otherSamples != samples)
        valid = false;
}

DAL_GLSL_Framebuffer::DAL_GLSL_Framebuffer(DAL_GLSL_Device& device, const char* name) : device_(device), name_(name)
{
    device_.GetFramebuffers().Add(this);
}

DAL_GLSL_Framebuffer::~DAL_GLSL_Framebuffer()
{
    // Attachments are let go before the GL framebuffers that refer to them; the device's list
    // loses this object before any of its members are torn down.
    boundTo_.Release();
    device_.GetFramebuffers().Remove(this);
    for (ColourEntry& entry : colour_)
    {
        entry.renderbuffer.Release();
        entry.rendertarget.Release();
    }
    depthRendertarget_.Release();
    depthStencil_.Release();
    DeleteGLFramebuffers();
}

// Names go through the device because framebuffers are container objects, which GL contexts do not
// share. Zeroing them is what makes the next Begin call Build and the next End make new resolve
// sources. Resolve destinations belong to the render targets and are not touched.
void DAL_GLSL_Framebuffer::DeleteGLFramebuffers()
{
    device_.DeleteFramebuffer(glFramebuffer_);
    glFramebuffer_ = 0;
    for (GLuint& source : resolveSources_)
    {
        device_.DeleteFramebuffer(source);
        source = 0;
    }
}

void DAL_GLSL_Framebuffer::SetRenderbuffer(const RefHolder<DAL_Renderbuffer>& renderbuffer, std::uint32_t index)
{
    // A refused change or an index out of range leaves the attachments and GL objects as they
    // were.
    if (!CanChange() || index >= kColourCount)
        return;
    DeleteGLFramebuffers();
    // A colour slot holds a renderbuffer or a render target, not both, and Validate refuses a slot
    // with two. Setting one kind therefore releases the other.
    colour_[index].rendertarget.Release();
    colour_[index].renderbuffer.Assign(AsGlAttachment<DAL_GLSL_Renderbuffer>(renderbuffer));
    validated_ = false;
}

void DAL_GLSL_Framebuffer::SetRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget, std::uint32_t index)
{
    if (!CanChange() || index >= kColourCount)
        return;
    DeleteGLFramebuffers();
    colour_[index].renderbuffer.Release();
    colour_[index].rendertarget.Assign(AsGlAttachment<DAL_GLSL_Rendertarget>(rendertarget));
    validated_ = false;
}

void DAL_GLSL_Framebuffer::SetDepthRendertarget(const RefHolder<DAL_Rendertarget>& rendertarget)
{
    if (!CanChange())
        return;
    DeleteGLFramebuffers();
    // The depth slot follows the same rule as the colour slots: one kind of attachment at a time.
    depthStencil_.Release();
    depthRendertarget_.Assign(AsGlAttachment<DAL_GLSL_Rendertarget>(rendertarget));
    validated_ = false;
}

void DAL_GLSL_Framebuffer::SetDepthStencil(const RefHolder<DAL_DepthStencil>& depthStencil)
{
    if (!CanChange())
        return;
    DeleteGLFramebuffers();
    depthRendertarget_.Release();
    depthStencil_.Assign(AsGlAttachment<DAL_GLSL_DepthStencil>(depthStencil));
    validated_ = false;
}

RefHolder<DAL_Resource>* DAL_GLSL_Framebuffer::GetColourAttachment(RefHolder<DAL_Resource>* out,
                                                                   std::uint32_t index) const
{
    // The holder is emptied first, so a bad index or an unused slot returns an empty holder rather
    // than its former content.
    out->Release();
    if (index >= kColourCount)
        return out;
    if (colour_[index].renderbuffer)
        out->Assign(colour_[index].renderbuffer.Get());
    else if (colour_[index].rendertarget)
        out->Assign(colour_[index].rendertarget.Get());
    return out;
}

RefHolder<DAL_Resource>* DAL_GLSL_Framebuffer::GetDepthAttachment(RefHolder<DAL_Resource>* out) const
{
    out->Release();
    if (depthRendertarget_)
        out->Assign(depthRendertarget_.Get());
    else if (depthStencil_)
        out->Assign(depthStencil_.Get());
    return out;
}

void DAL_GLSL_Framebuffer::ClearAttachments()
{
    if (!CanChange())
        return;
    DeleteGLFramebuffers();
    for (ColourEntry& entry : colour_)
    {
        entry.renderbuffer.Release();
        entry.rendertarget.Release();
    }
    depthRendertarget_.Release();
    depthStencil_.Release();
    validated_ = false;
}

void DAL_GLSL_Framebuffer::MakeBackbuffer(std::int32_t width, std::int32_t height)
{
    // A negative size becomes 0: -5 by 600 is kept as 0 by 600. Setting validated_ here lets
    // Validate succeed without attachments, which it would otherwise refuse.
    width_ = static_cast<std::uint32_t>(std::max(width, 0));
    height_ = static_cast<std::uint32_t>(std::max(height, 0));
    validated_ = true;
    backbuffer_ = true;
}

// Only success is remembered; a failed set is checked again on each call. Size and sample count
// are copied to the members only when the whole set agrees, so a failure leaves the previous
// values in place.
bool DAL_GLSL_Framebuffer::Validate()
{
    if (backbuffer_ || validated_)
        return validated_;
    Reference reference;
    const auto contributeTarget = [&](const DAL_GLSL_Rendertarget& target) {
        const DAL_Texture* texture = target.GetTextureObject();
        // A target without a texture is given the 1D kind so that it falls into the refused group
        // below. Only 2D and cube textures may be attached.
        const DAL_ResourceKind kind = texture != nullptr ? texture->GetKind() : DAL_KIND_TEXTURE1D;
        if (kind != DAL_KIND_TEXTURE2D && kind != DAL_KIND_TEXTURECUBE)
            reference.valid = false;
        else
            reference.Contribute(target.GetWidth(), target.GetHeight(), target.GetSampleCount());
    };
    for (const ColourEntry& entry : colour_)
    {
        if (entry.renderbuffer && entry.rendertarget)
            reference.valid = false;
        else if (entry.renderbuffer)
            reference.Contribute(entry.renderbuffer->GetWidth(), entry.renderbuffer->GetHeight(),
                                 entry.renderbuffer->GetSampleCount());
        else if (entry.rendertarget)
            contributeTarget(*entry.rendertarget);
    }
    if (depthStencil_ && depthRendertarget_)
        reference.valid = false;
    else if (depthStencil_)
        reference.Contribute(depthStencil_->GetWidth(), depthStencil_->GetHeight(), depthStencil_->GetSampleCount());
    else if (depthRendertarget_)
        contributeTarget(*depthRendertarget_);
    // A set with no attachments ends here with width 0 and is refused.
    validated_ = reference.valid && reference.width != 0 && reference.height != 0;
    if (validated_)
    {
        width_ = reference.width;
        height_ = reference.height;
        samples_ = reference.samples;
    }
    return validated_;
}

bool DAL_GLSL_Framebuffer::Begin(DAL_Commandbuffer* commandbuffer, bool clearColour, bool clearDepth, bool clearStencil,
                                 float depth, std::uint8_t stencil, const DAL_Colour* colours)
{
    if (!Validate())
        return false;
    // A Begin while already bound skips binding and building, and only sets the viewport and
    // clears again.
    if (!boundTo_)
    {
        // The main context is current here: containers others gave up go now.
        device_.DrainContainerDeletions();
        DAL_GLSL_ClearErrors();
        boundTo_.Assign(commandbuffer);
        if (backbuffer_)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        else if (glFramebuffer_ != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, glFramebuffer_);
            // Completeness is tested again because attached storage may have changed since Build.
            // On failure the GL objects are dropped, so a later Begin builds from the attachments
            // afresh.
            if (!IsComplete())
            {
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
                DeleteGLFramebuffers();
                boundTo_.Release();
                return false;
            }
        }
        else if (!Build())
        {
            // boundTo_ must be empty after a failed Begin, or the next one would take the
            // framebuffer for bound and skip building it.
            boundTo_.Release();
            return false;
        }
    }
    // The rectangle gives the x range, then the y range: a framebuffer of 800 by 600 passes {0,
    // 800, 0, 600}, with depth from 0 to 1.
    if (commandbuffer != nullptr)
        commandbuffer->SetViewport(
            DAL_Rect{0, static_cast<std::int32_t>(width_), 0, static_cast<std::int32_t>(height_)}, 0.0f, 1.0f);
    Clear(clearColour, clearDepth, clearStencil, depth, stencil, colours);
    DAL_GLSL_ClearErrors();
    return true;
}

// A multisampled target is drawn through its own renderbuffer, and its texture receives the pixels
// only when End resolves them. With a sample count of 0 the texture's mip level is attached
// directly and needs no copy.
void DAL_GLSL_Framebuffer::AttachRendertarget(GLenum attachment, const DAL_GLSL_Rendertarget& target)
{
    if (target.GetSampleCount() != 0)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, target.GetMultisampleRenderbuffer());
    else
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, target.GetGLTarget(), target.GetGLTexture(),
                               static_cast<GLint>(target.GetMip()));
}

// Leaves the new framebuffer bound on success, as Begin relies on that. On failure it binds 0 and
// deletes the name, so glFramebuffer_ is nonzero only for a framebuffer that was once complete.
bool DAL_GLSL_Framebuffer::Build()
{
    glGenFramebuffers(1, &glFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, glFramebuffer_);
    std::array<GLenum, kColourCount> drawBuffers{};
    bool anyColour = false;
    for (std::uint32_t i = 0; i < kColourCount; ++i)
    {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + i;
        const ColourEntry& entry = colour_[i];
        // Slot i keeps draw buffer i even when lower slots are empty, so fragment output numbers
        // match slot numbers. With slots 0 and 2 used, the list starts with attachment 0, GL_NONE,
        // attachment 2.
        drawBuffers[i] = attachment;
        if (entry.renderbuffer)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER,
                                      entry.renderbuffer->GetGLRenderbuffer());
        else if (entry.rendertarget)
            AttachRendertarget(attachment, *entry.rendertarget);
        else
            drawBuffers[i] = GL_NONE;
        if (drawBuffers[i] == GL_NONE)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, 0, 0);
        }
        anyColour = anyColour || drawBuffers[i] != GL_NONE;
    }
    if (depthStencil_)
    {
        const GLuint renderbuffer = depthStencil_->GetGLRenderbuffer();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
        // One renderbuffer serves both points when its format has stencil bits; without them the
        // stencil point is given 0, which detaches it.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_->GetStencilBits() != 0 ? renderbuffer : 0);
    }
    else if (depthRendertarget_)
    {
        AttachRendertarget(GL_DEPTH_ATTACHMENT, *depthRendertarget_);
        if (depthRendertarget_->GetStencilBits() != 0)
            AttachRendertarget(GL_STENCIL_ATTACHMENT, *depthRendertarget_);
        else
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    }
    else
    {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    glDrawBuffers(static_cast<GLsizei>(kColourCount), drawBuffers.data());
    // A depth-only framebuffer has no colour to read, and the default read buffer would name an
    // empty attachment point.
    if (!anyColour)
        glReadBuffer(GL_NONE);
    if (IsComplete())
        return true;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteGLFramebuffers();
    return false;
}

// Works on the bound framebuffer. A non-null colours array is read at the index of each used slot,
// so it must reach the highest one; element 0 is always read when colour is cleared.
void DAL_GLSL_Framebuffer::Clear(bool clearColour, bool clearDepth, bool clearStencil, float depth,
                                 std::uint8_t stencil, const DAL_Colour* colours)
{
    static const DAL_Colour kBlack[kColourCount] = {};
    const DAL_Colour* clearColours = colours != nullptr ? colours : kBlack;
    // The lines below change GL state behind the command buffer's back. Its record of applied
    // state has to be dropped, or it could skip setting a state that no longer holds.
    if (clearColour || clearDepth || clearStencil)
        ForgetAppliedState();
    if (clearColour)
    {
        // GL clears obey the scissor rectangle and the colour mask, so both are opened to reach
        // every pixel and channel.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const DAL_Colour& first = clearColours[0];
        glClearColor(first.red, first.green, first.blue, first.alpha);
        // The window's framebuffer has no entries but its one colour buffer.
        if (backbuffer_)
            glClear(GL_COLOR_BUFFER_BIT);
        // Each used slot gets its own colour, which glClear cannot do because it writes one colour
        // to all draw buffers.
        for (std::uint32_t i = 0; i < kColourCount && !backbuffer_; ++i)
        {
            if (colour_[i].renderbuffer || colour_[i].rendertarget)
                ClearColourBuffer(static_cast<GLint>(i), clearColours[i]);
        }
    }
    if (clearDepth || clearStencil)
    {
        // Depth and stencil clears obey their write masks; a mask left closed by earlier drawing
        // would make the clear do nothing.
        glDepthMask(GL_TRUE);
        glStencilMask(0xFFFFFFFFu);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearDepth(depth);
        glClearStencil(stencil);
        glClear((clearDepth ? GL_DEPTH_BUFFER_BIT : 0u) | (clearStencil ? GL_STENCIL_BUFFER_BIT : 0u));
    }
}

void DAL_GLSL_Framebuffer::End()
{
    if (!boundTo_)
        return;
    DAL_GLSL_ClearErrors();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Only a built framebuffer with multisampled attachments has something to resolve. A sample
    // count of 0 means that drawing went straight into the textures.
    if (glFramebuffer_ != 0 && samples_ != 0)
    {
        for (std::uint32_t i = 0; i < kColourCount; ++i)
        {
            if (colour_[i].rendertarget)
                ResolveColour(i, *colour_[i].rendertarget);
        }
        if (depthRendertarget_)
            ResolveDepth(*depthRendertarget_);
    }
    // Mipmaps come after the resolves, since they are computed from the texture level that a
    // resolve has just filled. boundTo_ is still needed here and is released only afterwards.
    for (const ColourEntry& entry : colour_)
        GenerateMipsOf(entry.rendertarget.Get());
    GenerateMipsOf(depthRendertarget_.Get());
    DAL_GLSL_ClearErrors();
    boundTo_.Release();
}

// The source framebuffer is kept here per slot, and the destination is kept on the target; both
// are made on first use and reused by later calls. Each has a single colour attachment, so a blit
// copies just this slot. If either could not be made, the copy is skipped.
void DAL_GLSL_Framebuffer::ResolveColour(std::uint32_t index, DAL_GLSL_Rendertarget& target)
{
    const GLuint renderbuffer = target.GetMultisampleRenderbuffer();
    if (renderbuffer == 0)
        return;
    if (resolveSources_[index] == 0)
        resolveSources_[index] = MakeResolveFramebuffer(GL_COLOR_ATTACHMENT0, false, renderbuffer, 0, 0, 0);
    if (target.GetResolveFramebuffer() == 0)
        target.SetResolveFramebuffer(MakeResolveFramebuffer(GL_COLOR_ATTACHMENT0, false, 0, target.GetGLTarget(),
                                                            target.GetGLTexture(),
                                                            static_cast<GLint>(target.GetMip())));
    if (resolveSources_[index] != 0 && target.GetResolveFramebuffer() != 0)
        Blit(resolveSources_[index], target.GetResolveFramebuffer(), width_, height_, GL_COLOR_BUFFER_BIT);
}

void DAL_GLSL_Framebuffer::ResolveDepth(DAL_GLSL_Rendertarget& target)
{
    const GLuint renderbuffer = target.GetMultisampleRenderbuffer();
    if (renderbuffer == 0)
        return;
    // The same flag decides the stencil attachment on both sides and the blit mask, so stencil is
    // copied only where both framebuffers have it.
    const bool stencil = target.GetStencilBits() != 0;
    if (resolveSources_[kDepthSource] == 0)
        resolveSources_[kDepthSource] = MakeResolveFramebuffer(GL_DEPTH_ATTACHMENT, stencil, renderbuffer, 0, 0, 0);
    if (target.GetResolveFramebuffer() == 0)
        target.SetResolveFramebuffer(MakeResolveFramebuffer(GL_DEPTH_ATTACHMENT, stencil, 0, target.GetGLTarget(),
                                                            target.GetGLTexture(),
                                                            static_cast<GLint>(target.GetMip())));
    if (resolveSources_[kDepthSource] != 0 && target.GetResolveFramebuffer() != 0)
        Blit(resolveSources_[kDepthSource], target.GetResolveFramebuffer(), width_, height_,
             GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0u));
}

void DAL_GLSL_Framebuffer::ForgetAppliedState()
{
    // A command buffer that keeps no such record fails the cast and is left alone.
    if (auto* states = dynamic_cast<DAL_GLSL_AppliedStates*>(boundTo_.Get()))
        states->ForgetAppliedState();
}

void DAL_GLSL_Framebuffer::GenerateMipsOf(const DAL_GLSL_Rendertarget* target)
{
    // Unused slots pass null and end here, as do textures that did not ask for automatic mipmaps.
    if (target == nullptr || target->GetTextureObject() == nullptr || !target->GetTextureObject()->HasAutoMipmaps())
        return;
    RefHolder<DAL_Texture> texture;
    texture.Assign(target->GetTextureObject());
    boundTo_->GenerateMips(texture);
}

// Clears chosen channels of one colour slot: bit 1 is red, 2 green, 4 blue and 8 alpha, so a mask
// of 5 clears red and blue and keeps the others. Refuses the backbuffer, an empty slot and an
// unbound framebuffer.
bool DAL_GLSL_Framebuffer::ClearColorChannels(const DAL_Colour& colour, std::uint32_t index, std::uint32_t writeMask)
{
    if (index >= kColourCount || backbuffer_ || !boundTo_ ||
        !(colour_[index].renderbuffer || colour_[index].rendertarget))
        return false;
    // Older errors are discarded first, so the result at the end speaks only for this clear.
    DAL_GLSL_ClearErrors();
    ForgetAppliedState();
    glDisable(GL_SCISSOR_TEST);
    const auto glIndex = static_cast<GLuint>(index);
    glColorMaski(glIndex, (writeMask & 1u) != 0, (writeMask & 2u) != 0, (writeMask & 4u) != 0, (writeMask & 8u) != 0);
    ClearColourBuffer(static_cast<GLint>(index), colour);
    // The mask is opened fully rather than put back to its earlier value, which is why the applied
    // state was forgotten above.
    glColorMaski(glIndex, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return DAL_GLSL_TakeError() == GL_NO_ERROR;
}

void DAL_GLSL_Framebuffer::ClearColor(const DAL_Colour& colour, std::uint32_t index, std::uint32_t slice)
{
    // Only slice 0 exists here; other slices are ignored. Unlike ClearColorChannels, this accepts
    // the backbuffer.
    if (index >= kColourCount || slice != 0 || !boundTo_)
        return;
    DAL_GLSL_ClearErrors();
    ForgetAppliedState();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(colour.red, colour.green, colour.blue, colour.alpha);
    ClearColourBuffer(static_cast<GLint>(index), colour);
    DAL_GLSL_ClearErrors();
}

void DAL_GLSL_Framebuffer::ClearDepthStencil(bool clearDepth, bool clearStencil, float depth, std::uint8_t stencil,
                                             std::uint32_t slice)
{
    if (slice != 0 || !boundTo_)
        return;
    DAL_GLSL_ClearErrors();
    // With colour off, Clear never reads its colours, so null is enough.
    Clear(false, clearDepth, clearStencil, depth, stencil, nullptr);
    DAL_GLSL_ClearErrors();
}

// Reads the attachments themselves, so the answer does not depend on Validate having run. Depth is
// asked first, then the first used colour slot; in a valid set they all agree. An empty set gives
// 1.
std::uint32_t DAL_GLSL_Framebuffer::GetSampleCount() const
{
    std::uint32_t samples = 1;
    if (depthStencil_)
        samples = depthStencil_->GetSampleCount();
    else if (depthRendertarget_)
        samples = depthRendertarget_->GetSampleCount();
    else
    {
        const auto used = std::find_if(colour_.begin(), colour_.end(), [](const ColourEntry& entry) {
            return entry.renderbuffer || entry.rendertarget;
        });
        if (used != colour_.end())
            samples = used->renderbuffer ? used->renderbuffer->GetSampleCount() : used->rendertarget->GetSampleCount();
    }
    // Attachments count "no multisampling" as 0, while callers get 1: 0 becomes 1 and 4 stays 4.
    return std::max(samples, 1u);
}
