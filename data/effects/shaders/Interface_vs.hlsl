#include "Common.hlsl"
#include "InterfaceVertex.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
    float4 IN_ZBiasScale;
    float4x4 IN_GlobalMatrix;
};
InterfaceVertex main(float3 position : POSITION, float4 uv : TEXCOORD0, float4 colour : COLOR0)
{
    InterfaceVertex result;
    float4 placed = float4(position.xy * IN_Viewport.xy + IN_Viewport.zw, IN_ZBiasScale.x * position.z + IN_ZBiasScale.y, 1.0);
    result.position = mul(placed, IN_GlobalMatrix);
    result.uv = uv;
    result.colour = colour;
    return result;
}
