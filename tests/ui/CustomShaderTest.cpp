/*
 * Checks how custom shader text is wrapped, compiled through an external library, and turned into
 * a shader by a GL device. The text tests compare against golden files. The library tests install
 * a fake compiler that records its arguments and counts its calls and releases, so they can tell
 * what was asked and whether each result was given back. The last fixture uses no fake and lets
 * the device judge the text.
 */
#include "platform/ShaderCompilerLibrary.h"
#include "support/LayerRenderer.h"
#include "ui/CompileCustomShader.h"
#include "ui/CustomShaderText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
std::string Golden(const std::string& name)
{
    // A file that cannot be opened yields an empty text, which then shows up as a mismatch against
    // the generated one.
    std::ifstream file(std::string(TOLV_UI_FIXTURES) + "/custom-shader/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(CustomShaderTextTest, PrologueAndEpilogueMatchTheirGoldenTexts)
{
    for (const std::int32_t kind : {0, 2, 99})
        EXPECT_EQ(CustomShaderPrologue(kind), Golden("Prologue" + std::to_string(kind) + ".txt")) << kind;
    EXPECT_EQ(CustomShaderEpilogue(), Golden("Epilogue.txt"));
    EXPECT_EQ(WrapCustomShader(2, "X"), CustomShaderPrologue(2) + "X" + CustomShaderEpilogue());
    // A null body is treated as an empty one.
    EXPECT_EQ(WrapCustomShader(2, nullptr), CustomShaderPrologue(2) + CustomShaderEpilogue());
}

// A compiler library whose single-shader export answers with the source it
// was given, or fails.
struct FakeShaderCompiler
{
    // The entry points are plain function pointers with no object behind them, so the record has
    // to be static. It outlives each test, and SetUp resets the counters and the failure switch.
    static inline std::string source;
    static inline std::int32_t target = 0;
    static inline std::int32_t flags = 0;
    static inline int calls = 0;
    static inline int released = 0;
    static inline bool fail = false;

    static std::int32_t CompileShader(const char* text, std::int32_t shaderTarget, std::int32_t shaderFlags,
                                      std::int32_t, void** result, std::int32_t* length)
    {
        // A result is handed out even when the call fails, so a caller that skips the release on
        // failure is caught by the counter. It comes from strdup because Release gives it to free.
        ++calls;
        source = text;
        target = shaderTarget;
        flags = shaderFlags;
        *result = strdup("CODE");
        *length = 4;
        return fail ? 1 : 0;
    }
    static void Release(void* result)
    {
        ++released;
        std::free(result);
    }
};

class CompileCustomShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeShaderCompiler::calls = FakeShaderCompiler::released = 0;
        FakeShaderCompiler::fail = false;
        // The library is given the address of a member of this fixture, so TearDown must take it
        // away before the fixture is destroyed.
        ShaderCompilerLibrary::SetStandIn(&entryPoints_);
    }
    void TearDown() override { ShaderCompilerLibrary::SetStandIn(nullptr); }

    ShaderCompilerEntryPoints entryPoints_{nullptr, &FakeShaderCompiler::Release, &FakeShaderCompiler::CompileShader};
};

TEST_F(CompileCustomShaderTest, TheCompiledCodeIsCopiedAndTheLibrarysResultReleased)
{
    // Pairs each kind with the target the library should receive. Kind 7 is still passed on, with
    // -1 as its target.
    const struct
    {
        std::int32_t kind;
        std::int32_t target;
    } kinds[] = {{0, 1}, {1, 2}, {3, 3}, {7, -1}};
    for (const auto& k : kinds)
    {
        std::int32_t length = 0;
        // The caller owns the returned array. It must be a copy, as the library's own buffer has
        // already been released by then.
        const std::unique_ptr<char[]> code(CompileCustomShader(k.kind, "PSMAIN", &length));
        ASSERT_TRUE(code) << k.kind;
        EXPECT_EQ(std::string(code.get(), static_cast<std::size_t>(length)), "CODE");
        EXPECT_EQ(FakeShaderCompiler::target, k.target);
        EXPECT_EQ(FakeShaderCompiler::flags, 101);
        EXPECT_EQ(FakeShaderCompiler::source, WrapCustomShader(k.kind, "PSMAIN"));
    }
    EXPECT_EQ(FakeShaderCompiler::released, FakeShaderCompiler::calls);
}

TEST_F(CompileCustomShaderTest, FailuresAndTheGlKindsGiveNothing)
{
    // An arbitrary start value that shows the length is left untouched when compilation fails.
    std::int32_t length = -5;
    // The OpenGL kinds compile their text at run time: the library is not asked.
    EXPECT_EQ(CompileCustomShader(2, "x", &length), nullptr);
    EXPECT_EQ(CompileCustomShader(4, "x", &length), nullptr);
    EXPECT_EQ(FakeShaderCompiler::calls, 0);

    FakeShaderCompiler::fail = true;
    EXPECT_EQ(CompileCustomShader(0, "x", &length), nullptr);
    // The failed call also produced a result, and that has to be released too.
    EXPECT_EQ(FakeShaderCompiler::released, 1);
    EXPECT_EQ(length, -5);

    // No library ships: the loader finds none.
    ShaderCompilerLibrary::SetStandIn(nullptr);
    EXPECT_EQ(CompileCustomShader(0, "x", &length), nullptr);
    EXPECT_EQ(FakeShaderCompiler::calls, 1);
}

// The device compiles custom shaders itself.
class CreateCustomShaderTest : public LayerRenderer
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(DAL_DEVICE_GLSL)); }
};

TEST_F(CreateCustomShaderTest, OnlyValidShadersComeBack)
{
    const Layer2D& overlay = Overlay();
    RefHolder<DAL_PixelShader> shader;
    const char* blackMain = "vec4 PSMain(vec4 t0, vec4 t1, vec4 c) { return vec4(0.0, 0.0, 0.0, 1.0); }\n";
    EXPECT_TRUE(*overlay.CreateCustomShader(&shader, blackMain, false, false, 0));
    // Wrapped without a PSMain the text does not compile.
    EXPECT_FALSE(*overlay.CreateCustomShader(&shader, "", false, false, 0));
    // Null text is wrapped like the empty one and fails for the same reason.
    EXPECT_FALSE(*overlay.CreateCustomShader(&shader, nullptr, false, false, 0));

    // Complete text is compiled as it stands, even when also marked compiled.
    const std::string complete = WrapCustomShader(2, blackMain);
    EXPECT_TRUE(*overlay.CreateCustomShader(&shader, complete.c_str(), true, true, 3));
    // Marking text as complete skips the wrapping, not the compile check.
    EXPECT_FALSE(*overlay.CreateCustomShader(&shader, "not a shader", true, true, 0));
}
} // namespace
