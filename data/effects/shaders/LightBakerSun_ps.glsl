#version 150
// The sun's light on the texel's surface, shadowed by the baked shadow.
#include "LightBakerPixel.glsl"
uniform vec4 _IN_DefaultLightDirection;
uniform vec4 _IN_DefaultLightColor;
uniform vec4 _IN_DefaultLightAmbient;
void main()
{
    float facing = clamp(dot(normalize(OUTVARYING1.xyz), _IN_DefaultLightDirection.xyz), 0.0, 1.0);
    FragmentOUT_0 = vec4(LitFraction(OUTVARYING2.xy) * facing * _IN_DefaultLightColor.rgb + _IN_DefaultLightAmbient.rgb, 1.0);
}
