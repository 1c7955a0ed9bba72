/*
 * Compiles HLSL text to SPIR-V for Vulkan 1.0 with glslang. Compile puts the macros into a
 * preamble, parses the source with includes fetched through the caller's reader, links the single
 * shader and generates the code. A failed step returns early with the log filled and the code left
 * empty, so callers can tell failure by the empty code.
 */
#include "platform/HlslCompiler.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <memory>
#include <mutex>

namespace
{
constexpr int kHlslVersion = 500;

// The front end's process-wide tables live until the process ends: shaders
// compile at any time, from any thread.
void InitialiseOnce()
{
    static std::once_flag once;
    // Threads that arrive during the first call wait until the tables are ready.
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

EShLanguage ToLanguage(HlslCompiler::Stage stage)
{
    switch (stage)
    {
    case HlslCompiler::Stage::Vertex:
        return EShLangVertex;
    case HlslCompiler::Stage::Pixel:
        return EShLangFragment;
    case HlslCompiler::Stage::Geometry:
        return EShLangGeometry;
    case HlslCompiler::Stage::Compute:
        return EShLangCompute;
    }
    // Reached only by a value outside the enumerators.
    return EShLangVertex;
}

// Hands the front end the reader's text, kept until it is released.
class ReaderIncluder : public glslang::TShader::Includer
{
public:
    // Keeps a reference, so the reader must outlive this object; in Compile both last for the
    // whole call.
    explicit ReaderIncluder(const HlslCompiler::IncludeReader& reader) : reader_(reader) {}

    // Quoted and angle-bracket includes go to the same reader by name alone; the including file
    // and the depth are ignored.
    IncludeResult* includeLocal(const char* name, const char*, std::size_t) override { return Include(name); }
    IncludeResult* includeSystem(const char* name, const char*, std::size_t) override { return Include(name); }
    void releaseInclude(IncludeResult* result) override
    {
        // The text hangs on userData, which the result does not free by itself, so it goes first
        // while the result can still be read.
        if (result != nullptr)
            delete static_cast<std::string*>(result->userData);
        delete result;
    }

private:
    IncludeResult* Include(const char* name)
    {
        // An empty reader and a name it does not know both give null, which the front end takes as
        // an include not found.
        if (!reader_)
            return nullptr;
        std::optional<std::string> text = reader_(name);
        if (!text)
            return nullptr;
        // The result only points at the characters, so the string moves to the heap and stays
        // there until releaseInclude. The unique_ptr holds it until the result exists, so a
        // throwing new leaks nothing.
        auto owned = std::make_unique<std::string>(std::move(*text));
        auto* result = new IncludeResult(name, owned->data(), owned->size(), owned.get());
        owned.release();
        return result;
    }

    const HlslCompiler::IncludeReader& reader_;
};
} // namespace

HlslCompiler::Result HlslCompiler::Compile(const std::string& source, Stage stage, const std::vector<Macro>& macros,
                                           const IncludeReader& includes)
{
    InitialiseOnce();
    Result result;
    const EShLanguage language = ToLanguage(stage);
    // Matrices are laid out row by row, as the engine writes them.
    std::string preamble = "#pragma pack_matrix(row_major)\n";
    // A macro A with value 1 becomes the line "#define A 1", read before the source.
    for (const Macro& macro : macros)
        preamble += "#define " + macro.name + " " + macro.value + "\n";
    glslang::TShader shader(language);
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    const char* sourceName = "MEMORYFILE";
    // The shader stores these pointers, not copies, so the text, its length, its name and the
    // preamble must stay alive until parse is done.
    shader.setStringsWithLengthsAndNames(&text, &length, &sourceName, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint("main");
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientVulkan, kHlslVersion);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setHlslIoMapping(true);
    // Resources without a binding in the source get one when mapIO runs after linking.
    shader.setAutoMapBindings(true);
    const auto messages = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgSpvRules | EShMsgVulkanRules |
                                                   EShMsgHlslOffsets);
    ReaderIncluder includer(includes);
    const bool parsed = shader.parse(GetDefaultResources(), kHlslVersion, false, messages, includer);
    // Taken before the check, so warnings are kept when parsing succeeds.
    result.log = shader.getInfoLog();
    if (!parsed)
        return result;
    // Declared after the shader and so destroyed before it, as glslang requires of a program and
    // the shaders linked into it.
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages) || !program.mapIO())
    {
        // Appended, so the parser's messages stay in front of the linker's.
        result.log += program.getInfoLog();
        return result;
    }
    glslang::GlslangToSpv(*program.getIntermediate(language), result.code);
    return result;
}
