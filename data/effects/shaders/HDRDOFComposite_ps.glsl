#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
#include "HDRFxaa.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    // Without depth of field the blur is mixed in at weight zero: its finite
    // texels leave the smoothed colour as it is, so it is not read.
    vec4 blurred = vec4(0.0);
    if (_IN_DOFParams.x != 0.0)
        blurred = Texture0Linear(uv);
    FragmentOUT_0 = mix(Fxaa(uv), blurred, blurred.a * _IN_DOFParams.x);
}
