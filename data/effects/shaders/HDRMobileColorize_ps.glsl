#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = ColorizeSource(GammaEncode(HDRClamp(Texture0Point(uv).rgb)));
}
