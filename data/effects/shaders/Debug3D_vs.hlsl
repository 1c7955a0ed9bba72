#include "ColouredVertex.hlsl"
cbuffer Camera : register(b0)
{
    float4x4 IN_CameraProjectionMatrix;
};
ColouredVertex main(float3 position : POSITION, float4 colour : COLOR0)
{
    ColouredVertex result;
    result.position = mul(float4(position, 1.0), IN_CameraProjectionMatrix);
    result.colour = colour;
    return result;
}
