/*
 * Produces one stage element from a shader file. StageElement maps the stage name to both
 * compilers' enums, then takes one of two paths: GLSL is flattened, checked and embedded as text,
 * while HLSL is compiled and its code words embedded. Both paths end in StageElementText and leave
 * element untouched on failure. glslang must be initialised for the process before the GLSL path
 * runs.
 */
#include "EffectShaderSource.h"

#include "core/Base64.h"
#include "platform/HlslCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
constexpr int kGlslVersion = 150;
constexpr int kMaxIncludeDepth = 8;

// The buffer is sized up front and then cut at the first NUL, so no unused tail reaches the
// attribute. Base64 text itself holds no NUL.
std::string EncodeBase64(const void* data, std::size_t size)
{
    const auto length = static_cast<std::uint32_t>(size);
    std::string text(Base64EncodedLength(length), '\0');
    Base64Encode(data, length, text.data(), 0);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// BytecodeSize counts the raw bytes, not the Base64 characters: 5 bytes give BytecodeSize="5" and
// 8 characters of RAWValue.
std::string StageElementText(const std::string& stage, const void* data, std::size_t size)
{
    return "<" + stage + " BytecodeSize=\"" + std::to_string(size) + "\" RAWValue=\"" + EncodeBase64(data, size) +
           "\"/>";
}

// Sets both enums together, so the two forms accept the same stage names; an unknown name leaves
// both as they were.
bool StageLanguage(const std::string& stage, EShLanguage& language, HlslCompiler::Stage& hlslStage)
{
    if (stage == "VertexShader")
    {
        language = EShLangVertex;
        hlslStage = HlslCompiler::Stage::Vertex;
    }
    else if (stage == "PixelShader")
    {
        language = EShLangFragment;
        hlslStage = HlslCompiler::Stage::Pixel;
    }
    else if (stage == "GeometryShader")
    {
        language = EShLangGeometry;
        hlslStage = HlslCompiler::Stage::Geometry;
    }
    else
        return false;
    return true;
}

// Only parses; the result is dropped, since the text itself is what gets embedded. kGlslVersion is
// the default for text without a #version line.
bool CheckGlsl(const std::string& text, EShLanguage language, std::string& error)
{
    glslang::TShader shader(language);
    const char* strings[] = {text.c_str()};
    shader.setStrings(strings, 1);
    if (shader.parse(GetDefaultResources(), kGlslVersion, false, EShMsgDefault))
        return true;
    error = shader.getInfoLog();
    return false;
}
} // namespace

EffectShaderSource::EffectShaderSource(std::filesystem::path shaderFolder) : folder_(std::move(shaderFolder)) {}

bool EffectShaderSource::ReadShaderFile(const std::string& name, std::string& text) const
{
    std::ifstream file(folder_ / name, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return true;
}

// GLSL has no includes of its own: a line '#include "name"' is replaced by
// the file's text.
bool EffectShaderSource::ExpandGlslIncludes(const std::string& name, int depth, std::string& text,
                                            std::string& error) const
{
    std::string source;
    // The named shader is depth 0, so files down to depth 8 are read and a ninth nested include
    // fails. This is also what ends an include cycle.
    if (depth > kMaxIncludeDepth)
    {
        error = name + " is included too deeply (an include cycle?)";
        return false;
    }
    if (!ReadShaderFile(name, source))
    {
        error = "cannot read " + name;
        return false;
    }
    std::istringstream lines(source);
    std::string line;
    while (std::getline(lines, line))
    {
        constexpr char kInclude[] = "#include \"";
        // sizeof counts the NUL, so it equals the prefix plus the closing quote, and the size test
        // demands at least one character of name. The quote must end the line.
        if (line.rfind(kInclude, 0) == 0 && line.size() > sizeof kInclude && line.back() == '"')
        {
            // For #include "a.glsl" the line has 17 characters and sizeof is 11: 6 characters from
            // position 10 give a.glsl.
            const std::string included = line.substr(sizeof kInclude - 1, line.size() - sizeof kInclude);
            if (!ExpandGlslIncludes(included, depth + 1, text, error))
                return false;
            continue;
        }
        // Text is only appended, so the caller passes it in empty. A file included twice appears
        // twice.
        text += line;
        text += '\n';
    }
    return true;
}

bool EffectShaderSource::StageElement(const std::string& stage, const std::string& base, Form form,
                                      std::string& element, std::string& error) const
{
    EShLanguage language = EShLangVertex;
    HlslCompiler::Stage hlslStage = HlslCompiler::Stage::Vertex;
    if (!StageLanguage(stage, language, hlslStage))
    {
        error = "unknown shader stage " + stage;
        return false;
    }
    if (form == Form::Glsl)
    {
        const std::string name = base + ".glsl";
        std::string text;
        if (!ExpandGlslIncludes(name, 0, text, error))
            return false;
        if (!CheckGlsl(text, language, error))
        {
            error = name + ": " + error;
            return false;
        }
        // Added after the check, so the terminator is counted in the size: 100 characters are
        // stored as 101 bytes.
        text += '\0';
        element = StageElementText(stage, text.data(), text.size());
        return true;
    }

    const std::string name = base + ".hlsl";
    std::string source;
    if (!ReadShaderFile(name, source))
    {
        error = "cannot read " + name;
        return false;
    }
    // Includes are looked up by name in the same shader folder; nullopt tells the compiler that
    // the file could not be read.
    const HlslCompiler::Result result =
        HlslCompiler::Compile(source, hlslStage, {}, [this](const std::string& included) -> std::optional<std::string> {
            std::string text;
            if (!ReadShaderFile(included, text))
                return std::nullopt;
            return text;
        });
    // Empty code is the failure signal, with the reason in the log.
    if (result.code.empty())
    {
        error = name + ": " + result.log;
        return false;
    }
    // The code is held in 32-bit words, while the element wants bytes.
    element = StageElementText(stage, result.code.data(), result.code.size() * sizeof(std::uint32_t));
    return true;
}
