// The linear depth in every channel, for the ambient occlusion's smaller
// target.
#include "DeferredPixel.hlsl"
float4 main(DeferredVaryings input) : SV_Target
{
    return LinearDepthAt(ScreenCoordinates(input.clip)).xxxx;
}
