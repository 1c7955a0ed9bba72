/*
 * Stores the uniform values of a linked program in system memory and passes them to GL through the
 * program's parameter records. Writers change the value area and then raise a flag; UploadValues
 * takes the flag down and sends all values, or returns at once if it was not raised. Textures and
 * samplers bypass that flag, because BindTextures binds them anew on each call. Setters also raise
 * the constant change counter.
 */
#include "dal/Device_OpenGL/DAL_GLSL_ConstantBuffer.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"

#include <cstring>

namespace
{
// Sends one record's values, read from its byte offset in the value area. The count is in array
// elements, not components: a FLOAT3 record with count 2 reads six floats.
void UploadRecord(const DAL_GLSL_ProgramRecord& record, const std::uint8_t* values)
{
    const GLint location = record.location;
    const auto count = static_cast<GLsizei>(record.count);
    const auto* floats = reinterpret_cast<const GLfloat*>(values + record.offset);
    const auto* ints = reinterpret_cast<const GLint*>(values + record.offset);
    switch (record.type)
    {
    case DAL_PARAM_FLOAT:
        glUniform1fv(location, count, floats);
        break;
    case DAL_PARAM_FLOAT2:
        glUniform2fv(location, count, floats);
        break;
    case DAL_PARAM_FLOAT3:
        glUniform3fv(location, count, floats);
        break;
    case DAL_PARAM_FLOAT4:
        glUniform4fv(location, count, floats);
        break;
    case DAL_PARAM_MATRIX4X4:
        // GL_FALSE means no transposition, so GL reads each matrix as four columns of four floats.
        glUniformMatrix4fv(location, count, GL_FALSE, floats);
        break;
    case DAL_PARAM_INT:
    // Booleans go through the integer calls, so each component takes a full GLint in the value
    // area, not a byte.
    case DAL_PARAM_BOOL:
        glUniform1iv(location, count, ints);
        break;
    case DAL_PARAM_INT2:
    case DAL_PARAM_BOOL2:
        glUniform2iv(location, count, ints);
        break;
    case DAL_PARAM_INT3:
    case DAL_PARAM_BOOL3:
        glUniform3iv(location, count, ints);
        break;
    case DAL_PARAM_INT4:
    case DAL_PARAM_BOOL4:
        glUniform4iv(location, count, ints);
        break;
    default:
        break;
    }
}

// Binds a texture on its unit without touching its parameters.
void BindWithoutSampler(std::uint32_t unit, DAL_Texture* texture)
{
    auto* sampled = dynamic_cast<DAL_GLSL_SampledTexture*>(texture);
    // A null texture or one that cannot be sampled falls back to a default-constructed target.
    const DAL_GLSL_SamplerTarget target = sampled != nullptr ? sampled->GetSamplerTarget() : DAL_GLSL_SamplerTarget{};
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target.target, target.name);
}
} // namespace

DAL_GLSL_ConstantBuffer::DAL_GLSL_ConstantBuffer(DAL_GLSL_LinkedShader& program)
    : program_(program), values_(program.GetValueAreaSize(), 0), textures_(program.GetTextureUnitCount()),
      samplers_(program.GetTextureUnitCount())
{
    // program_ is a plain reference and keeps nothing alive, so the count is raised here and
    // dropped in the destructor.
    program_.AddRef();
}

DAL_GLSL_ConstantBuffer::~DAL_GLSL_ConstantBuffer()
{
    // Textures and samplers are let go while the program is still held; Release comes last because
    // it may end the program's life.
    textures_.clear();
    samplers_.clear();
    program_.Release();
}

RefHolder<DAL_Shader>* DAL_GLSL_ConstantBuffer::GetShader(RefHolder<DAL_Shader>* out) const
{
    out->Assign(&program_);
    return out;
}

// Empties the texture and sampler slots but keeps their number and the stored values. Raising the
// flag makes the next upload send those values again.
void DAL_GLSL_ConstantBuffer::ClearBindings()
{
    ReleaseHolders(textures_.data(), textures_.data() + textures_.size());
    ReleaseHolders(samplers_.data(), samplers_.data() + samplers_.size());
    changed_.store(true, std::memory_order_release);
    DAL_RaiseConstantChangeCounter();
}

bool DAL_GLSL_ConstantBuffer::WriteValues(std::uint32_t offset, const void* data, std::uint32_t length)
{
    // Subtracting after the offset check avoids an overflowing sum. With 64 bytes, offset 60 and
    // length 8, only 4 bytes remain and the write is refused. A zero length also returns false.
    if (length == 0 || offset >= values_.size() || length > values_.size() - offset)
        return false;
    std::memcpy(values_.data() + offset, data, length);
    // The flag is raised after the copy with release order, so an upload that sees it also sees
    // the new bytes.
    changed_.store(true, std::memory_order_release);
    DAL_RaiseConstantChangeCounter();
    return true;
}

void DAL_GLSL_ConstantBuffer::SetTexture(std::uint32_t unit, const RefHolder<DAL_Texture>& texture)
{
    if (unit >= textures_.size())
        return;
    textures_[unit] = texture;
    DAL_RaiseConstantChangeCounter();
}

void DAL_GLSL_ConstantBuffer::SetSampler(std::uint32_t unit, const RefHolder<DAL_SamplerState>& sampler)
{
    if (unit >= samplers_.size())
        return;
    samplers_[unit] = sampler;
    DAL_RaiseConstantChangeCounter();
}

// The unit must be below the slot count, which BindTextures checks. Both slot vectors are made
// with the same size, so one check covers both.
void DAL_GLSL_ConstantBuffer::BindUnit(std::uint32_t unit, DAL_GLSL_SamplerState* defaultSampler)
{
    DAL_Texture* texture = textures_[unit].Get();
    if (texture == nullptr)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        // Each unit has a separate binding per target, so all three are cleared to leave no
        // earlier texture behind.
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindTexture(GL_TEXTURE_3D, 0);
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        return;
    }
    auto* sampler = dynamic_cast<DAL_GLSL_SamplerState*>(samplers_[unit].Get());
    // A null default sampler is allowed; the texture is then bound with the parameters it already
    // has.
    if (sampler == nullptr)
        sampler = defaultSampler;
    if (sampler != nullptr)
        sampler->Apply(unit, texture);
    else
        BindWithoutSampler(unit, texture);
}

void DAL_GLSL_ConstantBuffer::BindTextures(DAL_GLSL_SamplerState* defaultSampler)
{
    if (textures_.empty())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    for (const DAL_GLSL_ProgramRecord& record : program_.GetParameterRecords())
    {
        // For a texture record the offset is a unit number, not a byte position, so it is checked
        // against the slots.
        if (!DAL_GLSL_IsTextureAliasType(record.type) || record.offset >= textures_.size())
            continue;
        BindUnit(record.offset, defaultSampler);
        // BindUnit leaves its own unit active, so unit 0 is selected again for code that follows.
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(record.location, static_cast<GLint>(record.offset));
    }
    DAL_GLSL_ClearErrors();
}

bool DAL_GLSL_ConstantBuffer::UploadValues()
{
    // Cleared before reading, so a write racing the upload is sent next time.
    if (values_.empty() || !changed_.exchange(false, std::memory_order_acq_rel))
        return false;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    for (const DAL_GLSL_ProgramRecord& record : program_.GetParameterRecords())
    {
        // Texture records are skipped, as their offset is no position in the value area;
        // BindTextures sends their uniforms.
        if (DAL_GLSL_IsValueType(record.type))
            UploadRecord(record, values_.data());
    }
    DAL_GLSL_ClearErrors();
    return true;
}
