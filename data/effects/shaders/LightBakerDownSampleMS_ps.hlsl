// The down-sampling from a multisampled light map: each texel is the
// average of its samples.
#include "LightBakerDownSample.hlsl"
Texture2DMS<float4> IN_FinalLMapMS : register(t5);

float4 ResolvedTexel(int2 texel, int samples)
{
    float4 sum = 0.0;
    for (int index = 0; index < samples; ++index)
        sum += IN_FinalLMapMS.Load(texel, index);
    return sum / max(samples, 1);
}

float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    uint width;
    uint height;
    uint samples;
    IN_FinalLMapMS.GetDimensions(width, height, samples);
    int2 texel = int2(uv * float2(width, height));
    int2 step = int2(max(IN_FinalLMapTSize.xy * float2(width, height), 1.0));
    float4 sum = ResolvedTexel(texel, samples) + ResolvedTexel(texel + int2(step.x, 0), samples) +
                 ResolvedTexel(texel + int2(0, step.y), samples) + ResolvedTexel(texel + step, samples);
    return FinishedTexel(sum, uv);
}
