// Up to four point or spot lights; a light whose Diffuse.w is not above 0
// is off.
#ifndef POINT_LIGHTS_HLSL
#define POINT_LIGHTS_HLSL
#include "LocalLight.hlsl"
cbuffer PointLights : register(b5)
{
    float4 IN_PVL_Position[4];
    float4 IN_PVL_Direction[4];
    float4 IN_PVL_Diffuse[4];
    float4 IN_PVL_Params[4];
};

float3 PointLightSum(float3 normal, float3 world)
{
    float3 sum = 0.0;
    [unroll] for (int light = 0; light < 4; ++light)
    {
        if (IN_PVL_Diffuse[light].w > 0.0)
            sum += LocalLight(IN_PVL_Position[light], IN_PVL_Direction[light], IN_PVL_Diffuse[light],
                              IN_PVL_Params[light], normal, world);
    }
    return sum;
}
#endif
