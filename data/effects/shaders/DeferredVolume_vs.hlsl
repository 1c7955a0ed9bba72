// A light's volume, placed in the world by WorldSpaceMatrix.
#include "DeferredVaryings.hlsl"
cbuffer Volume : register(b0)
{
    float4x4 IN_WorldSpaceMatrix;
    float4x4 IN_CameraProjectionMatrix;
};
DeferredVaryings main(float3 position : POSITION)
{
    DeferredVaryings result;
    result.position = mul(mul(float4(position, 1.0), IN_WorldSpaceMatrix), IN_CameraProjectionMatrix);
    result.clip = result.position;
    return result;
}
