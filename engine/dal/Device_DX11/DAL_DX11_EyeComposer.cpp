/*
 * Draws a left and a right eye texture into one target with a full-screen quad and a pixel shader
 * chosen by mode. Create builds the shaders, quad and states, then looks up the shader parameters
 * by name, and undoes it all through Release if a checked object is missing. Draw needs a
 * successful Create; it puts the sampler and both textures into the pixel shader's block, binds it
 * and records six vertices. The top-bottom shader doubles the vertical coordinate: 0.25 reads the
 * left eye at 0.5, while 0.75 becomes 1.5 and reads the right eye at 0.5.
 */
#include "dal/Device_DX11/DAL_DX11_EyeComposer.h"

#include <string>

namespace
{
// Position x, y, then texture u, v: two triangles over the whole target.
constexpr float kQuad[6][4] = {
    {-1.0f, 1.0f, 0.0f, 0.0f},  {1.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, -1.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f},   {-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f},
};
// Four floats, 16 bytes: the position at offset 0 and the texture coordinate at 8, which the
// vertex elements in Create must match.
constexpr std::uint32_t kQuadStride = sizeof(kQuad[0]);
constexpr std::uint32_t kQuadVertices = 6;

// Sampler state values: point filtering, no mip filtering, clamping.
constexpr std::uint32_t kDx11FilterPoint = 1;
constexpr std::uint32_t kFilterNone = 0;
constexpr std::uint32_t kAddressClamp = 1;

constexpr const char* kVertexSource = R"(
struct Composed { float4 position : SV_Position; float2 uv : TEXCOORD0; };
Composed main(float2 position : POSITION, float2 uv : TEXCOORD)
{
    Composed result;
    result.position = float4(position, 0.0, 1.0);
    result.uv = uv;
    return result;
})";

// What both composing pixel shaders read, by these names.
constexpr const char* kEyeInputs = R"(
Texture2D IN_LeftEyeTexture : register(t0);
Texture2D IN_RightEyeTexture : register(t1);
SamplerState IN_PointSampler : register(s0);
)";

// Red is the left eye's brightness, with weights that add up to 1, so a white left pixel gives
// full red; green and blue come straight from the right eye.
constexpr const char* kAnaglyphSource = R"(
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float3 left = IN_LeftEyeTexture.Sample(IN_PointSampler, uv).rgb;
    float3 right = IN_RightEyeTexture.Sample(IN_PointSampler, uv).rgb;
    return float4(dot(left, float3(0.3, 0.59, 0.11)), right.g, right.b, 1.0);
})";

// Each output row is the mean of the eye's row at v' and the one below.
constexpr const char* kTopBottomSource = R"(
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float v = uv.y * 2.0;
    uint width;
    uint height;
    IN_LeftEyeTexture.GetDimensions(width, height);
    float2 below = float2(0.0, 1.0 / height);
    if (v < 1.0)
    {
        float2 at = float2(uv.x, v);
        return (IN_LeftEyeTexture.SampleLevel(IN_PointSampler, at, 0) +
                IN_LeftEyeTexture.SampleLevel(IN_PointSampler, at + below, 0)) * 0.5;
    }
    float2 at = float2(uv.x, v - 1.0);
    return (IN_RightEyeTexture.SampleLevel(IN_PointSampler, at, 0) +
            IN_RightEyeTexture.SampleLevel(IN_PointSampler, at + below, 0)) * 0.5;
})";
} // namespace

bool DAL_DX11_EyeComposer::Create(DAL_Device& device, std::uint32_t mode)
{
    if (mode != kAnaglyph && mode != kTopBottom)
        return false;
    device.CreateVertexShader(&vertexShader_, kVertexSource);
    // The shared declarations go in front because both shader bodies use the textures and the
    // sampler without declaring them.
    const std::string pixelSource = std::string(kEyeInputs) + (mode == kAnaglyph ? kAnaglyphSource : kTopBottomSource);
    device.CreatePixelShader(&pixelShader_, pixelSource.c_str());
    const DAL_VertexElement elements[] = {DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32_FLOAT, 0),
                                          DAL_MakeVertexElement("TEXCOORD", DAL_FORMAT_R32G32_FLOAT, 8)};
    device.CreateVertexDeclaration(&declaration_, elements, 2);
    device.CreateVertexBuffer(&quad_, sizeof(kQuad), false, false, 1, 0, kQuad);
    device.CreateSamplerState(&sampler_);
    device.CreateRasterizerState(&rasterizer_);
    device.CreateDepthStencilState(&depthStencil_);
    device.CreateBlendState(&blend_);
    // Tested before the code below dereferences the shaders for their blocks and parameters.
    if (!vertexShader_ || !pixelShader_ || !declaration_ || !quad_ || !sampler_ || !rasterizer_ || !depthStencil_ ||
        !blend_)
    {
        Release();
        return false;
    }
    vertexShader_->CreateConstantBlock(&vertexBlock_, 0);
    pixelShader_->CreateConstantBlock(&pixelBlock_, 0);
    // These names must match the ones declared in kEyeInputs; a lookup that gives null makes
    // Create fail.
    samplerParameter_ = pixelShader_->FindParameter("IN_PointSampler");
    leftParameter_ = pixelShader_->FindParameter("IN_LeftEyeTexture");
    rightParameter_ = pixelShader_->FindParameter("IN_RightEyeTexture");
    if (!pixelBlock_ || samplerParameter_ == nullptr || leftParameter_ == nullptr || rightParameter_ == nullptr)
    {
        Release();
        return false;
    }
    sampler_->SetMinFilter(kDx11FilterPoint);
    sampler_->SetMagFilter(kDx11FilterPoint);
    sampler_->SetMipFilter(kFilterNone);
    sampler_->SetAddressU(kAddressClamp);
    sampler_->SetAddressV(kAddressClamp);
    return true;
}

// IsCreated looks at the pixel shader alone, so a Create that fails halfway has to empty
// everything here. The parameter pointers were obtained from that shader and are cleared along
// with it.
void DAL_DX11_EyeComposer::Release()
{
    vertexBlock_.Release();
    pixelBlock_.Release();
    vertexShader_.Release();
    pixelShader_.Release();
    samplerParameter_ = nullptr;
    leftParameter_ = nullptr;
    rightParameter_ = nullptr;
    quad_.Release();
    declaration_.Release();
    sampler_.Release();
    rasterizer_.Release();
    depthStencil_.Release();
    blend_.Release();
}

void DAL_DX11_EyeComposer::Draw(DAL_Commandbuffer& buffer, const RefHolder<DAL_Framebuffer>& target,
                                const RefHolder<DAL_Texture>& left, const RefHolder<DAL_Texture>& right)
{
    if (!IsCreated())
        return;
    buffer.ResetState(true);
    // Nothing is cleared, because the quad overwrites the whole target.
    buffer.BeginFramebuffer(target, false, false, false, 1.0f, 0, nullptr);
    buffer.SetVertexBuffer(quad_, 0, kQuadStride);
    buffer.SetVertexDeclaration(declaration_);
    buffer.SetVertexShader(vertexShader_);
    buffer.SetPixelShader(pixelShader_);
    // The pixel block carries the sampler and the textures, so it is filled with the eyes passed
    // in before it is bound to slot 0 below.
    pixelShader_->SetSampler(pixelBlock_, samplerParameter_, sampler_);
    pixelShader_->SetTexture(pixelBlock_, leftParameter_, left);
    pixelShader_->SetTexture(pixelBlock_, rightParameter_, right);
    buffer.SetPixelConstantBuffer(0, pixelBlock_);
    buffer.SetVertexConstantBuffer(0, vertexBlock_);
    buffer.SetRasterizerState(rasterizer_);
    buffer.SetDepthStencilState(depthStencil_, 0);
    buffer.SetBlendState(blend_, {0.0f, 0.0f, 0.0f, 0.0f});
    buffer.SetPrimitiveType(DAL_PRIMITIVE_TRIANGLES);
    buffer.Draw(kQuadVertices, 0);
    buffer.EndFramebuffer();
    // Resetting again keeps the quad's shaders and states from carrying over into later commands
    // in the caller's buffer.
    buffer.ResetState(true);
}
