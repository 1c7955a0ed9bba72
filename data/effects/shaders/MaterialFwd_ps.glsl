#version 150
// The main passes' colour: lighting by kind, then fog. NO_SHADOW leaves out
// the cascade shadow term.
#include "MaterialPixel.glsl"
#include "CascadeShadow.glsl"
#ifdef MATERIAL_LIT
uniform vec4 _IN_DefaultLightAmbient;
#endif
#ifdef MATERIAL_BUMP
uniform vec4 _IN_DefaultLightDirection;
uniform vec4 _IN_DefaultLightColor;
uniform vec4 _IN_AtmosphereSpecularModifier;
#endif
#ifdef MATERIAL_FIXED
uniform vec4 _IN_DiffuseMultiplier;
uniform vec4 _IN_Emissive;
#endif
out vec4 FragmentOUT_0;

float ShadowTerm()
{
#if defined(NO_SHADOW) || !defined(MATERIAL_LIT)
    return 1.0;
#else
    return CascadeShadow(OUTVARYING0.xyz, ViewDepth(OUTVARYING0.xyz));
#endif
}

#ifdef MATERIAL_BUMP
// Per-pixel sun light with a normalised highlight, the specular mask from
// the normal map's alpha.
vec3 BumpColour(vec3 texel, vec3 pointLights, float shadow)
{
    vec4 mapped = NormalmapSample();
    vec3 normal = normalize(ToView(BumpedNormal(mapped.xyz)));
    vec3 towardsEye = normalize(-TransformByRows(vec4(OUTVARYING0.xyz, 1.0), _IN_CameraMatrix).xyz);
    vec3 towardsLight = _IN_DefaultLightDirection.xyz;
    vec3 halfway = normalize(towardsLight + towardsEye);
    float exponent = _IN_SpecularPower * _IN_AtmosphereSpecularModifier.w;
    float facing = clamp(dot(normal, towardsLight), 0.0, 1.0);
    vec3 diffuse = facing * _IN_DefaultLightColor.rgb * shadow + _IN_DefaultLightAmbient.rgb;
    float lh = clamp(dot(towardsLight, halfway), 0.0, 1.0);
    float highlight = pow(max(clamp(dot(normal, halfway), 0.0, 1.0), 1.0e-10), exponent);
    float specular = clamp((1.0 + exponent) / max(8.0 * lh * lh * lh, 0.05) * highlight, 0.0, 1.0) *
                     min(1.0, 4.0 * facing * shadow);
    return texel * (pointLights + diffuse) + specular * mapped.a * _IN_SpecularColor.rgb;
}
#endif

void main()
{
    float shadow = ShadowTerm();
    vec4 colour = vec4(0.0, 0.0, 0.0, 1.0);
#ifdef MATERIAL_TEXCOORD
    vec4 texel = ColourSample();
    texel.rgb = ToLinear(texel.rgb);
#endif
#ifdef MATERIAL_LIT
    vec3 pointLights = ToLinear(OUTVARYING4.rgb);
    vec3 sun = OUTVARYING3.rgb;
    vec3 ambient = _IN_DefaultLightAmbient.rgb;
    float specular = pow(max(clamp(shadow * OUTVARYING1.w, 0.0, 1.0), 1.0e-10), _IN_SpecularPower);
#endif
#if defined(MATERIAL_DEFAULT)
    colour.rgb = shadow * sun + ambient + pointLights + specular * _IN_SpecularColor.rgb;
#elif defined(MATERIAL_DIFFUSE)
    colour.rgb = (shadow * sun + ambient + pointLights) * texel.rgb + specular * _IN_SpecularColor.rgb;
#elif defined(MATERIAL_EMISSIVE)
    colour = texel;
#elif defined(MATERIAL_FIXED)
    colour.rgb = (pointLights + shadow * sun + ambient + _IN_Emissive.rgb) * (texel.rgb * _IN_DiffuseMultiplier.rgb) +
                 specular * _IN_DiffuseMultiplier.w * _IN_SpecularColor.rgb;
#elif defined(MATERIAL_BUMP)
    colour.rgb = BumpColour(texel.rgb, pointLights, shadow);
#endif
    colour.rgb = mix(colour.rgb, OUTVARYING2.rgb, OUTVARYING0.w);
    FragmentOUT_0 = colour;
}
