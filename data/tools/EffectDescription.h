#pragma once

#include "EffectShaderSource.h"

#include <filesystem>
#include <string>

// Expands one effect's description (data/effects/<Name>.effect) into the
// one-line effect file of either form. The description is the effect's XML
// written over many lines, with three additions:
//   "// ..."                   a comment line;
//   "dx11: ..." / "glsl: ..."  a line that only one form keeps;
//   "@<Stage> <shader>"        the stage element of the shader file
//                              shaders/<shader>.hlsl or .glsl.
// Leading and trailing blanks of every line go.
class EffectDescription
{
public:
    using Form = EffectShaderSource::Form;

    EffectDescription(std::filesystem::path effectFolder, const EffectShaderSource& shaders);

    bool Expand(const std::string& effect, Form form, std::string& text, std::string& error) const;

private:
    std::filesystem::path folder_;
    const EffectShaderSource& shaders_;
};
