/*
 * Keeps an index buffer in its device's list from construction to destruction, and creates the GL
 * copies only if the device supports the format for indices.
 */
#include "dal/Device_OpenGL/DAL_GLSL_IndexBuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

DAL_GLSL_IndexBuffer::DAL_GLSL_IndexBuffer(DAL_GLSL_Device& device, std::uint32_t size, DAL_FormatWord format,
                                           bool dynamic, bool staging, std::uint32_t copies, const void* initialData)
    : DAL_GLSL_CopiedBuffer(device, GL_ELEMENT_ARRAY_BUFFER, size, dynamic, staging, copies, kMaxCopies, initialData),
      device_(device), format_(format)
{
    device_.GetIndexBuffers().Add(this);
    if (device_.IsFormatSupported(format, DAL_USAGE_INDEX, 0))
        copies_.Create(initialData);
}

DAL_GLSL_IndexBuffer::~DAL_GLSL_IndexBuffer()
{
    device_.GetIndexBuffers().Remove(this);
    // Base class members outlive this body, so the copies can still be deleted here.
    copies_.Delete(false);
}
