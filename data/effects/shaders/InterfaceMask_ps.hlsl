#include "InterfacePixel.hlsl"
float4 main(InterfaceVertex input) : SV_Target
{
    return Texture0(input) * MaskTint(input) * input.colour;
}
