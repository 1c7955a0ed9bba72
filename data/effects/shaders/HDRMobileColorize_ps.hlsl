#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return ColorizeSource(GammaEncode(HDRClamp(Texture0Point(uv).rgb)));
}
