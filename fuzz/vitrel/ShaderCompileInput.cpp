#include "FuzzReaders.h"

#include "EsslFeatures.h"
#include "EsslReference.h"
#include "EsslToHlsl.h"
#include "platform/D3DX9Shader.h"
#include "platform/NestingLimit.h"

#include <cstring>
#include <string>

namespace
{
// What a shader model 3 device offers a shader: the derivative functions
// among a few extensions that only add macros.
const vitrel::EsslFeatures& ShaderModel3Features()
{
    static const vitrel::EsslFeatures features("GL_OES_standard_derivatives GL_OES_depth_texture GL_OES_mapbuffer");
    return features;
}

// Compiles the text up to the first NUL byte as glCompileShader does, as a
// vertex shader and as a fragment shader: the nesting limit, the check of
// ESSL 1.00 (the array forms rewritten, the library's preprocessor, the
// reference front end, the rules it leaves out), the translation and the
// HLSL compiler for shader model 3. Returns the length of the code made.
// Stops the program when the check refuses a text without saying why, or
// passes one with a message.
std::uint32_t CompileShader(const std::uint8_t* data, std::size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::string limitMessage;
    if (!d3d9::NestingLimit::Check(source, &limitMessage))
    {
        if (limitMessage.empty())
            FuzzFailure("the nesting limit refused a shader without a message");
        return 0;
    }
    std::uint32_t made = 0;
    for (const bool fragment : {false, true})
    {
        const vitrel::EsslCheck check = vitrel::EsslReference::Check(source, fragment, ShaderModel3Features());
        if (check.ok == !check.log.empty())
            FuzzFailure("the reference check gave no reason for a refusal, or one for a pass");
        if (!check.ok)
            continue;
        std::string hlsl;
        std::string log;
        vitrel::ShaderIORecords primary;
        vitrel::ShaderIORecords secondary;
        bool hasMain = true;
        if (!vitrel::TranslateESSLToHLSL(check.text.c_str(), &hlsl, &log, fragment, &primary, &secondary,
                                         ShaderModel3Features(), &hasMain))
            continue;
        d3d9::D3DXBuffer* code = nullptr;
        d3d9::D3DXBuffer* errors = nullptr;
        d3d9::D3DXCompileShader(hlsl.data(), static_cast<std::uint32_t>(hlsl.size()), nullptr, nullptr,
                                hasMain ? "main" : vitrel::kNoMainEntry, fragment ? "ps_3_0" : "vs_3_0",
                                d3d9::D3DXSHADER_PACKMATRIX_ROWMAJOR, &code, &errors, nullptr);
        if (code != nullptr)
        {
            made += code->GetBufferSize();
            code->Release();
        }
        if (errors != nullptr)
            errors->Release();
    }
    return made;
}

const FuzzReaderRegistration shaderCompileRegistration("ShaderCompile", CompileShader);
} // namespace
