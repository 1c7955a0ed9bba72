#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 colour = Texture0Point(uv);
    FragmentOUT_0 = colour + colour;
}
