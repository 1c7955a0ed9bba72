// A point light's shadow from its two paraboloid maps (cascade 0 the
// hemisphere above the light, cascade 1 the one below), nine taps half a
// texel apart. ShadowParam0.y scales the stored distance, ShadowParam0.zw
// and ShadowParam1.zw are the maps' texel steps.
#ifndef DEFERRED_PARABOLOID_SHADOW_HLSL
#define DEFERRED_PARABOLOID_SHADOW_HLSL
#include "CascadeShadow.hlsl"
cbuffer DeferredParaboloid : register(b5)
{
    float4x4 IN_ShadowProjectionMatrix0;
};

float ParaboloidLitTaps(Texture2D map, float2 uv, float2 step, float depth)
{
    float lit = 0.0;
    [unroll] for (int y = -1; y <= 1; ++y)
    {
        [unroll] for (int x = -1; x <= 1; ++x)
            lit += map.SampleCmpLevelZero(IN_ShadowMapSampler, uv + float2(x, y) * 0.5 * step, depth);
    }
    return lit;
}

float ParaboloidShadow(float3 world)
{
    float3 fromLight = world - IN_ShadowProjectionMatrix0[3].xyz;
    float len = length(fromLight);
    fromLight /= len;
    float depth = (len * IN_ShadowParam0.y - 0.007) * 0.5 + 0.5;
    float lit;
    if (0.5 + fromLight.y * IN_ShadowParam0.y > 0.5)
        lit = ParaboloidLitTaps(IN_ShadowCascade0, fromLight.xz / (2.0 * (1.0 + fromLight.y)) + 0.5,
                                IN_ShadowParam0.zw, depth);
    else
    {
        float2 uv = fromLight.xz / (2.0 * (1.0 - fromLight.y)) + 0.5;
        lit = ParaboloidLitTaps(IN_ShadowCascade1, float2(uv.x, 1.0 - uv.y), IN_ShadowParam1.zw, depth);
    }
    // Four lit taps of nine already light fully; more never brighten the
    // light beyond its unshadowed value.
    return saturate(lit / 4.0);
}
#endif
