#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    // Colour as the bloom downsample; the largest blur amount of the four.
    float2 texel = IN_Texture0Size.zw;
    float4 tap0 = Texture0Linear(uv + float2(-0.75, -0.75) * texel);
    float4 tap1 = Texture0Linear(uv + float2(0.75, -0.75) * texel);
    float4 tap2 = Texture0Linear(uv + float2(-0.75, 0.75) * texel);
    float4 tap3 = Texture0Linear(uv + float2(0.75, 0.75) * texel);
    float3 colour = HDRClamp(0.25 * (tap0.rgb + tap1.rgb + tap2.rgb + tap3.rgb));
    return float4(colour, max(max(tap0.a, tap1.a), max(tap2.a, tap3.a)));
}
