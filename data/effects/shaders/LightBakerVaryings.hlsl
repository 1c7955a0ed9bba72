// What the light baker's mesh passes hand on: object position, normal and
// light-map coordinates.
struct LightBakerVaryings
{
    float4 position : SV_Position;
    float4 surface : TEXCOORD0;
    float4 normal : TEXCOORD1;
    float4 uv : TEXCOORD2;
};
