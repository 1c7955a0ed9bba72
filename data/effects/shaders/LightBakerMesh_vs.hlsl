// A mesh drawn into its light map: the first texture coordinates are the
// screen position; object position, normal and coordinates go on.
#include "Common.hlsl"
#include "LightBakerVaryings.hlsl"
cbuffer LightBakerViewport : register(b0)
{
    float4 IN_Viewport;
};
LightBakerVaryings main(float3 position : POSITION, float4 normal : NORMAL, float2 uv : TEXCOORD0)
{
    LightBakerVaryings result;
    result.position = ViewportPosition(uv, IN_Viewport);
    result.surface = float4(position, 1.0);
    result.normal = float4(normal.xyz * 2.0 - 1.0, 0.0);
    result.uv = float4(uv, 0.0, 0.0);
    return result;
}
