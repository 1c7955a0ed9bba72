// What the main passes' pixel stages read: the vertex stage's values and
// the surface's textures.
#include "MaterialCommon.hlsl"
#ifdef MATERIAL_LIT
cbuffer MaterialSpecular : register(b2)
{
    float4 IN_SpecularColor;
    float IN_SpecularPower;
};
#endif
#ifdef MATERIAL_COLOUR_TEXTURE
Texture2D IN_TSlot0_Texture : register(t0);
SamplerState IN_ColorTextureSmp : register(s0);
float4 ColourSample(MaterialVaryings input)
{
    return IN_TSlot0_Texture.Sample(IN_ColorTextureSmp, input.uv.xy);
}
#endif
#ifdef MATERIAL_BUMP
Texture2D IN_TSlot0_Texture : register(t0);
Texture2D IN_TSlot1_Texture : register(t1);
SamplerState IN_DiffuseTextureSmp : register(s0);
SamplerState IN_NormalmapTextureSmp : register(s1);
float4 ColourSample(MaterialVaryings input)
{
    return IN_TSlot0_Texture.Sample(IN_DiffuseTextureSmp, input.uv.xy);
}

// The normal map's sample: the direction expanded to [-1, 1], the
// specular mask in alpha.
float4 NormalmapSample(MaterialVaryings input)
{
    float4 stored = IN_TSlot1_Texture.Sample(IN_NormalmapTextureSmp, input.uv.xy);
    return float4(ExpandUnit(stored.xyz), stored.a);
}

// The world normal bent by the normal map.
float3 BumpedNormal(MaterialVaryings input, float3 mapped)
{
    return mapped.x * input.tangent.xyz + mapped.y * input.binormal.xyz + mapped.z * input.normalHighlight.xyz;
}
#endif
