#version 150
// Four linear taps along one axis (ACROSS_Y: down, else across) around the
// point-sampled centre, each weighed down by its depth difference; SMALL
// takes the narrower kernel. x is filtered, y (depth) kept.
#include "DeferredPixel.glsl"
uniform sampler2D _TexSSAOSampler;
uniform sampler2D _TexSSAOSamplerLin;
uniform vec4 _IN_SSAOTextureCtrl;
out vec4 FragmentOUT_0;
void main()
{
#ifdef SMALL
    const float offsets[4] = float[4](-2.0, -1.0, 1.0, 2.0);
    const float weights[4] = float[4](0.05, 0.2, 0.2, 0.05);
    const float centreWeight = 0.5;
#else
    const float offsets[4] = float[4](-3.0, -1.5, 1.5, 3.0);
    const float weights[4] = float[4](0.054488685, 0.244201347, 0.244201347, 0.054488685);
    const float centreWeight = 0.402619958;
#endif
#ifdef ACROSS_Y
    vec2 step = vec2(0.0, _IN_SSAOTextureCtrl.y);
#else
    vec2 step = vec2(_IN_SSAOTextureCtrl.x, 0.0);
#endif
    vec2 uv = FlipV(PixelCoordinates());
    vec4 centre = texture(_TexSSAOSampler, uv);
    float sum = centreWeight * centre.x;
    float total = centreWeight;
    for (int i = 0; i < 4; ++i)
    {
        vec4 tap = texture(_TexSSAOSamplerLin, uv + offsets[i] * step);
        float weight = weights[i] / (1.0 + abs(centre.y - tap.y));
        sum += weight * tap.x;
        total += weight;
    }
    FragmentOUT_0 = vec4(sum / total, centre.y, 0.0, 0.0);
}
