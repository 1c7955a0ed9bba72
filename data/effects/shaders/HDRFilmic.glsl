// Inputs of the filmic passes beyond the shared ones: the rays and
// colorize textures, the luminance state (exposure, bloom cut-off, adapted
// luminance, 0) and the depth-of-field focus, and the steps built on them.
uniform sampler2D _Texture2LNSampler;
uniform sampler2D _Texture3LNSampler;
uniform sampler2D _TextureLuminanceSampler;
uniform sampler2D _TextureDOFAdoptedSampler;
uniform vec4 _IN_TimeAndDelta;
uniform vec4 _IN_DOFParams;
uniform vec4 _IN_GoodRaysTreshold;
uniform vec4 _IN_GoodRaysMultiplier;
uniform vec4 _IN_GoodRaysBlurOrigin;
uniform vec4 _IN_GoodRaysASINVAS;
uniform vec4 _IN_GoodRaysParams;

vec4 Texture2Linear(vec2 uv)
{
    return textureLod(_Texture2LNSampler, uv, 0.0);
}
vec4 Texture3Linear(vec2 uv)
{
    return textureLod(_Texture3LNSampler, uv, 0.0);
}
vec4 LuminanceState()
{
    return textureLod(_TextureLuminanceSampler, vec2(0.5, 0.5), 0.0);
}
float AdoptedFocus()
{
    return textureLod(_TextureDOFAdoptedSampler, vec2(0.5, 0.5), 0.0).r;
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
    float start = _IN_TimeAndDelta.z < 4.0 ? target : previous;
    return start + (target - start) * (1.0 - pow(0.98, rate * _IN_TimeAndDelta.y));
}

// The displayed colour: the exposed scene through the filmic curve, the
// blooms and the rays added, graded and colorized.
// The rays and colorize textures are read only while their weights are not
// zero: their texels are finite, so what they add then is zero anyway. The
// software rasteriser samples inside a branch whatever the condition, so
// WITHOUT_RAYS_OR_COLORIZE builds the composite for frames where both
// weights are zero without the two reads.
vec3 FilmicComposite(vec4 scene, vec2 uv)
{
    vec3 bloom = 0.5 * (Texture0Linear(uv).rgb + Texture1Linear(uv).rgb) * _IN_BloomMultiplier.rgb;
#ifdef WITHOUT_RAYS_OR_COLORIZE
    return Graded(GammaEncode(HDRClamp(FilmicToneMap(scene.rgb * Exposure()) + bloom)));
#else
    vec3 rays = vec3(0.0);
    if (any(notEqual(_IN_GoodRaysMultiplier.rgb, vec3(0.0))))
        rays = Texture2Linear(uv).rgb;
    vec3 colour = FilmicToneMap(scene.rgb * Exposure()) + bloom + rays * _IN_GoodRaysMultiplier.rgb;
    colour = Graded(GammaEncode(HDRClamp(colour)));
    vec3 colorize = vec3(0.0);
    if (_IN_HDRColorize.w != 0.0)
        colorize = Texture3Linear(uv).rgb;
    return Colorized(colour, colorize);
#endif
}

// How much depth of field blurs a pixel at the view-space z, in front of
// the focus distance at the rate DOFParams.y and behind it at .z.
float BlurAmount(float viewZ, float focus)
{
    float distance = -viewZ - focus;
    return distance < 0.0 ? Saturate(-distance * _IN_DOFParams.y) : Saturate(distance * _IN_DOFParams.z);
}

// Four taps along the axis, their step widened by the centre's blur amount
// and each weighed down by how far its amount differs from the centre's.
vec4 DepthAwareBlur(vec2 uv, vec2 axis)
{
    vec4 centre = Texture0Linear(uv);
    vec2 step = axis * _IN_Texture0Size.zw * Saturate(0.25 + centre.a);
    vec3 sum = kDofBlurCentre * centre.rgb;
    float total = kDofBlurCentre;
    for (int tap = 0; tap < 4; ++tap)
    {
        vec4 side = Texture0Linear(uv + kDofBlurOffsets[tap] * step);
        float weight = kDofBlurWeights[tap] / (1.0 + 5.0 * abs(centre.a - side.a));
        sum += weight * side.rgb;
        total += weight;
    }
    return vec4(sum / total, centre.a);
}
