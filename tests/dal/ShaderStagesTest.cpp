/*
 * Compiles small GLSL 1.50 stages through the device and by direct construction, then checks their
 * identity, validity, logs and kept source. Stages made through the device are shared by key in
 * the pipeline object maps, and an entry goes away with its last reference. Direct construction
 * still yields an object when compilation fails, which is how the tests reach the log and the
 * source lines. The helpers that join log lines and split source are also tested on literal input
 * with embedded nulls and carriage returns.
 */
#include "core/HashId.h"
#include "dal/Device_OpenGL/DAL_GLSL_GeometryShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_InfoLog.h"
#include "dal/Device_OpenGL/DAL_GLSL_PixelShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_VertexShader.h"
#include "support/GlTestDevice.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr char kStagePixelText[] = "#version 150\n"
                                   "out vec4 FragmentOUT_0;\n"
                                   "void main() { FragmentOUT_0 = vec4(1.0); }\n";
constexpr char kStageVertexText[] = "#version 150\n"
                                    "in vec4 POSITION;\n"
                                    "void main() { gl_Position = POSITION; }\n";
constexpr char kStageGeometryText[] = "#version 150\n"
                                      "layout(points) in;\n"
                                      "layout(points, max_vertices = 1) out;\n"
                                      "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n";

class ShaderStagesTest : public GlTestDevice
{
protected:
    // Skips the device's creation call, so a stage that fails to compile can still be asked for
    // its log and source. The key is the hash of the text.
    RefHolder<DAL_GLSL_PixelShader> PixelFromText(const char* text)
    {
        return RefHolder<DAL_GLSL_PixelShader>::Adopt(new DAL_GLSL_PixelShader(Gl(), text, HashIdString(text)));
    }
};

// Copies by stored length, not up to a null, so a line that kept bytes past an embedded null would
// fail the comparison.
std::vector<std::string> Texts(const std::vector<String>& lines)
{
    std::vector<std::string> texts;
    for (const String& line : lines)
        texts.emplace_back(line.CStr(), line.Length());
    return texts;
}
} // namespace

TEST_F(ShaderStagesTest, StagesCompileFromTextAndAnswerNothingAboutParameters)
{
    RefHolder<DAL_VertexShader> vertex;
    RefHolder<DAL_PixelShader> pixel;
    RefHolder<DAL_GeometryShader> geometry;
    ASSERT_TRUE(*device_->CreateVertexShader(&vertex, kStageVertexText));
    ASSERT_TRUE(*device_->CreatePixelShader(&pixel, kStagePixelText));
    ASSERT_TRUE(*device_->CreateGeometryShader(&geometry, kStageGeometryText));
    EXPECT_EQ(vertex->GetKind(), DAL_KIND_VERTEXSHADER);
    EXPECT_EQ(pixel->GetKind(), DAL_KIND_PIXELSHADER);
    EXPECT_EQ(geometry->GetKind(), DAL_KIND_GEOMETRYSHADER);
    EXPECT_STREQ(vertex->GetCompileLog(), "");
    EXPECT_EQ(vertex->GetConstantBlockCount(), 0u);
    // The text declares POSITION, yet the stage on its own reports no attributes, and the lookup
    // by name below finds nothing either.
    EXPECT_EQ(vertex->GetAttributeCount(), 0u);
    EXPECT_EQ(vertex->FindParameter("POSITION"), nullptr);
    RefHolder<DAL_ConstantBuffer> block;
    // With a block count of 0, even index 0 is out of range.
    EXPECT_FALSE(*vertex->CreateConstantBlock(&block, 0));
    EXPECT_NE(static_cast<DAL_GLSL_VertexShader*>(vertex.Get())->GetStage().GetGLShader(), 0u);
}

TEST_F(ShaderStagesTest, EqualTextSharesOneStageButTheMemoryFormKeysDiffer)
{
    RefHolder<DAL_PixelShader> first;
    RefHolder<DAL_PixelShader> second;
    device_->CreatePixelShader(&first, kStagePixelText);
    device_->CreatePixelShader(&second, kStagePixelText);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());

    // The block holds no terminator: an exact heap copy lets the address
    // checker catch any read past it.
    const std::size_t length = std::strlen(kStagePixelText);
    const auto block = std::make_unique<char[]>(length);
    std::memcpy(block.get(), kStagePixelText, length);
    RefHolder<DAL_PixelShader> fromMemory;
    device_->CreatePixelShaderFromBytecode(&fromMemory, block.get(), static_cast<std::uint32_t>(length));
    ASSERT_TRUE(fromMemory);
    // The text is the same, but the memory form gets another key, so the map now holds two stages:
    // one for both text calls and one for the block.
    EXPECT_NE(fromMemory.Get(), first.Get());
    EXPECT_EQ(Gl().GetPipelineObjects().pixelShaders.Count(), 2u);

    // The text stage has two holders, so both must let go before its entry leaves the map; the one
    // made from memory stays.
    first.Release();
    second.Release();
    EXPECT_EQ(Gl().GetPipelineObjects().pixelShaders.Count(), 1u);
}

TEST_F(ShaderStagesTest, BinaryBlocksAreRefusedAsInvalid)
{
    constexpr char kBinary[] = "#BIN\x01\x02\x03";
    RefHolder<DAL_VertexShader> refused;
    // sizeof counts the literal's terminator: 4 tag bytes, 3 more and the null make 8.
    device_->CreateVertexShaderFromBytecode(&refused, kBinary, sizeof kBinary);
    EXPECT_FALSE(refused);
    EXPECT_EQ(Gl().GetPipelineObjects().vertexShaders.Count(), 0u);

    // Built directly, the refused stage exists and carries its message. A length of 4 covers just
    // the tag, which is enough to be taken as binary.
    auto stage = RefHolder<DAL_GLSL_VertexShader>::Adopt(new DAL_GLSL_VertexShader(Gl(), kBinary, 4u, 1u));
    EXPECT_FALSE(stage->IsValid());
    EXPECT_STREQ(stage->GetCompileLog(), "DAL-GLSL - No binary shaders support for this platform !");

    // The text form hands the same bytes to the compiler, which rejects them.
    auto compiled = RefHolder<DAL_GLSL_VertexShader>::Adopt(new DAL_GLSL_VertexShader(Gl(), "#BIN", 2u));
    EXPECT_FALSE(compiled->IsValid());
    EXPECT_STRNE(compiled->GetCompileLog(), "DAL-GLSL - No binary shaders support for this platform !");

    // Too short to carry the tag, null or empty: nothing to compile.
    RefHolder<DAL_PixelShader> none;
    EXPECT_FALSE(*device_->CreatePixelShaderFromBytecode(&none, "#BI", 3));
    EXPECT_FALSE(*device_->CreatePixelShaderFromBytecode(&none, nullptr, 16));
    EXPECT_FALSE(*device_->CreatePixelShader(&none, nullptr));
    EXPECT_FALSE(*device_->CreatePixelShader(&none, ""));
}

TEST_F(ShaderStagesTest, OnlyALeadingVersion150MarksFragmentOutputs)
{
    EXPECT_TRUE(PixelFromText(kStagePixelText)->GetStage().HasFragmentOutputs());
    // Cuts the 12 characters of the directive, so each prefix below supplies its own.
    const std::string body = std::string(kStagePixelText).substr(std::strlen("#version 150"));
    // GLSL allows blanks and comments before the directive, so both variants compile; the output
    // mark needs the text to start with it exactly.
    for (const std::string& prefix : {std::string(" #version 150"), std::string("// outputs\n#version 150")})
    {
        const std::string text = prefix + body;
        auto stage = PixelFromText(text.c_str());
        EXPECT_TRUE(stage->IsValid()) << stage->GetCompileLog();
        EXPECT_FALSE(stage->GetStage().HasFragmentOutputs()) << text;
    }
}

TEST_F(ShaderStagesTest, CompileLogsRunTogetherOnOneLine)
{
    // Three separate errors give the compiler reason for a log of several lines.
    auto broken = PixelFromText("#version 150\n"
                                "void main() {\n"
                                "  undeclared_a = 1.0;\n"
                                "  undeclared_b = 2.0;\n"
                                "  undeclared_c = 3.0;\n"
                                "}\n");
    EXPECT_FALSE(broken->IsValid());
    const std::string log = broken->GetCompileLog();
    EXPECT_NE(log.find("undeclared_a"), std::string::npos) << log;
    EXPECT_EQ(log.find('\n'), std::string::npos) << log;

    const char threeLines[] = "0:1 first\r\n0:2 second\n0:3 third\n";
    // A carriage return turns into a blank and a line feed vanishes: "first\r\n0:2" becomes "first
    // 0:2", while "second\n0:3" closes up to "second0:3". The length leaves out the terminator.
    EXPECT_STREQ(DAL_GLSL_JoinLogLines(threeLines, sizeof threeLines - 1).CStr(), "0:1 first 0:2 second0:3 third");
    // The length of 10 takes in the null after "cut" and the 6 letters behind it, yet joining
    // stops at the null.
    EXPECT_STREQ(DAL_GLSL_JoinLogLines("cut\0hidden", 10).CStr(), "cut");
}

TEST_F(ShaderStagesTest, AFailedCompileKeepsTheSourceGLCompiled)
{
    // Each carriage return shows as a trailing blank, and the final line feed opens no fifth line.
    const std::vector<std::string> expected = {"#version 150 ", "void main() { ", "  undeclared = 1.0; ", "} "};
    auto broken = PixelFromText("#version 150\r\nvoid main() {\r\n  undeclared = 1.0;\r\n}\r\n");
    EXPECT_FALSE(broken->IsValid());
    EXPECT_EQ(Texts(broken->GetStage().GetSourceLines()), expected);

    // From memory GL holds exactly the block: nothing past its end.
    const std::string text = "#version 150\nvoid main() { undeclared = 1.0; }";
    const auto block = std::make_unique<char[]>(text.size());
    std::memcpy(block.get(), text.data(), text.size());
    auto fromMemory = RefHolder<DAL_GLSL_PixelShader>::Adopt(
        new DAL_GLSL_PixelShader(Gl(), block.get(), static_cast<std::uint32_t>(text.size()), 1u));
    EXPECT_EQ(Texts(fromMemory->GetStage().GetSourceLines()),
              (std::vector<std::string>{"#version 150", "void main() { undeclared = 1.0; }"}));

    // A stage that compiled has no source lines to give.
    EXPECT_TRUE(PixelFromText(kStagePixelText)->GetStage().GetSourceLines().empty());
}

TEST(ShaderSource, LinesSplitAtLineFeedsWithCarriageReturnsBlanked)
{
    // A line feed ends a line rather than separating two: "\n" gives one empty line and "a\r\nb\n"
    // gives two lines, while an empty text gives none. The last case passes its length of 10,
    // since a plain literal would already end at the null.
    const struct
    {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a\r\nb\n", {"a ", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {std::string("cut\0hidden", 10), {"cut"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texts(DAL_GLSL_SplitSourceLines(c.text.data(), static_cast<std::uint32_t>(c.text.size()))), c.lines)
            << c.text;
    // 0 is never the name of a shader object in GL, so there is no source to fetch.
    EXPECT_TRUE(DAL_GLSL_ShaderSourceLines(0).empty());
}
