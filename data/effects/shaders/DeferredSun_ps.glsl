#version 150
// The sun on the G-buffer: diffuse into target 0, specular into target 1.
// SHADOWED takes the cascade shadow term, SHADOW_MASK the filtered shadow
// mask in SSAOTexture.
#include "DeferredPixel.glsl"
#include "DeferredLighterParameters.glsl"
#ifdef SHADOWED
#include "CascadeShadow.glsl"
#endif
#ifdef SHADOW_MASK
uniform sampler2D _TexSSAOSamplerLin;
#endif
out vec4 FragmentOUT_0;
out vec4 FragmentOUT_1;
void main()
{
    vec2 uv = PixelCoordinates();
    float depth = LinearDepthAt(uv);
    vec3 position = PixelViewPosition(depth);
    SurfaceAt surface = SurfaceAtPixel(uv);
    float shadow = 1.0;
#ifdef SHADOWED
    shadow = CascadeShadow(position, -depth);
#endif
#ifdef SHADOW_MASK
    shadow = texture(_TexSSAOSamplerLin, FlipV(uv)).r;
#endif
    vec3 towardsLight = _IN_DefaultLightDirection.xyz;
    vec3 halfway = normalize(towardsLight + normalize(-position));
    float facing = clamp(dot(surface.normal, towardsLight), 0.0, 1.0);
    float exponent = max(1.0, surface.exponent * _IN_AtmosphereSpecularModifier.w);
    float specular = SpecularTerm(surface, towardsLight, halfway, exponent) * min(1.0, 4.0 * facing * shadow);
    FragmentOUT_0 = AccumulatedLight(facing * _IN_DefaultLightColor.rgb * shadow + _IN_DefaultLightAmbient.rgb);
    FragmentOUT_1 = AccumulatedLight(specular * _IN_DefaultLightSpecular.rgb);
}
