// Skinning from the bone palette: a 512x1 float texture, bone k's matrix
// rows in texels 4k to 4k + 3. The texels are fetched by index, so no
// filter ever reads across a bone's edge.
#ifndef SKINNING_GLSL
#define SKINNING_GLSL
uniform sampler2D _SkinningDataSampler;
in vec4 BLENDWEIGHT;
in vec4 BLENDINDICES;

vec4 BoneRow(int bone, int row)
{
    return texelFetch(_SkinningDataSampler, ivec2(bone * 4 + row, 0), 0);
}

vec4 ByBone(vec4 value, float index)
{
    int bone = clamp(int(index + 0.5), 0, 127);
    return value.x * BoneRow(bone, 0) + value.y * BoneRow(bone, 1) + value.z * BoneRow(bone, 2) +
           value.w * BoneRow(bone, 3);
}

// A point (w = 1) or a direction (w = 0) moved by the four weighted bones.
vec4 Skin(vec4 value)
{
    return BLENDWEIGHT.x * ByBone(value, BLENDINDICES.x) + BLENDWEIGHT.y * ByBone(value, BLENDINDICES.y) +
           BLENDWEIGHT.z * ByBone(value, BLENDINDICES.z) + BLENDWEIGHT.w * ByBone(value, BLENDINDICES.w);
}
#endif
