#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 scene = MainPoint(uv);
    vec3 colour = HDRClamp(scene.rgb) + Texture0Linear(uv).rgb * _IN_BloomMultiplier.rgb;
    colour = Graded(GammaEncode(colour));
    FragmentOUT_0 = vec4(Colorized(colour, Texture1Linear(uv).rgb), scene.a);
}
