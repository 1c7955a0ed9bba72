/*
 * Wraps the caller's pixel function for the device kind, runs the library's compiler on it and
 * copies the outcome into a block the caller owns. The library's own block is given back on the
 * failing path as well as after the copy, so callers never see memory that needs the library to
 * free it.
 */
#include "ui/CompileCustomShader.h"

#include "platform/ShaderCompilerLibrary.h"
#include "ui/CustomShaderText.h"

#include <cstring>
#include <string>

namespace
{
constexpr std::int32_t kCustomShaderFailed = 1;
constexpr std::int32_t kCustomShaderFlags = 101;

// Kinds 2 and 4 never get here, since CompileCustomShader returns before asking. Another unlisted
// kind gives -1, and its wrapped text opens with an "#error" line as well.
std::int32_t CustomShaderTarget(std::int32_t deviceKind)
{
    switch (deviceKind)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 3:
        return 3;
    default:
        return -1;
    }
}
} // namespace

char* CompileCustomShader(std::int32_t deviceKind, const char* text, std::int32_t* length)
{
    if (deviceKind == 2 || deviceKind == 4)
        return nullptr;
    ShaderCompilerEntryPoints compiler;
    if (!ShaderCompilerLibrary::GetShaderEntryPoints(compiler))
        return nullptr;
    const std::string source = WrapCustomShader(deviceKind, text);
    void* result = nullptr;
    std::int32_t size = 0;
    const std::int32_t status = compiler.compileShader(source.c_str(), CustomShaderTarget(deviceKind),
                                                       kCustomShaderFlags, 0, &result, &size);
    if (status == kCustomShaderFailed)
    {
        if (result != nullptr)
            compiler.releaseResult(result);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    // A negative length from the library is taken as none.
    const std::size_t bytes = size > 0 ? static_cast<std::size_t>(size) : 0;
    // The extra byte holds a closing zero that *length leaves out: a result of 10 bytes gives a
    // block of 11 and a length of 10.
    char* block = new char[bytes + 1];
    std::memcpy(block, result, bytes);
    block[bytes] = '\0';
    compiler.releaseResult(result);
    if (length != nullptr)
        *length = static_cast<std::int32_t>(bytes);
    return block;
}
