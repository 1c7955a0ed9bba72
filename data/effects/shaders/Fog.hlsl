// Distance and height fog of a world position, seen from the camera.
#ifndef FOG_HLSL
#define FOG_HLSL
cbuffer Fog : register(b3)
{
    float4 IN_FogColorNear;
    float4 IN_FogColorFar;
    float4 IN_FogColorSun;
    float4 IN_FogCtrl0;
    float4 IN_FogCtrl1;
    float4 IN_FogCtrl2;
};

// pow is undefined for a base of 0 with an exponent at or below 0, which
// the fog controls allow.
float FogPow(float base, float exponent)
{
    return pow(max(base, 1.0e-10), exponent);
}

// The fog of a point at the squared distance from the camera.
float FogBaseOf(float distanceSquared)
{
    return max(0.0, distanceSquared - IN_FogCtrl0.x) * IN_FogCtrl0.y;
}

float FogBase(float3 world, float3 camera)
{
    float3 offset = world - camera;
    return FogBaseOf(dot(offset, offset));
}

float3 FogColour(float base)
{
    return lerp(IN_FogColorNear.rgb, IN_FogColorFar.rgb, saturate(base));
}

// Lit surfaces see the fog tinted towards the sun's side.
float3 FogColourLit(float base, float3 normal, float3 towardsSun)
{
    return lerp(FogColour(base), IN_FogColorSun.rgb, saturate(dot(normal, towardsSun)));
}

// worldHeight: the point's world y.
float FogAmountOf(float distanceSquared, float worldHeight)
{
    float distanceFactor = saturate(FogPow(FogBaseOf(distanceSquared), IN_FogCtrl0.z) + IN_FogCtrl0.w);
    float height = worldHeight - IN_FogColorFar.w;
    float t = saturate((distanceSquared - IN_FogCtrl1.x) * IN_FogCtrl1.y);
    float up = FogPow(1.0 - saturate(height / lerp(IN_FogCtrl2.x, IN_FogCtrl2.y, t)), IN_FogCtrl1.z);
    float down = FogPow(1.0 - saturate(-height / lerp(IN_FogCtrl2.z, IN_FogCtrl2.w, t)), IN_FogCtrl1.w);
    return saturate(distanceFactor * saturate(up * down) * IN_FogColorNear.w);
}

float FogAmount(float3 world, float3 camera)
{
    float3 offset = world - camera;
    return FogAmountOf(dot(offset, offset), world.y);
}
#endif
