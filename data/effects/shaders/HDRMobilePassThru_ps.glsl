#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 scene = MainPoint(uv);
    FragmentOUT_0 = vec4(Graded(GammaEncode(HDRClamp(scene.rgb))), scene.a);
}
