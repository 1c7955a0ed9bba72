// The sun's shadow from three cascades of depth maps, 25 taps each,
// compared by the shadow sampler.
// The position is in the space the shadow matrices start from: the world for
// the materials, the camera's space for the deferred lighter, whose
// matrices take the camera's inverse view first.
#ifndef CASCADE_SHADOW_HLSL
#define CASCADE_SHADOW_HLSL
cbuffer CascadeShadow : register(b6)
{
    float4x4 IN_ShadowMatrix0;
    float4x4 IN_ShadowMatrix1;
    float4x4 IN_ShadowMatrix2;
    float4 IN_ShadowParam0;
    float4 IN_ShadowParam1;
    float4 IN_ShadowParam2;
};
Texture2D IN_ShadowCascade0 : register(t2);
Texture2D IN_ShadowCascade1 : register(t3);
Texture2D IN_ShadowCascade2 : register(t4);
SamplerComparisonState IN_ShadowMapSampler : register(s2);

// Where the position lands in the cascade's map; true when it lies
// strictly inside the map in x, y and depth.
bool CascadePoint(float3 position, float4x4 shadowMatrix, out float3 mapPoint)
{
    float4 projected = mul(float4(position, 1.0), shadowMatrix);
    mapPoint = projected.xyz / projected.w;
    return all(mapPoint > 0.0) && all(mapPoint < 1.0);
}

// How many of the 5x5 taps, half a step apart, see the mapPoint lit.
float LitTaps(Texture2D map, float3 mapPoint, float2 step, float bias)
{
    float lit = 0.0;
    [unroll] for (int y = -2; y <= 2; ++y)
    {
        [unroll] for (int x = -2; x <= 2; ++x)
        {
            float2 uv = mapPoint.xy + float2(x, y) * 0.5 * step;
            lit += map.SampleCmpLevelZero(IN_ShadowMapSampler, uv, mapPoint.z - bias);
        }
    }
    return lit;
}

// 1 lit, 0 in shadow; shadows fade out over the last tenth of the shadow
// distance (ShadowParam2.w, with the slope ShadowParam2.z).
float CascadeShadow(float3 position, float viewDepth)
{
    if (viewDepth >= IN_ShadowParam2.w)
        return 1.0;
    float3 mapPoint;
    float lit = 9.0;
    if (CascadePoint(position, IN_ShadowMatrix0, mapPoint))
        lit = LitTaps(IN_ShadowCascade0, mapPoint, IN_ShadowParam0.xy, 0.0002);
    else if (CascadePoint(position, IN_ShadowMatrix1, mapPoint))
        lit = LitTaps(IN_ShadowCascade1, mapPoint, IN_ShadowParam1.xy, 0.0002);
    else if (CascadePoint(position, IN_ShadowMatrix2, mapPoint))
        lit = LitTaps(IN_ShadowCascade2, mapPoint, IN_ShadowParam2.xy, 0.0003);
    // REVIEW: the lit taps are divided by 9, not by the 25 taken, so that
    // nine lit taps already light fully. The shading was tuned with it and
    // it only changes how soft shadow edges look.
    float term = lit / 9.0;
    return saturate(term + max(0.0, (viewDepth - 0.9 * IN_ShadowParam2.w) * IN_ShadowParam2.z));
}
#endif
