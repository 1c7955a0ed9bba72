// Inputs of the HDR passes that the mobile and filmic effects share, and
// the steps they build on. Texture i is read through its point (PT) or
// linear (LN) sampler; "IN_Texture<i>Size".zw is one of its texels.
#include "HDRTone.glsl"
#include "HDRTaps.glsl"
uniform sampler2D _RendertargetMainSampler;
uniform sampler2D _Texture0PTSampler;
uniform sampler2D _Texture0LNSampler;
uniform sampler2D _Texture1PTSampler;
uniform sampler2D _Texture1LNSampler;
uniform vec4 _IN_Texture0Size;
uniform vec4 _IN_RTMainSize;
uniform vec4 _IN_SceneLuminance;
uniform vec4 _IN_BloomMultiplier;
uniform vec4 _IN_HDRSMul;
uniform vec4 _IN_HDRSDot;
uniform vec4 _IN_HDRColorize;
uniform vec4 _IN_HDRColorizeClamp;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;

vec4 MainPoint(vec2 uv)
{
    return textureLod(_RendertargetMainSampler, uv, 0.0);
}
vec4 Texture0Point(vec2 uv)
{
    return textureLod(_Texture0PTSampler, uv, 0.0);
}
vec4 Texture0Linear(vec2 uv)
{
    return textureLod(_Texture0LNSampler, uv, 0.0);
}
vec4 Texture1Point(vec2 uv)
{
    return textureLod(_Texture1PTSampler, uv, 0.0);
}
vec4 Texture1Linear(vec2 uv)
{
    return textureLod(_Texture1LNSampler, uv, 0.0);
}

vec3 Graded(vec3 colour)
{
    return SaturationAndTint(colour, _IN_HDRSDot, _IN_HDRSMul);
}

vec3 Colorized(vec3 colour, vec3 colorize)
{
    return colour + colorize * _IN_HDRColorize.w;
}

// The colorize source: the colorize colour scaled by the displayed
// luminance, which is capped.
vec4 ColorizeSource(vec3 displayed)
{
    float luminance = min(HDRLuminance(displayed), _IN_HDRColorizeClamp.x);
    return vec4(_IN_HDRColorize.rgb * luminance, 1.0);
}

// Four taps of texture 0 from the pixel, one texel apart or set about it.
vec4 Texture0Quad(vec2 uv, vec2 offset0, vec2 offset1, vec2 offset2, vec2 offset3, bool filtered)
{
    vec2 texel = _IN_Texture0Size.zw;
    if (filtered)
        return 0.25 * (Texture0Linear(uv + offset0 * texel) + Texture0Linear(uv + offset1 * texel) +
                       Texture0Linear(uv + offset2 * texel) + Texture0Linear(uv + offset3 * texel));
    return 0.25 * (Texture0Point(uv + offset0 * texel) + Texture0Point(uv + offset1 * texel) +
                   Texture0Point(uv + offset2 * texel) + Texture0Point(uv + offset3 * texel));
}

vec4 Gaussian7(vec2 uv, vec2 axis)
{
    vec2 step = axis * _IN_Texture0Size.zw;
    vec4 sum = kGauss7Weights[0] * Texture0Linear(uv);
    for (int tap = 1; tap < 4; ++tap)
        sum += kGauss7Weights[tap] * (Texture0Linear(uv + float(tap) * step) + Texture0Linear(uv - float(tap) * step));
    return sum;
}

vec4 Gaussian9(vec2 uv, vec2 axis)
{
    vec2 step = axis * _IN_Texture0Size.zw;
    vec4 sum = kGauss9Centre * Texture0Linear(uv);
    for (int tap = 0; tap < 4; ++tap)
    {
        vec2 offset = kGauss9Offsets[tap] * step;
        sum += kGauss9Weights[tap] * (Texture0Linear(uv + offset) + Texture0Linear(uv - offset));
    }
    return sum;
}
