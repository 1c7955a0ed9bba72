#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    // Two interleaved sample rows walk from the pixel towards the blur
    // origin; their weights fall off along the way.
    float count = IN_GoodRaysParams.x;
    float2 scale = IN_GoodRaysASINVAS.xy;
    float2 start = uv * IN_GoodRaysASINVAS.zw;
    float2 toOrigin = IN_GoodRaysBlurOrigin.xy - start;
    float halfLength = 0.5 * length(toOrigin);
    // At the origin itself there is no direction: the samples stay there.
    float2 stride = 0.0 * toOrigin;
    if (halfLength > 0.0)
        stride = toOrigin / halfLength * min(0.5 * sqrt(halfLength), halfLength) * IN_GoodRaysParams.y / count;
    float2 weights = float2(2.0, 2.0 * (count - 1.0) / count);
    float2 first = start * scale;
    float2 second = (start + stride) * scale;
    float2 advance = 2.0 * stride * scale;
    float4 sum = float4(0.0, 0.0, 0.0, 0.0);
    for (float taken = 0.0; taken < count; taken += 2.0)
    {
        sum += Texture0Linear(clamp(first, 0.0, 1.0)) * min(4.0 * weights.x * weights.x, weights.x);
        sum += Texture0Linear(clamp(second, 0.0, 1.0)) * min(4.0 * weights.y * weights.y, weights.y);
        weights -= 4.0 / count;
        first += advance;
        second += advance;
    }
    return sum / count;
}
