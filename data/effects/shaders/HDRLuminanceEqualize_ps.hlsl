#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    // The scene luminance: exp of the mean log luminance over 8 x 8 points.
    float logSum = 0.0;
    for (int column = 0; column < 8; ++column)
    {
        for (int row = 0; row < 8; ++row)
            logSum += Texture0Point(float2(0.0625 + 0.125 * float(column), 0.0625 + 0.125 * float(row))).r;
    }
    float adapted = Adapted(LuminanceState().z, exp(logSum / 64.0), 30.0);
    float exposure = clamp(1.0 / (0.001 + adapted), 0.2, 5.0);
    return float4(exposure, 1.0 - Saturate(exposure / 5.0) * 0.5, adapted, 0.0);
}
