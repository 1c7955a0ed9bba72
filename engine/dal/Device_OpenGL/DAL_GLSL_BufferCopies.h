#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>

class DAL_GLSL_Device;

// The GL buffers behind a vertex or index buffer: one or more copies of the
// same size that rotate on whole rewrites, so a buffer refilled every frame
// never waits for the GPU to finish reading the previous contents.
class DAL_GLSL_BufferCopies
{
public:
    static constexpr std::uint32_t kMaxCopies = 32;

    DAL_GLSL_BufferCopies(DAL_GLSL_Device& device, GLenum target, std::uint32_t size, bool dynamic, bool staging,
                          std::uint32_t requestedCopies, std::uint32_t maxCopies, const void* initialData);
    DAL_GLSL_BufferCopies(const DAL_GLSL_BufferCopies&) = delete;
    DAL_GLSL_BufferCopies& operator=(const DAL_GLSL_BufferCopies&) = delete;

    // Makes the GL buffers; the caller's context is borrowed when needed.
    void Create(const void* initialData);
    // Deletes every copy. Vertex buffers first make the device drop the
    // vertex arrays that read each copy.
    void Delete(bool dropVertexArrays);

    std::uint32_t GetSize() const { return size_; }
    bool IsDynamic() const { return dynamic_; }
    bool IsStaging() const { return staging_; }
    bool IsImmutable() const { return immutable_; }
    bool IsMapped() const { return mapped_; }
    std::uint32_t GetCopyCount() const { return copyCount_; }
    std::uint32_t GetCurrentCopy() const { return current_; }
    GLuint GetName(std::uint32_t copy) const { return copy < copyCount_ ? names_[copy] : 0; }
    GLuint GetCurrentName() const { return names_[current_]; }
    GLenum GetUsage() const;

    // False when nothing was written (immutable, or outside the buffer).
    bool Update(const void* data, std::uint32_t offset, std::uint32_t length);
    void* Lock(std::uint32_t flags, std::uint32_t offset);
    void Unlock();

private:
    void AdvanceCopy();

    DAL_GLSL_Device& device_;
    GLenum target_;
    std::uint32_t size_;
    bool dynamic_;
    bool staging_;
    bool immutable_;
    bool mapped_ = false;
    std::uint32_t copyCount_;
    std::uint32_t current_ = 0;
    std::array<GLuint, kMaxCopies> names_{};
};
