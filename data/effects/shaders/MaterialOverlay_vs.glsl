#version 150
// The rim highlight over a drawn surface.
#include "MaterialVertex.glsl"
#include "Overlay.glsl"
uniform vec4 _IN_CameraProjectionMatrix[4];
in vec4 NORMAL;
out vec4 OUTVARCOLOR0;
void main()
{
    vec4 world = WorldPosition();
    gl_Position = TransformByRows(world, _IN_CameraProjectionMatrix);
    OUTVARCOLOR0 = RimColour(WorldDirection(NORMAL.xyz), normalize(world.xyz - _IN_CameraPosition.xyz));
}
