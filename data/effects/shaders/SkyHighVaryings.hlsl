// What the high-quality sky's vertex stage hands on: the cloud layers'
// coordinates (clouds.xy, .zw, stars.xy), the star coordinates
// (stars.zw), star fade, sun facing and height (terms.xyz), the sky fog
// colour and amount, the sun sprite's projected position and the fog.
struct SkyHighVaryings
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
    float4 clouds : TEXCOORD0;
    float4 stars : TEXCOORD1;
    float4 terms : TEXCOORD2;
    float4 skyFog : TEXCOORD3;
    float4 sprite : TEXCOORD4;
    float4 fog : TEXCOORD5;
};
