#include "HDRPost.hlsl"
#include "HDRFilmic.hlsl"
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target
{
    float4 scene = MainPoint(uv);
    return float4(FilmicComposite(scene, uv), BlurAmount(scene.a, AdoptedFocus()));
}
