#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = BrightPass(Texture0Point(uv), _IN_SceneLuminance.y);
}
