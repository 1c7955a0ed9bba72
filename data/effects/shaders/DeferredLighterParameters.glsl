// The view and sun values that the lighter's passes share.
uniform vec4 _IN_InvProjectionDiagonal;
uniform vec4 _IN_AtmosphereSpecularModifier;
uniform vec4 _IN_DefaultLightDirection;
uniform vec4 _IN_DefaultLightAmbient;
uniform vec4 _IN_DefaultLightColor;
uniform vec4 _IN_DefaultLightSpecular;
uniform vec4 _IN_CameraMatrixInv[4];
uniform vec4 _IN_ProjectionMatrix[4];
uniform vec4 _IN_ProjectionMatrixInv[4];

// The camera-space point at the pixel; UNPROJECT_3D unprojects it through
// the whole projection.
vec3 PixelViewPosition(float depth)
{
#ifdef UNPROJECT_3D
    return ViewPositionUnprojected(PixelClipXY(), depth, _IN_ProjectionMatrix, _IN_ProjectionMatrixInv);
#else
    return ViewPosition(PixelClipXY(), depth, _IN_InvProjectionDiagonal.xy);
#endif
}

vec3 WorldPosition(vec3 view)
{
    return TransformByRows(vec4(view, 1.0), _IN_CameraMatrixInv).xyz;
}
