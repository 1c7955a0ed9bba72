#version 150
#include "PlanarBlur.glsl"
void main()
{
    FragmentOUT_0 = Blur(vec2(0.0, 1.0));
}
