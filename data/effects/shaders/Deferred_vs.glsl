#version 150
#include "Common.glsl"
// The deferred stages' full-screen quad, just in front of the far plane so
// that a "greater" depth test keeps the pixels where geometry was drawn.
uniform vec4 _IN_Viewport;
in vec2 POSITION;
out vec4 OUTVARYING0;
void main()
{
    gl_Position = ViewportPosition(POSITION, _IN_Viewport);
    gl_Position.z = 0.999997973;
    OUTVARYING0 = gl_Position;
}
