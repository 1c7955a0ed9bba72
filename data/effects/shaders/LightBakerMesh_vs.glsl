#version 150
// A mesh drawn into its light map: the first texture coordinates are the
// screen position; object position, normal and coordinates go on.
#include "Common.glsl"
uniform vec4 _IN_Viewport;
in vec3 POSITION;
in vec4 NORMAL;
in vec2 TEXCOORD0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARYING2;
void main()
{
    gl_Position = ViewportPosition(TEXCOORD0, _IN_Viewport);
    OUTVARYING0 = vec4(POSITION, 1.0);
    OUTVARYING1 = vec4(NORMAL.xyz * 2.0 - 1.0, 0.0);
    OUTVARYING2 = vec4(TEXCOORD0, 0.0, 0.0);
}
