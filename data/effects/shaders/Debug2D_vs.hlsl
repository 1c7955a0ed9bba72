#include "Common.hlsl"
#include "ColouredVertex.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
};
ColouredVertex main(float2 position : POSITION, float4 colour : COLOR0)
{
    ColouredVertex result;
    result.position = ViewportPosition(position, IN_Viewport);
    result.colour = colour;
    return result;
}
