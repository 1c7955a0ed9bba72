#version 150
// Particle triangles: corners pushed out in the camera plane unless the
// particle renderer has placed them already (ExtrusionType below 0.9), the
// colour to linear, and the fog per vertex. PRE_EXPANDED takes finished
// corners whose POSITION.w moves them towards the camera in depth; SOFT
// hands on the screen position and view depth, DISTORTION the clip
// position.
#include "Common.glsl"
#include "Fog.glsl"
uniform vec4 _IN_CameraMatrix[4];
uniform vec4 _IN_CameraMatrixInv[4];
uniform vec4 _IN_CameraProjectionMatrix[4];
uniform vec4 _IN_CameraPosition;
uniform float _IN_ExtrusionType;
uniform bool _IN_FogAffected;
#ifdef PRE_EXPANDED
in vec4 POSITION;
#else
in vec3 POSITION;
in vec4 TEXCOORD1;
#endif
in vec4 COLOR0;
in vec2 TEXCOORD0;
out vec4 OUTVARCOLOR0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARYING2;

// The world direction of an offset in the camera plane.
vec3 CameraPlaneOffset(vec2 offset)
{
    return TransformByRows(vec4(offset, 0.0, 0.0), _IN_CameraMatrixInv).xyz;
}

void main()
{
    vec3 world = POSITION.xyz;
#ifndef PRE_EXPANDED
    if (_IN_ExtrusionType >= 0.9)
        world += CameraPlaneOffset(TEXCOORD1.xy) + CameraPlaneOffset(TEXCOORD1.zw);
#endif
    vec4 clip = TransformByRows(vec4(world, 1.0), _IN_CameraProjectionMatrix);
#ifdef PRE_EXPANDED
    clip.z -= POSITION.w * abs(1.0 / clip.w);
#endif
    gl_Position = clip;
    OUTVARCOLOR0 = vec4(ToLinear(COLOR0.rgb), COLOR0.a);
    OUTVARYING0 = vec4(TEXCOORD0, 0.0, 0.0);
    OUTVARYING1 = vec4(0.0);
    if (_IN_FogAffected)
        OUTVARYING1 = vec4(FogColour(FogBase(world, _IN_CameraPosition.xyz)), FogAmount(world, _IN_CameraPosition.xyz));
#ifdef SOFT
    OUTVARYING2 = vec4(clip.xy, clip.w, TransformByRows(vec4(world, 1.0), _IN_CameraMatrix).z);
#else
    OUTVARYING2 = clip;
#endif
}
