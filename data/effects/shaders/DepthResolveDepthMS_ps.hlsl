#include "DepthResolvePixel.hlsl"
float4 main(DepthResolveVertex input) : SV_Target
{
    return LinearDepthMultisampled(input).xxxx;
}
