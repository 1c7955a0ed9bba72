// Inputs of the HDR passes that the mobile and filmic effects share, and
// the steps they build on. "IN_Texture<i>Size".zw is one texel of texture i.
#include "HDRTone.hlsl"
#include "HDRTaps.hlsl"
cbuffer HDRPost : register(b0)
{
    float4 IN_Texture0Size;
    float4 IN_RTMainSize;
    float4 IN_SceneLuminance;
    float4 IN_BloomMultiplier;
    float4 IN_HDRSMul;
    float4 IN_HDRSDot;
    float4 IN_HDRColorize;
    float4 IN_HDRColorizeClamp;
};
Texture2D IN_RendertargetMain : register(t0);
Texture2D IN_Texture0 : register(t1);
Texture2D IN_Texture1 : register(t2);
SamplerState PointSampler : register(s0);
SamplerState LinearSampler : register(s1);

float4 MainPoint(float2 uv)
{
    return IN_RendertargetMain.SampleLevel(PointSampler, uv, 0);
}
float4 Texture0Point(float2 uv)
{
    return IN_Texture0.SampleLevel(PointSampler, uv, 0);
}
float4 Texture0Linear(float2 uv)
{
    return IN_Texture0.SampleLevel(LinearSampler, uv, 0);
}
float4 Texture1Point(float2 uv)
{
    return IN_Texture1.SampleLevel(PointSampler, uv, 0);
}
float4 Texture1Linear(float2 uv)
{
    return IN_Texture1.SampleLevel(LinearSampler, uv, 0);
}

float3 Graded(float3 colour)
{
    return SaturationAndTint(colour, IN_HDRSDot, IN_HDRSMul);
}

float3 Colorized(float3 colour, float3 colorize)
{
    return colour + colorize * IN_HDRColorize.w;
}

// The colorize source: the colorize colour scaled by the displayed
// luminance, which is capped.
float4 ColorizeSource(float3 displayed)
{
    float luminance = min(HDRLuminance(displayed), IN_HDRColorizeClamp.x);
    return float4(IN_HDRColorize.rgb * luminance, 1.0);
}

// Four taps of texture 0 from the pixel, one texel apart or set about it.
float4 Texture0Quad(float2 uv, float2 offset0, float2 offset1, float2 offset2, float2 offset3, bool filtered)
{
    float2 texel = IN_Texture0Size.zw;
    if (filtered)
        return 0.25 * (Texture0Linear(uv + offset0 * texel) + Texture0Linear(uv + offset1 * texel) +
                       Texture0Linear(uv + offset2 * texel) + Texture0Linear(uv + offset3 * texel));
    return 0.25 * (Texture0Point(uv + offset0 * texel) + Texture0Point(uv + offset1 * texel) +
                   Texture0Point(uv + offset2 * texel) + Texture0Point(uv + offset3 * texel));
}

float4 Gaussian7(float2 uv, float2 axis)
{
    float2 step = axis * IN_Texture0Size.zw;
    float4 sum = kGauss7Weights[0] * Texture0Linear(uv);
    for (int tap = 1; tap < 4; ++tap)
        sum += kGauss7Weights[tap] * (Texture0Linear(uv + float(tap) * step) + Texture0Linear(uv - float(tap) * step));
    return sum;
}

float4 Gaussian9(float2 uv, float2 axis)
{
    float2 step = axis * IN_Texture0Size.zw;
    float4 sum = kGauss9Centre * Texture0Linear(uv);
    for (int tap = 0; tap < 4; ++tap)
    {
        float2 offset = kGauss9Offsets[tap] * step;
        sum += kGauss9Weights[tap] * (Texture0Linear(uv + offset) + Texture0Linear(uv - offset));
    }
    return sum;
}
