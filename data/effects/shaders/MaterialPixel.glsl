// What the main passes' pixel stages read: the vertex stage's values and
// the surface's textures.
#include "MaterialCommon.glsl"
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
in vec4 OUTVARYING2;
in vec4 OUTVARYING3;
in vec4 OUTVARYING4;
in vec4 OUTVARYING5;
in vec4 OUTVARYING6;
in vec4 OUTVARYING7;
#ifdef MATERIAL_LIT
uniform vec4 _IN_SpecularColor;
uniform float _IN_SpecularPower;
#endif
#ifdef MATERIAL_COLOUR_TEXTURE
uniform sampler2D _IN_ColorTexture;
vec4 ColourSample()
{
    return texture(_IN_ColorTexture, OUTVARYING5.xy);
}
#endif
#ifdef MATERIAL_BUMP
uniform sampler2D _IN_DiffuseTexture;
uniform sampler2D _IN_NormalmapTexture;
vec4 ColourSample()
{
    return texture(_IN_DiffuseTexture, OUTVARYING5.xy);
}

// The normal map's sample: the direction expanded to [-1, 1], the
// specular mask in alpha.
vec4 NormalmapSample()
{
    vec4 stored = texture(_IN_NormalmapTexture, OUTVARYING5.xy);
    return vec4(ExpandUnit(stored.xyz), stored.a);
}

// The world normal bent by the normal map.
vec3 BumpedNormal(vec3 mapped)
{
    return mapped.x * OUTVARYING6.xyz + mapped.y * OUTVARYING7.xyz + mapped.z * OUTVARYING1.xyz;
}
#endif
