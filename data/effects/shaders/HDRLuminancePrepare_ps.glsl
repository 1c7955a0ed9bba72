#version 150
#include "HDRPost.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    float logLuminance = log(max(0.0, HDRLuminance(Texture0Point(uv).rgb)) + 0.0001);
    FragmentOUT_0 = vec4(logLuminance, logLuminance, logLuminance, logLuminance);
}
