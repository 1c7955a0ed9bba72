// The main passes' vertex stage: world position and fog amount, world
// normal and sun highlight, fog colour, sun diffuse, point-light sum,
// texture coordinates, tangent and binormal.
#include "MaterialVertex.hlsl"
#include "Fog.hlsl"
#ifdef MATERIAL_LIT
#include "SunLight.hlsl"
#include "PointLights.hlsl"
#endif

struct SurfaceVertex
{
#ifdef MATERIAL_LIT
    float4 normal : NORMAL;
#endif
#ifdef MATERIAL_TEXCOORD
    float2 uv : TEXCOORD0;
#endif
#ifdef MATERIAL_BUMP
    float4 tangent : TANGENT;
    float4 binormal : BINORMAL;
#endif
};

MaterialVaryings main(ObjectVertex vertex, SurfaceVertex surface)
{
    MaterialVaryings result = (MaterialVaryings)0;
    float4 world = WorldPosition(vertex);
    result.position = mul(world, IN_CameraProjectionMatrix);
    float fogBase = FogBase(world.xyz, IN_CameraPosition.xyz);
    result.worldFog = float4(world.xyz, FogAmount(world.xyz, IN_CameraPosition.xyz));
#ifdef MATERIAL_LIT
    float3 normal = WorldDirection(vertex, surface.normal.xyz);
    float3 eye = normalize(world.xyz - IN_CameraPosition.xyz);
    result.normalHighlight = float4(normal, SunHighlight(normal, eye));
    result.fogColour = float4(FogColourLit(fogBase, normal, IN_DefaultLightDirectionWorldSpace.xyz), 0.0);
    result.sun = float4(SunDiffuse(normal), 0.0);
    result.pointLights = float4(PointLightSum(normal, world.xyz), 0.0);
#else
    result.fogColour = float4(FogColour(fogBase), 0.0);
#endif
#ifdef MATERIAL_TEXCOORD
    result.uv = float4(surface.uv, 0.0, 0.0);
#endif
#ifdef MATERIAL_BUMP
    result.tangent = float4(WorldDirection(vertex, surface.tangent.xyz), 0.0);
    result.binormal = float4(WorldDirection(vertex, surface.binormal.xyz), 0.0);
#endif
    return result;
}
