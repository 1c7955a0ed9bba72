Texture2D IN_Texture : register(t0);
SamplerState FontSampler : register(s0);
// The glyph's coverage is the texture's alpha.
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0, float4 colour : COLOR0) : SV_Target
{
    return float4(colour.rgb, colour.a * IN_Texture.Sample(FontSampler, uv).a);
}
