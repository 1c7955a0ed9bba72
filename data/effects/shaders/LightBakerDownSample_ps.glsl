#version 150
#include "LightBakerDownSample.glsl"
uniform sampler2D _TexFinalLMap;
uniform sampler2D _TexFinalSS;
uniform sampler2D _TexFinalAO;
uniform vec4 _IN_FinalLMapTSize;
in vec4 OUTVARYING0;
out vec4 FragmentOUT_0;

// A texture summed over the texel and its neighbours right, down and
// diagonally.
vec4 FourTexels(sampler2D map, vec2 uv, vec2 texel)
{
    return texture(map, uv) + texture(map, uv + vec2(texel.x, 0.0)) + texture(map, uv + vec2(0.0, texel.y)) +
           texture(map, uv + texel);
}

void main()
{
    vec2 uv = OUTVARYING0.xy;
    FragmentOUT_0 = FinishedTexel(FourTexels(_TexFinalLMap, uv, _IN_FinalLMapTSize.xy),
                                  FourTexels(_TexFinalSS, uv, _IN_FinalSSAOSize.xy).xy,
                                  FourTexels(_TexFinalAO, uv, _IN_FinalSSAOSize.xy).xy);
}
