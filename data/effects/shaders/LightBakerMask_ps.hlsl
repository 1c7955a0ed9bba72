// Flags the texels that a mesh covers.
float4 main(float4 position : SV_Position) : SV_Target
{
    return float4(0.0, 0.0, 0.0, 1.0);
}
