// The rim highlight over a drawn surface.
#include "MaterialVertex.hlsl"
#include "Overlay.hlsl"
#include "ColouredVertex.hlsl"
ColouredVertex main(ObjectVertex vertex, float4 normal : NORMAL)
{
    ColouredVertex result;
    float4 world = WorldPosition(vertex);
    result.position = mul(world, IN_CameraProjectionMatrix);
    result.colour = RimColour(WorldDirection(vertex, normal.xyz), normalize(world.xyz - IN_CameraPosition.xyz));
    return result;
}
