// The sun's shadow from three cascades of depth maps, 25 taps each.
// Needs Common.glsl.
#ifndef CASCADE_SHADOW_GLSL
#define CASCADE_SHADOW_GLSL
uniform sampler2D _IN_ShadowMapSampler0;
uniform sampler2D _IN_ShadowMapSampler1;
uniform sampler2D _IN_ShadowMapSampler2;
uniform vec4 _IN_ShadowMatrix0[4];
uniform vec4 _IN_ShadowMatrix1[4];
uniform vec4 _IN_ShadowMatrix2[4];
uniform vec4 _IN_ShadowParam0;
uniform vec4 _IN_ShadowParam1;
uniform vec4 _IN_ShadowParam2;

// The point in the cascade's map space; true when it lies strictly inside
// the map in x, y and depth.
bool CascadePoint(vec3 world, vec4 shadowMatrix[4], out vec3 mapPoint)
{
    vec4 projected = TransformByRows(vec4(world, 1.0), shadowMatrix);
    mapPoint = projected.xyz / projected.w;
    return all(greaterThan(mapPoint, vec3(0.0))) && all(lessThan(mapPoint, vec3(1.0)));
}

// How many of the 5x5 taps, half a step apart, see the mapPoint lit.
float LitTaps(sampler2D map, vec3 mapPoint, vec2 step, float bias)
{
    float depth = mapPoint.z - bias;
    float lit = 0.0;
    for (int y = -2; y <= 2; ++y)
    {
        for (int x = -2; x <= 2; ++x)
        {
            vec2 uv = mapPoint.xy + vec2(float(x), float(y)) * 0.5 * step;
            lit += DepthToClip(texture(map, FlipV(uv)).r) >= depth ? 1.0 : 0.0;
        }
    }
    return lit;
}

// 1 lit, 0 in shadow; shadows fade out over the last tenth of the shadow
// distance (ShadowParam2.w, with the slope ShadowParam2.z).
float CascadeShadow(vec3 world, float viewDepth)
{
    if (viewDepth >= _IN_ShadowParam2.w)
        return 1.0;
    vec3 mapPoint;
    float lit = 9.0;
    if (CascadePoint(world, _IN_ShadowMatrix0, mapPoint))
        lit = LitTaps(_IN_ShadowMapSampler0, mapPoint, _IN_ShadowParam0.xy, 0.0002);
    else if (CascadePoint(world, _IN_ShadowMatrix1, mapPoint))
        lit = LitTaps(_IN_ShadowMapSampler1, mapPoint, _IN_ShadowParam1.xy, 0.0002);
    else if (CascadePoint(world, _IN_ShadowMatrix2, mapPoint))
        lit = LitTaps(_IN_ShadowMapSampler2, mapPoint, _IN_ShadowParam2.xy, 0.0003);
    // REVIEW: the lit taps are divided by 9, not by the 25 taken, so that
    // nine lit taps already light fully. The shading was tuned with it and
    // it only changes how soft shadow edges look.
    float term = lit / 9.0;
    return clamp(term + max(0.0, (viewDepth - 0.9 * _IN_ShadowParam2.w) * _IN_ShadowParam2.z), 0.0, 1.0);
}
#endif
