#include "Common.hlsl"
#include "InterfaceVertex.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
    float4x4 IN_GlobalMatrix;
    float4x4 IN_OriginalProjectionMatrixInv;
    float4x4 IN_OriginalCameraMatrixInv;
    float4x4 IN_CurrentCameraProjectionMatrix;
    float IN_StereoDepth;
};
// Flat 2D content placed at the stereo depth along its view ray.
InterfaceVertex main(float2 position : POSITION, float4 uv : TEXCOORD0, float4 colour : COLOR0)
{
    InterfaceVertex result;
    float4 placed = float4(position * IN_Viewport.xy + IN_Viewport.zw, 0.001, 1.0);
    float4 view = mul(mul(placed, IN_GlobalMatrix), IN_OriginalProjectionMatrixInv);
    float3 ray = normalize(float3(view.xy, -1.0));
    float3 viewPoint = ray * (-IN_StereoDepth / ray.z);
    result.position = mul(mul(float4(viewPoint, 1.0), IN_OriginalCameraMatrixInv), IN_CurrentCameraProjectionMatrix);
    result.uv = uv;
    result.colour = colour;
    return result;
}
