/*
 * Ties a vertex buffer's GL copies to the device's list: construction joins the list and then
 * creates the copies, destruction leaves it before deleting them, so the list holds no buffer
 * whose copies are gone.
 */
#include "dal/Device_OpenGL/DAL_GLSL_VertexBuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

DAL_GLSL_VertexBuffer::DAL_GLSL_VertexBuffer(DAL_GLSL_Device& device, std::uint32_t size, bool dynamic, bool staging,
                                             std::uint32_t copies, const void* initialData)
    : DAL_GLSL_CopiedBuffer(device, GL_ARRAY_BUFFER, size, dynamic, staging, copies, kMaxCopies, initialData), device_(device)
{
    device_.GetVertexBuffers().Add(this);
    copies_.Create(initialData);
}

DAL_GLSL_VertexBuffer::~DAL_GLSL_VertexBuffer()
{
    device_.GetVertexBuffers().Remove(this);
    copies_.Delete(true);
}
