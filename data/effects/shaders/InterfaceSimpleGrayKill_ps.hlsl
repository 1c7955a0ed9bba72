#include "InterfacePixel.hlsl"
float4 main(InterfaceVertex input) : SV_Target
{
    return Kill(Gray(Texture0(input)) * input.colour);
}
