// The material colours times the accumulated light, by the composition
// mode in the material byte, with ambient occlusion and fog.
#include "Common.hlsl"
#include "DeferredPixel.hlsl"
#include "Fog.hlsl"
cbuffer DeferredCompose : register(b0)
{
    float4 IN_SSAOCtrl;
    float4 IN_DefaultLightDirection;
    float4x4 IN_ProjectionMatrix;
    float4x4 IN_CameraMatrixInv;
};
Texture2D IN_AlbedoTexture : register(t2);
Texture2D IN_SIllTexture : register(t3);
Texture2D IN_AccumulationTextureDiffuse : register(t4);
Texture2D IN_AccumulationTextureSpecular : register(t5);
Texture2D IN_SSAOTexture : register(t6);
SamplerState LinearSampler : register(s3);

float3 ComposedColour(int mode, float4 albedo, float4 selfIllumination, float3 diffuse, float3 specular)
{
    if (mode == 1)
        return lerp(albedo.rgb * diffuse + specular * albedo.rgb, selfIllumination.rgb, selfIllumination.a);
    if (mode == 2)
        return albedo.rgb * (diffuse + 4.0 * selfIllumination.rgb) + specular * albedo.rgb;
    if (mode == 3)
        return albedo.rgb * 4.0 * selfIllumination.a + specular * selfIllumination.rgb;
    if (mode == 4)
        return albedo.rgb * (diffuse + 4.0 * selfIllumination.a) + specular * selfIllumination.rgb;
    return albedo.rgb * diffuse + specular * selfIllumination.rgb;
}

float4 main(DeferredVaryings input) : SV_Target
{
    float2 uv = ScreenCoordinates(input.clip);
    float depth = LinearDepthAt(uv);
    float2 inverseDiagonal = float2(1.0 / IN_ProjectionMatrix[0].x, 1.0 / IN_ProjectionMatrix[1].y);
    float3 position = ViewPosition(input.clip.xy / input.clip.w, depth, inverseDiagonal);
    SurfaceAt surface = SurfaceAtPixel(uv);

    float4 albedo = pow(IN_AlbedoTexture.SampleLevel(PointSampler, uv, 0), 2.2);
    float4 selfIllumination = IN_SIllTexture.SampleLevel(PointSampler, uv, 0);
    selfIllumination.rgb = ToLinear(selfIllumination.rgb);
    float ambient = saturate(1.0 + IN_SSAOCtrl.x * (IN_SSAOTexture.SampleLevel(LinearSampler, uv, 0).x - 1.0));
    float3 diffuse = IN_AccumulationTextureDiffuse.SampleLevel(PointSampler, uv, 0).rgb * ambient * ambient;
    float3 specular = albedo.a * IN_AccumulationTextureSpecular.SampleLevel(PointSampler, uv, 0).rgb;
    float3 colour = ComposedColour(surface.mode, albedo, selfIllumination, diffuse, specular);

    float distanceSquared = dot(position, position);
    float worldHeight = mul(float4(position, 1.0), IN_CameraMatrixInv).y;
    float3 fogColour = FogColourLit(FogBaseOf(distanceSquared), surface.normal, IN_DefaultLightDirection.xyz);
    colour = lerp(colour, fogColour, FogAmountOf(distanceSquared, worldHeight));
    return float4(clamp(colour, 0.0, 128.0), depth);
}
