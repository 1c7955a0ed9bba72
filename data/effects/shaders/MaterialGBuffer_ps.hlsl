// The G-buffer: albedo with the specular mask, the view-space normal with
// the material byte and exponent, the specular colour.
#include "MaterialPixel.hlsl"
#include "GBuffer.hlsl"
struct GBufferTargets
{
    float4 albedo : SV_Target0;
    float4 normal : SV_Target1;
    float4 specular : SV_Target2;
};
GBufferTargets main(MaterialVaryings input)
{
    GBufferTargets result;
#if defined(MATERIAL_BUMP)
    float4 mapped = NormalmapSample(input);
    float3 normal = BumpedNormal(input, mapped.xyz);
    result.albedo = float4(ColourSample(input).rgb, mapped.a);
    float material = 0.125489995;
#elif defined(MATERIAL_TEXCOORD)
    float3 normal = input.normalHighlight.xyz;
    result.albedo = float4(ColourSample(input).rgb, 1.0);
    float material = 0.0;
#else
    float3 normal = input.normalHighlight.xyz;
    result.albedo = 1.0;
    float material = 0.0;
#endif
    result.normal = GBufferNormalTarget(normalize(ToView(normal)), material, IN_SpecularPower);
    result.specular = float4(IN_SpecularColor.rgb, 1.0);
    return result;
}
