#include "DepthResolvePixel.hlsl"
float4 main(DepthResolveVertex input) : SV_Target
{
    return float4(SceneColour(input).rgb, LinearDepth(input));
}
