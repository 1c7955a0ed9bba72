#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
#include "HDRFxaa.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 blurred = Texture0Linear(uv);
    return lerp(Fxaa(uv), blurred, blurred.a * IN_DOFParams.x);
}
