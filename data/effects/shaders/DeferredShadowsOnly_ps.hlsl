// The sun's shadow term alone, with the depth for the bilateral filters.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#include "CascadeShadow.hlsl"
float4 main(DeferredVaryings input) : SV_Target
{
    float depth = LinearDepthAt(ScreenCoordinates(input.clip));
    return float4(CascadeShadow(PixelViewPosition(input, depth), -depth), depth, 0.0, 0.0);
}
