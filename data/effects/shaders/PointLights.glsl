// Up to four point or spot lights; a light whose Diffuse.w is not above 0
// is off.
#ifndef POINT_LIGHTS_GLSL
#define POINT_LIGHTS_GLSL
#include "LocalLight.glsl"
uniform vec4 _IN_PVL_Position[4];
uniform vec4 _IN_PVL_Direction[4];
uniform vec4 _IN_PVL_Diffuse[4];
uniform vec4 _IN_PVL_Params[4];

vec3 PointLightSum(vec3 normal, vec3 world)
{
    vec3 sum = vec3(0.0);
    for (int light = 0; light < 4; ++light)
    {
        if (_IN_PVL_Diffuse[light].w > 0.0)
            sum += LocalLight(_IN_PVL_Position[light], _IN_PVL_Direction[light], _IN_PVL_Diffuse[light],
                              _IN_PVL_Params[light], normal, world);
    }
    return sum;
}
#endif
