// The flare texture tinted by the vertex colour; black adds nothing and is
// dropped.
#include "Common.hlsl"
Texture2D IN_FlareTexture : register(t0);
SamplerState FlareTextureSampler : register(s0);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0, float4 tint : COLOR0) : SV_Target
{
    float4 flare = IN_FlareTexture.Sample(FlareTextureSampler, uv);
    float4 colour = float4(ToLinear(flare.rgb), flare.a) * tint;
    if (colour.r + colour.g + colour.b < 0.0001)
        discard;
    return colour;
}
