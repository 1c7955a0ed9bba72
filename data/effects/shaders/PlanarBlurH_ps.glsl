#version 150
#include "PlanarBlur.glsl"
void main()
{
    FragmentOUT_0 = Blur(vec2(1.0, 0.0));
}
