// The sun's light on a surface, per vertex.
#ifndef SUN_LIGHT_HLSL
#define SUN_LIGHT_HLSL
cbuffer SunLight : register(b4)
{
    float4 IN_DefaultLightDirectionWorldSpace;
    float4 IN_DefaultLightColor;
};

float3 SunDiffuse(float3 normal)
{
    return saturate(dot(normal, IN_DefaultLightDirectionWorldSpace.xyz)) * IN_DefaultLightColor.rgb;
}

// eye: the unit vector from the camera to the surface.
float SunHighlight(float3 normal, float3 eye)
{
    float3 halfway = normalize(IN_DefaultLightDirectionWorldSpace.xyz - eye);
    return saturate(dot(normal, halfway));
}
#endif
