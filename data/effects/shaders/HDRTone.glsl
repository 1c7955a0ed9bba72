// Tone steps of the HDR passes: clamping the range, the display gamma, the
// filmic curve, the bright pass and the grade.
#include "HDRLuma.glsl"

const float kHDRCeiling = 65536.0;

float Saturate(float value)
{
    return clamp(value, 0.0, 1.0);
}

vec3 HDRClamp(vec3 colour)
{
    return clamp(colour, 0.0, kHDRCeiling);
}

vec4 HDRClamp(vec4 colour)
{
    return clamp(colour, 0.0, kHDRCeiling);
}

// Linear colour to the display's encoding (power 1 / 2.2).
vec3 GammaEncode(vec3 colour)
{
    return pow(colour, vec3(0.454545438));
}

// The filmic curve on twice the colour, scaled so that 11.2 maps to 1.
vec3 FilmicToneMap(vec3 colour)
{
    vec3 x = 2.0 * colour;
    vec3 curve = (x * (0.15 * x + 0.05) + 0.004) / (x * (0.15 * x + 0.5) + 0.06) - 0.0666666627;
    return curve * 1.37906432;
}

// Keeps what lies above the cut-off luminance, in proportion.
vec4 BrightPass(vec4 colour, float cut)
{
    float luminance = HDRLuminance(colour.rgb) + 0.000244140625;
    return HDRClamp(colour * max(0.0, luminance - cut) / luminance);
}

// Towards grey by multiplier.w, then tinted by multiplier.rgb.
vec3 SaturationAndTint(vec3 colour, vec4 greyWeights, vec4 multiplier)
{
    float grey = dot(colour, greyWeights.rgb);
    return mix(colour, vec3(grey), multiplier.w) * multiplier.rgb;
}
