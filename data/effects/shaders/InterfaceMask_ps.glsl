#version 150
#include "InterfacePixel.glsl"
uniform vec4 _IN_PColor0;
uniform vec4 _IN_PColor1;
uniform vec4 _IN_PColor2;
uniform vec4 _IN_PColor3;
// The second texture's channels weigh the four tint colours.
vec4 MaskTint()
{
    vec4 mask = Texture1();
    vec4 tint = mask.r * _IN_PColor0 + mask.g * _IN_PColor1 + mask.b * _IN_PColor2 + mask.a * _IN_PColor3;
    return vec4(clamp(tint.rgb, 0.0, 1.0), 1.0);
}
void main()
{
    FragmentOUT_0 = Texture0() * MaskTint() * OUTVARCOLOR0;
}
