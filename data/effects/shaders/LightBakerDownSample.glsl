// The finished light map from the sum of four of its texels: colour
// averaged over the covered ones and encoded with 1/2.2, alpha the sun
// shadow and ambient occlusion where a mesh covers the texel.
uniform vec4 _IN_FinalSSAOSize;

// ((1, 1) + the four samples' pair) / its count; the count stays (1, 1)
// unless the flag is up.
vec2 CountedPair(vec2 sum, float flag)
{
    vec2 pair = vec2(1.0) + (flag > 0.5 ? sum : vec2(0.0));
    return pair / max(1.0, pair.x);
}

vec4 FinishedTexel(vec4 sum, vec2 shadowSum, vec2 occlusionSum)
{
    vec4 average = clamp(sum / max(sum.a, 1.0), 0.0, 1.0);
    vec4 result = vec4(pow(average.rgb, vec3(0.454545438)), average.a);
    vec2 shadow = CountedPair(shadowSum, _IN_FinalSSAOSize.z);
    vec2 occlusion = CountedPair(occlusionSum, _IN_FinalSSAOSize.w);
    if (average.a > 0.00392156886)
        result.a = clamp(0.1 + 1.0 - clamp(shadow.y, 0.0, 1.0), 0.0, 1.0) * clamp(0.1 + occlusion.y, 0.0, 1.0);
    return result;
}
