// Five taps through the linear sampler at 0, +-1.25 and +-2.5 texels along
// the axis, weighted 0.35, 0.2 and 0.125.
cbuffer Blur : register(b0)
{
    float4 IN_Texture0Size;
};
Texture2D IN_Texture0 : register(t0);
SamplerState LinearSampler : register(s0);

float4 Blur(float2 uv, float2 axis)
{
    float2 step = axis * IN_Texture0Size.zw;
    return 0.35 * IN_Texture0.Sample(LinearSampler, uv) +
           0.2 * (IN_Texture0.Sample(LinearSampler, uv + 1.25 * step) + IN_Texture0.Sample(LinearSampler, uv - 1.25 * step)) +
           0.125 * (IN_Texture0.Sample(LinearSampler, uv + 2.5 * step) + IN_Texture0.Sample(LinearSampler, uv - 2.5 * step));
}
