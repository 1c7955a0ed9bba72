// What both ambient occlusion methods share: the fade with distance, the
// rotation texture and the finishing curve. SSAOTextureCtrl.z is the range,
// .w the sampling radius.
uniform sampler2D _TexRNDSSAOSampler;
uniform vec4 _IN_SSAOTextureCtrl;
uniform vec4 _IN_SSAOSamples[32];
uniform vec4 _IN_SSAOSamplesCount;
uniform vec4 _IN_SSAOSamplesCtrl;
out vec4 FragmentOUT_0;

// 1 near the camera, 0 at and beyond the range.
float OcclusionFade(float depth)
{
    return pow(1.0 - clamp(-depth / _IN_SSAOTextureCtrl.z, 0.0, 1.0), 1.5);
}

vec4 OcclusionRotation(vec2 uv)
{
    return texture(_TexRNDSSAOSampler, uv * 32.0);
}

// Where a camera-space point lands on the screen, and the linear depth
// stored there.
float StoredDepthOf(vec3 probe)
{
    return LinearDepthAt(ScreenCoordinates(TransformByRows(vec4(probe, 1.0), _IN_ProjectionMatrix)));
}

// The squared ambient term and the depth, for the bilateral filters.
vec4 OcclusionResult(float occlusion, float fade, float depth)
{
    float ambient = 1.0 - clamp((occlusion - 0.125) * 1.25, 0.0, 1.0);
    ambient = mix(1.0, ambient, fade);
    return vec4(ambient * ambient, depth, 0.0, 0.0);
}

// The occlusion that a method gathers around the camera-space probe.
float GatherOcclusion(vec3 position, vec3 normal, vec4 rotation);

void main()
{
    vec2 uv = PixelCoordinates();
    float depth = LinearDepthAt(uv);
    float fade = OcclusionFade(depth);
    if (fade < 0.01)
    {
        FragmentOUT_0 = vec4(1.0, 0.0, 0.0, 0.0);
        return;
    }
    vec3 position = PixelViewPosition(depth);
    float occlusion = GatherOcclusion(position, SurfaceAtPixel(uv).normal, OcclusionRotation(uv));
    FragmentOUT_0 = OcclusionResult(occlusion, fade, depth);
}
