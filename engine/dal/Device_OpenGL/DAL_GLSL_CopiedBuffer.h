#pragma once

#include "dal/Device_OpenGL/DAL_GLSL_BufferCopies.h"

#include <cstdint>
#include <utility>

// The buffer operations that every GL buffer kind answers from its rotating
// copies; the kinds add their device list and their own fields.
template <typename Interface>
class DAL_GLSL_CopiedBuffer : public Interface
{
public:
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

protected:
    template <typename... Arguments>
    explicit DAL_GLSL_CopiedBuffer(Arguments&&... arguments) : copies_(std::forward<Arguments>(arguments)...)
    {
    }

    DAL_GLSL_BufferCopies copies_;
};
