#version 150
#include "Common.glsl"
uniform vec4 _IN_Viewport;
uniform vec4 _IN_ZBiasScale;
uniform vec4 _IN_GlobalMatrix[4];
in vec3 POSITION;
in vec4 TEXCOORD0;
in vec4 COLOR0;
out vec4 OUTVARYING0;
out vec4 OUTVARYING1;
out vec4 OUTVARCOLOR0;
void main()
{
    vec4 placed = vec4(POSITION.xy * _IN_Viewport.xy + _IN_Viewport.zw, _IN_ZBiasScale.x * POSITION.z + _IN_ZBiasScale.y, 1.0);
    gl_Position = TransformByRows(placed, _IN_GlobalMatrix);
    OUTVARYING0 = vec4(TEXCOORD0.xy, 0.0, 0.0);
    OUTVARYING1 = vec4(TEXCOORD0.zw, 0.0, 0.0);
    OUTVARCOLOR0 = COLOR0;
}
