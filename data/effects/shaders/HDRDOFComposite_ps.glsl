#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
#include "HDRFxaa.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 blurred = Texture0Linear(uv);
    FragmentOUT_0 = mix(Fxaa(uv), blurred, blurred.a * _IN_DOFParams.x);
}
