#version 150
#include "InterfacePixel.glsl"

void main()
{
    FragmentOUT_0 = Texture0() * OUTVARCOLOR0;
}
