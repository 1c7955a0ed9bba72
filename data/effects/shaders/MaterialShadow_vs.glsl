#version 150
// The shadow passes' vertex stage: into the current shadow projection.
// PLANAR_SHADOW also hands on the planar shadow's colour, faded by fog.
#include "MaterialVertex.glsl"
uniform vec4 _IN_CSTotalMatrix[4];
#ifdef PLANAR_SHADOW
#include "Fog.glsl"
uniform vec4 _IN_CSShadowParams;
out vec4 OUTVARCOLOR0;
#endif
void main()
{
    vec4 world = WorldPosition();
    gl_Position = TransformByRows(world, _IN_CSTotalMatrix);
#ifdef PLANAR_SHADOW
    OUTVARCOLOR0 = vec4(_IN_CSShadowParams.rgb, 1.0 - FogAmount(world.xyz, _IN_CameraPosition.xyz));
#endif
}
