// Every listed light on the G-buffer in one full-screen pass. Light i takes
// row i of TiledLightsData: its view-space position, direction, diffuse,
// specular and fade parameters in texels 0 to 4. Lights whose bit in
// TiledGlobalMask (bit i % 32 of component i / 32) is clear are skipped.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#include "LocalLight.hlsl"
cbuffer DeferredTiled : register(b7)
{
    uint4 IN_TiledGlobalMask;
    uint IN_NumberOfTiledLights;
};
Texture2D IN_TiledLightsData : register(t9);

bool IsLightOn(uint light)
{
    uint word = light / 32;
    uint bits = word == 0 ? IN_TiledGlobalMask.x : word == 1 ? IN_TiledGlobalMask.y
                                                             : word == 2 ? IN_TiledGlobalMask.z : IN_TiledGlobalMask.w;
    return ((bits >> (light % 32)) & 1) != 0;
}

AccumulatedOutput main(DeferredVaryings input)
{
    float2 uv = ScreenCoordinates(input.clip);
    float depth = LinearDepthAt(uv);
    float3 position = PixelViewPosition(input, depth);
    SurfaceAt surface = SurfaceAtPixel(uv);
    float3 towardsEye = normalize(-position);
    float3 diffuse = 0.0;
    float3 specular = 0.0;
    uint count = min(IN_NumberOfTiledLights, 128u);
    for (uint light = 0; light < count; ++light)
    {
        if (!IsLightOn(light))
            continue;
        float4 lightPosition = IN_TiledLightsData.Load(int3(0, light, 0));
        float4 lightDirection = IN_TiledLightsData.Load(int3(1, light, 0));
        float4 lightDiffuse = IN_TiledLightsData.Load(int3(2, light, 0));
        float4 lightSpecular = IN_TiledLightsData.Load(int3(3, light, 0));
        float4 lightParams = IN_TiledLightsData.Load(int3(4, light, 0));
        float3 towardsLight;
        float attenuation = LocalLightAttenuation(lightPosition, lightDirection, lightParams, position, towardsLight);
        float facing = saturate(dot(surface.normal, towardsLight));
        diffuse += lightDiffuse.rgb * facing * attenuation;
        float3 halfway = normalize(towardsLight + towardsEye);
        float term = SpecularTerm(surface, towardsLight, halfway, surface.exponent * IN_AtmosphereSpecularModifier.w);
        specular += term * saturate(4.0 * facing) * attenuation * lightSpecular.rgb;
    }
    AccumulatedOutput result;
    result.diffuse = AccumulatedLight(diffuse);
    result.specular = AccumulatedLight(specular);
    return result;
}
