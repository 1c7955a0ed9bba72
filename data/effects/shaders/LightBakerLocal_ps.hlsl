// One local light on the texel's surface. SHADOWED takes the baked shadow
// in, CUBE_PROJECTION and TEXTURE_PROJECTION colour the light by its
// projection cube map or texture.
#include "LightBakerPixel.hlsl"
#include "LocalLight.hlsl"
cbuffer LightBakerLocal : register(b3)
{
    float4 IN_PVL_Position;
    float4 IN_PVL_Direction;
    float4 IN_PVL_Diffuse;
    float4 IN_PVL_Params;
};
#ifdef CUBE_PROJECTION
TextureCube IN_ProjectionCubemap : register(t4);
SamplerState LinearSampler : register(s1);
#endif
#ifdef TEXTURE_PROJECTION
Texture2D IN_ProjectionTexture : register(t3);
SamplerState LinearSampler : register(s1);

// Where the light's axis and a frame around it put the direction from the
// light on its projected texture.
float2 ProjectionCoordinates(float3 fromLight, float3 axis)
{
    float3 side = normalize(cross(axis, abs(axis.y) < 0.99 ? float3(0.0, 1.0, 0.0) : float3(1.0, 0.0, 0.0)));
    float3 up = cross(side, axis);
    float depth = max(dot(fromLight, axis), 1.0e-4);
    return float2(dot(fromLight, side), dot(fromLight, up)) / depth * 0.5 + 0.5;
}
#endif
float4 main(LightBakerVaryings input) : SV_Target
{
    float3 surface = input.surface.xyz;
    float3 light = LocalLight(IN_PVL_Position, IN_PVL_Direction, IN_PVL_Diffuse, IN_PVL_Params,
                              normalize(input.normal.xyz), surface);
    float3 fromLight = surface - IN_PVL_Position.xyz;
#ifdef CUBE_PROJECTION
    light *= IN_ProjectionCubemap.Sample(LinearSampler, fromLight).rgb;
#endif
#ifdef TEXTURE_PROJECTION
    light *= IN_ProjectionTexture.Sample(LinearSampler, ProjectionCoordinates(fromLight, IN_PVL_Direction.xyz)).rgb;
#endif
#ifdef SHADOWED
    light *= LitFraction(input.uv.xy);
#endif
    return float4(light, 1.0);
}
