cbuffer Shadow : register(b0)
{
    float4 IN_ShdCtrl;
};
Texture2D IN_Texture0 : register(t0);
SamplerState LinearSampler : register(s0);
// The blurred mask at the receiver's screen position darkens it by the
// shadow colour.
float4 main(float4 position : SV_Position, float4 clip : TEXCOORD0) : SV_Target
{
    float2 uv = float2(clip.x / clip.w * 0.5 + 0.5, clip.y / clip.w * -0.5 + 0.5);
    float4 mask = IN_Texture0.Sample(LinearSampler, uv);
    return float4(IN_ShdCtrl.rgb, saturate(1.0 - mask.r) * IN_ShdCtrl.w);
}
