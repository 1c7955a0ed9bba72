// Skinning from the bone palette: a 512x1 float texture, bone k's matrix
// rows in texels 4k to 4k + 3. The texels are loaded by index, so no
// filter ever reads across a bone's edge.
#ifndef SKINNING_HLSL
#define SKINNING_HLSL
Texture2D IN_SkinningData : register(t5);

float4 BoneRow(int bone, int row)
{
    return IN_SkinningData.Load(int3(bone * 4 + row, 0, 0));
}

float4 ByBone(float4 value, float index)
{
    int bone = clamp(int(index + 0.5), 0, 127);
    return value.x * BoneRow(bone, 0) + value.y * BoneRow(bone, 1) + value.z * BoneRow(bone, 2) +
           value.w * BoneRow(bone, 3);
}

// A point (w = 1) or a direction (w = 0) moved by the four weighted bones.
float4 Skin(float4 value, float4 weights, float4 bones)
{
    return weights.x * ByBone(value, bones.x) + weights.y * ByBone(value, bones.y) +
           weights.z * ByBone(value, bones.z) + weights.w * ByBone(value, bones.w);
}
#endif
