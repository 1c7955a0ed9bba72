// What the paraboloid shadow pass hands to its geometry stage.
struct ParaboloidVertex
{
    float4 position : SV_Position;
    float4 world : TEXCOORD0;
};
