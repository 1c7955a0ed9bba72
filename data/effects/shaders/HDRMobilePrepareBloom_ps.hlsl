#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return BrightPass(Texture0Point(uv), IN_SceneLuminance.y);
}
