// A lens ghost of texture 0: the image mirrored through the screen's centre
// and scaled about it, by a different amount in each channel so that the
// colours part.
#include "HDRPost.hlsl"
cbuffer HDRChromaticLens : register(b1)
{
    float4 IN_ChromaticFlareScl;
    float4 IN_ChromaticFlareC0;
    float4 IN_ChromaticFlareC1;
};

float3 ChromaticGhost(float2 uv, float3 scales)
{
    float2 fromCentre = 0.5 - uv;
    return float3(Texture0Linear(saturate(0.5 + fromCentre * scales.r)).r,
                  Texture0Linear(saturate(0.5 + fromCentre * scales.g)).g,
                  Texture0Linear(saturate(0.5 + fromCentre * scales.b)).b);
}
