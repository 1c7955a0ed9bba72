#pragma once

#include "dal/DAL_CopiedBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_BufferCopies.h"

#include <cstdint>

// A GL buffer kind's copies, each a GL buffer name.
template <typename Interface>
class DAL_GLSL_CopiedBuffer : public DAL_CopiedBuffer<Interface, DAL_GLSL_BufferCopies>
{
public:
    void* Lock(std::uint32_t flags, std::uint32_t offset) override { return this->copies_.Lock(flags, offset); }

    GLuint GetFirstName() const { return this->copies_.GetName(0); }
    // The copy that draws read now.
    GLuint GetCurrentName() const { return this->copies_.GetCurrentName(); }

protected:
    using DAL_CopiedBuffer<Interface, DAL_GLSL_BufferCopies>::DAL_CopiedBuffer;
};
