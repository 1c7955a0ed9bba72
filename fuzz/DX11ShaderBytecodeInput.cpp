#include "FuzzReaders.h"

#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"

namespace
{
// Takes the bytes as a shader's bytecode, for the pixel and the compute
// stage, and walks the tables reflected from it. Returns how many records
// the tables hold. Refused bytecode says so on stderr: run the fuzzer with
// -close_fd_mask=2 to keep the output readable.
std::uint32_t ReadShaderBytecode(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t records = 0;
    for (const HlslCompiler::Stage stage : {HlslCompiler::Stage::Pixel, HlslCompiler::Stage::Compute})
    {
        DAL_DX11_ShaderCode code(stage, 0);
        code.Load(data, static_cast<std::uint32_t>(size));
        const DAL_DX11_ShaderTables& tables = code.GetTables();
        for (const DAL_ShaderParameter& record : tables.parameters)
            records += tables.FindParameter(record.name.CStr()) != nullptr ? 1 : 0;
        for (const DAL_ShaderParameter& record : tables.attributes)
            records += tables.FindAttribute(record.name.CStr()) != nullptr ? 1 : 0;
        records += tables.blockCount;
    }
    return records;
}

const FuzzReaderRegistration dX11ShaderBytecodeRegistration("DX11ShaderBytecode", ReadShaderBytecode);
} // namespace
