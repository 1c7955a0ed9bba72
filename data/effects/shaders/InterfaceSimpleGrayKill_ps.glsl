#version 150
#include "InterfacePixel.glsl"

void main()
{
    FragmentOUT_0 = Kill(Gray(Texture0()) * OUTVARCOLOR0);
}
