#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 scene = MainPoint(uv);
    FragmentOUT_0 = vec4(FilmicComposite(scene, uv), BlurAmount(scene.a, _IN_DOFParams.x));
}
