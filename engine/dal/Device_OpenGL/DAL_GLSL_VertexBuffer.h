#pragma once

#include "dal/DAL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_BufferCopies.h"

class DAL_GLSL_Device;

class DAL_GLSL_VertexBuffer : public DAL_VertexBuffer
{
public:
    static constexpr std::uint32_t kMaxCopies = 32;

    // Joins the device's list; the GL buffers exist when GetFirstName is
    // not 0.
    DAL_GLSL_VertexBuffer(DAL_GLSL_Device& device, std::uint32_t size, bool dynamic, bool staging, std::uint32_t copies,
                          const void* initialData);

    std::uint32_t GetSize() const override { return copies_.GetSize(); }
    bool IsDynamic() const override { return copies_.IsDynamic(); }
    bool IsStaging() const override { return copies_.IsStaging(); }
    std::uint32_t GetCopyCount() const override { return copies_.GetCopyCount(); }
    bool Update(const void* data, std::uint32_t offset, std::uint32_t size) override
    {
        return copies_.Update(data, offset, size);
    }
    void* Lock(std::uint32_t flags, std::uint32_t offset) override { return copies_.Lock(flags, offset); }
    void Unlock() override { copies_.Unlock(); }

    const DAL_GLSL_BufferCopies& GetCopies() const { return copies_; }
    GLuint GetFirstName() const { return copies_.GetName(0); }
    // The copy that draws read now.
    GLuint GetCurrentName() const { return copies_.GetCurrentName(); }
    // Device shutdown: gone whatever references remain.
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_VertexBuffer() override;

private:
    DAL_GLSL_Device& device_;
    DAL_GLSL_BufferCopies copies_;
};
