#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 mean = Texture0Quad(uv, float2(-0.75, -0.75), float2(0.75, -0.75), float2(-0.75, 0.75), float2(0.75, 0.75), true);
    return float4(HDRClamp(mean.rgb), mean.a);
}
