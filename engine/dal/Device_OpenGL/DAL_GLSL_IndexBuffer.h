#pragma once

#include "dal/DAL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_BufferCopies.h"

class DAL_GLSL_Device;

class DAL_GLSL_IndexBuffer : public DAL_IndexBuffer
{
public:
    static constexpr std::uint32_t kMaxCopies = 8;

    // Joins the device's list; makes no GL buffer for a format other than
    // 16- or 32-bit unsigned indices.
    DAL_GLSL_IndexBuffer(DAL_GLSL_Device& device, std::uint32_t size, DAL_FormatWord format, bool dynamic, bool staging,
                         std::uint32_t copies, const void* initialData);

    std::uint32_t GetSize() const override { return copies_.GetSize(); }
    bool IsDynamic() const override { return copies_.IsDynamic(); }
    bool IsStaging() const override { return copies_.IsStaging(); }
    std::uint32_t GetCopyCount() const override { return copies_.GetCopyCount(); }
    DAL_FormatWord GetFormat() const override { return format_; }
    bool Update(const void* data, std::uint32_t offset, std::uint32_t size) override
    {
        return copies_.Update(data, offset, size);
    }
    void* Lock(std::uint32_t flags, std::uint32_t offset) override { return copies_.Lock(flags, offset); }
    void Unlock() override { copies_.Unlock(); }

    const DAL_GLSL_BufferCopies& GetCopies() const { return copies_; }
    GLuint GetFirstName() const { return copies_.GetName(0); }
    GLuint GetCurrentName() const { return copies_.GetCurrentName(); }
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_IndexBuffer() override;

private:
    DAL_GLSL_Device& device_;
    DAL_FormatWord format_;
    DAL_GLSL_BufferCopies copies_;
};
