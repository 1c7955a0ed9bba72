// The command buffer's copies between buffers, textures and framebuffers.
#include "dal/Device_OpenGL/DAL_GLSL_Commandbuffer.h"

#include "dal/DAL_Texture1D.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Texture3D.h"
#include "dal/DAL_TextureCUBE.h"
#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_Framebuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureBase.h"
#include "dal/Device_OpenGL/DAL_GLSL_TextureName.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"

#include <algorithm>

namespace
{
// Where a texture's images live on GL and how large its first level is.
struct TextureShape
{
    // The defaults describe a one-dimensional texture: it lives on the 2D target as an image one
    // texel high and one slice deep, so only its width has to be filled in.
    GLenum target = GL_TEXTURE_2D;
    std::uint32_t width = 0;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
};

// Fills in the shape from the texture's kind and returns false for an unknown kind or an object
// that lacks the interface its kind promises. The width is written before the kind is looked at,
// so the shape counts only when the result is true.
bool ShapeOf(DAL_Texture& texture, TextureShape& shape)
{
    shape.width = texture.GetWidth();
    switch (texture.GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        return true;
    case DAL_KIND_TEXTURE2D:
        // The height is not part of the base texture class, so it takes a cast to the 2D interface
        // to read it.
        if (auto* texture2D = dynamic_cast<DAL_Texture2D*>(&texture))
        {
            shape.height = texture2D->GetHeight();
            return true;
        }
        return false;
    case DAL_KIND_TEXTURE3D:
        if (auto* texture3D = dynamic_cast<DAL_Texture3D*>(&texture))
        {
            shape.target = GL_TEXTURE_3D;
            shape.height = texture3D->GetHeight();
            shape.depth = texture3D->GetDepth();
            return true;
        }
        return false;
    case DAL_KIND_TEXTURECUBE:
        shape.target = GL_TEXTURE_CUBE_MAP;
        // Cube faces are square, so the width serves as height too.
        shape.height = shape.width;
        return true;
    default:
        return false;
    }
}

// Halves a first-level size once per level, rounding down but never below one: 256 at level 3
// gives 32, while 5 at level 3 shifts to 0 and becomes 1. Shifting a 32-bit value by 32 or more is
// undefined in C++, so such levels return 1 without a shift.
std::uint32_t LevelSize(std::uint32_t size, std::uint32_t level)
{
    return level < 32 ? std::max(size >> level, 1u) : 1u;
}

// The read framebuffer's lower-left width x height pixels into a level of
// the bound texture: a face of a cube map, a slice of a volume.
void CopyReadBufferTo(GLenum target, std::uint32_t level, std::uint32_t faceOrSlice, std::uint32_t width,
                      std::uint32_t height)
{
    const auto glLevel = static_cast<GLint>(level);
    const auto glWidth = static_cast<GLsizei>(width);
    const auto glHeight = static_cast<GLsizei>(height);
    // A volume takes the slice as its z offset. The six face targets of a cube map are consecutive
    // values, so adding the face number to the first selects the face. A plain 2D texture ignores
    // faceOrSlice.
    if (target == GL_TEXTURE_3D)
        glCopyTexSubImage3D(target, glLevel, 0, 0, static_cast<GLint>(faceOrSlice), 0, 0, glWidth, glHeight);
    else if (target == GL_TEXTURE_CUBE_MAP)
        glCopyTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + faceOrSlice, glLevel, 0, 0, 0, 0, glWidth, glHeight);
    else
        glCopyTexSubImage2D(target, glLevel, 0, 0, 0, 0, glWidth, glHeight);
}

// Both textures must be GL textures of the same interface; a failed cast on either side returns
// false before any image is touched. CopyTexture picks the interface from the kind it has found
// equal on both.
template <typename Interface>
bool CopyImages(DAL_Texture& destination, DAL_Texture& source)
{
    auto* glDestination = dynamic_cast<DAL_GLSL_TextureBase<Interface>*>(&destination);
    auto* glSource = dynamic_cast<DAL_GLSL_TextureBase<Interface>*>(&source);
    return glDestination != nullptr && glSource != nullptr && glDestination->CopyImagesFrom(*glSource);
}

// The whole of one GL buffer into another of at least that size; false on
// a GL error.
bool CopyBufferData(GLuint destination, GLuint source, std::uint32_t size)
{
    // Errors left by earlier calls are dropped first, so that the check after the copy reports on
    // these calls alone.
    DAL_GLSL_ClearErrors();
    // The two copy targets exist for transfers and take no part in drawing, so the vertex and
    // index buffer bindings stay as they are.
    glBindBuffer(GL_COPY_READ_BUFFER, source);
    glBindBuffer(GL_COPY_WRITE_BUFFER, destination);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, static_cast<GLsizeiptr>(size));
    const bool copied = DAL_GLSL_TakeError() == GL_NO_ERROR;
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    DAL_GLSL_ClearErrors();
    return copied;
}

// Buffers of equal size, neither mapped, into each other's current copies.
template <typename Buffer>
bool CopyWholeBuffer(Buffer* destination, Buffer* source)
{
    // The null test comes first because callers pass the result of a dynamic_cast, which is null
    // for an empty holder or a foreign buffer type. Copying a buffer onto itself is refused, as GL
    // rejects overlapping ranges within one buffer. An immutable destination is refused too, while
    // an immutable source may be read.
    if (destination == nullptr || source == nullptr || destination == source ||
        destination->GetSize() != source->GetSize() || destination->GetCopies().IsMapped() ||
        source->GetCopies().IsMapped() || destination->GetCopies().IsImmutable())
        return false;
    return CopyBufferData(destination->GetCurrentName(), source->GetCurrentName(), source->GetSize());
}
} // namespace

bool DAL_GLSL_Commandbuffer::CopyVertexBuffer(const RefHolder<DAL_VertexBuffer>& destination,
                                              const RefHolder<DAL_VertexBuffer>& source)
{
    return IsOwner() && CopyWholeBuffer(dynamic_cast<DAL_GLSL_VertexBuffer*>(destination.Get()),
                                        dynamic_cast<DAL_GLSL_VertexBuffer*>(source.Get()));
}

bool DAL_GLSL_Commandbuffer::CopyIndexBuffer(const RefHolder<DAL_IndexBuffer>& destination,
                                             const RefHolder<DAL_IndexBuffer>& source)
{
    return IsOwner() && CopyWholeBuffer(dynamic_cast<DAL_GLSL_IndexBuffer*>(destination.Get()),
                                        dynamic_cast<DAL_GLSL_IndexBuffer*>(source.Get()));
}

bool DAL_GLSL_Commandbuffer::CopyTexture(const RefHolder<DAL_Texture>& destination,
                                         const RefHolder<DAL_Texture>& source)
{
    // The kinds must match because a single interface type, chosen from the destination, is used
    // to cast both textures.
    if (!IsOwner() || !destination || !source || destination->GetKind() != source->GetKind())
        return false;
    bool copied = false;
    switch (destination->GetKind())
    {
    case DAL_KIND_TEXTURE1D:
        copied = CopyImages<DAL_Texture1D>(*destination, *source);
        break;
    case DAL_KIND_TEXTURE2D:
        copied = CopyImages<DAL_Texture2D>(*destination, *source);
        break;
    case DAL_KIND_TEXTURE3D:
        copied = CopyImages<DAL_Texture3D>(*destination, *source);
        break;
    case DAL_KIND_TEXTURECUBE:
        copied = CopyImages<DAL_TextureCUBE>(*destination, *source);
        break;
    default:
        // No image copy has been started here, so the applied state is left alone.
        return false;
    }
    // Texture unit 0 and the pixel buffers changed.
    ForgetAppliedState();
    // The state is forgotten before the result is looked at, since a copy that failed part way may
    // have changed bindings as well.
    return copied;
}

// Copies the current framebuffer into one level of a texture. All checks come before the first GL
// call, so a refused request returns silently and leaves GL untouched. The pixels come from the
// bound read framebuffer, which has to be framebuffer_. An attachment of -1 keeps the read buffer
// that is already selected; 0 and up name a colour attachment.
void DAL_GLSL_Commandbuffer::CopyFramebufferToTexture(const RefHolder<DAL_Texture>& texture, std::int32_t attachment,
                                                      std::uint32_t level, std::uint32_t faceOrSlice)
{
    // An empty holder gives a null name here, and the condition below tests that before it
    // dereferences the texture.
    auto* name = dynamic_cast<DAL_GLSL_TextureName*>(texture.Get());
    TextureShape shape;
    if (!IsOwner() || !framebuffer_ || name == nullptr || !ShapeOf(*texture, shape) ||
        texture->GetKind() == DAL_KIND_TEXTURE1D || attachment < -1 ||
        attachment >= static_cast<std::int32_t>(DAL_Framebuffer::kMaxColourAttachments))
        return;
    // The signed count is tested before the cast: -1 would turn into 4294967295 and let every
    // level pass.
    const std::int32_t mipCount = texture->GetMipCount();
    if (mipCount <= 0 || level >= static_cast<std::uint32_t>(mipCount))
        return;
    const std::uint32_t width = LevelSize(shape.width, level);
    const std::uint32_t height = LevelSize(shape.height, level);
    // The level must match the framebuffer exactly, as nothing is scaled or cropped. A 1024 x 512
    // framebuffer fits level 0 of a 1024 x 512 texture or level 1 of a 2048 x 1024 one.
    if (width != framebuffer_->GetWidth() || height != framebuffer_->GetHeight())
        return;
    // Faces run from 0 to 5. A volume loses depth with each level, so one of 16 slices has 4 at
    // level 2 and accepts slices 0 to 3 there.
    if ((shape.target == GL_TEXTURE_CUBE_MAP && faceOrSlice > 5) ||
        (shape.target == GL_TEXTURE_3D && faceOrSlice >= LevelSize(shape.depth, level)))
        return;
    // The scissor test, colour mask and texture unit 0 are changed below and not put back, so what
    // was remembered as applied no longer holds.
    ForgetAppliedState();
    DAL_GLSL_ClearErrors();
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    const GLuint glTexture = name->GetGLTexture();
    glBindTexture(shape.target, glTexture);
    // The read buffer belongs to the framebuffer's own state and would outlast this call, which is
    // why it is set back at the end under the same condition.
    if (attachment != -1)
        glReadBuffer(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(attachment));
    DAL_GLSL_ClearErrors();
    // Without a GL texture the copy is skipped, but the steps after it still run to put the
    // binding and read buffer back.
    if (glTexture != 0)
        CopyReadBufferTo(shape.target, level, faceOrSlice, width, height);
    DAL_GLSL_ClearErrors();
    glBindTexture(shape.target, 0);
    // The window's framebuffer reads its back buffer; others their first
    // colour attachment, as they were built.
    if (attachment != -1)
        glReadBuffer(framebuffer_->IsBackbuffer() ? GL_BACK : GL_COLOR_ATTACHMENT0);
    DAL_GLSL_ClearErrors();
}
