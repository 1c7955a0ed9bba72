/*
 * Loads a compute shader with its constant blocks, writes variables into those blocks by name, and
 * runs the shader to completion on the immediate command buffer. Load fills shader_ and
 * constantBuffers_ together or leaves both empty, and the setters and Dispatch test shader_ before
 * doing anything. The typed setters funnel through SetVariable, which finds the variable's record
 * and block; the values wait in the blocks until Dispatch binds them. A block's place in
 * constantBuffers_ is its index in the shader, and both lookup and binding depend on that.
 */
#include "render/ComputeProgram.h"

#include "core/OpenMode.h"
#include "core/Platform.h"
#include "core/Stream.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_FileData.h"
#include "render/ComputeProgramManager.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace
{
    // Integer arrays take one 16-byte register per element, of which the
    // last needs only its first word.
    constexpr std::uint32_t kComputeRegisterBytes = 16;
    constexpr std::uint32_t kComputeScalarBytes = 4;

    // How many elements fit when the last takes 4 bytes instead of 16: a size of 52 gives (52 - 4)
    // / 16 + 1 = 4, a size of 4 gives 1. Sizes below 4 are turned away first, since the unsigned
    // subtraction would wrap round.
    std::uint32_t ComputeIntArrayCapacity(const DAL_ShaderParameter& record)
    {
        if (record.size < kComputeScalarBytes)
            return 0;
        return (record.size - kComputeScalarBytes) / kComputeRegisterBytes + 1;
    }
}

// The manager is kept by reference and called again from the destructor, so it must outlive the
// program. GetComputeProgram constructs under its cache lock, so the file is loaded with that lock
// held.
ComputeProgram::ComputeProgram(ComputeProgramManager& manager, DAL_Device* device, const char* name,
                               std::uint64_t key, bool fromSource)
    : manager_(manager), device_(device), name_(name), key_(key)
{
    if (device_ != nullptr)
        Load(fromSource);
}

ComputeProgram::~ComputeProgram()
{
    // The entry goes before the resources do, so the cache stops offering the program while it is
    // taken apart.
    manager_.Remove(this);
    ReleaseResources();
}

void ComputeProgram::Load(bool fromSource)
{
    std::unique_ptr<Stream> stream;
    std::int32_t format = PT_NOTNEEDED;
    if (!GetResourceManager().Open(name_, OpenMode::kRead, stream, format) || stream == nullptr)
        return;
    DAL_FileData file;
    // The size limit keeps the narrowing cast to 32 bits below exact.
    if (!file.Take(*stream) || file.Size() >= std::numeric_limits<std::uint32_t>::max())
        return;
    if (fromSource)
    {
        // The compiler reads the text up to its end mark.
        std::vector<char> text(file.Size() + 1, '\0');
        std::memcpy(text.data(), file.Data(), file.Size());
        device_->CreateComputeShader(&shader_, text.data());
    }
    else
        device_->CreateComputeShaderFromBytecode(&shader_, file.Data(), static_cast<std::uint32_t>(file.Size()));
    // The outcome is judged by the holder alone; a failed creation ends here with no blocks made.
    if (!shader_)
        return;
    const std::uint32_t blocks = shader_->GetConstantBlockCount();
    for (std::uint32_t index = 0; index < blocks; ++index)
    {
        RefHolder<DAL_ConstantBuffer> block;
        if (!*shader_->CreateConstantBlock(&block, index))
        {
            // A shader with a block missing is useless, so everything is given back and HasShader
            // turns false, upon which the manager discards the program.
            ReleaseResources();
            return;
        }
        // Blocks are appended in index order without gaps, which makes the position in the vector
        // the block index.
        constantBuffers_.push_back(std::move(block));
    }
}

void ComputeProgram::ReleaseResources()
{
    constantBuffers_.clear();
    // With the holder empty, later setters and Dispatch calls return at their first test.
    shader_.Release();
}

template <typename Set>
void ComputeProgram::SetVariable(const char* name, Set&& set)
{
    if (!shader_)
        return;
    const DAL_ShaderParameter* record = shader_->FindParameter(name);
    if (record == nullptr)
        return;
    const std::int32_t block = shader_->GetParameterBlock(record);
    if (block < 0 || static_cast<std::size_t>(block) >= constantBuffers_.size())
        return;
    set(*shader_, constantBuffers_[static_cast<std::size_t>(block)], *record);
}

void ComputeProgram::SetResource(const char* name, const RefHolder<DAL_ResourceView>& view)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetResourceView(block, &record, view);
    });
}

void ComputeProgram::SetTexture(const char* name, const RefHolder<DAL_Texture>& texture)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetTexture(block, &record, texture);
    });
}

void ComputeProgram::SetSampler(const char* name, const RefHolder<DAL_SamplerState>& sampler)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetSampler(block, &record, sampler);
    });
}

void ComputeProgram::SetInt(const char* name, std::int32_t value)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetInt(block, &record, value);
    });
}

void ComputeProgram::SetUInt(const char* name, std::uint32_t value)
{
    // The conversion keeps the bit pattern: 4294967295 is passed on as -1 and reads as the same 32
    // bits.
    SetInt(name, static_cast<std::int32_t>(value));
}

void ComputeProgram::SetFloat(const char* name, float value)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetFloat(block, &record, value);
    });
}

void ComputeProgram::SetVector(const char* name, const float* vector)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetFloat4(block, &record, vector);
    });
}

void ComputeProgram::SetVectorValue(const char* name, float x, float y, float z, float w)
{
    const float vector[4] = {x, y, z, w};
    SetVector(name, vector);
}

void ComputeProgram::SetMatrix(const char* name, const float* matrix)
{
    // The 64 bytes are copied to an aligned local because the caller's matrix may lie at any
    // address.
    alignas(16) float aligned[16];
    std::memcpy(aligned, matrix, sizeof(aligned));
    SetMatrixAligned(name, aligned);
}

void ComputeProgram::SetMatrixAligned(const char* name, const float* matrix)
{
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetMatrix(block, &record, matrix);
    });
}

void ComputeProgram::SetInt4(const char* name, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t w)
{
    const std::int32_t vector[4] = {x, y, z, w};
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        shader.SetInt4Array(block, &record, vector, 1);
    });
}

void ComputeProgram::SetIntArray(const char* name, const std::int32_t* values, std::uint32_t count)
{
    // A count beyond the variable would write over the variables after it.
    SetVariable(name, [&](DAL_Shader& shader, const DAL_Shader::BlockHolder& block, const DAL_ShaderParameter& record) {
        // The caller's array must hold at least as many integers as the smaller of the two counts.
        shader.SetIntArray(block, &record, values, std::min(count, ComputeIntArrayCapacity(record)));
    });
}

void ComputeProgram::SetIntArray2(const char* name, const std::int32_t* values, std::uint32_t count)
{
    SetIntArray(name, values, count);
}

void ComputeProgram::Dispatch(std::uint32_t countX, std::uint32_t countY, std::uint32_t countZ)
{
    if (!shader_ || device_ == nullptr)
        return;
    RefHolder<DAL_Commandbuffer> commands;
    device_->GetImmediateCommandbuffer(&commands);
    if (!commands)
        return;
    // Only the owner itself can change whether it owns the buffer, so this
    // test is stable; taking a free buffer is Acquire's compare-and-swap
    // alone, which fails when another thread owns it.
    const bool ownedAlready = commands->GetOwnerThread() == Platform::GetCurrentThreadId();
    if (!ownedAlready && !commands->Acquire())
        return;
    commands->SetComputeShader(shader_);
    // Each block is bound at the index it was created for.
    for (std::size_t index = 0; index < constantBuffers_.size(); ++index)
        commands->SetComputeConstantBuffer(static_cast<std::uint32_t>(index), constantBuffers_[index]);
    commands->Dispatch(countX, countY, countZ);
    commands->UnbindResources();
    // The wait makes the call synchronous: when a fence was made, the groups have finished before
    // the function returns.
    if (DAL_Commandbuffer::Fence fence = commands->InsertFence())
    {
        commands->WaitFence(fence);
        commands->DeleteFence(fence);
    }
    // Only a buffer taken by this call is given back; a caller that owned it beforehand keeps it.
    if (!ownedAlready)
        commands->Unacquire();
}
