#pragma once

#include "core/String.h"
#include "dal/DAL_Shader.h"
#include "dal/Device_DX11/DAL_DX11_ShaderTables.h"
#include "platform/HlslCompiler.h"

#include <cstdint>
#include <mutex>
#include <vector>

class DAL_DX11_ConstantBuffer;
class DAL_DX11_Device;

// What every Direct3D 11 shader stage shares: its code compiled from HLSL
// or taken as bytecode (the SPIR-V module the compiler makes), the tables
// reflected from it, its compile log, the key the device caches it by, and
// the constant blocks made for it (not counted: each block leaves the list
// when it goes). A syntax error or a blob that is not such a module leaves
// it without code, and says why on stderr.
class DAL_DX11_ShaderCode
{
public:
    DAL_DX11_ShaderCode(HlslCompiler::Stage stage, std::uint64_t key) : stage_(stage), key_(key) {}
    DAL_DX11_ShaderCode(const DAL_DX11_ShaderCode&) = delete;
    DAL_DX11_ShaderCode& operator=(const DAL_DX11_ShaderCode&) = delete;

    // "DAL_DX11" = "1" always; "DAL_FEATURES_11_0" = "1" as well for
    // compute shaders on a feature level 11_0 device, which compile for
    // "cs_5_0"; below that level they compile for "cs_4_0", which writes
    // through one unordered-access view at most.
    void Compile(const char* source, bool features11);
    void Load(const void* bytes, std::uint32_t size);

    bool IsValid() const { return valid_; }
    // The compile target of the stage ("vs_4_0", "ps_4_0", "gs_4_0",
    // "cs_5_0" or "cs_4_0"); empty for code given as bytecode.
    const char* GetTarget() const { return target_; }
    const char* GetCompileLog() const { return log_.CStr(); }
    std::uint64_t GetKey() const { return key_; }
    const std::vector<std::uint32_t>& GetCode() const { return code_; }
    const DAL_DX11_ShaderTables& GetTables() const { return tables_; }
    // The vertex stage's input signature, and the id that input layouts are
    // shared by.
    const std::vector<std::uint8_t>& GetInputSignature() const { return signature_; }
    std::uint64_t GetInputSignatureId() const { return signatureId_; }

    // Empty when the index is not below the block count or the block has no
    // bind point.
    DAL_Shader::BlockHolder* CreateConstantBlock(DAL_DX11_Device& device, DAL_Shader& shader,
                                                 DAL_Shader::BlockHolder* out, std::uint32_t index);
    void ForgetBlock(DAL_DX11_ConstantBuffer* block);
    std::size_t GetBlockCount() const;

private:
    // Reflects the module; valid when it reads.
    void Build(std::vector<std::uint32_t> code);
    void MakeInputSignature();

    HlslCompiler::Stage stage_;
    std::uint64_t key_;
    bool valid_ = false;
    const char* target_ = "";
    String log_;
    std::vector<std::uint32_t> code_;
    DAL_DX11_ShaderTables tables_;
    std::vector<std::uint8_t> signature_;
    std::uint64_t signatureId_ = 0;
    mutable std::mutex blocksLock_;
    std::vector<DAL_DX11_ConstantBuffer*> blocks_;
};
