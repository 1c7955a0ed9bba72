// The baked sun shadow that the light baker's mesh passes read.
#include "LightBakerVaryings.hlsl"
cbuffer LightBakerShadow : register(b1)
{
    float4 IN_FinalSSAOSize;
};
Texture2D IN_FinalSS : register(t1);
SamplerState PointSampler : register(s0);

// The shadow target's lit and shadowed counts over the texel and its
// neighbours right, down and diagonally; x counts the samples, y the
// shadowed ones.
float2 ShadowSum(float2 uv)
{
    float2 texel = IN_FinalSSAOSize.xy;
    return IN_FinalSS.Sample(PointSampler, uv).xy + IN_FinalSS.Sample(PointSampler, uv + float2(texel.x, 0.0)).xy +
           IN_FinalSS.Sample(PointSampler, uv + float2(0.0, texel.y)).xy + IN_FinalSS.Sample(PointSampler, uv + texel).xy;
}

float LitFraction(float2 uv)
{
    float2 sum = ShadowSum(uv);
    float shadowed = saturate(sum.y / max(1.0, sum.x) + IN_FinalSSAOSize.w);
    return saturate(1.0 - shadowed + IN_FinalSSAOSize.w);
}
