// A point light's shadow from its two paraboloid maps (cascade 0 the
// hemisphere above the light, cascade 1 the one below), nine taps half a
// texel apart. ShadowParam0.y scales the stored distance, ShadowParam0.zw
// and ShadowParam1.zw are the maps' texel steps. Needs CascadeShadow.glsl.
uniform vec4 _IN_ShadowProjectionMatrix0[4];

float ParaboloidLitTaps(sampler2D map, vec2 uv, vec2 step, float depth)
{
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y)
    {
        for (int x = -1; x <= 1; ++x)
            lit += texture(map, FlipV(uv + vec2(float(x), float(y)) * 0.5 * step)).r >= depth ? 1.0 : 0.0;
    }
    return lit;
}

float ParaboloidShadow(vec3 world)
{
    vec3 fromLight = world - _IN_ShadowProjectionMatrix0[3].xyz;
    float len = length(fromLight);
    fromLight /= len;
    float depth = (len * _IN_ShadowParam0.y - 0.007) * 0.5 + 0.5;
    bool above = 0.5 + fromLight.y * _IN_ShadowParam0.y > 0.5;
    float lit = 0.0;
    for (int turn = 0; turn < TurnsWhen(above); ++turn)
        lit = ParaboloidLitTaps(_IN_ShadowMapSampler0, fromLight.xz / (2.0 * (1.0 + fromLight.y)) + 0.5,
                                _IN_ShadowParam0.zw, depth);
    for (int turn = 0; turn < TurnsWhen(!above); ++turn)
        lit = ParaboloidLitTaps(_IN_ShadowMapSampler1, FlipV(fromLight.xz / (2.0 * (1.0 - fromLight.y)) + 0.5),
                                _IN_ShadowParam1.zw, depth);
    // Four lit taps of nine already light fully; more never brighten the
    // light beyond its unshadowed value.
    return clamp(lit / 4.0, 0.0, 1.0);
}
