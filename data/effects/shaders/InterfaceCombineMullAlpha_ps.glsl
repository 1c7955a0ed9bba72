#version 150
#include "InterfacePixel.glsl"

void main()
{
    FragmentOUT_0 = vec4(Texture0().rgb * Texture1().a, 1.0) * OUTVARCOLOR0;
}
