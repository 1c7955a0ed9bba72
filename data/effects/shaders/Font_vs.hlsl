#include "Common.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
};
struct GlyphVertex
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    float4 colour : COLOR0;
};
GlyphVertex main(float2 position : POSITION, float2 uv : TEXCOORD0, float4 colour : COLOR0)
{
    GlyphVertex result;
    result.position = ViewportPosition(position, IN_Viewport);
    result.uv = uv;
    result.colour = colour;
    return result;
}
