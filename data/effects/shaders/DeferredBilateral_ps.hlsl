// Four linear taps along one axis (ACROSS_Y: down, else across) around the
// point-sampled centre, each weighed down by its depth difference; SMALL
// takes the narrower kernel. x is filtered, y (depth) kept.
#include "DeferredPixel.hlsl"
cbuffer DeferredFilter : register(b2)
{
    float4 IN_SSAOTextureCtrl;
};
Texture2D IN_SSAOTexture : register(t7);
SamplerState LinearSampler : register(s3);

float4 main(DeferredVaryings input) : SV_Target
{
#ifdef SMALL
    const float offsets[4] = { -2.0, -1.0, 1.0, 2.0 };
    const float weights[4] = { 0.05, 0.2, 0.2, 0.05 };
    const float centreWeight = 0.5;
#else
    const float offsets[4] = { -3.0, -1.5, 1.5, 3.0 };
    const float weights[4] = { 0.054488685, 0.244201347, 0.244201347, 0.054488685 };
    const float centreWeight = 0.402619958;
#endif
#ifdef ACROSS_Y
    float2 step = float2(0.0, IN_SSAOTextureCtrl.y);
#else
    float2 step = float2(IN_SSAOTextureCtrl.x, 0.0);
#endif
    float2 uv = ScreenCoordinates(input.clip);
    float4 centre = IN_SSAOTexture.SampleLevel(PointSampler, uv, 0);
    float sum = centreWeight * centre.x;
    float total = centreWeight;
    [unroll] for (int i = 0; i < 4; ++i)
    {
        float4 tap = IN_SSAOTexture.SampleLevel(LinearSampler, uv + offsets[i] * step, 0);
        float weight = weights[i] / (1.0 + abs(centre.y - tap.y));
        sum += weight * tap.x;
        total += weight;
    }
    return float4(sum / total, centre.y, 0.0, 0.0);
}
