// What the vertex-coloured passes hand on.
struct ColouredVertex
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
};
