// What the deferred passes read of the G-buffer and the linear depth at
// the pixel; the vertex stage hands on the clip position.
#include "Common.glsl"
#include "GBuffer.glsl"
uniform sampler2D _NBufferTextureSampler;
uniform sampler2D _DepthTextureSampler;
in vec4 OUTVARYING0;

// The pixel's place on the screen: x right, y down, both 0 to 1.
vec2 ScreenCoordinates(vec4 clip)
{
    return clip.xy / clip.w * vec2(0.5, -0.5) + 0.5;
}

vec2 PixelCoordinates()
{
    return ScreenCoordinates(OUTVARYING0);
}

vec2 PixelClipXY()
{
    return OUTVARYING0.xy / OUTVARYING0.w;
}

// View-space z (negative in front of the camera).
float LinearDepthAt(vec2 uv)
{
    return texture(_DepthTextureSampler, FlipV(uv)).r;
}

// The camera-space point at the pixel from its clip x, y and its linear
// depth; inverseDiagonal: 1 over the projection's x and y scales.
vec3 ViewPosition(vec2 clipXY, float depth, vec2 inverseDiagonal)
{
    return vec3(clipXY * inverseDiagonal, -1.0) * -depth;
}

// The same unprojected through the whole projection, for projections that
// are not symmetric.
vec3 ViewPositionUnprojected(vec2 clipXY, float depth, vec4 projection[4], vec4 projectionInverse[4])
{
    float ndcZ = (depth * projection[2].z + projection[3].z) / (depth * projection[2].w + projection[3].w);
    vec4 view = TransformByRows(vec4(clipXY, ndcZ, 1.0), projectionInverse);
    return view.xyz / view.w;
}

// The G-buffer's second target: normal, lighting model (0 plain, 1
// normalized), composition mode and specular exponent.
struct SurfaceAt
{
    vec3 normal;
    int model;
    int mode;
    float exponent;
};

SurfaceAt SurfaceOf(vec4 encoded)
{
    SurfaceAt surface;
    surface.normal = DecodeViewNormal(encoded.xy);
    int material = int(floor(encoded.z * 255.0 + 0.5));
    surface.model = material / 32;
    surface.mode = material - surface.model * 32;
    surface.exponent = encoded.w * 255.0;
    return surface;
}

SurfaceAt SurfaceAtPixel(vec2 uv)
{
    return SurfaceOf(texture(_NBufferTextureSampler, FlipV(uv)));
}

// The normalized specular model of "BumpSimple".
float NormalizedSpecular(vec3 normal, vec3 towardsLight, vec3 halfway, float exponent)
{
    float lh = clamp(dot(towardsLight, halfway), 0.0, 1.0);
    return clamp((1.0 + exponent) / max(8.0 * lh * lh * lh, 0.05) * pow(clamp(dot(normal, halfway), 0.0, 1.0), exponent),
                 0.0, 1.0);
}

float SpecularTerm(SurfaceAt surface, vec3 towardsLight, vec3 halfway, float exponent)
{
    if (surface.model == 0)
        return pow(clamp(dot(halfway, surface.normal), 0.0, 1.0), exponent);
    return NormalizedSpecular(surface.normal, towardsLight, halfway, exponent);
}

// Accumulated light stays within [0, 128].
vec4 AccumulatedLight(vec3 light)
{
    return vec4(clamp(light, 0.0, 128.0), 1.0);
}
