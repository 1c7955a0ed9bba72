#version 150
// The linear depth in every channel, for the ambient occlusion's smaller
// target.
#include "DeferredPixel.glsl"
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(LinearDepthAt(PixelCoordinates()));
}
