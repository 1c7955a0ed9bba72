#version 150
// A point light's paraboloid shadow map, one hemisphere a draw.
#include "MaterialVertex.glsl"
#include "ParaboloidShadow.glsl"
void main()
{
    gl_Position = ParaboloidPosition(WorldPosition().xyz);
}
