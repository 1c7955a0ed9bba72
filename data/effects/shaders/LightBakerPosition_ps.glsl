#version 150
// The texel's object-space position.
#include "LightBakerPixel.glsl"
void main()
{
    FragmentOUT_0 = vec4(OUTVARYING0.xyz, 0.0);
}
