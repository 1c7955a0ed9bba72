// Inputs of the filmic passes beyond the shared ones: the rays and
// colorize textures, the luminance state (exposure, bloom cut-off, adapted
// luminance, 0) and the depth-of-field focus, and the steps built on them.
cbuffer HDRFilmic : register(b1)
{
    float4 IN_TimeAndDelta;
    float4 IN_DOFParams;
    float4 IN_GoodRaysTreshold;
    float4 IN_GoodRaysMultiplier;
    float4 IN_GoodRaysBlurOrigin;
    float4 IN_GoodRaysASINVAS;
    float4 IN_GoodRaysParams;
};
Texture2D IN_Texture2 : register(t3);
Texture2D IN_Texture3 : register(t4);
Texture2D IN_TextureLuminance : register(t5);
Texture2D IN_TextureDOFAdopted : register(t6);

float4 Texture2Linear(float2 uv)
{
    return IN_Texture2.SampleLevel(LinearSampler, uv, 0);
}
float4 Texture3Linear(float2 uv)
{
    return IN_Texture3.SampleLevel(LinearSampler, uv, 0);
}
float4 LuminanceState()
{
    return IN_TextureLuminance.SampleLevel(PointSampler, float2(0.5, 0.5), 0);
}
float AdoptedFocus()
{
    return IN_TextureDOFAdopted.SampleLevel(LinearSampler, float2(0.5, 0.5), 0).r;
}

float Exposure()
{
    return LuminanceState().x;
}

float BloomCut()
{
    return LuminanceState().y;
}

// A value that follows its target over frames: the target itself on the
// first frames, then closing in by the 0.98 power law at the given rate.
float Adapted(float previous, float target, float rate)
{
    float start = IN_TimeAndDelta.z < 4.0 ? target : previous;
    return start + (target - start) * (1.0 - pow(0.98, rate * IN_TimeAndDelta.y));
}

// The displayed colour: the exposed scene through the filmic curve, the
// blooms and the rays added, graded and colorized.
float3 FilmicComposite(float4 scene, float2 uv)
{
    float3 bloom = 0.5 * (Texture0Linear(uv).rgb + Texture1Linear(uv).rgb) * IN_BloomMultiplier.rgb;
#ifdef WITHOUT_RAYS_OR_COLORIZE
    return Graded(GammaEncode(HDRClamp(FilmicToneMap(scene.rgb * Exposure()) + bloom)));
#else
    float3 colour = FilmicToneMap(scene.rgb * Exposure()) + bloom + Texture2Linear(uv).rgb * IN_GoodRaysMultiplier.rgb;
    colour = Graded(GammaEncode(HDRClamp(colour)));
    return Colorized(colour, Texture3Linear(uv).rgb);
#endif
}

// How much depth of field blurs a pixel at the view-space z, in front of
// the focus distance at the rate DOFParams.y and behind it at .z.
float BlurAmount(float viewZ, float focus)
{
    float distance = -viewZ - focus;
    return distance < 0.0 ? Saturate(-distance * IN_DOFParams.y) : Saturate(distance * IN_DOFParams.z);
}

// Four taps along the axis, their step widened by the centre's blur amount
// and each weighed down by how far its amount differs from the centre's.
float4 DepthAwareBlur(float2 uv, float2 axis)
{
    float4 centre = Texture0Linear(uv);
    float2 step = axis * IN_Texture0Size.zw * Saturate(0.25 + centre.a);
    float3 sum = kDofBlurCentre * centre.rgb;
    float total = kDofBlurCentre;
    for (int tap = 0; tap < 4; ++tap)
    {
        float4 side = Texture0Linear(uv + kDofBlurOffsets[tap] * step);
        float weight = kDofBlurWeights[tap] / (1.0 + 5.0 * abs(centre.a - side.a));
        sum += weight * side.rgb;
        total += weight;
    }
    return float4(sum / total, centre.a);
}
