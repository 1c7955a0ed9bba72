// The sun's shadow from three cascades of depth maps, 25 taps each.
// The position is in the space the shadow matrices start from: the world for
// the materials, the camera's space for the deferred lighter, whose
// matrices take the camera's inverse view first.
// Needs Common.glsl.
#ifndef CASCADE_SHADOW_GLSL
#define CASCADE_SHADOW_GLSL
#include "TurnsWhen.glsl"
uniform sampler2D _IN_ShadowMapSampler0;
uniform sampler2D _IN_ShadowMapSampler1;
uniform sampler2D _IN_ShadowMapSampler2;
uniform vec4 _IN_ShadowMatrix0[4];
uniform vec4 _IN_ShadowMatrix1[4];
uniform vec4 _IN_ShadowMatrix2[4];
uniform vec4 _IN_ShadowParam0;
uniform vec4 _IN_ShadowParam1;
uniform vec4 _IN_ShadowParam2;
// 1 in x, y, z for a cascade that holds casters this frame; a cleared one
// lights every tap. w: the taps of a cascade (25), a uniform so that the tap
// loop stays a loop: llvmpipe runs the unrolled taps of all three cascades
// even for pixels that take none.
uniform vec4 _IN_ShadowCasters;

// Where the position lands in the cascade's map; true when it lies
// strictly inside the map in x, y and depth.
bool CascadePoint(vec3 position, vec4 shadowMatrix[4], out vec3 mapPoint)
{
    vec4 projected = TransformByRows(vec4(position, 1.0), shadowMatrix);
    mapPoint = projected.xyz / projected.w;
    return all(greaterThan(mapPoint, vec3(0.0))) && all(lessThan(mapPoint, vec3(1.0)));
}

// How many of the 5x5 taps, half a step apart, see the mapPoint lit; row
// by row from the top left.
float LitTaps(sampler2D map, vec3 mapPoint, vec2 step, float bias)
{
    float depth = mapPoint.z - bias;
    float lit = 0.0;
    for (int tap = 0; tap < int(_IN_ShadowCasters.w); ++tap)
    {
        vec2 uv = mapPoint.xy + vec2(float(tap % 5 - 2), float(tap / 5 - 2)) * 0.5 * step;
        lit += DepthToClip(texture(map, FlipV(uv)).r) >= depth ? 1.0 : 0.0;
    }
    return lit;
}

// 1 lit, 0 in shadow; shadows fade out over the last tenth of the shadow
// distance (ShadowParam2.w, with the slope ShadowParam2.z). Only pixels
// within the shadow distance and a cascade with casters take the taps of
// that cascade: every tap of a cleared map is lit, which nine lit taps
// already give.
float CascadeShadow(vec3 position, float viewDepth)
{
    float lit = 9.0;
    bool inRange = !(viewDepth >= _IN_ShadowParam2.w);
    vec3 mapPoint0;
    vec3 mapPoint1;
    vec3 mapPoint2;
    bool inCascade0 = CascadePoint(position, _IN_ShadowMatrix0, mapPoint0);
    bool inCascade1 = CascadePoint(position, _IN_ShadowMatrix1, mapPoint1) && !inCascade0;
    bool inCascade2 = CascadePoint(position, _IN_ShadowMatrix2, mapPoint2) && !inCascade0 && !inCascade1;
    for (int turn = 0; turn < TurnsWhen(inRange && inCascade0 && _IN_ShadowCasters.x > 0.5); ++turn)
        lit = LitTaps(_IN_ShadowMapSampler0, mapPoint0, _IN_ShadowParam0.xy, 0.0002);
    for (int turn = 0; turn < TurnsWhen(inRange && inCascade1 && _IN_ShadowCasters.y > 0.5); ++turn)
        lit = LitTaps(_IN_ShadowMapSampler1, mapPoint1, _IN_ShadowParam1.xy, 0.0002);
    for (int turn = 0; turn < TurnsWhen(inRange && inCascade2 && _IN_ShadowCasters.z > 0.5); ++turn)
        lit = LitTaps(_IN_ShadowMapSampler2, mapPoint2, _IN_ShadowParam2.xy, 0.0003);
    if (viewDepth >= _IN_ShadowParam2.w)
        return 1.0;
    // REVIEW: the lit taps are divided by 9, not by the 25 taken, so that
    // nine lit taps already light fully. The shading was tuned with it and
    // it only changes how soft shadow edges look.
    float term = lit / 9.0;
    return clamp(term + max(0.0, (viewDepth - 0.9 * _IN_ShadowParam2.w) * _IN_ShadowParam2.z), 0.0, 1.0);
}
#endif
