#pragma once

#include "core/String.h"
#include "dal/DAL_Shader.h"
#include "dal/Device_OpenGL/DAL_GLSL_GeometryShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_PixelShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_ProgramRecord.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexArrayCache.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexShader.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

class DAL_GLSL_ConstantBuffer;
class DAL_GLSL_Device;

// Vertex, pixel and optional geometry stages linked into one GL program,
// offering the reflection and value setters a shader has on every device.
// Values go into the program's constant buffers, not to GL: the buffers
// upload them when drawing.
class DAL_GLSL_LinkedShader : public DAL_LinkedShader
{
public:
    static constexpr std::uint32_t kFragmentOutputs = 8;

    // The geometry stage may be empty. Stages are held until the program
    // goes.
    DAL_GLSL_LinkedShader(DAL_GLSL_Device& device, const RefHolder<DAL_GLSL_VertexShader>& vertex,
                          const RefHolder<DAL_GLSL_PixelShader>& pixel,
                          const RefHolder<DAL_GLSL_GeometryShader>& geometry, std::uint64_t key);

    static void Destroy(DAL_GLSL_LinkedShader* program) { DeleteObject(program); }
    // The exclusive or of the stages' content keys.
    static std::uint64_t KeyOf(const DAL_GLSL_VertexShader& vertex, const DAL_GLSL_PixelShader& pixel,
                               const DAL_GLSL_GeometryShader* geometry);

    DAL_ResourceKind GetKind() const override { return DAL_KIND_LINKEDSHADER; }
    bool IsValid() const override { return program_ != 0; }
    const char* GetCompileLog() const override { return errorText_.CStr(); }
    std::uint32_t GetConstantBlockCount() const override { return 1; }
    const DAL_ShaderParameter* FindParameter(const char* name) const override;
    const DAL_ShaderParameter* GetParameter(std::uint32_t index) const override;
    std::uint32_t GetParameterCount() const override { return static_cast<std::uint32_t>(parameters_.size()); }
    DAL_ParameterType GetParameterType(const DAL_ShaderParameter* record) const override;
    std::int32_t GetParameterElements(const DAL_ShaderParameter* record) const override;
    std::int32_t GetParameterBlock(const DAL_ShaderParameter* record) const override;
    std::int32_t GetParameterOffset(const DAL_ShaderParameter* record) const override;
    const char* GetParameterName(const DAL_ShaderParameter* record) const override;
    const DAL_ShaderParameter* FindAttribute(const char* name) const override;
    const DAL_ShaderParameter* GetAttribute(std::uint32_t index) const override;
    std::uint32_t GetAttributeCount() const override { return static_cast<std::uint32_t>(attributes_.size()); }
    DAL_ParameterType GetAttributeType(const DAL_ShaderParameter* record) const override;
    std::int32_t GetAttributeElements(const DAL_ShaderParameter* record) const override;
    const char* GetAttributeName(const DAL_ShaderParameter* record) const override;
    const char* GetAttributeSemantic(const DAL_ShaderParameter* record) const override;
    // Block 0 only: a buffer sized by the value area with one texture and
    // one sampler slot per texture unit.
    BlockHolder* CreateConstantBlock(BlockHolder* out, std::uint32_t index) override;
    void SetResourceView(const BlockHolder&, const DAL_ShaderParameter*, const RefHolder<DAL_ResourceView>&) override
    {
    }
    // Every value write is cut at the end of its record, and arrays of
    // scalars are packed 4 bytes apart as GL reads them; a buffer of another
    // program or a record of another program is left alone.
    void SetMatrix(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrix) override;
    void SetFloat4(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vector) override;
    void SetVector(const BlockHolder& block, const DAL_ShaderParameter* record, const DAL_Colour& vector) override;
    void SetBool(const BlockHolder& block, const DAL_ShaderParameter* record, bool value) override;
    void SetFloat(const BlockHolder& block, const DAL_ShaderParameter* record, float value) override;
    void SetInt(const BlockHolder& block, const DAL_ShaderParameter* record, std::int32_t value) override;
    // The sampler or texture goes to the record's texture unit; records of
    // values are ignored.
    void SetSampler(const BlockHolder& block, const DAL_ShaderParameter* record,
                    const RefHolder<DAL_SamplerState>& sampler) override;
    void SetTexture(const BlockHolder& block, const DAL_ShaderParameter* record,
                    const RefHolder<DAL_Texture>& texture) override;
    void SetFloatArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* values,
                       std::uint32_t count) override;
    void SetIntArray(const BlockHolder& block, const DAL_ShaderParameter* record, const std::int32_t* values,
                     std::uint32_t count) override;
    void SetVectorArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* vectors,
                        std::uint32_t count) override;
    void SetInt4Array(const BlockHolder& block, const DAL_ShaderParameter* record, const std::int32_t* vectors,
                      std::uint32_t count) override;
    void SetMatrixArray(const BlockHolder& block, const DAL_ShaderParameter* record, const float* matrices,
                        std::uint32_t count) override;
    void SetRaw(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                std::uint32_t size) override;

    std::uint64_t GetKey() const { return key_; }
    GLuint GetGLProgram() const { return program_; }
    // When linking failed: the source of the vertex, pixel or geometry stage
    // as GL held it, one entry per line, for reading the link log beside it.
    // Empty for other kinds, an absent stage and a program that linked.
    const std::vector<String>& GetStageSourceLines(DAL_ResourceKind stage) const;
    const std::vector<DAL_GLSL_ProgramRecord>& GetParameterRecords() const { return parameters_; }
    std::uint32_t GetValueAreaSize() const { return valueAreaSize_; }
    std::uint32_t GetTextureUnitCount() const { return textureUnits_; }
    // Main context only: leaves the vertex array that feeds this program's
    // attributes from the layout and streams bound, until UnbindVertexInput.
    void BindVertexInput(const DAL_GLSL_VertexDeclaration* layout, const DAL_GLSL_VertexStreams& streams);
    void UnbindVertexInput();
    std::size_t GetVertexArrayCount() const { return vertexArrays_ ? vertexArrays_->GetArrayCount() : 0; }

protected:
    ~DAL_GLSL_LinkedShader() override;

private:
    void Link();
    // The buffer and record when both belong to this program, else null.
    DAL_GLSL_ConstantBuffer* OwnBuffer(const BlockHolder& block) const;
    const DAL_GLSL_ProgramRecord* OwnRecord(const DAL_ShaderParameter* record) const;
    void WriteValue(const BlockHolder& block, const DAL_ShaderParameter* record, const void* data,
                    std::uint64_t length);
    std::int32_t UnitOf(const DAL_ShaderParameter* record) const;

    DAL_GLSL_Device& device_;
    RefHolder<DAL_GLSL_VertexShader> vertex_;
    RefHolder<DAL_GLSL_PixelShader> pixel_;
    RefHolder<DAL_GLSL_GeometryShader> geometry_;
    std::uint64_t key_;
    GLuint program_ = 0;
    String errorText_;
    std::vector<String> vertexSource_;
    std::vector<String> pixelSource_;
    std::vector<String> geometrySource_;
    std::vector<DAL_GLSL_ProgramRecord> attributes_;
    // The attributes as the vertex-array cache matches them; the views
    // point into attributes_.
    std::vector<DAL_GLSL_VertexInput> inputs_;
    std::unique_ptr<DAL_GLSL_VertexArrayCache> vertexArrays_;
    std::vector<DAL_GLSL_ProgramRecord> parameters_;
    std::uint32_t valueAreaSize_ = 0;
    std::uint32_t textureUnits_ = 0;
};
