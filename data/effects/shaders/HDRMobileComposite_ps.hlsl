#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 scene = MainPoint(uv);
    float3 colour = HDRClamp(scene.rgb) + Texture0Linear(uv).rgb * IN_BloomMultiplier.rgb;
    colour = Graded(GammaEncode(colour));
    return float4(Colorized(colour, Texture1Linear(uv).rgb), scene.a);
}
