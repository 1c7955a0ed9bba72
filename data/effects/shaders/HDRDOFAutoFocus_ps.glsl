#version 150
#include "HDRPost.glsl"
#include "HDRFilmic.glsl"
void main()
{
    vec2 uv = OUTVARYING0.xy;
    // The mean depth over a cross and a 3 x 3 grid about the centre.
    float depth = 0.0;
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            depth += Texture0Point(vec2(0.4 + 0.1 * float(column), 0.4 + 0.1 * float(row))).a;
    }
    depth += Texture0Point(vec2(0.25, 0.5)).a + Texture0Point(vec2(0.75, 0.5)).a;
    depth += Texture0Point(vec2(0.5, 0.25)).a + Texture0Point(vec2(0.5, 0.75)).a;
    float previous = Texture1Point(vec2(0.5, 0.5)).r;
    float focus = clamp(Adapted(previous, -depth / 13.0, (0.1 + _IN_DOFParams.w) * 20.0), 0.0, 32768.0);
    FragmentOUT_0 = vec4(focus, focus, focus, focus);
}
