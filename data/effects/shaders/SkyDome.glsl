// The sky dome's vertex terms: the unit dome (y up) placed at the far
// plane, its gradient, the sun's glow and the fog.
uniform vec4 _IN_CameraProjectionMatrix[4];
uniform vec4 _IN_SkyColorLow;
uniform vec4 _IN_SkyColorMid;
uniform vec4 _IN_SkyColorTop;
uniform vec4 _IN_SkyColorConst;
uniform vec4 _IN_SkySunColor;
uniform vec4 _IN_SkySunGlowColor;
uniform vec4 _IN_SkySunPosition;
uniform vec4 _IN_SkyBoxSize;
uniform vec4 _IN_SkyBoxTrn;
in vec3 POSITION;
in vec3 NORMAL;

// The dome just in front of the far plane.
vec4 DomeClipPosition(vec3 position)
{
    vec4 clip = TransformByRows(vec4(position * _IN_SkyBoxTrn.xyz + vec3(0.0, _IN_SkyBoxTrn.w, 0.0), 1.0),
                                _IN_CameraProjectionMatrix);
    clip.z = 0.999997973 * clip.w;
    return clip;
}

// The dome in world units, for the fog.
vec3 DomeWorldPosition(vec3 position)
{
    return position * _IN_SkyBoxSize.xyz + vec3(0.0, _IN_SkyBoxSize.w, 0.0);
}

vec3 TowardsSun(vec3 position)
{
    return normalize(8.0 * _IN_SkySunPosition.xyz - (position + vec3(0.0, -2.75, 0.0)));
}

// Nothing of the sun reaches the horizon.
float HorizonFactor(float height)
{
    return clamp(10.0 * height, 0.0, 1.0);
}

vec3 SkyGradient(float height)
{
    vec3 lower = mix(_IN_SkyColorLow.rgb, _IN_SkyColorMid.rgb, clamp((height - 0.3) * 10.0, 0.0, 1.0));
    return mix(lower, _IN_SkyColorTop.rgb, clamp((height - 0.5) * 6.0, 0.0, 1.0));
}

vec3 SunGlow(vec3 normal, vec3 towardsSun, float height)
{
    float intensity = pow(clamp(dot(normal, towardsSun), 0.0, 1.0), 12.0) * HorizonFactor(height);
    return mix(_IN_SkySunGlowColor.rgb, _IN_SkySunColor.rgb, intensity) * intensity;
}

// The fog of the dome point: colour (rgb, tinted towards the sun) and
// amount (a).
vec4 DomeFog(vec3 world, float sunFacing)
{
    float distanceSquared = dot(world, world);
    vec3 colour = mix(FogColour(FogBaseOf(distanceSquared)), _IN_FogColorSun.rgb, sunFacing);
    return vec4(colour, FogAmountOf(distanceSquared, world.y));
}
