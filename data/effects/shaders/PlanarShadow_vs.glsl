#version 150
#include "Common.glsl"
uniform vec4 _IN_CameraProjectionMatrix[4];
in vec3 POSITION;
out vec4 OUTVARYING0;
void main()
{
    gl_Position = TransformByRows(vec4(POSITION, 1.0), _IN_CameraProjectionMatrix);
    OUTVARYING0 = gl_Position;
}
