// The shadow passes' vertex stage: into the current shadow projection.
// PLANAR_SHADOW also hands on the planar shadow's colour, faded by fog.
#include "MaterialVertex.hlsl"
#include "ShadowProjection.hlsl"
#ifdef PLANAR_SHADOW
#include "Fog.hlsl"
#include "ColouredVertex.hlsl"
ColouredVertex main(ObjectVertex vertex)
{
    ColouredVertex result;
    float4 world = WorldPosition(vertex);
    result.position = mul(world, IN_CSTotalMatrix);
    result.colour = float4(IN_CSShadowParams.rgb, 1.0 - FogAmount(world.xyz, IN_CameraPosition.xyz));
    return result;
}
#else
float4 main(ObjectVertex vertex) : SV_Position
{
    return mul(WorldPosition(vertex), IN_CSTotalMatrix);
}
#endif
