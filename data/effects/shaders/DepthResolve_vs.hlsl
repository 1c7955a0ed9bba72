#include "Common.hlsl"
#include "DepthResolveVertex.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
};
DepthResolveVertex main(float2 position : POSITION, float2 uv : TEXCOORD0)
{
    DepthResolveVertex result;
    result.position = ViewportPosition(position, IN_Viewport);
    result.uv = uv;
    result.clip = result.position;
    return result;
}
