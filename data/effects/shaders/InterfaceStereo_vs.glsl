#version 150
#include "Common.glsl"
uniform vec4 _IN_Viewport;
uniform vec4 _IN_GlobalMatrix[4];
uniform vec4 _IN_OriginalProjectionMatrixInv[4];
uniform vec4 _IN_OriginalCameraMatrixInv[4];
uniform vec4 _IN_CurrentCameraProjectionMatrix[4];
uniform float _IN_StereoDepth;
in vec2 POSITION;
in vec4 TEXCOORD0;
in vec4 COLOR0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARCOLOR0;
// Flat 2D content placed at the stereo depth along its view ray.
void main()
{
    vec4 placed = vec4(POSITION * _IN_Viewport.xy + _IN_Viewport.zw, 0.001, 1.0);
    vec4 view = TransformByRows(TransformByRows(placed, _IN_GlobalMatrix), _IN_OriginalProjectionMatrixInv);
    vec3 ray = normalize(vec3(view.xy, -1.0));
    vec3 point = ray * (-_IN_StereoDepth / ray.z);
    gl_Position = TransformByRows(TransformByRows(vec4(point, 1.0), _IN_OriginalCameraMatrixInv), _IN_CurrentCameraProjectionMatrix);
    OUTVARYING0 = vec4(TEXCOORD0.xy, 0.0, 0.0);
    OUTVARYING1 = vec4(TEXCOORD0.zw, 0.0, 0.0);
    OUTVARCOLOR0 = COLOR0;
}
