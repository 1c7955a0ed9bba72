#pragma once

#include "core/String.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

class DAL_GLSL_Device;

// One GL shader object compiled from GLSL text, with its compile log. The
// text comes either NUL-terminated or as a block of memory of known length,
// which may lack the terminator.
class DAL_GLSL_CompiledStage
{
public:
    DAL_GLSL_CompiledStage(DAL_GLSL_Device& device, GLenum type, std::uint64_t key)
        : device_(device), type_(type), key_(key)
    {
    }
    ~DAL_GLSL_CompiledStage();
    DAL_GLSL_CompiledStage(const DAL_GLSL_CompiledStage&) = delete;
    DAL_GLSL_CompiledStage& operator=(const DAL_GLSL_CompiledStage&) = delete;

    void CompileText(const char* text);
    // Precompiled "#BIN" blocks are refused: GL here takes text only.
    void CompileMemory(const void* bytes, std::uint32_t length);

    GLuint GetGLShader() const { return shader_; }
    std::uint64_t GetKey() const { return key_; }
    const String& GetErrorText() const { return errorText_; }
    // The source as GL held it when compilation failed, one entry per line,
    // so that the line numbers of the log can be looked up; empty after a
    // successful compile.
    const std::vector<String>& GetSourceLines() const { return sourceLines_; }
    // The text starts with "#version 150": its outputs are the numbered
    // fragment outputs that linking binds to colour attachments.
    bool HasFragmentOutputs() const { return hasFragmentOutputs_; }

private:
    void Compile(const char* text, GLint length);

    DAL_GLSL_Device& device_;
    GLenum type_;
    std::uint64_t key_;
    GLuint shader_ = 0;
    String errorText_;
    std::vector<String> sourceLines_;
    bool hasFragmentOutputs_ = false;
};
