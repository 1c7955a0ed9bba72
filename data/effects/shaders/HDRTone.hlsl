// Tone steps of the HDR passes: clamping the range, the display gamma, the
// filmic curve, the bright pass and the grade.
#include "HDRLuma.hlsl"

static const float kHDRCeiling = 65536.0;

float Saturate(float value)
{
    return saturate(value);
}

float3 HDRClamp(float3 colour)
{
    return clamp(colour, 0.0, kHDRCeiling);
}

float4 HDRClamp(float4 colour)
{
    return clamp(colour, 0.0, kHDRCeiling);
}

// Linear colour to the display's encoding (power 1 / 2.2).
float3 GammaEncode(float3 colour)
{
    return pow(colour, 0.454545438);
}

// The filmic curve on twice the colour, scaled so that 11.2 maps to 1.
float3 FilmicToneMap(float3 colour)
{
    float3 x = 2.0 * colour;
    float3 curve = (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06) - 0.0666666627;
    return curve * 1.37906432;
}

// Keeps what lies above the cut-off luminance, in proportion.
float4 BrightPass(float4 colour, float cut)
{
    float luminance = HDRLuminance(colour.rgb) + 0.000244140625;
    return HDRClamp(colour * max(0.0, luminance - cut) / luminance);
}

// Towards grey by multiplier.w, then tinted by multiplier.rgb.
float3 SaturationAndTint(float3 colour, float4 greyWeights, float4 multiplier)
{
    float grey = dot(colour, greyWeights.rgb);
    return lerp(colour, grey.xxx, multiplier.w) * multiplier.rgb;
}
