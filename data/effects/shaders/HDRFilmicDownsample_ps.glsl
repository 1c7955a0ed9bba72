#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 mean = Texture0Quad(uv, vec2(-0.75, -0.75), vec2(0.75, -0.75), vec2(-0.75, 0.75), vec2(0.75, 0.75), true);
    FragmentOUT_0 = vec4(HDRClamp(mean.rgb), mean.a);
}
