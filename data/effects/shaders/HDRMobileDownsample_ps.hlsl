#include "HDRPost.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return Texture0Quad(uv, float2(0.0, 0.0), float2(1.0, 0.0), float2(0.0, 1.0), float2(1.0, 1.0), false);
}
