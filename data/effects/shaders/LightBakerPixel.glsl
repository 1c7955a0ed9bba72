// What the light baker's mesh passes read: object position, normal and
// light-map coordinates, and the baked sun shadow.
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
in vec4 OUTVARYING2;
out vec4 FragmentOUT_0;
uniform sampler2D _TexFinalSS;
uniform vec4 _IN_FinalSSAOSize;

// The shadow target's lit and shadowed counts over the texel and its
// neighbours right, down and diagonally; x counts the samples, y the
// shadowed ones.
vec2 ShadowSum(vec2 uv)
{
    vec2 texel = _IN_FinalSSAOSize.xy;
    return texture(_TexFinalSS, uv).xy + texture(_TexFinalSS, uv + vec2(texel.x, 0.0)).xy +
           texture(_TexFinalSS, uv + vec2(0.0, texel.y)).xy + texture(_TexFinalSS, uv + texel).xy;
}

float LitFraction(vec2 uv)
{
    vec2 sum = ShadowSum(uv);
    float shadowed = clamp(sum.y / max(1.0, sum.x) + _IN_FinalSSAOSize.w, 0.0, 1.0);
    return clamp(1.0 - shadowed + _IN_FinalSSAOSize.w, 0.0, 1.0);
}
