// What the 2D layers' vertex stages hand on: both coordinate pairs and the
// vertex colour.
struct InterfaceVertex
{
    float4 position : SV_Position;
    float4 uv : TEXCOORD0;
    float4 colour : COLOR0;
};
