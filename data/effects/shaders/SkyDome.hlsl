// The sky dome's vertex terms: the unit dome (y up) placed at the far
// plane, its gradient, the sun's glow and the fog.
#include "Fog.hlsl"
cbuffer SkyDome : register(b0)
{
    float4x4 IN_CameraProjectionMatrix;
    float4 IN_SkyColorLow;
    float4 IN_SkyColorMid;
    float4 IN_SkyColorTop;
    float4 IN_SkyColorConst;
    float4 IN_SkySunColor;
    float4 IN_SkySunGlowColor;
    float4 IN_SkySunPosition;
    float4 IN_SkyBoxSize;
    float4 IN_SkyBoxTrn;
};

// The dome just in front of the far plane.
float4 DomeClipPosition(float3 position)
{
    float4 clip = mul(float4(position * IN_SkyBoxTrn.xyz + float3(0.0, IN_SkyBoxTrn.w, 0.0), 1.0),
                      IN_CameraProjectionMatrix);
    clip.z = 0.999997973 * clip.w;
    return clip;
}

// The dome in world units, for the fog.
float3 DomeWorldPosition(float3 position)
{
    return position * IN_SkyBoxSize.xyz + float3(0.0, IN_SkyBoxSize.w, 0.0);
}

float3 TowardsSun(float3 position)
{
    return normalize(8.0 * IN_SkySunPosition.xyz - (position + float3(0.0, -2.75, 0.0)));
}

// Nothing of the sun reaches the horizon.
float HorizonFactor(float height)
{
    return saturate(10.0 * height);
}

float3 SkyGradient(float height)
{
    float3 lower = lerp(IN_SkyColorLow.rgb, IN_SkyColorMid.rgb, saturate((height - 0.3) * 10.0));
    return lerp(lower, IN_SkyColorTop.rgb, saturate((height - 0.5) * 6.0));
}

float3 SunGlow(float3 normal, float3 towardsSun, float height)
{
    float intensity = pow(saturate(dot(normal, towardsSun)), 12.0) * HorizonFactor(height);
    return lerp(IN_SkySunGlowColor.rgb, IN_SkySunColor.rgb, intensity) * intensity;
}

// The fog of the dome point: colour (rgb, tinted towards the sun) and
// amount (a).
float4 DomeFog(float3 world, float sunFacing)
{
    float distanceSquared = dot(world, world);
    float3 colour = lerp(FogColour(FogBaseOf(distanceSquared)), IN_FogColorSun.rgb, sunFacing);
    return float4(colour, FogAmountOf(distanceSquared, world.y));
}
