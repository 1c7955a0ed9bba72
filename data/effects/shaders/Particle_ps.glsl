#version 150
// A particle's texture times its colour. SOFT fades it where it nears the
// scene's depth (in alpha with ParticleFogCtrl.w = 1, in colour with 0);
// DISTORTION instead shifts the back buffer by the texture's offset.
#include "Common.glsl"
uniform sampler2D _BaseTextureSampler;
uniform vec4 _IN_ParticleFogCtrl;
#ifdef SOFT
uniform sampler2D _LinearZTextureSampler;
uniform vec4 _IN_SoftZDistance;
#endif
#ifdef DISTORTION
uniform sampler2D _BackbufferTextureSampler;
#endif
in vec4 OUTVARCOLOR0;
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
in vec4 OUTVARYING2;
out vec4 FragmentOUT_0;

// The particle's place on the screen (x right, y down), from a clip x, y
// and w.
vec2 ParticleScreenCoordinates(vec3 clipXYW)
{
    return clipXYW.xy / clipXYW.z * vec2(0.5, -0.5) + 0.5;
}

void main()
{
    vec4 fog = OUTVARYING1;
    vec4 texel = texture(_BaseTextureSampler, OUTVARYING0.xy);
#ifdef DISTORTION
    vec4 shift = texel * vec4(2.0, 2.0, 1.0, 1.0) - vec4(1.0, 1.0, 0.0, 0.0);
    vec2 offset = shift.xy * shift.a * OUTVARCOLOR0.a * OUTVARCOLOR0.rg * 0.1 * clamp(1.0 - fog.a, 0.0, 1.0);
    offset = clamp(offset, -1.0, 1.0);
    if (abs(offset.x) + abs(offset.y) < 0.0005)
        discard;
    vec2 uv = ParticleScreenCoordinates(OUTVARYING2.xyw) + offset;
    FragmentOUT_0 = texture(_BackbufferTextureSampler, FlipV(uv));
#else
    vec4 colour = vec4(ToLinear(texel.rgb), texel.a) * OUTVARCOLOR0;
#ifdef SOFT
    float sceneDepth = texture(_LinearZTextureSampler, FlipV(ParticleScreenCoordinates(OUTVARYING2.xyz))).r;
    float s = clamp(abs(sceneDepth - OUTVARYING2.w) * _IN_SoftZDistance.y, 0.0, 1.0);
    colour *= mix(vec4(s, s, s, 1.0), vec4(1.0, 1.0, 1.0, s), _IN_ParticleFogCtrl.w);
#endif
    colour.rgb = mix(colour.rgb, fog.rgb, fog.a * _IN_ParticleFogCtrl.w);
    colour.rgb *= clamp(_IN_ParticleFogCtrl.x - fog.a, 0.0, 1.0);
    FragmentOUT_0 = colour;
#endif
}
