#version 150
#include "Common.glsl"
uniform vec4 _IN_Viewport;
in vec2 POSITION;
in vec2 TEXCOORD0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
void main()
{
    gl_Position = ViewportPosition(POSITION, _IN_Viewport);
    OUTVARYING0 = vec4(TEXCOORD0, 0.0, 0.0);
    OUTVARYING1 = gl_Position;
}
