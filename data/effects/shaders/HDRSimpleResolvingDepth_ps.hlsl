#include "HDRTone.hlsl"
#include "DepthResolvePixel.hlsl"
// The simple stage straight from the scene's composite and depth: the
// colour resolve's view-space depth in alpha without its own pass.
float4 main(DepthResolveVertex input) : SV_Target
{
    return float4(GammaEncode(HDRClamp(SceneColour(input).rgb)), LinearDepth(input));
}
