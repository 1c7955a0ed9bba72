#version 150
#include "HDRTone.glsl"
uniform sampler2D _RendertargetMainSampler;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;
void main()
{
    vec4 colour = textureLod(_RendertargetMainSampler, OUTVARYING0.xy, 0.0);
    FragmentOUT_0 = vec4(GammaEncode(HDRClamp(colour.rgb)), colour.a);
}
