#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 colour = Texture0Point(uv);
    // Each channel only where it is above its threshold.
    float3 kept = colour.rgb * (1.0 - step(colour.rgb, IN_GoodRaysTreshold.rgb));
    return float4(kept, Saturate(1024.0 * (kept.r + kept.g + kept.b)));
}
