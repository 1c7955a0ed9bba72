/*
 * Effect documents are put together here as plain strings from the inside out: stage elements go
 * into a pass, passes into a technique, and techniques and parameters into the document. Binary
 * values and shader code travel as Base64 in attributes. Nothing is escaped, so names and extra
 * attributes must already be valid XML.
 */
#include "support/EffectXml.h"

#include "core/Base64.h"

#include <cstring>

namespace EffectXml
{
std::string Base64(const void* data, std::uint32_t size)
{
    std::string text(Base64EncodedLength(size), '\0');
    Base64Encode(data, size, text.data(), 0);
    // The buffer is sized before encoding, so the text is cut at its first NUL to drop any unused
    // tail.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string Base64(const std::string& text)
{
    // The size comes from the string, not from a terminator, so an embedded NUL is encoded too;
    // GlslStage relies on this.
    return Base64(text.data(), static_cast<std::uint32_t>(text.size()));
}

std::string Parameter(const std::string& name, int type, int bytes, const std::string& raw, const std::string& extra)
{
    std::string element = "<Parameter Name=\"" + name + "\" TypeName=\"x\" DALType=\"" + std::to_string(type) +
                          "\" DALData=\"" + std::to_string(bytes) + "\"";
    if (!raw.empty())
        element += " RAWValue=\"" + raw + "\"";
    return element + " " + extra + "/>";
}

std::string Float4Raw(float x, float y, float z, float w)
{
    const float values[] = {x, y, z, w};
    return Base64(values, sizeof values);
}

std::string HlslStage(const char* element, const std::string& source, HlslCompiler::Stage stage)
{
    return BytecodeStage(element, HlslCompiler::Compile(source, stage, {}, {}).code);
}

std::string BytecodeStage(const char* element, const std::vector<std::uint32_t>& code)
{
    // The size attribute counts bytes, not words: five words give 20.
    const auto size = static_cast<std::uint32_t>(code.size() * sizeof(std::uint32_t));
    return std::string("<") + element + " BytecodeSize=\"" + std::to_string(size) + "\" RAWValue=\"" +
           Base64(code.data(), size) + "\"/>";
}

std::string GlslStage(const char* element, const std::string& source)
{
    // Adding the character appends one real NUL, so "abc" gives a BytecodeSize of 4.
    const std::string text = source + '\0';
    return std::string("<") + element + " BytecodeSize=\"" + std::to_string(text.size()) + "\" RAWValue=\"" +
           Base64(text) + "\"/>";
}

std::string Pass(const std::string& name, const std::string& content)
{
    return "<Pass Name=\"" + name + "\">" + content + "</Pass>";
}

std::string Technique(const std::string& name, const std::string& passes)
{
    return "<Technique Name=\"" + name + "\" PassesCount=\"1\">" + passes + "</Technique>";
}

std::string Document(const std::string& content)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?><Effect Platform=\"test\" "
           "Version=\"1\">" +
           content + "</Effect>";
}
} // namespace EffectXml
