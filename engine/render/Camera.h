#pragma once

#include "core/Matrix4.h"
#include "core/Vector4.h"

// The viewer's placement and lens with the matrices derived from them. Game
// code writes the placement and lens fields and sets dirty; every reader
// brings the matrices up to date first. The view is right-handed (the
// camera looks along -z of view space) and the projection maps depth to 0 at
// the near distance and 1 at the far distance.
class Camera
{
public:
    // Below this size an eye offset counts as none.
    static constexpr float kStereoThreshold = 0.0001f;
    // The back-buffer width at which an eye offset is taken as it stands.
    static constexpr float kStereoReferenceWidth = 1920.0f;

    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    Matrix4 viewMatrix;
    Matrix4 projectionMatrix;
    Matrix4 viewProjectionMatrix;
    Matrix4 inverseViewMatrix;
    Matrix4 inverseProjectionMatrix;
    Matrix4 inverseViewProjectionMatrix;
    float nearDistance = 0.1f;
    float farDistance = 4096.0f;
    // Degrees, used as the vertical half-angle: the full angle is twice this.
    float fieldOfView = 45.0f;
    float aspect = 1.0f;
    float eyeOffset = 0.0f;
    float convergenceDistance = 0.0f;
    bool dirty = true;
    bool offAxis = false;
    // The back buffer the camera draws into, kept current by the renderer:
    // the stereo eye shift grows with its width and pick rays are given in
    // its pixels.
    float backBufferWidth = kStereoReferenceWidth;
    float backBufferHeight = 1080.0f;

    Camera();

    // Recomputes every matrix when dirty, then clears it.
    void Update();
    void GetViewMatrix(Matrix4& out);
    void GetProjectionMatrix(Matrix4& out);
    void CopyFrom(const Camera& other);

    // Mirrors the camera in the plane (n, w) with n . p = w on it, with new
    // near and far distances; oblique makes the mirror plane the near clip
    // plane, so nothing behind the mirror is drawn. The mirrored matrices
    // stay until the camera is written again. False, the camera untouched,
    // when the plane has no normal.
    bool SetReflection(const Vector4& plane, float newNearDistance, float newFarDistance, bool oblique);

    // The corners of the view volume between the view depths sliceNear and
    // sliceFar: four on the near slice, then four on the far one, each in
    // the order top-left, top-right, bottom-right, bottom-left.
    void GetFrustumSlice(Vector4 (&corners)[8], float sliceNear, float sliceFar);
    void GetFrustumCorners(Vector4 (&corners)[8]);

    // The ray from the eye through pixel (x, y) of the back buffer; an empty
    // back buffer gives the ray through the centre.
    void GetPickRay(float x, float y, Vector4& origin, Vector4& rayDirection);

private:
    void UpdateIfDirty();
    void UpdateInverses();
    Matrix4 MonoProjection() const;
    Matrix4 OffAxisProjection(float shift) const;
    void MakeNearPlaneOblique(const Vector4& unitNormal, float planeDistance);
};
