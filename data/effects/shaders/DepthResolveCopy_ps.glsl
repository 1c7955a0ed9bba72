#version 150
#include "DepthResolvePixel.glsl"
void main()
{
    FragmentOUT_0 = SceneColour();
}
