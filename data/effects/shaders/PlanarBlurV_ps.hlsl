#include "PlanarBlur.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return Blur(uv, float2(0.0, 1.0));
}
