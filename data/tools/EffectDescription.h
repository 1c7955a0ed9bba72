#pragma once

#include "EffectShaderSource.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// Expands one effect's description (data/effects/<Name>.effect) into the
// one-line effect file of either form. The description is the effect's XML
// written over many lines, with these additions:
//   "// ..."                  a comment line;
//   "tag: ..."                a line kept only where the tag holds, "!tag: ..."
//                             only where it does not; tags are the form
//                             ("dx11", "glsl"), "skinned" and the defines;
//                             several may stand in front of one line;
//   "@define NAME"            a tag for the lines below, and a preprocessor
//                             define of every shader they compile;
//   "@include <file>"         the lines of another description file;
//   "@<Stage> <shader> [NAME...]"
//                             the stage element of the shader file
//                             shaders/<shader>.hlsl or .glsl, compiled with
//                             the defines and the names given.
// An effect "<Base>HS" without a description of its own is the skinned form
// of "<Base>": its description with the tag and define "skinned"/"SKINNED".
// Leading and trailing blanks of every line go.
class EffectDescription
{
public:
    using Form = EffectShaderSource::Form;

    EffectDescription(std::filesystem::path effectFolder, const EffectShaderSource& shaders);

    bool Expand(const std::string& effect, Form form, std::string& text, std::string& error) const;

private:
    struct Expansion
    {
        Form form;
        std::set<std::string> tags;
        std::vector<std::string> defines;
        std::string text;
    };

    bool ExpandFile(const std::string& fileName, int depth, Expansion& expansion, std::string& error) const;
    bool ExpandLine(std::string line, const std::string& where, int depth, Expansion& expansion,
                    std::string& error) const;

    std::filesystem::path folder_;
    const EffectShaderSource& shaders_;
};
