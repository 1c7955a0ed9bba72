#version 150
// The G-buffer: albedo with the specular mask, the view-space normal with
// the material byte and exponent, the specular colour.
#include "MaterialPixel.glsl"
#include "GBuffer.glsl"
out vec4 FragmentOUT_0;
out vec4 FragmentOUT_1;
out vec4 FragmentOUT_2;
void main()
{
#if defined(MATERIAL_BUMP)
    vec4 mapped = NormalmapSample();
    vec3 normal = BumpedNormal(mapped.xyz);
    FragmentOUT_0 = vec4(ColourSample().rgb, mapped.a);
    float material = 0.125489995;
#elif defined(MATERIAL_TEXCOORD)
    vec3 normal = OUTVARYING1.xyz;
    FragmentOUT_0 = vec4(ColourSample().rgb, 1.0);
    float material = 0.0;
#else
    vec3 normal = OUTVARYING1.xyz;
    FragmentOUT_0 = vec4(1.0);
    float material = 0.0;
#endif
    FragmentOUT_1 = GBufferNormalTarget(normalize(ToView(normal)), material, _IN_SpecularPower);
    FragmentOUT_2 = vec4(_IN_SpecularColor.rgb, 1.0);
}
