#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    // Colour as the bloom downsample; the largest blur amount of the four.
    vec2 texel = _IN_Texture0Size.zw;
    vec4 tap0 = Texture0Linear(uv + vec2(-0.75, -0.75) * texel);
    vec4 tap1 = Texture0Linear(uv + vec2(0.75, -0.75) * texel);
    vec4 tap2 = Texture0Linear(uv + vec2(-0.75, 0.75) * texel);
    vec4 tap3 = Texture0Linear(uv + vec2(0.75, 0.75) * texel);
    vec3 colour = HDRClamp(0.25 * (tap0.rgb + tap1.rgb + tap2.rgb + tap3.rgb));
    FragmentOUT_0 = vec4(colour, max(max(tap0.a, tap1.a), max(tap2.a, tap3.a)));
}
