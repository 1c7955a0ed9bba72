#include "scene/MeshBuffer.h"

#include "render/VertexBounds.h"

#include "support/DrawingDevice.h"
#include "support/MeshDocuments.h"

#include <gtest/gtest.h>

namespace
{
// Positions scaled into clip space, coloured by the normal's x as the
// device reads the packed word (an unsigned fraction of 1023), so the
// 10-bit normals must reach the shader intact.
constexpr const char* kNormalVertexText = "#version 150\n"
                                          "in vec3 POSITION;\n"
                                          "in vec3 NORMAL;\n"
                                          "out vec4 OUTVARCOLOR0;\n"
                                          "void main() {\n"
                                          "  OUTVARCOLOR0 = vec4(NORMAL.x, 0.0, 1.0, 1.0);\n"
                                          "  gl_Position = vec4(POSITION.xy * 0.5, POSITION.z * 0.5, 1.0);\n"
                                          "}\n";
constexpr const char* kNormalPixelText = "#version 150\n"
                                         "in vec4 OUTVARCOLOR0;\n"
                                         "out vec4 FragmentOUT_0;\n"
                                         "void main() { FragmentOUT_0 = OUTVARCOLOR0; }\n";

class MeshBufferGlTest : public DrawingDevice
{
};
} // namespace

// The cube seen along z shows a face whose normal packs x as 511 of 1023:
// half red, full blue, in the middle of the target, and the clear colour at
// its corner.
TEST_F(MeshBufferGlTest, TheGeneratedCubeShowsOnTheGlDevice)
{
    const MeshSamples::Mesh cube = MeshSamples::MakeTexturedCube();
    const auto document = LoadMeshDocument(MeshSamples::MakeModelDocument({cube}, MeshSamples::Form::Xml),
                                           MeshSamples::Form::Xml);
    const MeshElements elements = FindMeshElements(*document);
    RefHolder<VertexBounds> bounds;
    const auto mesh = RefHolder<MeshBuffer>::Adopt(
        new MeshBuffer(*device_, elements.vertexes, elements.indices, FVF_NORMAL | FVF_TEXCOORD0, bounds));
    ASSERT_TRUE(mesh->GetVertexBuffer() && mesh->GetIndexBuffer());

    const Target target = MakeTarget();
    ASSERT_TRUE(commandbuffer_->BeginFramebuffer(target.framebuffer, true, true, false, 1.0f, 0, &kDrawBlue));
    commandbuffer_->SetViewport({0, kSize, 0, kSize}, 0.0f, 1.0f);
    program_ = Program(kNormalVertexText, kNormalPixelText);
    ASSERT_TRUE(program_);
    commandbuffer_->SetLinkedShader(program_);
    mesh->Draw(*commandbuffer_, 1);
    commandbuffer_->EndFramebuffer();

    const std::vector<std::uint32_t> texels = Texels(target.texture);
    const std::uint32_t centre = TexelAt(texels, kSize, kSize / 2, kSize / 2);
    EXPECT_NEAR(static_cast<int>(centre & 0xFF), 128, 2);
    EXPECT_EQ((centre >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ(TexelAt(texels, kSize, 0, 0), kBlueTexel);
}
