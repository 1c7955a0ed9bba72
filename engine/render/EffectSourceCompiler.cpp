/*
 * Turns effect source text into a parsed XML document with the help of an external compiler.
 * CompileEffectSource passes the code, optional skin define and include handler to the compiler's
 * entry point, then parses the text that comes back. During that call the compiler fetches
 * included files through Open and gives each block back through Close.
 */
#include "render/EffectSourceCompiler.h"

#include "core/XmlNode.h"
#include "core/XmlParser.h"
#include "dal/DAL_Device.h"
#include "render/EffectFileText.h"

#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kShaderCompileFailed = 1;
constexpr std::int32_t kShaderCompileTarget = 1;
constexpr ShaderCompilerDefine kSkinDefines[] = {{"SKIN_SUPPORT", "1"}};
} // namespace

EffectIncludeHandler& EffectIncludeHandler::Instance()
{
    static EffectIncludeHandler handler;
    return handler;
}

std::int32_t EffectIncludeHandler::Open(const char* fileName, const void** data, std::uint32_t* size)
{
    // The text goes into a heap block of its own because the vector dies when Open returns; Close
    // must free that block with the matching array delete.
    std::vector<char> text;
    if (fileName == nullptr || data == nullptr || size == nullptr || !ReadEffectFileText(String(fileName), text))
        return 1;
    auto* block = new char[text.size()];
    // The whole text is copied, but the reported size leaves out its last character, so a
    // 101-character buffer is announced as 100.
    std::memcpy(block, text.data(), text.size());
    *data = block;
    *size = static_cast<std::uint32_t>(text.size() - 1);
    return 0;
}

void EffectIncludeHandler::Close(const void* data)
{
    delete[] static_cast<const char*>(data);
}

std::unique_ptr<XmlNode> CompileEffectSource(const String& sourceFileName, const String& code, bool skinned)
{
    if (DAL_Device::GetDeviceType() != DAL_DEVICE_DX11)
        return nullptr;
    ShaderCompilerEntryPoints compiler;
    if (!ShaderCompilerLibrary::GetEntryPoints(compiler))
        return nullptr;

    void* result = nullptr;
    void* unused = nullptr;
    const std::int32_t status = compiler.compile(sourceFileName.CStr(), code.CStr(), code.Length(),
                                                 kShaderCompileTarget, 0, skinned ? kSkinDefines : nullptr,
                                                 skinned ? 1 : 0, &EffectIncludeHandler::Instance(), &result, &unused);
    // Only status 1 counts as failure here; any other status still has to pass the null check on
    // the result below. A failed compile can also leave a result, which is released unread.
    if (static_cast<std::uint32_t>(status) == kShaderCompileFailed)
    {
        if (result != nullptr)
            compiler.releaseResult(result);
        return nullptr;
    }
    if (result == nullptr)
        return nullptr;
    const auto* text = static_cast<const char*>(result);
    // The parser reads straight from the compiler's buffer, up to its first NUL, so the release
    // has to wait until parsing is done.
    std::unique_ptr<XmlNode> document = XmlParser::Parse(text, static_cast<std::uint32_t>(std::strlen(text)));
    compiler.releaseResult(result);
    return document;
}
