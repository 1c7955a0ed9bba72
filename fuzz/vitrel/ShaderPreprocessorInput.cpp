#include "FuzzReaders.h"

#include "platform/D3DX9Shader.h"
#include "platform/ShaderPreprocessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Runs the bytes through the shader preprocessor with the symbol the
// translator defines, once directly and once through the helper that hands
// out buffers. Returns the length of the output, 0 when it was refused.
// Stops the program when a run succeeds without keeping the source's line
// count, or when the two ways disagree.
std::uint32_t PreprocessShader(const std::uint8_t* data, std::size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    d3d9::ShaderPreprocessor preprocessor;
    preprocessor.Define("HARDWARE_DX9", "1");
    std::string output;
    std::string messages;
    const bool ok = preprocessor.Run(source, &output, &messages);
    if (ok != messages.empty() ||
        (ok && std::count(output.begin(), output.end(), '\n') != std::count(source.begin(), source.end(), '\n')))
    {
        std::fprintf(stderr, "preprocessor run broke its promise\n%s", messages.c_str());
        std::abort();
    }

    const d3d9::D3DXMACRO defines[] = {{"HARDWARE_DX9", "1"}, {nullptr, nullptr}};
    d3d9::D3DXBuffer* text = nullptr;
    d3d9::D3DXBuffer* errors = nullptr;
    const d3d9::HRESULT result =
        d3d9::D3DXPreprocessShader(source.data(), static_cast<std::uint32_t>(size), defines, nullptr, &text, &errors);
    if (d3d9::Failed(result) == ok || (text != nullptr) != ok || (errors != nullptr) == ok)
    {
        std::fprintf(stderr, "preprocessor helper disagrees with the preprocessor\n");
        std::abort();
    }
    if (text != nullptr)
        text->Release();
    if (errors != nullptr)
        errors->Release();
    return static_cast<std::uint32_t>(output.size());
}

const FuzzReaderRegistration shaderPreprocessorRegistration("ShaderPreprocessor", PreprocessShader);
} // namespace
