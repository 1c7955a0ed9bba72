#version 150
#include "Common.glsl"
uniform vec4 _IN_Viewport;
in vec2 POSITION;
in vec4 COLOR0;
out vec4 OUTVARCOLOR0;
void main()
{
    gl_Position = ViewportPosition(POSITION, _IN_Viewport);
    OUTVARCOLOR0 = COLOR0;
}
