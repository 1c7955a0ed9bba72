#include "InterfacePixel.hlsl"
float4 main(InterfaceVertex input) : SV_Target
{
    return float4(Texture0(input).rgb * Texture1(input).a, 1.0) * input.colour;
}
