// A point light's paraboloid shadow map, one hemisphere a draw: the
// geometry stage projects the world positions handed on here.
#include "MaterialVertex.hlsl"
#include "ParaboloidVertex.hlsl"
ParaboloidVertex main(ObjectVertex vertex)
{
    ParaboloidVertex result;
    result.world = WorldPosition(vertex);
    result.position = result.world;
    return result;
}
