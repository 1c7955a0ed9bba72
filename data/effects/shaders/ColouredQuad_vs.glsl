#version 150
// Textured, coloured quads on the screen; AT_FAR_PLANE puts them just in
// front of the far plane.
#include "Common.glsl"
uniform vec4 _IN_Viewport;
in vec2 POSITION;
in vec2 TEXCOORD0;
in vec4 COLOR0;
out vec4 OUTVARYING0;
out vec4 OUTVARCOLOR0;
void main()
{
    gl_Position = ViewportPosition(POSITION, _IN_Viewport);
#ifdef AT_FAR_PLANE
    gl_Position.z = 0.999997973;
#endif
    OUTVARYING0 = vec4(TEXCOORD0, 0.0, 0.0);
    OUTVARCOLOR0 = COLOR0;
}
