#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = Texture0Quad(uv, vec2(0.5, 0.5), vec2(1.5, 0.5), vec2(0.5, 1.5), vec2(1.5, 1.5), false);
}
