#include "HDRTone.hlsl"
Texture2D IN_RendertargetMain : register(t0);
SamplerState PointSampler : register(s0);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 colour = IN_RendertargetMain.SampleLevel(PointSampler, uv, 0);
    return float4(GammaEncode(HDRClamp(colour.rgb)), colour.a);
}
