// Integer textures are read, not filtered.
Texture2D<uint4> IN_TextureUInt : register(t1);
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    uint width;
    uint height;
    IN_TextureUInt.GetDimensions(width, height);
    return float4(IN_TextureUInt.Load(int3(uv * float2(width, height), 0))) / 255.0;
}
