// The main passes' colour: lighting by kind, then fog. NO_SHADOW leaves out
// the cascade shadow term.
#include "MaterialPixel.hlsl"
#if defined(MATERIAL_LIT) && !defined(NO_SHADOW)
#include "CascadeShadow.hlsl"
#endif
#ifdef MATERIAL_BUMP
#include "SunLight.hlsl"
#endif
cbuffer MaterialSurface : register(b7)
{
    float4 IN_DefaultLightAmbient;
#ifdef MATERIAL_BUMP
    float4 IN_DefaultLightDirection;
    float4 IN_AtmosphereSpecularModifier;
#endif
#ifdef MATERIAL_FIXED
    float4 IN_DiffuseMultiplier;
    float4 IN_Emissive;
#endif
};

float ShadowTerm(MaterialVaryings input)
{
#if defined(MATERIAL_LIT) && !defined(NO_SHADOW)
    return CascadeShadow(input.worldFog.xyz, ViewDepth(input.worldFog.xyz));
#else
    return 1.0;
#endif
}

#ifdef MATERIAL_BUMP
// Per-pixel sun light with a normalised highlight, the specular mask from
// the normal map's alpha.
float3 BumpColour(MaterialVaryings input, float3 texel, float3 pointLights, float shadow)
{
    float4 mapped = NormalmapSample(input);
    float3 normal = normalize(ToView(BumpedNormal(input, mapped.xyz)));
    float3 towardsEye = normalize(-mul(float4(input.worldFog.xyz, 1.0), IN_CameraMatrix).xyz);
    float3 towardsLight = IN_DefaultLightDirection.xyz;
    float3 halfway = normalize(towardsLight + towardsEye);
    float exponent = IN_SpecularPower * IN_AtmosphereSpecularModifier.w;
    float facing = saturate(dot(normal, towardsLight));
    float3 diffuse = facing * IN_DefaultLightColor.rgb * shadow + IN_DefaultLightAmbient.rgb;
    float lh = saturate(dot(towardsLight, halfway));
    float highlight = pow(max(saturate(dot(normal, halfway)), 1.0e-10), exponent);
    float specular = saturate((1.0 + exponent) / max(8.0 * lh * lh * lh, 0.05) * highlight) *
                     min(1.0, 4.0 * facing * shadow);
    return texel * (pointLights + diffuse) + specular * mapped.a * IN_SpecularColor.rgb;
}
#endif

float4 main(MaterialVaryings input) : SV_Target
{
    float shadow = ShadowTerm(input);
    float4 colour = float4(0.0, 0.0, 0.0, 1.0);
#ifdef MATERIAL_TEXCOORD
    float4 texel = ColourSample(input);
    texel.rgb = ToLinear(texel.rgb);
#endif
#ifdef MATERIAL_LIT
    float3 pointLights = ToLinear(input.pointLights.rgb);
    float3 sun = input.sun.rgb;
    float3 ambient = IN_DefaultLightAmbient.rgb;
    float specular = pow(max(saturate(shadow * input.normalHighlight.w), 1.0e-10), IN_SpecularPower);
#endif
#if defined(MATERIAL_DEFAULT)
    colour.rgb = shadow * sun + ambient + pointLights + specular * IN_SpecularColor.rgb;
#elif defined(MATERIAL_DIFFUSE)
    colour.rgb = (shadow * sun + ambient + pointLights) * texel.rgb + specular * IN_SpecularColor.rgb;
#elif defined(MATERIAL_EMISSIVE)
    colour = texel;
#elif defined(MATERIAL_FIXED)
    colour.rgb = (pointLights + shadow * sun + ambient + IN_Emissive.rgb) * (texel.rgb * IN_DiffuseMultiplier.rgb) +
                 specular * IN_DiffuseMultiplier.w * IN_SpecularColor.rgb;
#elif defined(MATERIAL_BUMP)
    colour.rgb = BumpColour(input, texel.rgb, pointLights, shadow);
#endif
    colour.rgb = lerp(colour.rgb, input.fogColour.rgb, input.worldFog.w);
    return colour;
}
