#version 150
#include "Common.glsl"
// A light's volume, placed in the world by WorldSpaceMatrix.
uniform vec4 _IN_WorldSpaceMatrix[4];
uniform vec4 _IN_CameraProjectionMatrix[4];
in vec3 POSITION;
out vec4 OUTVARYING0;
void main()
{
    vec4 world = TransformByRows(vec4(POSITION, 1.0), _IN_WorldSpaceMatrix);
    gl_Position = TransformByRows(world, _IN_CameraProjectionMatrix);
    OUTVARYING0 = gl_Position;
}
