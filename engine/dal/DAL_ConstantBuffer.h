#pragma once

#include "core/RefHolder.h"

#include <atomic>
#include <cstdint>

class DAL_Shader;

// One constant block of a shader with the textures and samplers bound to it.
class DAL_ConstantBuffer : public RefCounted
{
public:
    virtual std::uint32_t GetSize() const = 0;
    virtual RefHolder<DAL_Shader>* GetShader(RefHolder<DAL_Shader>* out) const = 0;
    virtual std::uint32_t GetIndex() const = 0;
    // Releases every bound texture, view and sampler and marks the block for
    // upload.
    virtual void ClearBindings() = 0;
};

// Raised by every write of a shader constant, program-wide; command buffers
// compare it with their own stamp to know when blocks must be committed.
std::uint32_t DAL_RaiseConstantChangeCounter();
std::uint32_t DAL_GetConstantChangeCounter();
