// A particle's texture times its colour. SOFT fades it where it nears the
// scene's depth (in alpha with ParticleFogCtrl.w = 1, in colour with 0);
// DISTORTION instead shifts the back buffer by the texture's offset.
#include "Common.hlsl"
#include "ParticleVaryings.hlsl"
cbuffer ParticlePixel : register(b1)
{
    float4 IN_ParticleFogCtrl;
    float4 IN_SoftZDistance;
};
Texture2D IN_TextureBase : register(t0);
Texture2D IN_TextureLinearZ : register(t2);
Texture2D IN_TextureBackBuffer : register(t3);
SamplerState PointSampler : register(s0);
SamplerState LinearSampler : register(s1);
SamplerState BackbufferSampler : register(s2);

// The particle's place on the screen (x right, y down), from a clip x, y
// and w.
float2 ParticleScreenCoordinates(float3 clipXYW)
{
    return clipXYW.xy / clipXYW.z * float2(0.5, -0.5) + 0.5;
}

float4 main(ParticleVaryings input) : SV_Target
{
    float4 fog = input.fog;
    float4 texel = IN_TextureBase.Sample(LinearSampler, input.uv.xy);
#ifdef DISTORTION
    float4 shift = texel * float4(2.0, 2.0, 1.0, 1.0) - float4(1.0, 1.0, 0.0, 0.0);
    float2 offset = shift.xy * shift.a * input.colour.a * input.colour.rg * 0.1 * saturate(1.0 - fog.a);
    offset = clamp(offset, -1.0, 1.0);
    if (abs(offset.x) + abs(offset.y) < 0.0005)
        discard;
    return IN_TextureBackBuffer.Sample(BackbufferSampler, ParticleScreenCoordinates(input.screen.xyw) + offset);
#else
    float4 colour = float4(ToLinear(texel.rgb), texel.a) * input.colour;
#ifdef SOFT
    float sceneDepth = IN_TextureLinearZ.Sample(PointSampler, ParticleScreenCoordinates(input.screen.xyz)).r;
    float s = saturate(abs(sceneDepth - input.screen.w) * IN_SoftZDistance.y);
    colour *= lerp(float4(s, s, s, 1.0), float4(1.0, 1.0, 1.0, s), IN_ParticleFogCtrl.w);
#endif
    colour.rgb = lerp(colour.rgb, fog.rgb, fog.a * IN_ParticleFogCtrl.w);
    colour.rgb *= saturate(IN_ParticleFogCtrl.x - fog.a);
    return colour;
#endif
}
