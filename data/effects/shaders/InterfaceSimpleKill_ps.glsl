#version 150
#include "InterfacePixel.glsl"

void main()
{
    FragmentOUT_0 = Kill(Texture0() * OUTVARCOLOR0);
}
