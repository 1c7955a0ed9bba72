/*
 * Keeps up to 32 equally sized GL buffers behind one logical buffer and hands out the name of the
 * current one. The constructor only settles the policy; Create must run before the names mean
 * anything, and Delete zeroes them again. Whole rewrites through Update and discarding write locks
 * move to the next copy, while partial updates and other locks stay on the current one. GL work
 * runs inside a device work scope and leaves the target unbound.
 */
#include "dal/Device_OpenGL/DAL_GLSL_BufferCopies.h"

#include "dal/DAL_Types.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"

#include <algorithm>

// requestedCopies is clamped: 0 gives 1 copy, and 3 with maxCopies 2 gives 2. maxCopies must be at
// least 1, because std::clamp needs ordered bounds. dynamic_ is set in the body because it is
// declared before immutable_ and would otherwise read it uninitialised.
DAL_GLSL_BufferCopies::DAL_GLSL_BufferCopies(DAL_GLSL_Device& device, GLenum target, std::uint32_t size, bool dynamic,
                                             bool staging, std::uint32_t requestedCopies, std::uint32_t maxCopies,
                                             const void* initialData)
    : device_(device), target_(target), size_(size), staging_(staging),
      immutable_(requestedCopies == 0 && initialData != nullptr),
      copyCount_(std::clamp(requestedCopies, 1u, std::min(maxCopies, kMaxCopies)))
{
    // Data given once and no copies asked for: it never changes.
    dynamic_ = dynamic && !immutable_;
}

GLenum DAL_GLSL_BufferCopies::GetUsage() const
{
    if (dynamic_)
        return GL_DYNAMIC_DRAW;
    return staging_ ? GL_STREAM_DRAW : GL_STATIC_DRAW;
}

void DAL_GLSL_BufferCopies::Create(const void* initialData)
{
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return;
    for (std::uint32_t copy = 0; copy < copyCount_; ++copy)
    {
        glGenBuffers(1, &names_[copy]);
        glBindBuffer(target_, names_[copy]);
        glBufferData(target_, static_cast<GLsizeiptr>(size_), initialData, GetUsage());
        DAL_GLSL_Device::AddTextureMemory(size_);
    }
    glBindBuffer(target_, 0);
}

void DAL_GLSL_BufferCopies::Delete(bool dropVertexArrays)
{
    DAL_GLSL_DeviceWorkScope scope(device_);
    for (std::uint32_t copy = 0; copy < copyCount_; ++copy)
    {
        if (names_[copy] == 0)
            continue;
        // The size is widened before the negation; negating the unsigned value would add a huge
        // number instead of taking size_ away.
        DAL_GLSL_Device::AddTextureMemory(-static_cast<std::int64_t>(size_));
        if (dropVertexArrays)
            device_.DropBufferArrays(names_[copy]);
        if (scope.HasContext())
            glDeleteBuffers(1, &names_[copy]);
        names_[copy] = 0;
    }
}

void DAL_GLSL_BufferCopies::AdvanceCopy()
{
    if (copyCount_ > 1)
        current_ = (current_ + 1) % copyCount_;
}

bool DAL_GLSL_BufferCopies::Update(const void* data, std::uint32_t offset, std::uint32_t length)
{
    if (immutable_ || data == nullptr)
        return false;
    // A whole rewrite goes to the next copy: the GPU may still read this one.
    if (offset == 0 && length == size_)
        AdvanceCopy();
    // The sum is made in 64 bits: offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32 bits
    // and pass.
    if (std::uint64_t{offset} + length > size_)
        return false;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return false;
    glBindBuffer(target_, GetCurrentName());
    glBufferSubData(target_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(length), data);
    glBindBuffer(target_, 0);
    return true;
}

void* DAL_GLSL_BufferCopies::Lock(std::uint32_t flags, std::uint32_t offset)
{
    if ((!dynamic_ && !staging_) || mapped_ || offset > size_)
        return nullptr;
    const bool write = (flags & kDAL_LockWrite) != 0;
    const bool read = (flags & kDAL_LockRead) != 0;
    GLenum access = GL_READ_WRITE;
    if (read && !write)
        access = GL_READ_ONLY;
    else if (write && !read)
    {
        access = GL_WRITE_ONLY;
        // Only a write-only lock may change copies, as the next copy holds other contents that a
        // reader would see.
        if ((flags & kDAL_LockDiscard) != 0)
            AdvanceCopy();
    }
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return nullptr;
    glBindBuffer(target_, GetCurrentName());
    void* address = glMapBuffer(target_, access);
    glBindBuffer(target_, 0);
    if (address == nullptr)
        return nullptr;
    mapped_ = true;
    return static_cast<std::uint8_t*>(address) + offset;
}

void DAL_GLSL_BufferCopies::Unlock()
{
    if (!mapped_)
        return;
    DAL_GLSL_DeviceWorkScope scope(device_);
    if (!scope.HasContext())
        return;
    // Relies on current_ still naming the copy that Lock mapped.
    glBindBuffer(target_, GetCurrentName());
    glUnmapBuffer(target_);
    glBindBuffer(target_, 0);
    mapped_ = false;
}
