#pragma once

#include <cstdint>

// The external shader compiler that builds effects from generated source.
// It is not part of the engine: it is looked for once per process and may
// be missing, in which case nothing is built from source.

struct ShaderCompilerDefine
{
    const char* name;
    const char* value;
};

// Hands the compiler the files its source includes.
class ShaderCompilerInclude
{
public:
    // 0 with the file's bytes and their count, 1 when it cannot be opened.
    virtual std::int32_t Open(const char* fileName, const void** data, std::uint32_t* size) = 0;
    virtual void Close(const void* data) = 0;

protected:
    ~ShaderCompilerInclude() = default;
};

struct ShaderCompilerEntryPoints
{
    // Returns 1 on failure; otherwise *result is a NUL-terminated text.
    using Compile = std::int32_t (*)(const char* sourceName, const char* code, std::uint32_t length,
                                     std::int32_t target, std::int32_t reserved, const ShaderCompilerDefine* defines,
                                     std::uint32_t defineCount, ShaderCompilerInclude* include, void** result,
                                     void** unused);
    using ReleaseResult = void (*)(void* result);
    // Compiles one wrapped pixel shader text for a target; returns 1 on
    // failure, otherwise *result holds *length bytes of compiled code.
    using CompileShader = std::int32_t (*)(const char* source, std::int32_t target, std::int32_t flags,
                                           std::int32_t reserved, void** result, std::int32_t* length);

    Compile compile = nullptr;
    ReleaseResult releaseResult = nullptr;
    CompileShader compileShader = nullptr;
};

class ShaderCompilerLibrary
{
public:
    static constexpr const char* kLibraryName = "libShaderCompilerDLL.so";
    static constexpr const char* kCompileExport = "QZFXC_Compile";
    static constexpr const char* kReleaseExport = "QZFXC_ReleaseResult";
    static constexpr const char* kCompileShaderExport = "QZFXC_CompileShader";

    // The two exports. The library is loaded on the first call only, from
    // any thread; whether that worked holds for the life of the process.
    // The exports are looked up on every call. False when the library or
    // either export is missing.
    static bool GetEntryPoints(ShaderCompilerEntryPoints& entryPoints);
    // The same for the single-shader export and the release: false when the
    // library or either of the two is missing.
    static bool GetShaderEntryPoints(ShaderCompilerEntryPoints& entryPoints);

    // Answers GetEntryPoints in place of the library while set (null
    // restores it); the table must outlive its use. For tests.
    static void SetStandIn(const ShaderCompilerEntryPoints* standIn);
};
