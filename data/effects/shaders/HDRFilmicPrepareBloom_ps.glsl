#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    // Sampled half a texel in, at the texel centres of the source.
    vec2 texel = _IN_Texture0Size.zw;
    vec3 exposed = Texture0Point(uv * (1.0 - texel) + 0.5 * texel).rgb * Exposure();
    FragmentOUT_0 = BrightPass(vec4(FilmicToneMap(exposed), 1.0), BloomCut());
}
