// The sun on the G-buffer: diffuse into target 0, specular into target 1.
// SHADOWED takes the cascade shadow term, SHADOW_MASK the filtered shadow
// mask in SSAOTexture.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#ifdef SHADOWED
#include "CascadeShadow.hlsl"
#endif
#ifdef SHADOW_MASK
Texture2D IN_SSAOTexture : register(t7);
SamplerState LinearSampler : register(s3);
#endif
AccumulatedOutput main(DeferredVaryings input)
{
    float2 uv = ScreenCoordinates(input.clip);
    float depth = LinearDepthAt(uv);
    float3 position = PixelViewPosition(input, depth);
    SurfaceAt surface = SurfaceAtPixel(uv);
    float shadow = 1.0;
#ifdef SHADOWED
    shadow = CascadeShadow(position, -depth);
#endif
#ifdef SHADOW_MASK
    shadow = IN_SSAOTexture.SampleLevel(LinearSampler, uv, 0).r;
#endif
    float3 towardsLight = IN_DefaultLightDirection.xyz;
    float3 halfway = normalize(towardsLight + normalize(-position));
    float facing = saturate(dot(surface.normal, towardsLight));
    float exponent = max(1.0, surface.exponent * IN_AtmosphereSpecularModifier.w);
    float specular = SpecularTerm(surface, towardsLight, halfway, exponent) * min(1.0, 4.0 * facing * shadow);
    AccumulatedOutput result;
    result.diffuse = AccumulatedLight(facing * IN_DefaultLightColor.rgb * shadow + IN_DefaultLightAmbient.rgb);
    result.specular = AccumulatedLight(specular * IN_DefaultLightSpecular.rgb);
    return result;
}
