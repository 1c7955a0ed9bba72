#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 scene = MainPoint(uv);
    FragmentOUT_0 = vec4(FilmicComposite(scene, uv), clamp(scene.a, 0.0, kHDRCeiling));
}
