#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = Gaussian9(uv, vec2(1.0, 0.0));
}
