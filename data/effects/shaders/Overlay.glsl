// The rim highlight: transparent where the surface faces the camera,
// green-grey at silhouettes.
#ifndef OVERLAY_GLSL
#define OVERLAY_GLSL
vec4 RimColour(vec3 normal, vec3 eye)
{
    float rim = clamp(1.0 - abs(dot(eye, normal)), 0.0, 1.0);
    return vec4(0.5, 0.7, 0.5, rim * rim * rim);
}
#endif
