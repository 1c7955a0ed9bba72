// Where no geometry was drawn: the sky layer, at the far distance.
#include "DeferredPixel.hlsl"
cbuffer DeferredSky : register(b1)
{
    float4 IN_CameraNearFar;
};
Texture2D IN_SkyLayerTexture : register(t7);
SamplerState LinearSampler : register(s3);
float4 main(DeferredVaryings input) : SV_Target
{
    return float4(IN_SkyLayerTexture.SampleLevel(LinearSampler, ScreenCoordinates(input.clip), 0).rgb, IN_CameraNearFar.y);
}
