#version 150
// The flare texture tinted by the vertex colour; black adds nothing and is
// dropped.
#include "Common.glsl"
uniform sampler2D _FlareTextureSampler;
in vec4 OUTVARYING0;
in vec4 OUTVARCOLOR0;
out vec4 FragmentOUT_0;
void main()
{
    vec4 flare = texture(_FlareTextureSampler, OUTVARYING0.xy);
    vec4 colour = vec4(ToLinear(flare.rgb), flare.a) * OUTVARCOLOR0;
    if (colour.r + colour.g + colour.b < 0.0001)
        discard;
    FragmentOUT_0 = colour;
}
