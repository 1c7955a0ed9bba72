/*
 * Builds the GPU objects for one textured triangle and records a frame that draws it. Create makes
 * the texture and sampler, then the shaders with their constants, then the vertex input, and stops
 * at the first failure. The shaders take one of two forms, a linked GLSL program or separate HLSL
 * stages, and program_ being set tells DrawFrame which one to bind. Textures and samplers go into
 * the constant blocks once, during Create, so that a frame changes only the world matrix.
 * DrawFrame relies on a Create that returned true.
 */
#include "TriangleScene.h"

#include "DemoTriangle.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace
{
    // The uniforms _World and _s0 are looked up as "World" and "s0", without the underscore, so a
    // rename here needs the same change in CreateProgram. POSITION is a vec4 fed with three
    // floats; OpenGL fills the missing w with 1.
    constexpr char kVertexSource[] = "#version 150\n"
                                     "in vec4 POSITION;\n"
                                     "in vec2 TEXCOORD0;\n"
                                     "uniform mat4 _World;\n"
                                     "out vec2 uv;\n"
                                     "void main() {\n"
                                     "  uv = TEXCOORD0;\n"
                                     "  gl_Position = _World * POSITION;\n"
                                     "}\n";
    constexpr char kPixelSource[] = "#version 150\n"
                                    "uniform sampler2D _s0;\n"
                                    "in vec2 uv;\n"
                                    "out vec4 FragmentOUT_0;\n"
                                    "void main() { FragmentOUT_0 = texture(_s0, uv); }\n";
    // Does the same as the GLSL pair. The matrix stands left of the vector in both, so DrawFrame
    // can hand the same array to either. The position arrives as three floats and gets its w of 1
    // here.
    constexpr char kHlslVertexSource[] = "cbuffer Placement : register(b0) { float4x4 World; };\n"
                                         "struct Shaded { float4 position : SV_Position; float2 uv : TEXCOORD0; };\n"
                                         "Shaded main(float3 position : POSITION, float2 uv : TEXCOORD) {\n"
                                         "  Shaded shaded;\n"
                                         "  shaded.position = mul(World, float4(position, 1.0));\n"
                                         "  shaded.uv = uv;\n"
                                         "  return shaded;\n"
                                         "}\n";
    constexpr char kHlslPixelSource[] = "Texture2D Picture : register(t0);\n"
                                        "SamplerState Nearest : register(s0);\n"
                                        "float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0)"
                                        " : SV_Target {\n"
                                        "  return Picture.Sample(Nearest, uv);\n"
                                        "}\n";
    // Sampler filter code for the nearest texel: the checker keeps sharp edges.
    constexpr std::uint32_t kPointFilter = 1;
    constexpr std::uint32_t kClampAddress = 1;

    // Always gives false, so a failing step can print its reason and return in one statement.
    bool Report(const char* what)
    {
        std::fprintf(stderr, "dal-demo: %s\n", what);
        return false;
    }

    // Maps a byte channel to the 0 to 1 range: 255 becomes 1.0 and 51 becomes 0.2.
    DAL_Colour ToColour(const DemoTriangle::Rgba& rgba)
    {
        return {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    }
}

// The texture and sampler must come first, because both shader paths put them into their constant
// blocks.
bool TriangleScene::Create(DAL_Device& device)
{
    const bool linked = DAL_Device::GetDeviceType() == DAL_DEVICE_GLSL;
    return CreateTexture(device) && (linked ? CreateProgram(device) : CreateStages(device)) &&
           CreateVertexInput(device);
}

bool TriangleScene::CreateTexture(DAL_Device& device)
{
    constexpr std::uint32_t edge = DemoTriangle::kTextureEdge;
    device.CreateTexture2D(&texture_, edge, edge, 1, DAL_FORMAT_R8G8B8A8_UNORM, false, false, false, false, 0, 0);
    if (!texture_)
        return Report("no texture");
    const auto pixels = DemoTriangle::TexturePixels();
    // The last argument is the length of a row in bytes: four per texel, so an edge of 8 would
    // give 32.
    if (!texture_->Upload(0, pixels.data(), DAL_FORMAT_R8G8B8A8_UNORM, edge * 4))
        return Report("the texture did not take its pixels");

    device.CreateSamplerState(&sampler_);
    if (!sampler_)
        return Report("no sampler state");
    sampler_->SetMinFilter(kPointFilter);
    sampler_->SetMagFilter(kPointFilter);
    sampler_->SetMipFilter(kPointFilter);
    sampler_->SetAddressU(kClampAddress);
    sampler_->SetAddressV(kClampAddress);
    sampler_->Create();
    return true;
}

// The two stages are held only by local references that end with this method; the scene keeps just
// the linked program. vertexStage_, pixelStage_ and pixelConstants_ stay empty on this path.
bool TriangleScene::CreateProgram(DAL_Device& device)
{
    RefHolder<DAL_VertexShader> vertex;
    RefHolder<DAL_PixelShader> pixel;
    device.CreateVertexShader(&vertex, kVertexSource);
    device.CreatePixelShader(&pixel, kPixelSource);
    if (!vertex || !pixel)
        return Report("a shader stage did not compile");
    device.CreateLinkedShader(&program_, vertex, pixel, nullptr);
    if (!program_)
        return Report("the shader stages did not link");
    // One block serves the whole program: the matrix, the texture and the sampler are all set
    // through constants_.
    program_->CreateConstantBlock(&constants_, 0);
    world_ = program_->FindParameter("World");
    const DAL_ShaderParameter* sampler = program_->FindParameter("s0");
    if (!constants_ || world_ == nullptr || sampler == nullptr)
        return Report("the program lacks its constants");
    // GLSL's sampler2D joins picture and sampler, so both are set through the one parameter "s0".
    program_->SetTexture(constants_, sampler, texture_);
    program_->SetSampler(constants_, sampler, sampler_);
    return true;
}

// Leaves program_ empty, which sends DrawFrame to the branch for separate stages. Each stage has
// its own block: constants_ belongs to the vertex stage and takes the matrix, pixelConstants_ to
// the pixel stage and takes the picture and its sampler.
bool TriangleScene::CreateStages(DAL_Device& device)
{
    device.CreateVertexShader(&vertexStage_, kHlslVertexSource);
    device.CreatePixelShader(&pixelStage_, kHlslPixelSource);
    if (!vertexStage_ || !pixelStage_)
        return Report("a shader stage did not compile");
    vertexStage_->CreateConstantBlock(&constants_, 0);
    pixelStage_->CreateConstantBlock(&pixelConstants_, 0);
    world_ = vertexStage_->FindParameter("World");
    // HLSL declares the texture and the sampler apart, so two parameters are needed where GLSL has
    // one. The names must match those in kHlslPixelSource.
    const DAL_ShaderParameter* picture = pixelStage_->FindParameter("Picture");
    const DAL_ShaderParameter* sampler = pixelStage_->FindParameter("Nearest");
    if (!constants_ || !pixelConstants_ || world_ == nullptr || picture == nullptr || sampler == nullptr)
        return Report("the stages lack their constants");
    pixelStage_->SetTexture(pixelConstants_, picture, texture_);
    pixelStage_->SetSampler(pixelConstants_, sampler, sampler_);
    return true;
}

bool TriangleScene::CreateVertexInput(DAL_Device& device)
{
    const auto& vertices = DemoTriangle::kVertices;
    // vertices is a reference, and sizeof gives the size of the whole array it refers to, not that
    // of a pointer.
    device.CreateVertexBuffer(&vertices_, sizeof(vertices), false, false, 1, 0, vertices.data());
    const DAL_VertexElement elements[] = {
        DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, offsetof(DemoTriangle::Vertex, x)),
        DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, offsetof(DemoTriangle::Vertex, u)),
    };
    // The 2 is the length of elements and has to change with it.
    device.CreateVertexDeclaration(&layout_, elements, 2);
    if (!vertices_ || !layout_)
        return Report("no vertex buffer or layout");
    return true;
}

void TriangleScene::DrawFrame(DAL_Commandbuffer& commands, float angle, std::int32_t width, std::int32_t height)
{
    const std::array<float, 16> world = DemoTriangle::WorldMatrix(angle, width, height);

    commands.BeginBackbuffer(0, true, true, false, 1.0f, 0, ToColour(DemoTriangle::kClear));
    // The matrix belongs to the parameter's own shader, so world_ is used with program_ here and
    // with vertexStage_ below, the object each path found it in.
    if (program_)
    {
        program_->SetMatrix(constants_, world_, world.data());
        commands.SetLinkedShader(program_);
        commands.SetLinkedConstantBuffer(0, constants_);
    }
    else
    {
        vertexStage_->SetMatrix(constants_, world_, world.data());
        commands.SetVertexShader(vertexStage_);
        commands.SetPixelShader(pixelStage_);
        commands.SetVertexConstantBuffer(0, constants_);
        commands.SetPixelConstantBuffer(0, pixelConstants_);
    }
    commands.SetVertexDeclaration(layout_);
    // The stride is the size of a whole Vertex, the same struct the element offsets were taken
    // from, so a new field in it moves both together.
    commands.SetVertexBuffer(vertices_, 0, sizeof(DemoTriangle::Vertex));
    commands.SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    commands.Draw(3, 0);
    commands.EndFramebuffer();
    commands.ResetState(true);
}
