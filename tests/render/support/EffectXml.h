#pragma once

#include "platform/HlslCompiler.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds the effect documents the tests load, in the engine's XML form.
namespace EffectXml
{
std::string Base64(const void* data, std::uint32_t size);
std::string Base64(const std::string& text);

// A "Parameter" element; raw (Base64) and extra attributes only when given.
std::string Parameter(const std::string& name, int type, int bytes, const std::string& raw = {},
                      const std::string& extra = {});
// A float4 value as "RAWValue" text.
std::string Float4Raw(float x, float y, float z, float w);

// A stage element holding HLSL compiled to the stand-in's bytecode.
std::string HlslStage(const char* element, const std::string& source, HlslCompiler::Stage stage);
// A stage element holding the words of a module as its bytecode.
std::string BytecodeStage(const char* element, const std::vector<std::uint32_t>& code);
// A stage element holding GLSL text with its NUL.
std::string GlslStage(const char* element, const std::string& source);

std::string Pass(const std::string& name, const std::string& content);
std::string Technique(const std::string& name, const std::string& passes);
std::string Document(const std::string& content);
} // namespace EffectXml
