// The high-quality sky's vertex stage: the low-quality terms, and what the
// pixel stage needs for clouds, stars, the sun sprite and the sky fog.
#include "SkyDome.hlsl"
#include "SkyHighVaryings.hlsl"
cbuffer SkyHigh : register(b1)
{
    float4x4 IN_HemiSunPos;
    float4 IN_WindDirection;
    float4 IN_SkyFogColor;
    float IN_CloudsDensity;
    float IN_Time;
    float IN_SkyFogHeight;
    float IN_SkyFogPower;
};

float2 Rotated(float2 v, float degrees)
{
    float angle = radians(degrees);
    float c = cos(angle);
    float s = sin(angle);
    return float2(v.x * c - v.y * s, v.x * s + v.y * c);
}

SkyHighVaryings main(float3 position : POSITION, float3 packedNormal : NORMAL)
{
    float3 normal = packedNormal * 2.0 - 1.0;
    float height = position.y;
    SkyHighVaryings result;
    result.position = DomeClipPosition(position);
    float3 towardsSun = TowardsSun(position);
    float sunFacing = saturate(dot(normal, towardsSun));
    result.colour = float4(SkyGradient(height) + SunGlow(normal, towardsSun, height), 1.0);
    float3 world = DomeWorldPosition(position);
    result.fog = DomeFog(world, sunFacing);

    // Three cloud layers drifting with the wind at their own speeds and
    // angles, wobbling slightly over time and place.
    float2 wind = IN_WindDirection.xy;
    float2 wobble = Rotated(float2(0.001, 0.001), 40.0 * (IN_Time + 100.0 * (position.x + position.z)));
    float2 ground = position.xz;
    result.clouds.xy = (ground + Rotated(wind * 0.000099, -20.0) + wobble) * 1.8 * IN_CloudsDensity;
    result.clouds.zw = (ground + wind * 0.00006 - wobble) * 1.75 * IN_CloudsDensity;
    result.stars.xy = (ground + Rotated(wind * 0.00005, 90.0) + 1.5 * wobble) * 2.0 * IN_CloudsDensity;
    result.stars.zw = ground * 5.0;
    result.terms = float4(saturate((height - 0.35) * 10.0), sunFacing * HorizonFactor(height), height, 0.0);
    float skyFog = FogPow(1.0 - saturate((height - IN_SkyFogHeight) * 10.0), IN_SkyFogPower);
    result.skyFog = float4(IN_SkyFogColor.rgb, IN_SkyFogColor.w * skyFog);
    result.sprite = mul(float4(world, 1.0), IN_HemiSunPos);
    return result;
}
