#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    vec4 colour = Texture0Point(uv);
    // Each channel only where it is above its threshold.
    vec3 kept = colour.rgb * (1.0 - step(colour.rgb, _IN_GoodRaysTreshold.rgb));
    FragmentOUT_0 = vec4(kept, Saturate(1024.0 * (kept.r + kept.g + kept.b)));
}
