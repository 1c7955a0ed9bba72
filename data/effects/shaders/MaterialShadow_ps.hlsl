// Shadow maps keep depth only.
float4 main(float4 position : SV_Position) : SV_Target
{
    return 0.0;
}
