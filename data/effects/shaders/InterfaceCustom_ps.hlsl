#include "InterfacePixel.hlsl"
float4 main(InterfaceVertex input) : SV_Target
{
    return float4(Texture0(input).rgb, Texture0(input).a * Texture1(input).a) * input.colour;
}
