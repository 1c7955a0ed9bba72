#include "Common.hlsl"
cbuffer Constants : register(b0)
{
    float4 IN_Viewport;
};
struct VertexOut
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};
VertexOut main(float2 position : POSITION, float2 uv : TEXCOORD0)
{
    VertexOut result;
    result.position = ViewportPosition(position, IN_Viewport);
    result.uv = uv;
    return result;
}
