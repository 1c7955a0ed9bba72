#version 150
// The main passes' vertex stage: world position and fog amount, world
// normal and sun highlight, fog colour, sun diffuse, point-light sum,
// texture coordinates, tangent and binormal.
#include "MaterialVertex.glsl"
#include "Fog.glsl"
uniform vec4 _IN_CameraProjectionMatrix[4];
#ifdef MATERIAL_LIT
#include "SunLight.glsl"
#include "PointLights.glsl"
in vec4 NORMAL;
#endif
#ifdef MATERIAL_TEXCOORD
in vec2 TEXCOORD0;
#endif
#ifdef MATERIAL_BUMP
in vec4 TANGENT;
in vec4 BINORMAL;
#endif
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARYING2;
out vec4 OUTVARYING3;
out vec4 OUTVARYING4;
out vec4 OUTVARYING5;
out vec4 OUTVARYING6;
out vec4 OUTVARYING7;
void main()
{
    vec4 world = WorldPosition();
    gl_Position = TransformByRows(world, _IN_CameraProjectionMatrix);
    float fogBase = FogBase(world.xyz, _IN_CameraPosition.xyz);
    OUTVARYING0 = vec4(world.xyz, FogAmount(world.xyz, _IN_CameraPosition.xyz));
#ifdef MATERIAL_LIT
    vec3 normal = WorldDirection(NORMAL.xyz);
    vec3 eye = normalize(world.xyz - _IN_CameraPosition.xyz);
    OUTVARYING1 = vec4(normal, SunHighlight(normal, eye));
    OUTVARYING2 = vec4(FogColourLit(fogBase, normal, _IN_DefaultLightDirectionWorldSpace.xyz), 0.0);
    OUTVARYING3 = vec4(SunDiffuse(normal), 0.0);
    OUTVARYING4 = vec4(PointLightSum(normal, world.xyz), 0.0);
#else
    OUTVARYING1 = vec4(0.0);
    OUTVARYING2 = vec4(FogColour(fogBase), 0.0);
    OUTVARYING3 = vec4(0.0);
    OUTVARYING4 = vec4(0.0);
#endif
#ifdef MATERIAL_TEXCOORD
    OUTVARYING5 = vec4(TEXCOORD0, 0.0, 0.0);
#else
    OUTVARYING5 = vec4(0.0);
#endif
#ifdef MATERIAL_BUMP
    OUTVARYING6 = vec4(WorldDirection(TANGENT.xyz), 0.0);
    OUTVARYING7 = vec4(WorldDirection(BINORMAL.xyz), 0.0);
#else
    OUTVARYING6 = vec4(0.0);
    OUTVARYING7 = vec4(0.0);
#endif
}
