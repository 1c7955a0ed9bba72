// One hemisphere of a point light's paraboloid shadow map. The light sits
// at the fourth row of CSProjectionMatrix; CSShadowParams.x picks the
// hemisphere (+1 or -1), .y scales the stored distance. A vertex of the
// other hemisphere is dropped (w = -1); one in the split plane stays in
// both.
#ifndef PARABOLOID_SHADOW_GLSL
#define PARABOLOID_SHADOW_GLSL
uniform vec4 _IN_CSProjectionMatrix[4];
uniform vec4 _IN_CSShadowParams;

vec4 ParaboloidPosition(vec3 world)
{
    vec3 fromLight = world - _IN_CSProjectionMatrix[3].xyz;
    float side = _IN_CSShadowParams.x;
    if ((fromLight.y < 0.0 && side > 0.0) || (fromLight.y > 0.0 && side < 0.0))
        return vec4(0.0, 0.0, 0.0, -1.0);
    float len = length(fromLight);
    fromLight.y *= side;
    fromLight /= len;
    return vec4(fromLight.x / (fromLight.y + 1.0), fromLight.z / (fromLight.y + 1.0), len * _IN_CSShadowParams.y, 1.0);
}
#endif
