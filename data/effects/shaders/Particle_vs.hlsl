// Particle triangles: corners pushed out in the camera plane unless the
// particle renderer has placed them already (ExtrusionType below 0.9), the
// colour to linear, and the fog per vertex. PRE_EXPANDED takes finished
// corners whose POSITION.w moves them towards the camera in depth; SOFT
// hands on the screen position and view depth, DISTORTION the clip
// position.
#include "Common.hlsl"
#include "Fog.hlsl"
#include "ParticleVaryings.hlsl"
cbuffer Particles : register(b0)
{
    float4x4 IN_CameraMatrix;
    float4x4 IN_CameraMatrixInv;
    float4x4 IN_CameraProjectionMatrix;
    float4 IN_CameraPosition;
    float IN_ExtrusionType;
    bool IN_FogAffected;
};

struct ParticleVertex
{
#ifdef PRE_EXPANDED
    float4 position : POSITION;
#else
    float3 position : POSITION;
    float4 offsets : TEXCOORD1;
#endif
    float4 colour : COLOR0;
    float2 uv : TEXCOORD0;
};

// The world direction of an offset in the camera plane.
float3 CameraPlaneOffset(float2 offset)
{
    return mul(float4(offset, 0.0, 0.0), IN_CameraMatrixInv).xyz;
}

ParticleVaryings main(ParticleVertex input)
{
    float3 world = input.position.xyz;
#ifndef PRE_EXPANDED
    if (IN_ExtrusionType >= 0.9)
        world += CameraPlaneOffset(input.offsets.xy) + CameraPlaneOffset(input.offsets.zw);
#endif
    float4 clip = mul(float4(world, 1.0), IN_CameraProjectionMatrix);
#ifdef PRE_EXPANDED
    clip.z -= input.position.w * abs(1.0 / clip.w);
#endif
    ParticleVaryings result;
    result.position = clip;
    result.colour = float4(ToLinear(input.colour.rgb), input.colour.a);
    result.uv = float4(input.uv, 0.0, 0.0);
    result.fog = 0.0;
    if (IN_FogAffected)
        result.fog = float4(FogColour(FogBase(world, IN_CameraPosition.xyz)), FogAmount(world, IN_CameraPosition.xyz));
#ifdef SOFT
    result.screen = float4(clip.xy, clip.w, mul(float4(world, 1.0), IN_CameraMatrix).z);
#else
    result.screen = clip;
#endif
    return result;
}
