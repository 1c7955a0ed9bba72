Texture2D IN_TextureFlt : register(t0);
SamplerState PointSampler : register(s0);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    return IN_TextureFlt.Sample(PointSampler, uv);
}
