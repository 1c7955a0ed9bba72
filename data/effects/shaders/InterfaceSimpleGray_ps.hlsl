#include "InterfacePixel.hlsl"
float4 main(InterfaceVertex input) : SV_Target
{
    return Gray(Texture0(input)) * input.colour;
}
