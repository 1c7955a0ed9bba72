// One point or spot light on the G-buffer, drawn as its volume or as a
// full-screen quad. CUBE_PROJECTION and TEXTURE_PROJECTION colour it by its
// projection cube map or texture, SHADOWED applies its paraboloid shadow.
#include "DeferredPixel.hlsl"
#include "DeferredLighterParameters.hlsl"
#include "LocalLight.hlsl"
cbuffer DeferredLight : register(b4)
{
    float4 IN_PVL_PositionWS;
    float4 IN_PVL_Position;
    float4 IN_PVL_Direction;
    float4 IN_PVL_Diffuse;
    float4 IN_PVL_Specular;
    float4 IN_PVL_Params;
    float4x4 IN_WorldSpaceMatrixInv;
};
#ifdef CUBE_PROJECTION
TextureCube IN_ProjectionCubemap : register(t6);
SamplerState LinearSampler : register(s3);
#endif
#ifdef TEXTURE_PROJECTION
Texture2D IN_ProjectionTexture : register(t5);
SamplerState LinearSampler : register(s3);
#endif
#ifdef SHADOWED
#include "DeferredParaboloidShadow.hlsl"
#endif

// The direction from the light to the world point in the light's own frame.
float3 LightFrameDirection(float3 world)
{
    return normalize(mul(float4(world - IN_PVL_PositionWS.xyz, 0.0), IN_WorldSpaceMatrixInv).xyz);
}

AccumulatedOutput main(DeferredVaryings input)
{
    float2 uv = ScreenCoordinates(input.clip);
    float depth = LinearDepthAt(uv);
    float3 position = PixelViewPosition(input, depth);
    float3 world = WorldPosition(position);
    SurfaceAt surface = SurfaceAtPixel(uv);
    float3 towardsLight;
    float attenuation = LocalLightAttenuation(IN_PVL_Position, IN_PVL_Direction, IN_PVL_Params, position, towardsLight);
    float facing = saturate(dot(surface.normal, towardsLight));
    float3 diffuse = IN_PVL_Diffuse.rgb * facing * attenuation;
#ifdef CUBE_PROJECTION
    diffuse *= IN_ProjectionCubemap.SampleLevel(LinearSampler, LightFrameDirection(world), 0).rgb;
#endif
#ifdef TEXTURE_PROJECTION
    diffuse *= IN_ProjectionTexture.SampleLevel(LinearSampler, 0.5 + 0.5 * LightFrameDirection(world).xy, 0).rgb;
#endif
#ifdef SHADOWED
    if (dot(diffuse, float3(0.2125, 0.7154, 0.0721)) > 0.0009765625)
    {
        float shadow = ParaboloidShadow(world);
        diffuse *= shadow;
        facing *= shadow;
    }
#endif
    float3 halfway = normalize(towardsLight + normalize(-position));
    float specular = SpecularTerm(surface, towardsLight, halfway, surface.exponent * IN_AtmosphereSpecularModifier.w);
    specular *= saturate(4.0 * facing) * attenuation;
    AccumulatedOutput result;
    result.diffuse = AccumulatedLight(diffuse);
    result.specular = AccumulatedLight(specular * IN_PVL_Specular.rgb);
    return result;
}
