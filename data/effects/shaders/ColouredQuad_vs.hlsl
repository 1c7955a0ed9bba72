// Textured, coloured quads on the screen; AT_FAR_PLANE puts them just in
// front of the far plane.
#include "Common.hlsl"
cbuffer Placement : register(b0)
{
    float4 IN_Viewport;
};
struct ColouredQuadVertex
{
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
    float4 colour : COLOR0;
};
ColouredQuadVertex main(float2 position : POSITION, float2 uv : TEXCOORD0, float4 colour : COLOR0)
{
    ColouredQuadVertex result;
    result.position = ViewportPosition(position, IN_Viewport);
#ifdef AT_FAR_PLANE
    result.position.z = 0.999997973;
#endif
    result.uv = uv;
    result.colour = colour;
    return result;
}
