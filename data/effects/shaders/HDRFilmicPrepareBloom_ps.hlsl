#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    // Sampled half a texel in, at the texel centres of the source.
    float2 texel = IN_Texture0Size.zw;
    float3 exposed = Texture0Point(uv * (1.0 - texel) + 0.5 * texel).rgb * Exposure();
    return BrightPass(float4(FilmicToneMap(exposed), 1.0), BloomCut());
}
