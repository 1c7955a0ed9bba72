#version 150
// Where no geometry was drawn: the sky layer, at the far distance.
#include "DeferredPixel.glsl"
uniform sampler2D _SkyLayerTextureSampler;
uniform vec4 _IN_CameraNearFar;
out vec4 FragmentOUT_0;
void main()
{
    FragmentOUT_0 = vec4(texture(_SkyLayerTextureSampler, FlipV(PixelCoordinates())).rgb, _IN_CameraNearFar.y);
}
