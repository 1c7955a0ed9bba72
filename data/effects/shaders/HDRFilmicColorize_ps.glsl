#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = ColorizeSource(GammaEncode(HDRClamp(FilmicToneMap(Texture0Point(uv).rgb * Exposure()))));
}
