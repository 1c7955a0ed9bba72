// What every stage of the material effects shares.
#ifndef MATERIAL_COMMON_HLSL
#define MATERIAL_COMMON_HLSL
#include "Common.hlsl"
#include "MaterialKind.inc"
cbuffer MaterialCamera : register(b0)
{
    float4 IN_CameraPosition;
    float4x4 IN_CameraProjectionMatrix;
    float4x4 IN_CameraMatrix;
};

// Normals, tangents and binormals are stored in [0, 1].
float3 ExpandUnit(float3 stored)
{
    return stored * 2.0 - 1.0;
}

// The view-space direction of a world-space one.
float3 ToView(float3 world)
{
    return mul(float4(world, 0.0), IN_CameraMatrix).xyz;
}

// The camera looks down -z.
float ViewDepth(float3 world)
{
    return -mul(float4(world, 1.0), IN_CameraMatrix).z;
}

// What the main passes hand from the vertex to the pixel stage.
struct MaterialVaryings
{
    float4 position : SV_Position;
    float4 worldFog : TEXCOORD0;
    float4 normalHighlight : TEXCOORD1;
    float4 fogColour : TEXCOORD2;
    float4 sun : TEXCOORD3;
    float4 pointLights : TEXCOORD4;
    float4 uv : TEXCOORD5;
    float4 tangent : TEXCOORD6;
    float4 binormal : TEXCOORD7;
};
#endif
