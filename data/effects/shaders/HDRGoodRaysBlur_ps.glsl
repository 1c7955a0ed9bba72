#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    // Two interleaved sample rows walk from the pixel towards the blur
    // origin; their weights fall off along the way.
    float count = _IN_GoodRaysParams.x;
    vec2 scale = _IN_GoodRaysASINVAS.xy;
    vec2 start = uv * _IN_GoodRaysASINVAS.zw;
    vec2 toOrigin = _IN_GoodRaysBlurOrigin.xy - start;
    float halfLength = 0.5 * length(toOrigin);
    // At the origin itself there is no direction: the samples stay there.
    vec2 stride = 0.0 * toOrigin;
    if (halfLength > 0.0)
        stride = toOrigin / halfLength * min(0.5 * sqrt(halfLength), halfLength) * _IN_GoodRaysParams.y / count;
    vec2 weights = vec2(2.0, 2.0 * (count - 1.0) / count);
    vec2 first = start * scale;
    vec2 second = (start + stride) * scale;
    vec2 advance = 2.0 * stride * scale;
    vec4 sum = vec4(0.0, 0.0, 0.0, 0.0);
    for (float taken = 0.0; taken < count; taken += 2.0)
    {
        sum += Texture0Linear(clamp(first, 0.0, 1.0)) * min(4.0 * weights.x * weights.x, weights.x);
        sum += Texture0Linear(clamp(second, 0.0, 1.0)) * min(4.0 * weights.y * weights.y, weights.y);
        weights -= 4.0 / count;
        first += advance;
        second += advance;
    }
    FragmentOUT_0 = sum / count;
}
