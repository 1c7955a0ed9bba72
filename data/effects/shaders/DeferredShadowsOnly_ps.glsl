#version 150
// The sun's shadow term alone, with the depth for the bilateral filters.
#include "DeferredPixel.glsl"
#include "DeferredLighterParameters.glsl"
#include "CascadeShadow.glsl"
out vec4 FragmentOUT_0;
void main()
{
    float depth = LinearDepthAt(PixelCoordinates());
    FragmentOUT_0 = vec4(CascadeShadow(PixelViewPosition(depth), -depth), depth, 0.0, 0.0);
}
