// Distance and height fog of a world position, seen from the camera.
#ifndef FOG_GLSL
#define FOG_GLSL
uniform vec4 _IN_FogColorNear;
uniform vec4 _IN_FogColorFar;
uniform vec4 _IN_FogColorSun;
uniform vec4 _IN_FogCtrl0;
uniform vec4 _IN_FogCtrl1;
uniform vec4 _IN_FogCtrl2;

// pow is undefined for a base of 0 with an exponent at or below 0, which
// the fog controls allow.
float FogPow(float base, float exponent)
{
    return pow(max(base, 1.0e-10), exponent);
}

// The fog of a point at the squared distance from the camera.
float FogBaseOf(float distanceSquared)
{
    return max(0.0, distanceSquared - _IN_FogCtrl0.x) * _IN_FogCtrl0.y;
}

float FogBase(vec3 world, vec3 camera)
{
    vec3 offset = world - camera;
    return FogBaseOf(dot(offset, offset));
}

vec3 FogColour(float base)
{
    return mix(_IN_FogColorNear.rgb, _IN_FogColorFar.rgb, clamp(base, 0.0, 1.0));
}

// Lit surfaces see the fog tinted towards the sun's side.
vec3 FogColourLit(float base, vec3 normal, vec3 towardsSun)
{
    return mix(FogColour(base), _IN_FogColorSun.rgb, clamp(dot(normal, towardsSun), 0.0, 1.0));
}

// worldHeight: the point's world y.
float FogAmountOf(float distanceSquared, float worldHeight)
{
    float distanceFactor = clamp(FogPow(FogBaseOf(distanceSquared), _IN_FogCtrl0.z) + _IN_FogCtrl0.w, 0.0, 1.0);
    float height = worldHeight - _IN_FogColorFar.w;
    float t = clamp((distanceSquared - _IN_FogCtrl1.x) * _IN_FogCtrl1.y, 0.0, 1.0);
    float up = FogPow(1.0 - clamp(height / mix(_IN_FogCtrl2.x, _IN_FogCtrl2.y, t), 0.0, 1.0), _IN_FogCtrl1.z);
    float down = FogPow(1.0 - clamp(-height / mix(_IN_FogCtrl2.z, _IN_FogCtrl2.w, t), 0.0, 1.0), _IN_FogCtrl1.w);
    return clamp(distanceFactor * clamp(up * down, 0.0, 1.0) * _IN_FogColorNear.w, 0.0, 1.0);
}

float FogAmount(vec3 world, vec3 camera)
{
    vec3 offset = world - camera;
    return FogAmountOf(dot(offset, offset), world.y);
}
#endif
