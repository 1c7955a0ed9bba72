#version 150
#include "HDRTone.glsl"
#include "DepthResolvePixel.glsl"
// The simple stage straight from the scene's composite and depth: the
// colour resolve's view-space depth in alpha without its own pass.
void main()
{
    FragmentOUT_0 = vec4(GammaEncode(HDRClamp(SceneColour().rgb)), LinearDepth());
}
