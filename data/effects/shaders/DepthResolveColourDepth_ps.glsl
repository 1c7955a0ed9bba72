#version 150
#include "DepthResolvePixel.glsl"
void main()
{
    FragmentOUT_0 = vec4(SceneColour().rgb, LinearDepth());
}
