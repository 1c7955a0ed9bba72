// What the particle vertex stage hands on: colour, texture coordinates,
// fog colour and amount, and the screen terms of the soft and distortion
// passes.
struct ParticleVaryings
{
    float4 position : SV_Position;
    float4 colour : COLOR0;
    float4 uv : TEXCOORD0;
    float4 fog : TEXCOORD1;
    float4 screen : TEXCOORD2;
};
