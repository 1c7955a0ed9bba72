// The G-buffer's view-space normal: x and y over (z + 1), scaled by 1/1.125
// into [0, 1]. A normal facing straight away from the camera (z = -1) has
// no encoding.
#ifndef GBUFFER_GLSL
#define GBUFFER_GLSL
vec2 EncodeViewNormal(vec3 normal)
{
    return clamp(normal.xy / (normal.z + 1.0) / 1.125 * 0.5 + 0.5, 0.0, 1.0);
}

vec3 DecodeViewNormal(vec2 encoded)
{
    vec2 projected = (encoded * 2.0 - 1.0) * 1.125;
    float lengthSquared = dot(projected, projected);
    return vec3(2.0 * projected, 1.0 - lengthSquared) / (1.0 + lengthSquared);
}

// Target 1: the encoded normal, the material byte and the specular
// exponent / 255.
vec4 GBufferNormalTarget(vec3 viewNormal, float material, float specularPower)
{
    return vec4(EncodeViewNormal(viewNormal), material, specularPower * 0.00392156886);
}
#endif
