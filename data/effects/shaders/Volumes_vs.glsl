#version 150
#include "Common.glsl"
uniform vec4 _IN_CameraProjectionMatrix[4];
in vec4 POSITION;
in vec4 COLOR0;
out vec4 OUTVARCOLOR0;
void main()
{
    gl_Position = TransformByRows(POSITION, _IN_CameraProjectionMatrix);
    OUTVARCOLOR0 = COLOR0;
}
