/*
 * Turns HLSL text into SPIR-V words plus the list of uniforms the shader reads. Compile runs in
 * stages, each of which can end it early with ok still false and the messages so far: the nesting
 * check, the parse, then the link and reflection. The finished words are scanned once more for
 * derivative instructions.
 */
#include "platform/HlslCompiler.h"

#include "platform/GlslangTables.h"
#include "platform/NestingLimit.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

namespace d3d9 {
namespace {

constexpr int kHlslVersion = 100;

// SPIR-V's derivative instructions: OpDPdx to OpFwidthCoarse.
constexpr uint32_t kFirstDerivativeOpcode = 207;
constexpr uint32_t kLastDerivativeOpcode = 215;
constexpr size_t kSpirvHeaderWords = 5;

// Walks the instructions after the header. A SPIR-V instruction's first word holds its opcode in
// the low 16 bits and its length in words, that word included, in the high 16, so adding the
// length lands on the next instruction.
bool TakesDerivatives(const std::vector<uint32_t>& code) {
  for (size_t at = kSpirvHeaderWords; at < code.size();) {
    const uint32_t opcode = code[at] & 0xFFFF;
    const uint32_t words = code[at] >> 16;
    if (opcode >= kFirstDerivativeOpcode && opcode <= kLastDerivativeOpcode) {
      return true;
    }
    // A length of zero would leave the position where it is and loop forever.
    if (words == 0) {
      break;
    }
    at += words;
  }
  return false;
}

}  // namespace

HlslCompiler::Result HlslCompiler::Compile(const std::string& text, const char* entryPoint,
                                           bool pixelShader) {
  Result result;
  // The front end's grammar recurses once per level of the text.
  if (!NestingLimit::Check(text, &result.messages)) {
    return result;
  }
  // glslang's process-wide setup has to be done before the first TShader is made.
  GlslangTables::Keep();
  const EShLanguage stage = pixelShader ? EShLangFragment : EShLangVertex;
  const EShMessages messages =
      EShMessages(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslOffsets);
  glslang::TShader shader(stage);
  const char* source = text.c_str();
  const int length = int(text.size());
  shader.setStringsWithLengths(&source, &length, 1);
  shader.setEntryPoint(entryPoint);
  shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, kHlslVersion);
  shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
  shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
  const bool parsed = shader.parse(GetDefaultResources(), kHlslVersion, false, messages);
  result.messages = shader.getInfoLog();
  if (!parsed) {
    return result;
  }
  // Declared after shader, so it is destroyed first: the program keeps a pointer to the shader it
  // was given.
  glslang::TProgram program;
  program.addShader(&shader);
  if (!program.link(messages) || !program.buildReflection()) {
    result.messages += program.getInfoLog();
    return result;
  }
  for (int i = 0; i < program.getNumUniformVariables(); ++i) {
    const glslang::TObjectReflection& uniform = program.getUniform(i);
    // A reported size below 1 is stored as 1, so elements is at least 1 for each uniform.
    result.uniforms.push_back(
        Uniform{uniform.name, uniform.glDefineType, uint32_t(uniform.size > 0 ? uniform.size : 1)});
  }
  glslang::GlslangToSpv(*program.getIntermediate(stage), result.code);
  result.ok = !result.code.empty();
  result.derivatives = TakesDerivatives(result.code);
  return result;
}

}  // namespace d3d9
