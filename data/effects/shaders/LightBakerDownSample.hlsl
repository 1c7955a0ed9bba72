// The finished light map from the sum of four of its texels: colour
// averaged over the covered ones and encoded with 1/2.2, alpha the sun
// shadow and ambient occlusion where a mesh covers the texel.
cbuffer LightBakerDownSample : register(b4)
{
    float4 IN_FinalLMapTSize;
    float4 IN_FinalSSAOSize;
};
Texture2D IN_FinalSS : register(t1);
Texture2D IN_FinalAO : register(t2);
SamplerState PointSampler : register(s0);

// A texture summed over the texel and its neighbours right, down and
// diagonally.
float4 FourTexels(Texture2D map, float2 uv, float2 texel)
{
    return map.Sample(PointSampler, uv) + map.Sample(PointSampler, uv + float2(texel.x, 0.0)) +
           map.Sample(PointSampler, uv + float2(0.0, texel.y)) + map.Sample(PointSampler, uv + texel);
}

// ((1, 1) + the four samples' pair) / its count; the count stays (1, 1)
// unless the flag is up.
float2 CountedPair(float2 sum, float flag)
{
    float2 pair = 1.0 + (flag > 0.5 ? sum : 0.0);
    return pair / max(1.0, pair.x);
}

float4 FinishedTexel(float4 sum, float2 uv)
{
    float4 average = saturate(sum / max(sum.a, 1.0));
    float4 result = float4(pow(average.rgb, 0.454545438), average.a);
    float2 shadow = CountedPair(FourTexels(IN_FinalSS, uv, IN_FinalSSAOSize.xy).xy, IN_FinalSSAOSize.z);
    float2 occlusion = CountedPair(FourTexels(IN_FinalAO, uv, IN_FinalSSAOSize.xy).xy, IN_FinalSSAOSize.w);
    if (average.a > 0.00392156886)
        result.a = saturate(0.1 + 1.0 - saturate(shadow.y)) * saturate(0.1 + occlusion.y);
    return result;
}
