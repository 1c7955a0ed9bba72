#pragma once

#include "dal/DAL_IndexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_CopiedBuffer.h"

class DAL_GLSL_Device;

class DAL_GLSL_IndexBuffer : public DAL_GLSL_CopiedBuffer<DAL_IndexBuffer>
{
public:
    static constexpr std::uint32_t kMaxCopies = 8;

    // Joins the device's list; makes no GL buffer for a format other than
    // 16- or 32-bit unsigned indices.
    DAL_GLSL_IndexBuffer(DAL_GLSL_Device& device, std::uint32_t size, DAL_FormatWord format, bool dynamic, bool staging,
                         std::uint32_t copies, const void* initialData);

    DAL_FormatWord GetFormat() const override { return format_; }
    // Device shutdown: gone whatever references remain.
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_IndexBuffer() override;

private:
    DAL_GLSL_Device& device_;
    DAL_FormatWord format_;
};
