#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return ColorizeSource(GammaEncode(HDRClamp(FilmicToneMap(Texture0Point(uv).rgb * Exposure()))));
}
