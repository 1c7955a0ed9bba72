#pragma once

#include <filesystem>
#include <string>

// Turns the shader files of the effect sources into the stage elements of
// an effect file: GLSL text (its includes expanded, checked by the
// reference front end, kept with its NUL) or HLSL compiled to the
// Direct3D 11 stand-in's bytecode. Both in Base64.
class EffectShaderSource
{
public:
    enum class Form
    {
        Dx11,
        Glsl,
    };

    explicit EffectShaderSource(std::filesystem::path shaderFolder);

    // The "<Stage BytecodeSize=... RAWValue=.../>" element of the shader
    // named base (extension by form), or false with the reason in error.
    bool StageElement(const std::string& stage, const std::string& base, Form form, std::string& element,
                      std::string& error) const;

private:
    bool ReadShaderFile(const std::string& name, std::string& text) const;
    bool ExpandGlslIncludes(const std::string& name, int depth, std::string& text, std::string& error) const;

    std::filesystem::path folder_;
};
