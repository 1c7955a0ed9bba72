// The material effects' vertex inputs and their way to world space:
// skinned forms move the object-space values by the bones first, instanced
// techniques take the instance's world matrix.
#include "MaterialCommon.hlsl"
cbuffer MaterialObject : register(b1)
{
    float4x4 IN_WorldMatrix;
};
#ifdef INSTANCED
cbuffer MaterialInstances : register(b2)
{
    float4x4 IN_WorldMatrixInstanced[16];
};
#endif
#ifdef SKINNED
#include "Skinning.hlsl"
#endif

struct ObjectVertex
{
    float3 position : POSITION;
#ifdef SKINNED
    float4 weights : BLENDWEIGHT;
    float4 bones : BLENDINDICES;
#endif
#ifdef INSTANCED
    uint instance : SV_InstanceID;
#endif
};

float4x4 WorldMatrixOf(ObjectVertex vertex)
{
#ifdef INSTANCED
    return IN_WorldMatrixInstanced[min(vertex.instance, 15u)];
#else
    return IN_WorldMatrix;
#endif
}

float4 SkinnedValue(ObjectVertex vertex, float4 value)
{
#ifdef SKINNED
    return Skin(value, vertex.weights, vertex.bones);
#else
    return value;
#endif
}

float4 WorldPosition(ObjectVertex vertex)
{
    return mul(SkinnedValue(vertex, float4(vertex.position, 1.0)), WorldMatrixOf(vertex));
}

// A stored direction (normal, tangent, binormal) in world space, unit length.
float3 WorldDirection(ObjectVertex vertex, float3 stored)
{
    return normalize(mul(SkinnedValue(vertex, float4(ExpandUnit(stored), 0.0)), WorldMatrixOf(vertex)).xyz);
}
