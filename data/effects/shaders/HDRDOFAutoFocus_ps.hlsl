#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    // The mean depth over a cross and a 3 x 3 grid about the centre.
    float depth = 0.0;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            depth += Texture0Point(float2(0.4 + 0.1 * float(column), 0.4 + 0.1 * float(row))).a;
    }
    depth += Texture0Point(float2(0.25, 0.5)).a + Texture0Point(float2(0.75, 0.5)).a;
    depth += Texture0Point(float2(0.5, 0.25)).a + Texture0Point(float2(0.5, 0.75)).a;
    float previous = Texture1Point(float2(0.5, 0.5)).r;
    float focus = clamp(Adapted(previous, -depth / 13.0, (0.1 + IN_DOFParams.w) * 20.0), 0.0, 32768.0);
    return float4(focus, focus, focus, focus);
}
