// The scene's colour and depth at the pixel, and the view-space z that the
// stored depth stands for.
#include "Common.glsl"
uniform sampler2D _ColorTextureSampler;
uniform sampler2D _DepthTextureSampler;
uniform vec4 _IN_ProjectionMatrixInv[4];
in vec4 OUTVARYING0;
in vec4 OUTVARYING1;
out vec4 FragmentOUT_0;

vec4 SceneColour()
{
    return texture(_ColorTextureSampler, FlipV(OUTVARYING0.xy));
}

float LinearDepth()
{
    float z = DepthToClip(texture(_DepthTextureSampler, FlipV(OUTVARYING0.xy)).r);
    vec4 view = TransformByRows(vec4(OUTVARYING1.xy, z, OUTVARYING1.w), _IN_ProjectionMatrixInv);
    return view.z / view.w;
}
