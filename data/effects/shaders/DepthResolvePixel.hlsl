// The scene's colour and depth at the pixel, and the view-space z that a
// stored depth stands for.
#include "DepthResolveVertex.hlsl"
cbuffer Projection : register(b0)
{
    float4x4 IN_ProjectionMatrixInv;
};
Texture2D IN_ColorTexture : register(t0);
Texture2D IN_DepthTexture : register(t1);
Texture2DMS<float> IN_DepthTextureMS : register(t2);
SamplerState PointSampler : register(s0);

float4 SceneColour(DepthResolveVertex input)
{
    return IN_ColorTexture.Sample(PointSampler, input.uv);
}

float LinearDepthOf(DepthResolveVertex input, float depth)
{
    float4 view = mul(float4(input.clip.xy, depth, input.clip.w), IN_ProjectionMatrixInv);
    return view.z / view.w;
}

float LinearDepth(DepthResolveVertex input)
{
    return LinearDepthOf(input, IN_DepthTexture.Sample(PointSampler, input.uv).r);
}

// The nearest of the pixel's samples, so that edges keep their foreground.
float LinearDepthMultisampled(DepthResolveVertex input)
{
    uint width;
    uint height;
    uint samples;
    IN_DepthTextureMS.GetDimensions(width, height, samples);
    int2 pixel = int2(input.position.xy);
    float nearest = 1.0;
    for (uint index = 0; index < samples; ++index)
        nearest = min(nearest, IN_DepthTextureMS.Load(pixel, index));
    return LinearDepthOf(input, nearest);
}
