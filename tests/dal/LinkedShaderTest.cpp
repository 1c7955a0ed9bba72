/*
 * Links small GLSL programs and checks what the linked shader reports about its attributes, values
 * and samplers, how its setters fill a constant block, and what that block sends to GL. Link
 * builds the stages and the program through the device, and Block makes the program's constant
 * block. Setters write into the block's CPU copy at the offset of a reflected record; UploadValues
 * and BindTextures then carry the state to GL while the program is current. A record works only
 * with the program that reported it and with that program's blocks.
 */
#include "dal/DAL_ConstantBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_ConstantBuffer.h"
#include "dal/Device_OpenGL/DAL_GLSL_LinkedShader.h"
#include "dal/Device_OpenGL/DAL_GLSL_SamplerState.h"
#include "support/FakeGlTexture.h"
#include "support/GlTestDevice.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Main reads every uniform here because the linker may drop an unused one, which would then have
// no record. Records leave off the leading underscore, and k shows a name that has none.
constexpr char kVertexText[] = "#version 150\n"
                               "in vec4 POSITION;\n"
                               "in vec2 TEXCOORD12;\n"
                               "uniform vec4 _IN_Colors[4];\n"
                               "uniform mat4 _World;\n"
                               "uniform float _Weights[3];\n"
                               "uniform int _Count;\n"
                               "uniform float k;\n"
                               "out vec4 colour;\n"
                               "void main() {\n"
                               "  colour = vec4(0.0);\n"
                               "  for (int i = 0; i < 4; ++i) colour += _IN_Colors[i];\n"
                               "  float w = _Weights[0] + _Weights[1] + _Weights[2] + float(_Count) + k;\n"
                               "  gl_Position = _World * POSITION + vec4(TEXCOORD12, w, 0.0);\n"
                               "}\n";
// Both samplers are read in main, so the program needs two texture units.
constexpr char kPixelText[] = "#version 150\n"
                              "uniform sampler2D _s0;\n"
                              "uniform samplerCube _s1;\n"
                              "in vec4 colour;\n"
                              "out vec4 FragmentOUT_0;\n"
                              "void main() {\n"
                              "  FragmentOUT_0 = colour + texture(_s0, vec2(0.5)) + texture(_s1, vec3(1.0));\n"
                              "}\n";
// Has no version line of its own; the tests put one in front, and the opening newline ends it.
constexpr char kOutputBody[] = "\nin vec4 colour;\n"
                               "out vec4 FragmentOUT_3;\n"
                               "void main() { FragmentOUT_3 = colour; }\n";

class LinkedShaderTest : public GlTestDevice
{
protected:
    // The result is empty when the link fails. The stage holders end with this call, so the caller
    // keeps the program alone.
    RefHolder<DAL_LinkedShader> Link(const char* vertexText, const char* pixelText)
    {
        RefHolder<DAL_VertexShader> vertex;
        RefHolder<DAL_PixelShader> pixel;
        device_->CreateVertexShader(&vertex, vertexText);
        device_->CreatePixelShader(&pixel, pixelText);
        RefHolder<DAL_LinkedShader> program;
        device_->CreateLinkedShader(&program, vertex, pixel, nullptr);
        return program;
    }

    static RefHolder<DAL_ConstantBuffer> Block(const RefHolder<DAL_LinkedShader>& program)
    {
        RefHolder<DAL_ConstantBuffer> block;
        program->CreateConstantBlock(&block, 0);
        return block;
    }

    static GLuint GLProgram(const RefHolder<DAL_LinkedShader>& program)
    {
        return static_cast<DAL_GLSL_LinkedShader*>(program.Get())->GetGLProgram();
    }

    static DAL_GLSL_ConstantBuffer& Buffer(const RefHolder<DAL_ConstantBuffer>& block)
    {
        return static_cast<DAL_GLSL_ConstantBuffer&>(*block);
    }

    // Reads the block's CPU copy, not GL. The count is taken as given and must stay inside the
    // value area.
    static std::vector<float> Floats(const RefHolder<DAL_ConstantBuffer>& block, const DAL_ShaderParameter* record,
                                     std::uint32_t count)
    {
        std::vector<float> values(count);
        std::memcpy(values.data(), Buffer(block).GetValues() + record->offset, count * sizeof(float));
        return values;
    }
};
} // namespace

// A value gives one record with a byte offset into the block. A sampler gives two, one under its
// own name and one ending in _TEXTUREALIAS, which share a texture unit.
TEST_F(LinkedShaderTest, ReflectsAttributesValuesAndSamplerAliases)
{
    auto program = Link(kVertexText, kPixelText);
    ASSERT_TRUE(program) << "link failed";
    EXPECT_EQ(program->GetKind(), DAL_KIND_LINKEDSHADER);
    EXPECT_EQ(program->GetConstantBlockCount(), 1u);

    // The name is split into the semantic TEXCOORD and the index 12, and offset holds the index.
    // POSITION has no digits and gets 0.
    const DAL_ShaderParameter* texcoord = program->FindAttribute("TEXCOORD12");
    ASSERT_NE(texcoord, nullptr);
    EXPECT_STREQ(program->GetAttributeSemantic(texcoord), "TEXCOORD");
    EXPECT_EQ(texcoord->offset, 12u);
    EXPECT_EQ(program->GetAttributeType(texcoord), DAL_PARAM_FLOAT2);
    const DAL_ShaderParameter* position = program->FindAttribute("POSITION");
    ASSERT_NE(position, nullptr);
    EXPECT_STREQ(program->GetAttributeSemantic(position), "POSITION");
    EXPECT_EQ(position->offset, 0u);
    EXPECT_EQ(program->GetAttributeCount(), 2u);

    const DAL_ShaderParameter* colours = program->FindParameter("IN_Colors");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(program->GetParameterType(colours), DAL_PARAM_FLOAT4);
    EXPECT_EQ(program->GetParameterElements(colours), 4);
    EXPECT_EQ(colours->size, 64u);
    EXPECT_NE(program->FindParameter("k"), nullptr);
    // Lookup needs the exact stored name: neither the GLSL spelling nor a shortened name finds the
    // array.
    EXPECT_EQ(program->FindParameter("_IN_Colors"), nullptr);
    EXPECT_EQ(program->FindParameter("IN_Color"), nullptr);

    // Values are packed without gaps in record order.
    std::uint32_t end = 0;
    // Follows the records with a running end. Those of size 0 are skipped because a sampler's
    // offset is a texture unit, not a byte position. Scalars are not padded to 16 bytes, so the
    // three weights take 12 and the total is 148.
    for (std::uint32_t i = 0; i < program->GetParameterCount(); ++i)
    {
        const DAL_ShaderParameter* record = program->GetParameter(i);
        if (record->size == 0)
            continue;
        EXPECT_EQ(record->offset, end) << record->name.CStr();
        end += record->size;
    }
    EXPECT_EQ(end, 64u + 64u + 12u + 4u + 4u);

    const DAL_ShaderParameter* s0 = program->FindParameter("s0");
    const DAL_ShaderParameter* s0Alias = program->FindParameter("s0_TEXTUREALIAS");
    const DAL_ShaderParameter* s1 = program->FindParameter("s1");
    const DAL_ShaderParameter* s1Alias = program->FindParameter("s1_TEXTUREALIAS");
    ASSERT_TRUE(s0 && s0Alias && s1 && s1Alias);
    EXPECT_EQ(s0->type, static_cast<DAL_ParameterType>(17));
    EXPECT_EQ(s0Alias->type, DAL_PARAM_TEXTURE2D);
    EXPECT_EQ(s1->type, static_cast<DAL_ParameterType>(19));
    EXPECT_EQ(s1Alias->type, DAL_PARAM_TEXTURECUBE);
    EXPECT_EQ(s0Alias->offset, s0->offset);
    EXPECT_EQ(s1Alias->offset, s1->offset);
    // Which sampler gets unit 0 is left open; the two units just have to be 0 and 1.
    EXPECT_EQ(s0->offset + s1->offset, 1u);
    EXPECT_EQ(s0->size, 0u);
    EXPECT_EQ(static_cast<DAL_GLSL_LinkedShader*>(program.Get())->GetTextureUnitCount(), 2u);

    // The count itself is one past the last index and gives null. Null records are answered with
    // -1 or null.
    EXPECT_EQ(program->GetParameter(program->GetParameterCount()), nullptr);
    EXPECT_EQ(program->GetParameterElements(nullptr), -1);
    EXPECT_EQ(program->GetParameterOffset(nullptr), -1);
    EXPECT_EQ(program->GetParameterName(nullptr), nullptr);
}

// The two pixel texts differ only in a comment before the version line. When the text starts with
// #version 150, the number in FragmentOUT_3 becomes the output location; otherwise the linker
// chooses, and this lone output lands on 0.
TEST_F(LinkedShaderTest, OnlyALeadingVersion150BindsTheNumberedOutputs)
{
    const std::string bound = std::string("#version 150") + kOutputBody;
    const std::string automatic = std::string("// plain\n#version 150") + kOutputBody;
    auto withBinding = Link(kVertexText, bound.c_str());
    auto withoutBinding = Link(kVertexText, automatic.c_str());
    ASSERT_TRUE(withBinding && withoutBinding);
    EXPECT_EQ(glGetFragDataLocation(GLProgram(withBinding), "FragmentOUT_3"), 3);
    EXPECT_EQ(glGetFragDataLocation(GLProgram(withoutBinding), "FragmentOUT_3"), 0);
}

// Linking equal sources twice returns the object the device already holds, and a failed link adds
// nothing to the device's count of programs.
TEST_F(LinkedShaderTest, EqualStagesShareOneProgramAndFailuresGiveNothing)
{
    auto first = Link(kVertexText, kPixelText);
    auto second = Link(kVertexText, kPixelText);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(Gl().GetPipelineObjects().linkedShaders.Count(), 1u);

    RefHolder<DAL_ConstantBuffer> block;
    // The program has one constant block, so index 1 is out of range.
    EXPECT_FALSE(*first->CreateConstantBlock(&block, 1));
    ASSERT_TRUE(*first->CreateConstantBlock(&block, 0));
    RefHolder<DAL_Shader> owner;
    EXPECT_EQ(block->GetShader(&owner)->Get(), first.Get());
    EXPECT_EQ(block->GetIndex(), 0u);
    // The packed size of the values: 64 + 64 + 12 + 4 + 4.
    EXPECT_EQ(block->GetSize(), 148u);

    // The pixel stage reads a vec3 the vertex stage writes as vec4.
    const std::string mismatch = "#version 150\nin vec3 colour;\nout vec4 FragmentOUT_0;\n"
                                 "void main() { FragmentOUT_0 = vec4(colour, 1.0); }\n";
    EXPECT_FALSE(Link(kVertexText, mismatch.c_str()));
    EXPECT_EQ(Gl().GetPipelineObjects().linkedShaders.Count(), 1u);

    RefHolder<DAL_VertexShader> vertex;
    RefHolder<DAL_LinkedShader> none;
    device_->CreateVertexShader(&vertex, kVertexText);
    // A vertex stage alone is refused: the pixel stage is required.
    EXPECT_FALSE(*device_->CreateLinkedShader(&none, vertex, nullptr, nullptr));
}

TEST_F(LinkedShaderTest, AFailedLinkKeepsEachStagesSourceForItsLog)
{
    // Both stages compile, but the vertex stage has no main.
    constexpr char kNoMain[] = "#version 150\nin vec4 POSITION;\nvec4 Unused() { return POSITION; }\n";
    // The objects are built directly because the device hands back nothing when a link fails,
    // which would leave no log to read. Adopt takes over the reference a new object starts with.
    auto vertex = RefHolder<DAL_GLSL_VertexShader>::Adopt(new DAL_GLSL_VertexShader(Gl(), kNoMain, 1u));
    auto pixel = RefHolder<DAL_GLSL_PixelShader>::Adopt(new DAL_GLSL_PixelShader(Gl(), kPixelText, 2u));
    ASSERT_TRUE(vertex->IsValid());
    ASSERT_TRUE(pixel->IsValid());
    auto failed = RefHolder<DAL_GLSL_LinkedShader>::Adopt(new DAL_GLSL_LinkedShader(Gl(), vertex, pixel, {}, 3u));
    EXPECT_FALSE(failed->IsValid());
    EXPECT_STRNE(failed->GetCompileLog(), "");

    // Puts a newline after each line. Both sources end in one, so the joined text must equal the
    // source exactly; a kind that is not a stage of this program gives an empty string.
    const auto lines = [&](DAL_ResourceKind kind) {
        std::string joined;
        for (const String& line : failed->GetStageSourceLines(kind))
            joined += std::string(line.CStr(), line.Length()) + "\n";
        return joined;
    };
    EXPECT_EQ(lines(DAL_KIND_VERTEXSHADER), kNoMain);
    EXPECT_EQ(lines(DAL_KIND_PIXELSHADER), kPixelText);
    EXPECT_EQ(lines(DAL_KIND_GEOMETRYSHADER), "");
    EXPECT_EQ(lines(DAL_KIND_LINKEDSHADER), "");

    auto linked = Link(kVertexText, kPixelText);
    ASSERT_TRUE(linked);
    // After a successful link the source lines are not kept.
    EXPECT_TRUE(static_cast<DAL_GLSL_LinkedShader*>(linked.Get())->GetStageSourceLines(DAL_KIND_PIXELSHADER).empty());
}

// Arrays of scalars sit 4 bytes apart, and no write passes its record.
TEST_F(LinkedShaderTest, SettersWriteWithinTheirRecordOnly)
{
    auto program = Link(kVertexText, kPixelText);
    ASSERT_TRUE(program);
    const RefHolder<DAL_ConstantBuffer> block = Block(program);
    const DAL_ShaderParameter* weights = program->FindParameter("Weights");
    const DAL_ShaderParameter* count = program->FindParameter("Count");
    const DAL_ShaderParameter* k = program->FindParameter("k");
    const DAL_ShaderParameter* colours = program->FindParameter("IN_Colors");
    ASSERT_TRUE(weights && count && k && colours);

    const std::uint32_t before = DAL_GetConstantChangeCounter();
    const float five[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    // Five floats are offered to a record of three, so 4.0 and 5.0 must be dropped.
    program->SetFloatArray(block, weights, five, 5);
    EXPECT_EQ(Floats(block, weights, 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_NE(DAL_GetConstantChangeCounter(), before);

    // Whatever follows the array in the value area is untouched.
    for (const DAL_ShaderParameter* other : {count, k, colours})
    {
        // Record order is not fixed here, so the neighbour is found by its offset. A fourth float
        // written past the array would show up in it as 4.0.
        if (other->offset == weights->offset + weights->size)
        {
            EXPECT_EQ(Floats(block, other, 1)[0], 0.0f) << other->name.CStr();
        }
    }

    const std::int32_t ints[2] = {7, 8};
    // Count is a single int: 7 is stored and 8 is dropped.
    program->SetIntArray(block, count, ints, 2);
    std::int32_t stored = 0;
    std::memcpy(&stored, Buffer(block).GetValues() + count->offset, 4);
    EXPECT_EQ(stored, 7);
    // A bool is stored as a 4-byte integer, 1 for true.
    program->SetBool(block, count, true);
    std::memcpy(&stored, Buffer(block).GetValues() + count->offset, 4);
    EXPECT_EQ(stored, 1);

    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i + 10);
    // Both calls offer 64 bytes to the 4-byte k, so just the first float, 10.0, fits.
    program->SetRaw(block, k, matrix, sizeof matrix);
    program->SetMatrix(block, k, matrix);
    EXPECT_EQ(Floats(block, k, 1)[0], 10.0f);
    // Two matrices are requested, but the source holds one and the record has 64 bytes, room for
    // one. The setter must stop reading there as well as writing.
    program->SetMatrixArray(block, colours, matrix, 2);
    EXPECT_EQ(Floats(block, colours, 16), std::vector<float>(matrix, matrix + 16));

    // Records and buffers of another program, and sampler records, are
    // left alone.
    auto other = Link(kVertexText, (std::string("#version 150") + kOutputBody).c_str());
    ASSERT_TRUE(other);
    const RefHolder<DAL_ConstantBuffer> otherBlock = Block(other);
    // Three mismatches in turn: a foreign record, a foreign block and a sampler record. The other
    // program has its own k, so a mix-up between the two would show in the values below.
    program->SetFloat(block, other->FindParameter("k"), 99.0f);
    program->SetFloat(otherBlock, k, 99.0f);
    program->SetFloat(block, program->FindParameter("s0"), 99.0f);
    EXPECT_EQ(Floats(block, k, 1)[0], 10.0f);
    EXPECT_EQ(Floats(otherBlock, other->FindParameter("k"), 1)[0], 0.0f);
}

// UploadValues returns whether it sent anything. The test overwrites a uniform behind the block's
// back to see whether a later upload really reached GL.
TEST_F(LinkedShaderTest, ValuesUploadOnceUntilChanged)
{
    auto program = Link(kVertexText, kPixelText);
    ASSERT_TRUE(program);
    const RefHolder<DAL_ConstantBuffer> block = Block(program);
    const DAL_ShaderParameter* weights = program->FindParameter("Weights");
    const DAL_ShaderParameter* world = program->FindParameter("World");
    const float values[3] = {0.5f, 1.5f, 2.5f};
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    program->SetFloatArray(block, weights, values, 3);
    program->SetMatrix(block, world, matrix);

    // Uniform calls act on the current program, so this must come before the upload and before the
    // direct write below.
    glUseProgram(GLProgram(program));
    EXPECT_TRUE(Buffer(block).UploadValues());
    // GL knows the uniforms by their GLSL names, underscore included. Element 2 was set to 2.5.
    const GLint weightsAt = glGetUniformLocation(GLProgram(program), "_Weights[2]");
    GLfloat read[16] = {};
    glGetUniformfv(GLProgram(program), weightsAt, read);
    EXPECT_EQ(read[0], 2.5f);
    glGetUniformfv(GLProgram(program), glGetUniformLocation(GLProgram(program), "_World"), read);
    EXPECT_TRUE(std::equal(read, read + 16, matrix)) << "matrices reach GL as set";

    // A poke survives the next draw: nothing changed, nothing is sent.
    glUniform1f(weightsAt, -1.0f);
    EXPECT_FALSE(Buffer(block).UploadValues());
    glGetUniformfv(GLProgram(program), weightsAt, read);
    EXPECT_EQ(read[0], -1.0f);

    // Only k changes, yet the weight returns to 2.5 as well: one changed value makes the block
    // send the others again.
    program->SetFloat(block, program->FindParameter("k"), 4.0f);
    EXPECT_TRUE(Buffer(block).UploadValues());
    glGetUniformfv(GLProgram(program), weightsAt, read);
    EXPECT_EQ(read[0], 2.5f);
    glUseProgram(0);
}

TEST_F(LinkedShaderTest, TexturesBindWithTheirSamplerOrTheDefaultOne)
{
    auto program = Link(kVertexText, kPixelText);
    ASSERT_TRUE(program);
    const RefHolder<DAL_ConstantBuffer> block = Block(program);
    const DAL_ShaderParameter* s0 = program->FindParameter("s0");
    const DAL_ShaderParameter* s1 = program->FindParameter("s1");
    const DAL_ShaderParameter* s0Alias = program->FindParameter("s0_TEXTUREALIAS");

    auto* fake = new FakeGlTexture(1);
    RefHolder<DAL_Texture> texture = RefHolder<DAL_Texture>::Adopt(fake);
    // The texture goes in through the alias record, and the call for k, a plain value, must be
    // ignored. Two references are then left: the test's holder and the block.
    program->SetTexture(block, s0Alias, texture);
    program->SetTexture(block, program->FindParameter("k"), texture);
    EXPECT_EQ(texture->GetRefCount(), 2);

    RefHolder<DAL_SamplerState> defaultSampler;
    device_->CreateSamplerState(&defaultSampler);
    auto* fallback = static_cast<DAL_GLSL_SamplerState*>(defaultSampler.Get());

    // The cube unit starts with something bound that must go.
    GLuint stray = 0;
    glGenTextures(1, &stray);
    // Bound as a 2D texture on the cube sampler's unit, so clearing the cube target alone would
    // leave it in place.
    glActiveTexture(GL_TEXTURE0 + s1->offset);
    glBindTexture(GL_TEXTURE_2D, stray);

    const GLuint gl = GLProgram(program);
    glUseProgram(gl);
    // No sampler is set for s0 yet, so the texture must be given the key of the fallback.
    Buffer(block).BindTextures(fallback);
    EXPECT_EQ(fake->lastSamplerKey, fallback->GetKey());
    // Binding moves through the units and must end on unit 0, so the checks below select each unit
    // before reading it.
    EXPECT_EQ(ReadInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE0 + s0->offset);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), static_cast<GLint>(fake->GetGLName()));
    glActiveTexture(GL_TEXTURE0 + s1->offset);
    // With no texture set for s1, its unit must be empty for the 2D, 3D and cube targets.
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_3D), 0);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_CUBE_MAP), 0);
    GLint unit = -1;
    // A sampler uniform holds a unit number, which must equal the offset in its record.
    glGetUniformiv(gl, glGetUniformLocation(gl, "_s1"), &unit);
    EXPECT_EQ(unit, static_cast<GLint>(s1->offset));
    glGetUniformiv(gl, glGetUniformLocation(gl, "_s0"), &unit);
    EXPECT_EQ(unit, static_cast<GLint>(s0->offset));

    RefHolder<DAL_SamplerState> clamped;
    device_->CreateSamplerState(&clamped);
    clamped->SetAddressU(1);
    // The sampler is set through s0 and the texture went in through the alias; both meet on one
    // unit, where this sampler now replaces the fallback.
    program->SetSampler(block, s0, clamped);
    Buffer(block).BindTextures(fallback);
    EXPECT_EQ(fake->lastSamplerKey, static_cast<DAL_GLSL_SamplerState*>(clamped.Get())->GetKey());

    const std::uint32_t before = DAL_GetConstantChangeCounter();
    // Clearing counts as a change and gives up the block's reference to the texture, so the count
    // falls from 2 to 1. The bind that follows must then empty the unit.
    block->ClearBindings();
    EXPECT_NE(DAL_GetConstantChangeCounter(), before);
    EXPECT_EQ(texture->GetRefCount(), 1);
    Buffer(block).BindTextures(fallback);
    glActiveTexture(GL_TEXTURE0 + s0->offset);
    EXPECT_EQ(ReadInt(GL_TEXTURE_BINDING_2D), 0);
    // Puts back unit 0 and leaves no program current, so the next test does not inherit this
    // state.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    glDeleteTextures(1, &stray);
}
