/*
 * Code here stands in for the shader compiler library: it records the input of a compile call and
 * answers with a small effect document or a failure. The record is static because the entry points
 * are plain functions, so it is shared by all tests in the process. An installer object must live
 * around the calls under test.
 */
#pragma once

#include "platform/ShaderCompilerLibrary.h"
#include "support/EffectXml.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// An effect source file holding the code the compiler is given.
inline std::string FakeCompilerSource(const std::string& code)
{
    return "<?xml version=\"1.0\"?><Root><GeneratedCode>" + code + "</GeneratedCode></Root>";
}

// A compiler that writes an effect document naming what it was given.
struct FakeCompiler
{
    static inline std::string sourceName;
    static inline std::string code;
    static inline std::vector<std::string> defines;
    static inline int calls = 0;
    static inline int released = 0;
    // Set this after installing, since the installer's constructor resets it.
    static inline bool fail = false;

    static std::int32_t Compile(const char* name, const char* text, std::uint32_t length, std::int32_t, std::int32_t,
                                const ShaderCompilerDefine* given, std::uint32_t count, ShaderCompilerInclude*,
                                void** result, void**)
    {
        ++calls;
        sourceName = name;
        // The given length decides where the code ends, not a NUL.
        code.assign(text, length);
        // Only the latest call's defines are kept, as "name=value", such as "A=1".
        defines.clear();
        for (std::uint32_t index = 0; index < count; ++index)
            defines.push_back(std::string(given[index].name) + "=" + given[index].value);
        // A failed call also hands back text, allocated with strdup, so Release must free it in
        // both cases.
        const std::string document =
            fail ? std::string("error") : EffectXml::Document(EffectXml::Parameter("IN_Compiled", 1, 4));
        *result = strdup(document.c_str());
        return fail ? 1 : 0;
    }
    static void Release(void* result)
    {
        ++released;
        std::free(result);
    }
};

// Installs the fake compiler, counters cleared, for as long as it lives.
class FakeCompilerInstalled
{
public:
    FakeCompilerInstalled()
    {
        // The recorded name, code and defines stay until the next Compile, so check calls first.
        FakeCompiler::calls = FakeCompiler::released = 0;
        FakeCompiler::fail = false;
        // The library is given a pointer to this object's own member, which is why copying is
        // deleted.
        ShaderCompilerLibrary::SetStandIn(&entryPoints_);
    }
    ~FakeCompilerInstalled() { ShaderCompilerLibrary::SetStandIn(nullptr); }
    FakeCompilerInstalled(const FakeCompilerInstalled&) = delete;
    FakeCompilerInstalled& operator=(const FakeCompilerInstalled&) = delete;

private:
    ShaderCompilerEntryPoints entryPoints_{&FakeCompiler::Compile, &FakeCompiler::Release};
};
