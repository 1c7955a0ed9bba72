// What the 2D layers' pixel stages share: the two textures at their own
// coordinate pairs, the vertex colour, the gray conversion and the kill step.
uniform sampler2D _IN_Sampler0;
uniform sampler2D _IN_Sampler1;
uniform vec4 _IN_KillColor;
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
in vec4 OUTVARCOLOR0;
out vec4 FragmentOUT_0;

vec4 Texture0()
{
    return texture(_IN_Sampler0, OUTVARYING0.xy);
}

vec4 Texture1()
{
    return texture(_IN_Sampler1, OUTVARYING1.xy);
}

vec4 Gray(vec4 colour)
{
    float gray = dot(colour.rgb, vec3(0.2125, 0.7154, 0.0721));
    return vec4(gray, gray, gray, colour.a);
}

// Transparent within 1/255 of the key colour in every channel, opaque from
// 2/255 on.
vec4 Kill(vec4 colour)
{
    vec3 difference = abs(colour.rgb - _IN_KillColor.rgb);
    float largest = max(difference.r, max(difference.g, difference.b));
    return vec4(colour.rgb, colour.a * clamp((largest - 0.00392156886) * 255.0, 0.0, 1.0));
}
