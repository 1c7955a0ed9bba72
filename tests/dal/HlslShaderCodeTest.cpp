/*
 * Compiles small HLSL sources to SPIR-V, reflects the words and fills the shader tables from the
 * reflection, then checks the blocks, parameters, slots and attributes recorded there. The first
 * tests drive the compiler, the reflection and the tables one after another through Reflect. The
 * last ones go through DAL_DX11_ShaderCode, by source with Compile and by words with Load, and
 * check that a shader past a Direct3D 11 limit is refused with an error on stderr that names the
 * resource and the limit.
 */
#include "dal/Device_DX11/DAL_DX11_ShaderCode.h"
#include "dal/Device_DX11/DAL_DX11_ShaderTables.h"
#include "platform/HlslCompiler.h"
#include "platform/SpirvReflection.h"
#include "support/SpirvBinding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Several tests keep just the tables and let the reflection die with the temporary, so the tables
// must not point into it.
struct Reflected
{
    SpirvReflection reflection;
    DAL_DX11_ShaderTables tables;
};

// Runs source through compiler, reflection and tables in that order. It uses EXPECT because ASSERT
// needs a function that returns void, so after a failure it goes on and returns whatever was
// filled.
Reflected Reflect(const std::string& source, HlslCompiler::Stage stage = HlslCompiler::Stage::Pixel)
{
    const HlslCompiler::Result compiled = HlslCompiler::Compile(source, stage, {{"DAL_DX11", "1"}}, {});
    EXPECT_FALSE(compiled.code.empty()) << compiled.log;
    Reflected result;
    EXPECT_TRUE(SpirvReflection::Reflect(compiled.code.data(), compiled.code.size(), result.reflection));
    // The flag admits read-write resources: the same kind of buffer gets a record in a compute
    // shader and none in a pixel shader.
    result.tables.Fill(result.reflection, stage == HlslCompiler::Stage::Compute);
    return result;
}

// A missing name fails the test but still yields a reference to read. The fallback is static so
// that the reference stays valid after the return.
const DAL_ShaderParameter& Parameter(const DAL_DX11_ShaderTables& tables, const char* name)
{
    static const DAL_ShaderParameter missing{};
    const DAL_ShaderParameter* record = tables.FindParameter(name);
    EXPECT_NE(record, nullptr) << name;
    return record != nullptr ? *record : missing;
}
} // namespace

TEST(HlslShaderCodeTest, ConstantBuffersPackInSixteenByteRegistersAtTheirRegisters)
{
    // A value that would cross a 16-byte register starts the next one. b fits behind a at 12, c
    // starts at 16 and ends at 28, and d needs 8 bytes more, so it moves to 32. The array e starts
    // a new register at 48, with elements at 48, 64 and 80, and m follows at 96 and ends at 160.
    const Reflected shader = Reflect(R"(
        cbuffer Values : register(b2) { float3 a; float b; float3 c; float2 d; float e[3]; float4x4 m; };
        float4 main() : SV_Target { return a.x + b + c.x + d.x + e[2] + m[0]; })");
    const DAL_DX11_ShaderTables& tables = shader.tables;
    ASSERT_EQ(tables.blockCount, 1u);
    // The block keeps its register, b2, although it is the first entry of the table.
    EXPECT_EQ(tables.blocks[0].bindPoint, 2u);
    EXPECT_EQ(tables.blocks[0].size, 160u);
    const std::pair<const char*, std::uint32_t> offsets[] = {{"a", 0}, {"b", 12}, {"c", 16},
                                                             {"d", 32}, {"e", 48}, {"m", 96}};
    for (const auto& [name, offset] : offsets)
    {
        EXPECT_EQ(Parameter(tables, name).offset, offset) << name;
        // A parameter's block is an index into tables.blocks, not the register: 0 here, where the
        // register is 2.
        EXPECT_EQ(Parameter(tables, name).block, 0) << name;
    }
    // An array's last element takes no padding; a register holds one element.
    EXPECT_EQ(Parameter(tables, "e").size, 36u);
    // Four registers of 16 bytes. For e above, two whole registers and a last float make 2 * 16 +
    // 4 = 36.
    EXPECT_EQ(Parameter(tables, "m").size, 64u);
}

TEST(HlslShaderCodeTest, MacrosOfTheDeviceAreDefinedAndSyntaxErrorsGiveALog)
{
    // The source stops itself with #error unless the macro is passed in, so getting code back
    // proves that the definition reached the preprocessor.
    const HlslCompiler::Result guarded = HlslCompiler::Compile(
        "#ifndef DAL_FEATURES_11_0\n#error needs 11_0\n#endif\n[numthreads(1,1,1)] void main() {}",
        HlslCompiler::Stage::Compute, {{"DAL_FEATURES_11_0", "1"}}, {});
    EXPECT_FALSE(guarded.code.empty()) << guarded.log;

    // The call to float4 lacks its closing parenthesis. A failed compile is told by empty code,
    // and the reason is in the log.
    const HlslCompiler::Result broken =
        HlslCompiler::Compile("float4 main() : SV_Target { return float4(1, 2; }", HlslCompiler::Stage::Pixel, {}, {});
    EXPECT_TRUE(broken.code.empty());
    EXPECT_NE(broken.log.find("ERROR"), std::string::npos) << broken.log;

    // The source is valid HLSL, but its function is not called main, the entry point the compiler
    // looks for.
    const HlslCompiler::Result noMain = HlslCompiler::Compile("float4 other() : SV_Target { return 1; }",
                                                              HlslCompiler::Stage::Pixel, {}, {});
    EXPECT_TRUE(noMain.code.empty());
}

TEST(HlslShaderCodeTest, IncludesComeFromTheReader)
{
    // The reader answers with the text of a file it knows and with nullopt for others; nullopt has
    // to fail the compile, not stand for an empty file.
    const auto reader = [](const std::string& name) -> std::optional<std::string> {
        if (name == "common.hlsl")
            return std::string("float4 Tint() { return float4(1, 0, 0, 1); }\n");
        return std::nullopt;
    };
    const HlslCompiler::Result found = HlslCompiler::Compile(
        "#include \"common.hlsl\"\nfloat4 main() : SV_Target { return Tint(); }", HlslCompiler::Stage::Pixel, {},
        reader);
    EXPECT_FALSE(found.code.empty()) << found.log;
    // Nothing else in this source is wrong and nothing in it needs the include, so the failure can
    // come only from the file that was not found.
    const HlslCompiler::Result missing = HlslCompiler::Compile(
        "#include \"other.hlsl\"\nfloat4 main() : SV_Target { return 1; }", HlslCompiler::Stage::Pixel, {}, reader);
    EXPECT_TRUE(missing.code.empty());
}

TEST(HlslShaderCodeTest, WordsThatAreNoModuleReflectNothing)
{
    SpirvReflection reflection;
    // The first word is not SPIR-V's magic number, so this is refused at the start.
    const std::vector<std::uint32_t> garbage = {0x43425844, 1, 2, 3, 4, 5};
    EXPECT_FALSE(SpirvReflection::Reflect(garbage.data(), garbage.size(), reflection));
    // The five header words are well formed, but the sixth, read as an instruction, claims 0xFFFF
    // words in its upper half where one is left.
    const std::vector<std::uint32_t> header = {0x07230203, 0x10000, 0, 10, 0, 0xFFFFFFFF};
    EXPECT_FALSE(SpirvReflection::Reflect(header.data(), header.size(), reflection));
    // A module whose ids pass its declared bound is refused before it is read.
    HlslCompiler::Result compiled = HlslCompiler::Compile(
        "Texture2D t : register(t0); float4 main() : SV_Target { return t.Load(int3(0, 0, 0)); }",
        HlslCompiler::Stage::Pixel, {}, {});
    // Guards the write to the header's fourth word below.
    ASSERT_GT(compiled.code.size(), 5u);
    EXPECT_TRUE(SpirvReflection::Reflect(compiled.code.data(), compiled.code.size(), reflection));
    // The fourth header word is the bound that every id must stay under; 2 is too low for the ids
    // this module uses.
    compiled.code[3] = 2;
    EXPECT_FALSE(SpirvReflection::Reflect(compiled.code.data(), compiled.code.size(), reflection));
    // The successful call before had filled this object with the texture, so a refusal must also
    // clear what an earlier module left.
    EXPECT_TRUE(reflection.resources.empty());
}

// One row of the table test. A slot count is the highest register of its kind plus one, gaps
// included: a lone texture at t3 needs 4 slots.
struct TableCase
{
    const char* name;
    const char* source;
    HlslCompiler::Stage stage;
    std::uint32_t blockCount;
    std::uint32_t textureSlots;
    std::uint32_t samplerSlots;
    std::uint32_t unorderedAccessSlots;
    // Expected records: name, type, count, block; a type of -1 means the
    // name must be missing.
    std::vector<std::tuple<const char*, int, std::uint32_t, std::int32_t>> records;
};

class HlslShaderTablesTest : public ::testing::TestWithParam<TableCase>
{
};

// Runs once for each TableCase, compiling its source for its stage and comparing the tables with
// the expected numbers.
TEST_P(HlslShaderTablesTest, ReflectionFillsTheTables)
{
    const TableCase& test = GetParam();
    const DAL_DX11_ShaderTables tables = Reflect(test.source, test.stage).tables;
    EXPECT_EQ(tables.blockCount, test.blockCount);
    // Slot counts are read from block 0, which is expected even for a shader that declares no
    // constant buffer.
    EXPECT_EQ(tables.blocks[0].textureSlots, test.textureSlots);
    EXPECT_EQ(tables.blocks[0].samplerSlots, test.samplerSlots);
    EXPECT_EQ(tables.blocks[0].unorderedAccessSlots, test.unorderedAccessSlots);
    for (const auto& [name, type, count, block] : test.records)
    {
        const DAL_ShaderParameter* record = tables.FindParameter(name);
        // An absent name has no record to compare, so the row ends here.
        if (type < 0)
        {
            EXPECT_EQ(record, nullptr) << name;
            continue;
        }
        // A null record would be read below, so this stops the case instead of going on to the
        // next name.
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(static_cast<int>(record->type), type) << name;
        EXPECT_EQ(record->count, count) << name;
        EXPECT_EQ(record->block, block) << name;
    }
}

// Expected types are the numeric values of the record's type. Slots follow the highest register:
// t2 and t4 give 5 texture slots, u2 and u0 give 3 read-write slots. Loose globals land in a block
// whose own name, $Globals, has no record. With nine constant buffers eight are kept, so f7 sits
// in block 7 and f8 is missing. The last argument turns each case's name into its test name, so a
// name may hold only letters, digits and underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, HlslShaderTablesTest,
    ::testing::Values(
        TableCase{"TextureAndSamplerWithoutConstants",
                  "Texture2D tex : register(t3); SamplerState smp : register(s1);\n"
                  "float4 main(float2 uv : TEXCOORD0) : SV_Target { return tex.Sample(smp, uv); }",
                  HlslCompiler::Stage::Pixel, 1, 4, 2, 0, {{"tex", 22, 1, 0}, {"smp", 15, 1, 0}}},
        TableCase{"LooseValuesFormTheGlobalsBlock",
                  "float4 loose; bool flag; float4 main() : SV_Target { return flag ? loose : 0; }",
                  HlslCompiler::Stage::Pixel, 1, 0, 0, 0, {{"loose", 4, 1, 0}, {"$Globals", -1, 0, 0}}},
        TableCase{"ArraysAndMatrices",
                  "cbuffer C : register(b0) { float3 v[4]; float4x3 m43; float4x4 m; int2 i; uint u; };\n"
                  "float4 main() : SV_Target { return v[3].x + m43[0].x + m[0] + i.x + u; }",
                  HlslCompiler::Stage::Pixel, 1, 0, 0, 0,
                  {{"v", 3, 4, 0}, {"m43", 0, 1, 0}, {"m", 5, 1, 0}, {"i", 7, 1, 0}, {"u", 6, 1, 0}}},
        TableCase{"TextureKinds",
                  "Texture1D a : register(t0); Texture2DArray b : register(t1); Texture3D c : register(t2);\n"
                  "TextureCube d : register(t3); SamplerState s : register(s0);\n"
                  "float4 main() : SV_Target { return a.Sample(s, 0) + b.Sample(s, 0) + c.Sample(s, 0) + "
                  "d.Sample(s, 0); }",
                  HlslCompiler::Stage::Pixel, 1, 4, 1, 0,
                  {{"a", 21, 1, 0}, {"b", 22, 1, 0}, {"c", 23, 1, 0}, {"d", 24, 1, 0}}},
        TableCase{"StructuredBufferHasNoBlockOfItsOwn",
                  "StructuredBuffer<float4> items : register(t2); ByteAddressBuffer raw : register(t4);\n"
                  "float4 main() : SV_Target { return items[0] + raw.Load(0); }",
                  HlslCompiler::Stage::Pixel, 1, 5, 0, 0, {{"items", 25, 1, 0}, {"raw", 27, 1, 0}}},
        TableCase{"ReadWriteBufferInCompute",
                  "RWStructuredBuffer<float4> output : register(u2); RWByteAddressBuffer words : register(u0);\n"
                  "[numthreads(1,1,1)] void main(uint3 id : SV_DispatchThreadID) { output[id.x] = 1; "
                  "words.Store(0, 1); }",
                  HlslCompiler::Stage::Compute, 1, 0, 0, 3, {{"output", 26, 1, 0}, {"words", 28, 1, 0}}},
        TableCase{"ReadWriteBufferSkippedInPixel",
                  "RWStructuredBuffer<float4> output : register(u2);\n"
                  "float4 main() : SV_Target { output[0] = 1; return 0; }",
                  HlslCompiler::Stage::Pixel, 1, 0, 0, 0, {{"output", -1, 0, 0}}},
        TableCase{"BlocksPastTheEighthAreLeftOut",
                  "cbuffer C0 : register(b0) { float f0; } cbuffer C1 : register(b1) { float f1; }\n"
                  "cbuffer C2 : register(b2) { float f2; } cbuffer C3 : register(b3) { float f3; }\n"
                  "cbuffer C4 : register(b4) { float f4; } cbuffer C5 : register(b5) { float f5; }\n"
                  "cbuffer C6 : register(b6) { float f6; } cbuffer C7 : register(b7) { float f7; }\n"
                  "cbuffer C8 : register(b8) { float f8; }\n"
                  "float4 main() : SV_Target { return f0 + f1 + f2 + f3 + f4 + f5 + f6 + f7 + f8; }",
                  HlslCompiler::Stage::Pixel, 8, 0, 0, 0, {{"f0", 1, 1, 0}, {"f7", 1, 1, 7}, {"f8", -1, 0, 0}}}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST(HlslShaderCodeTest, InputsAreNamedByPositionWithSemanticAndIndex)
{
    const DAL_DX11_ShaderTables tables =
        Reflect("float4 main(float4 p : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD1, uint4 b : BLENDINDICES)"
                " : SV_Position { return p + n.x + uv.x + b.x; }",
                HlslCompiler::Stage::Vertex)
            .tables;
    ASSERT_EQ(tables.attributes.size(), 4u);
    // Attributes are named by position, counted from zero, not by their HLSL names: INAttr_02 is
    // uv.
    const DAL_ShaderParameter* third = tables.FindAttribute("INAttr_02");
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->semantic.CStr(), "TEXCOORD");
    // For an attribute, offset holds the semantic's index, the 1 of TEXCOORD1.
    EXPECT_EQ(third->offset, 1u);
    EXPECT_EQ(third->type, DAL_PARAM_FLOAT2);
    // An attribute belongs to no constant block, which -1 says.
    EXPECT_EQ(third->block, -1);
    EXPECT_EQ(tables.attributes[1].type, DAL_PARAM_FLOAT3);
    // The input is declared uint4, and unsigned inputs share the signed integer type here.
    EXPECT_EQ(tables.attributes[3].type, DAL_PARAM_INT4);
    EXPECT_STREQ(tables.attributes[0].semantic.CStr(), "POSITION");
}

// A block is kept and uploaded whole: one larger than the 4096 registers a
// Direct3D 11 constant buffer holds refuses the shader, however it came
// (compiled here; bytecode takes the same way).
TEST(HlslShaderCodeTest, AConstantBufferPastFourThousandRegistersRefusesTheShader)
{
    // A float4 array takes one 16-byte register for each element, so the count passed in is the
    // size of the block in registers. The shader reads just v[1]; the declared size is what
    // counts.
    const auto shader = [](std::uint32_t registers) {
        return "cbuffer Big { float4 v[" + std::to_string(registers) +
               "]; };\nfloat4 main() : SV_Target { return v[1]; }";
    };
    DAL_DX11_ShaderCode fits(HlslCompiler::Stage::Pixel, 1);
    // 4096 registers of 16 bytes are 65536 bytes, exactly the limit, and still load.
    fits.Compile(shader(4096).c_str(), false);
    EXPECT_TRUE(fits.IsValid());
    // The last is 2^32 + 16 bytes, which a 32-bit size would take for 16.
    for (const std::uint64_t registers : {4097ull, 33554434ull, 268435457ull})
    {
        SCOPED_TRACE(registers);
        DAL_DX11_ShaderCode big(HlslCompiler::Stage::Pixel, 2);
        ::testing::internal::CaptureStderr();
        big.Compile(shader(registers).c_str(), false);
        // Taking the text also ends the capture, so it comes before the expectations, whose own
        // output should not be swallowed.
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(big.IsValid());
        // The byte count is worked out in 64 bits, as the message must be: 4097 registers give
        // 65552, and the largest case gives 4294967312.
        EXPECT_NE(error.find("The pixel shader's constant buffer \"Big\" of " + std::to_string(registers * 16) +
                             " bytes is refused: Direct3D 11 takes at most 65536"),
                  std::string::npos)
            << error;
    }
}

// A register number comes from the module, and each table of a block takes
// as many entries as the highest register of its kind: a register past the
// kind's slots refuses the shader before any table is made, the last slot
// still loads.
TEST(HlslShaderCodeTest, ARegisterPastItsKindsSlotsRefusesTheShader)
{
    // One kind of register: a source that uses it, the variable whose binding is changed, the last
    // register the kind allows, and the expected refusal as a printf format that takes the
    // register number.
    struct RegisterCase
    {
        const char* source;
        HlslCompiler::Stage stage;
        const char* variable;
        std::uint32_t lastRegister;
        const char* refusal;
    };
    const RegisterCase cases[] = {
        {"Texture2D tex : register(t3); SamplerState smp : register(s1);\n"
         "float4 main(float2 uv : TEXCOORD0) : SV_Target { return tex.Sample(smp, uv); }",
         HlslCompiler::Stage::Pixel, "tex", 127,
         "resource \"tex\" at register t%u is refused: Direct3D 11 binds t0 to t127"},
        {"Texture2D tex : register(t3); SamplerState smp : register(s1);\n"
         "float4 main(float2 uv : TEXCOORD0) : SV_Target { return tex.Sample(smp, uv); }",
         HlslCompiler::Stage::Pixel, "smp", 15,
         "sampler \"smp\" at register s%u is refused: Direct3D 11 binds s0 to s15"},
        {"RWStructuredBuffer<float4> output : register(u2);\n"
         "[numthreads(1,1,1)] void main(uint3 id : SV_DispatchThreadID) { output[id.x] = 1; }",
         HlslCompiler::Stage::Compute, "output", 7,
         "read-write resource \"output\" at register u%u is refused: Direct3D 11 binds u0 to u7"},
        // The block's variable has no name of its own.
        {"cbuffer C : register(b1) { float4 v; }; float4 main() : SV_Target { return v; }", HlslCompiler::Stage::Pixel,
         "", 13, "constant buffer \"C\" at register b%u is refused: Direct3D 11 binds b0 to b13"},
    };
    for (const RegisterCase& test : cases)
    {
        // Each source is compiled once with a valid register. The binding is then changed in the
        // finished words, so that an out-of-range register reaches the loader without passing the
        // compiler.
        const HlslCompiler::Result compiled = HlslCompiler::Compile(test.source, test.stage, {}, {});
        ASSERT_FALSE(compiled.code.empty()) << compiled.log;
        // Tries the last slot, which must load, the one after it, and a number near the top of 32
        // bits. For textures these are t127, t128 and t4294967280.
        for (const std::uint32_t binding : {test.lastRegister, test.lastRegister + 1, 0xFFFFFFF0u})
        {
            SCOPED_TRACE(std::string(test.variable) + " at " + std::to_string(binding));
            // A fresh copy for each binding, so that one change does not carry over into the next.
            std::vector<std::uint32_t> code = compiled.code;
            ASSERT_TRUE(SetSpirvBinding(code, test.variable, binding));
            DAL_DX11_ShaderCode shader(test.stage, binding);
            ::testing::internal::CaptureStderr();
            // Load takes a size in bytes, while the vector counts 32-bit words.
            shader.Load(code.data(), static_cast<std::uint32_t>(code.size() * sizeof(std::uint32_t)));
            const std::string error = ::testing::internal::GetCapturedStderr();
            const bool fits = binding == test.lastRegister;
            EXPECT_EQ(shader.IsValid(), fits) << error;
            char refusal[160];
            std::snprintf(refusal, sizeof refusal, test.refusal, binding);
            // The refusal has to appear exactly when the register does not fit: an error text on a
            // shader that loads fails the test as well.
            EXPECT_EQ(error.find(refusal) != std::string::npos, !fits) << error;
        }
    }
}
