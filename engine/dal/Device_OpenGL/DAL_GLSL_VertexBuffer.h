#pragma once

#include "dal/DAL_VertexBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_CopiedBuffer.h"

class DAL_GLSL_Device;

class DAL_GLSL_VertexBuffer : public DAL_GLSL_CopiedBuffer<DAL_VertexBuffer>
{
public:
    static constexpr std::uint32_t kMaxCopies = 32;

    // Joins the device's list; the GL buffers exist when GetFirstName is
    // not 0.
    DAL_GLSL_VertexBuffer(DAL_GLSL_Device& device, std::uint32_t size, bool dynamic, bool staging, std::uint32_t copies,
                          const void* initialData);

    // Device shutdown: gone whatever references remain.
    void Destroy() { DeleteObject(this); }

protected:
    ~DAL_GLSL_VertexBuffer() override;

private:
    DAL_GLSL_Device& device_;
};
