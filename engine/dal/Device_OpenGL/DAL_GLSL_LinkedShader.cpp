/*
 * Links a vertex, a pixel and an optional geometry stage into one GL program and answers questions
 * about its parameters and attributes. Linking is done in the constructor: success fills the
 * reflected records, the vertex inputs and the vertex array cache, while failure keeps the info
 * log and stage sources and drops the program. Callers look up a record, create a constant block
 * and hand both to a setter. The setters go through WriteValue or UnitOf, which accept only
 * records of this shader, and store into the block.
 */
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"

#include "dal/DAL_FindByName.h"

#include "dal/Device_OpenGL/DAL_GLSL_CallRules.h"
#include "dal/Device_OpenGL/DAL_GLSL_ConstantBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_InfoLog.h"
#include "dal/Device_OpenGL/DAL_GLSL_PipelineObjects.h"
#include "dal/Device_OpenGL/DAL_GLSL_ProgramReflection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Bytes taken by one float or 32-bit integer, by four of them, and by a 4 x 4 matrix of floats.
constexpr std::uint32_t kScalarBytes = 4;
constexpr std::uint32_t kVectorBytes = 16;
constexpr std::uint32_t kMatrixBytes = 64;

const DAL_GLSL_ProgramRecord* At(const std::vector<DAL_GLSL_ProgramRecord>& records, std::uint32_t index)
{
    // An index past the end gives null, so callers can walk the records until null appears.
    return index < records.size() ? &records[index] : nullptr;
}

void AttachStage(GLuint program, GLuint shader)
{
    // Shader name 0 is no shader object, and attaching it would raise a GL error.
    if (shader != 0)
        glAttachShader(program, shader);
}
} // namespace

DAL_GLSL_LinkedShader::DAL_GLSL_LinkedShader(DAL_GLSL_Device& device, const RefHolder<DAL_GLSL_VertexShader>& vertex,
                                             const RefHolder<DAL_GLSL_PixelShader>& pixel,
                                             const RefHolder<DAL_GLSL_GeometryShader>& geometry, std::uint64_t key)
    : device_(device), vertex_(vertex), pixel_(pixel), geometry_(geometry), key_(key)
{
    // Without both stages no link is attempted: the record lists stay empty and vertexArrays_
    // stays null, which the lookups and the vertex input methods accept.
    if (vertex_ && pixel_)
        Link();
}

DAL_GLSL_LinkedShader::~DAL_GLSL_LinkedShader()
{
    device_.GetPipelineObjects().linkedShaders.Remove(this);
    if (program_ != 0)
        DAL_GLSL_RunDeviceWork(device_, [this] {
            // Reset here rather than left to member destruction, so that the cache is torn down
            // inside the device work and before the program is deleted.
            vertexArrays_.reset();
            glDeleteProgram(program_);
        });
}

std::uint64_t DAL_GLSL_LinkedShader::KeyOf(const DAL_GLSL_VertexShader& vertex, const DAL_GLSL_PixelShader& pixel,
                                           const DAL_GLSL_GeometryShader* geometry)
{
    // XOR makes the key independent of the order of the stages, and a missing geometry stage
    // leaves it unchanged: keys 5 and 3 give 6, and a geometry key of 8 turns that into 14.
    std::uint64_t key = vertex.GetKey() ^ pixel.GetKey();
    if (geometry != nullptr)
        key ^= geometry->GetKey();
    return key;
}

void DAL_GLSL_LinkedShader::Link()
{
    DAL_GLSL_DeviceWorkScope work(device_);
    // Leaving here records no error text, so an empty text does not prove that the link succeeded.
    if (!work.HasContext())
        return;
    DAL_GLSL_CheckCurrentContext(__FILE__, __LINE__);
    DAL_GLSL_ClearErrors();
    program_ = glCreateProgram();
    DAL_GLSL_ClearErrors();
    if (program_ == 0)
        return;
    AttachStage(program_, vertex_->GetStage().GetGLShader());
    AttachStage(program_, pixel_->GetStage().GetGLShader());
    if (geometry_)
        AttachStage(program_, geometry_->GetStage().GetGLShader());
    // Output locations take effect only at the next link, so they must be bound before
    // glLinkProgram. Binding a name that the shader does not declare is no error.
    if (pixel_->GetStage().HasFragmentOutputs())
    {
        for (std::uint32_t output = 0; output < kFragmentOutputs; ++output)
        {
            char name[32];
            std::snprintf(name, sizeof name, "FragmentOUT_%u", output);
            glBindFragDataLocation(program_, output, name);
        }
        DAL_GLSL_ClearErrors();
    }
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    DAL_GLSL_ClearErrors();
    if (status == GL_TRUE)
    {
        DAL_GLSL_ProgramReflection reflection(program_);
        // The records move to their final place before the inputs are built, because each input
        // views the characters of a record's semantic. Changing attributes_ later would leave
        // those views dangling.
        attributes_ = std::move(reflection.attributes);
        parameters_ = std::move(reflection.parameters);
        valueAreaSize_ = reflection.valueAreaSize;
        textureUnits_ = reflection.textureUnits;
        inputs_.reserve(attributes_.size());
        for (const DAL_GLSL_ProgramRecord& attribute : attributes_)
        {
            const std::string_view semantic(attribute.semantic.CStr(), attribute.semantic.Length());
            inputs_.push_back(DAL_GLSL_VertexInput{semantic, attribute.offset, attribute.type, attribute.location});
        }
        vertexArrays_ = std::make_unique<DAL_GLSL_VertexArrayCache>(device_);
    }
    else
    {
        // Sources are kept only on failure, so that the line numbers in the log can be matched to
        // text.
        vertexSource_ = DAL_GLSL_ShaderSourceLines(vertex_->GetStage().GetGLShader());
        pixelSource_ = DAL_GLSL_ShaderSourceLines(pixel_->GetStage().GetGLShader());
        if (geometry_)
            geometrySource_ = DAL_GLSL_ShaderSourceLines(geometry_->GetStage().GetGLShader());
        // The log belongs to the program object and must be read before the deletion. Setting
        // program_ to 0 afterwards keeps the destructor from deleting it again.
        errorText_ = DAL_GLSL_ProgramInfoLog(program_);
        glDeleteProgram(program_);
        program_ = 0;
    }
    DAL_GLSL_ClearErrors();
}

const std::vector<String>& DAL_GLSL_LinkedShader::GetStageSourceLines(DAL_ResourceKind stage) const
{
    // Static because the function returns a reference, which has to outlive the call.
    static const std::vector<String> kNone;
    switch (stage)
    {
    case DAL_KIND_VERTEXSHADER:
        return vertexSource_;
    case DAL_KIND_PIXELSHADER:
        return pixelSource_;
    case DAL_KIND_GEOMETRYSHADER:
        return geometrySource_;
    default:
        return kNone;
    }
}

void DAL_GLSL_LinkedShader::BindVertexInput(const DAL_GLSL_VertexDeclaration* layout,
                                            const DAL_GLSL_VertexStreams& streams)
{
    // The cache exists only after a successful link; otherwise binding and unbinding do nothing.
    if (vertexArrays_)
        vertexArrays_->Bind(inputs_.data(), inputs_.size(), layout, streams);
}

void DAL_GLSL_LinkedShader::UnbindVertexInput()
{
    if (vertexArrays_)
        vertexArrays_->Unbind();
}

const DAL_ShaderParameter* DAL_GLSL_LinkedShader::FindParameter(const char* name) const
{
    return DAL_FindByName(parameters_, name);
}

const DAL_ShaderParameter* DAL_GLSL_LinkedShader::GetParameter(std::uint32_t index) const
{
    // The pointer returned is an address inside parameters_ and serves as the handle for the
    // setters. It is valid only as long as this shader lives.
    return At(parameters_, index);
}

DAL_ParameterType DAL_GLSL_LinkedShader::GetParameterType(const DAL_ShaderParameter* record) const
{
    return record != nullptr ? record->type : DAL_PARAM_UNSUPPORTED;
}

std::int32_t DAL_GLSL_LinkedShader::GetParameterElements(const DAL_ShaderParameter* record) const
{
    // A count of -1 marks a null record, which keeps it distinct from any small real count.
    return record != nullptr ? static_cast<std::int32_t>(record->count) : -1;
}

std::int32_t DAL_GLSL_LinkedShader::GetParameterBlock(const DAL_ShaderParameter* record) const
{
    // All parameters share block 0, the one index for which CreateConstantBlock makes a block.
    return record != nullptr ? 0 : -1;
}

std::int32_t DAL_GLSL_LinkedShader::GetParameterOffset(const DAL_ShaderParameter* record) const
{
    // For value types this is the byte position in the value area; for samplers and texture
    // aliases the same field holds the texture unit, as UnitOf reads it.
    return record != nullptr ? static_cast<std::int32_t>(record->offset) : -1;
}

const char* DAL_GLSL_LinkedShader::GetParameterName(const DAL_ShaderParameter* record) const
{
    return record != nullptr ? record->name.CStr() : nullptr;
}

const DAL_ShaderParameter* DAL_GLSL_LinkedShader::FindAttribute(const char* name) const
{
    return DAL_FindByName(attributes_, name);
}

const DAL_ShaderParameter* DAL_GLSL_LinkedShader::GetAttribute(std::uint32_t index) const
{
    return At(attributes_, index);
}

DAL_ParameterType DAL_GLSL_LinkedShader::GetAttributeType(const DAL_ShaderParameter* record) const
{
    // Attributes and parameters use the same record type, so the parameter getters serve for both.
    return GetParameterType(record);
}

std::int32_t DAL_GLSL_LinkedShader::GetAttributeElements(const DAL_ShaderParameter* record) const
{
    return GetParameterElements(record);
}

const char* DAL_GLSL_LinkedShader::GetAttributeName(const DAL_ShaderParameter* record) const
{
    return GetParameterName(record);
}

const char* DAL_GLSL_LinkedShader::GetAttributeSemantic(const DAL_ShaderParameter* record) const
{
    return record != nullptr ? record->semantic.CStr() : nullptr;
}

DAL_Shader::BlockHolder* DAL_GLSL_LinkedShader::CreateConstantBlock(BlockHolder* out, std::uint32_t index)
{
    // Released first, so that an index other than 0 leaves the caller with an empty holder rather
    // than its previous block.
    out->Release();
    if (index == 0)
        out->Reset(new DAL_GLSL_ConstantBuffer(*this));
    return out;
}

DAL_GLSL_ConstantBuffer* DAL_GLSL_LinkedShader::OwnBuffer(const BlockHolder& block) const
{
    // The cast gives null for an empty holder or another kind of block. The program must match
    // too, because offsets and units have meaning only within the shader that assigned them.
    auto* buffer = dynamic_cast<DAL_GLSL_ConstantBuffer*>(block.Get());
    return buffer != nullptr && &buffer->GetProgram() == this ? buffer : nullptr;
}

const DAL_GLSL_ProgramRecord* DAL_GLSL_LinkedShader::OwnRecord(const DAL_ShaderParameter* record) const
{
    // Compares addresses, not names, and never reads through the caller's pointer. Records of
    // other shaders are thus refused, and so are this shader's attributes, which live in a
    // separate list.
    for (const DAL_GLSL_ProgramRecord& own : parameters_)
    {
        if (&own == record)
            return &own;
    }
    return nullptr;
}

void DAL_GLSL_LinkedShader::WriteValue(const BlockHolder& block, const DAL_ShaderParameter* record,
                                       const void* data, std::uint64_t length)
{
    DAL_GLSL_ConstantBuffer* buffer = OwnBuffer(block);
    const DAL_GLSL_ProgramRecord* own = OwnRecord(record);
    // Samplers and other non-value types stop here, since their offset is not a byte position.
    if (buffer == nullptr || own == nullptr || data == nullptr || !DAL_GLSL_IsValueType(own->type))
        return;
    // The write is cut to the parameter's own size so that it cannot spill into its neighbour: a
    // 64-byte matrix sent to a 16-byte vector writes 16 bytes. A shorter source writes only its
    // own length, so three floats give 12.
    const auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(length, own->size));
    buffer->WriteValues(own->offset, data, bytes);
}

std::int32_t DAL_GLSL_LinkedShader::UnitOf(const DAL_ShaderParameter* record) const
{
    const DAL_GLSL_ProgramRecord* own = OwnRecord(record);
    // A sampler and a texture alias both lead to a unit, so either kind of record can be used to
    // set a texture or a sampler. Units start at 0, which is why -1 stands for none.
    if (own == nullptr || (!DAL_GLSL_IsSamplerType(own->type) && !DAL_GLSL_IsTextureAliasType(own->type)))
        return -1;
    return static_cast<std::int32_t>(own->offset);
}

void DAL_GLSL_LinkedShader::SetMatrix(const BlockHolder& block, const DAL_ShaderParameter* record,
                                      const float* matrix)
{
    WriteValue(block, record, matrix, kMatrixBytes);
}

void DAL_GLSL_LinkedShader::SetFloat4(const BlockHolder& block, const DAL_ShaderParameter* record,
                                      const float* vector)
{
    WriteValue(block, record, vector, kVectorBytes);
}

void DAL_GLSL_LinkedShader::SetVector(const BlockHolder& block, const DAL_ShaderParameter* record,
                                      const DAL_Colour& vector)
{
    // Copied into an array to fix the order as red, green, blue, alpha, whatever the layout of
    // DAL_Colour.
    const float values[4] = {vector.red, vector.green, vector.blue, vector.alpha};
    WriteValue(block, record, values, kVectorBytes);
}

void DAL_GLSL_LinkedShader::SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value)
{
    // Widened to 32 bits because WriteValue may read four bytes from the address, more than a bool
    // usually occupies.
    const std::int32_t integer = value ? 1 : 0;
    WriteValue(block, record, &integer, kScalarBytes);
}

void DAL_GLSL_LinkedShader::SetFloat(const BlockHolder& block, const DAL_ShaderParameter* record, float value)
{
    WriteValue(block, record, &value, kScalarBytes);
}

void DAL_GLSL_LinkedShader::SetInt(const BlockHolder& block, const DAL_ShaderParameter* record, std::int32_t value)
{
    WriteValue(block, record, &value, kScalarBytes);
}

void DAL_GLSL_LinkedShader::SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                                       const RefHolder<DAL_SamplerState>& sampler)
{
    DAL_GLSL_ConstantBuffer* buffer = OwnBuffer(block);
    const std::int32_t unit = UnitOf(record);
    // A foreign block or a record without a unit is ignored without a report to the caller.
    if (buffer != nullptr && unit >= 0)
        buffer->SetSampler(static_cast<std::uint32_t>(unit), sampler);
}

void DAL_GLSL_LinkedShader::SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                                       const RefHolder<DAL_Texture>& texture)
{
    DAL_GLSL_ConstantBuffer* buffer = OwnBuffer(block);
    const std::int32_t unit = UnitOf(record);
    if (buffer != nullptr && unit >= 0)
        buffer->SetTexture(static_cast<std::uint32_t>(unit), texture);
}

void DAL_GLSL_LinkedShader::SetFloatArray(const BlockHolder& block, const DAL_ShaderParameter* record,
                                          const float* values, std::uint32_t count)
{
    // Multiplied in 64 bits so that a huge count cannot wrap before WriteValue cuts it to size. In
    // 32 bits, 67108864 matrices of 64 bytes would come out as 0.
    WriteValue(block, record, values, std::uint64_t{count} * kScalarBytes);
}

void DAL_GLSL_LinkedShader::SetIntArray(const BlockHolder& block, const DAL_ShaderParameter* record,
                                        const std::int32_t* values, std::uint32_t count)
{
    WriteValue(block, record, values, std::uint64_t{count} * kScalarBytes);
}

void DAL_GLSL_LinkedShader::SetVectorArray(const BlockHolder& block, const DAL_ShaderParameter* record,
                                           const float* vectors, std::uint32_t count)
{
    WriteValue(block, record, vectors, std::uint64_t{count} * kVectorBytes);
}

void DAL_GLSL_LinkedShader::SetInt4Array(const BlockHolder& block, const DAL_ShaderParameter* record,
                                         const std::int32_t* vectors, std::uint32_t count)
{
    // The count is in groups of four integers, so 3 means 12 integers or 48 bytes.
    WriteValue(block, record, vectors, std::uint64_t{count} * kVectorBytes);
}

void DAL_GLSL_LinkedShader::SetMatrixArray(const BlockHolder& block, const DAL_ShaderParameter* record,
                                           const float* matrices, std::uint32_t count)
{
    WriteValue(block, record, matrices, std::uint64_t{count} * kMatrixBytes);
}

void DAL_GLSL_LinkedShader::SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                                   std::uint32_t size)
{
    // Here the size is in bytes, not elements; the type check and the cut to the parameter's size
    // still apply.
    WriteValue(block, record, data, size);
}
