#pragma once

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/Vector4.h"
#include "core/VectorMath.h"
#include "dal/DAL_Format.h"

#include <cstdint>

class DAL_Commandbuffer;
class DAL_Framebuffer;
class DAL_Rendertarget;
class DAL_Texture2D;
class RenderLight;
class Renderer;

// The depth maps of one light with the matrices and parameters shaders need
// to read them: the sun's cascades (orthographic maps, each over one depth
// slice of the camera's view), a point light's two paraboloid hemispheres,
// or one spot map. The scene materials draw the frame's casters into the
// maps; a map whose casters are gone is cleared once and then left alone.
// Render thread only.
class ShadowMaps
{
public:
    enum Mode : std::int32_t
    {
        kCascades = 0,
        kParaboloid = 1,
        kSpot = 2,
    };
    static constexpr std::uint32_t kMaxMaps = 8;
    // The 5 x 5 taps the shaders take of a cascade.
    static constexpr float kCascadeTaps = 25.0f;
    static constexpr std::uint32_t kMaxSplits = kMaxMaps - 1;
    static constexpr std::uint32_t kMinCascades = 2;

    // What the materials read while one map is drawn; idle (mask 0,
    // identities, zero) otherwise.
    struct MapRecord
    {
        std::uint32_t mask = 0;
        Matrix4 view = IdentityMatrix();
        Matrix4 projection = IdentityMatrix();
        Matrix4 viewProjection = IdentityMatrix();
        Vector4 params;
    };

    // sizes holds one edge per cascade, or the one edge of the paraboloid
    // and spot maps; placements (or null) one word per texture. Without a
    // depth format the device samples and renders into, or when a texture
    // cannot be made, the set has no maps.
    ShadowMaps(Renderer& renderer, Mode mode, std::uint32_t cascadeCount, const std::uint32_t* sizes,
               const std::uint32_t* placements);
    ~ShadowMaps();
    ShadowMaps(const ShadowMaps&) = delete;
    ShadowMaps& operator=(const ShadowMaps&) = delete;

    // Normalised as a 3-vector; a zero vector stays zero and leaves the
    // cascades unfitted and without casters.
    void SetLightDirection(const Vector4& direction);
    void SetLightPosition(const Vector4& position) { lightPosition_ = position; }
    // The range covered; callers pass at least 1.
    void SetDistance(float value) { distance_ = value; }
    // The spot map's full cone angle in degrees.
    void SetAngle(float degrees) { angle_ = degrees; }
    // The fraction of the shadowed range where cascade index ends (index
    // below 7), and whether the cascade shrinks to its casters (below 8).
    void SetSplit(std::uint32_t index, float fraction);
    void SetFitToCasters(std::uint32_t index, bool fit);
    // The render-item bits of map index: its view bit (16..23) and the
    // caster flags it takes.
    void SetMask(std::uint32_t index, std::uint32_t mask);
    void SetNoCasterDraw(bool on) { noCasterDraw_ = on; }
    // Marks every map as holding content, so that the next render clears
    // those without casters.
    void MarkAllForClear();

    // The view-projection of the whole shadowed volume, which the renderer
    // tests boxes against to keep casters the camera does not see.
    void UpdateCullMatrix();
    // Fits the matrices of the mode to this frame's camera, then (unless
    // skip) flags this frame's render items with the view bit of every map
    // they cast into. The paraboloid and spot maps take the casters that
    // light reaches (none without a light).
    void CollectCasters(bool skip, const RenderLight* light = nullptr);
    // Draws every map's casters, or clears a map that has none (each map
    // only once until casters return); clearOnly clears them all. The
    // renderer's current viewport is the same afterwards.
    void Render(const RefHolder<DAL_Commandbuffer>& commands, bool clearOnly);

    // Identity, zero or null from index 8 on.
    Matrix4 GetProjectionMatrix(std::uint32_t index) const;
    Matrix4 GetShadowMatrix(std::uint32_t index) const;
    Vector4 GetShadowParam(std::uint32_t index) const;
    // 1 in x, y, z for each of the three cascades of maps that this frame's
    // casters were drawn into, 0 for a map left cleared; all 1 without a
    // set, whose shadows the shaders then take as before. w is the taps the
    // shaders take of a cascade, handed over as a uniform so that their tap
    // loop is not unrolled.
    static Vector4 CasterFlags(const ShadowMaps* maps);
    RefHolder<DAL_Texture2D> GetCascadeTexture(std::uint32_t index) const;

    Mode GetMode() const { return mode_; }
    std::uint32_t GetCascadeCount() const { return cascadeCount_; }
    const Matrix4& GetCullMatrix() const { return cullMatrix_; }
    const MapRecord& GetCurrentMap() const { return current_; }
    float GetDistance() const { return distance_; }
    float GetSplit(std::uint32_t index) const { return index < kMaxSplits ? splits_[index] : 1.0f; }
    bool GetFitToCasters(std::uint32_t index) const { return index < kMaxMaps && fitToCasters_[index]; }
    // The view depths cascade index was fitted between this frame (scaled
    // out from its slice of the range).
    float GetSliceNear(std::uint32_t index) const { return index < kMaxMaps ? sliceNear_[index] : 0.0f; }
    float GetSliceFar(std::uint32_t index) const { return index < kMaxMaps ? sliceFar_[index] : 0.0f; }
    // The cascade's world box: its slice of the view, shrunk to its casters.
    const Vector4& GetBoundsMin(std::uint32_t index) const { return boundsMin_[index % kMaxMaps]; }
    const Vector4& GetBoundsMax(std::uint32_t index) const { return boundsMax_[index % kMaxMaps]; }
    bool HasCasters(std::uint32_t index) const { return index < kMaxMaps && hasCasters_[index]; }
    bool HasContent(std::uint32_t index) const { return index < kMaxMaps && hasContent_[index]; }
    const RefHolder<DAL_Framebuffer>& GetFramebuffer(std::uint32_t index) const
    {
        return framebuffers_[index % kMaxMaps];
    }

private:
    // A slice's light view and box projection, made from boundsMin and
    // boundsMax of the slot.
    struct BoxFit
    {
        Matrix4 view;
        Matrix4 projection;
    };

    void CreateCascades(const std::uint32_t* sizes, const std::uint32_t* placements, DAL_FormatWord format);
    void CreateParaboloid(std::uint32_t size, const std::uint32_t* placements, DAL_FormatWord format);
    void CreateSpot(std::uint32_t size, const std::uint32_t* placements, DAL_FormatWord format);
    // The view and framebuffer of slot over texture; false when either
    // cannot be made.
    bool AttachMap(std::uint32_t slot, const char* name, DAL_FormatWord format);
    void ReleaseMaps();

    // The camera's near and far ends of the shadowed range; false without
    // a camera.
    bool GetRange(float& nearEnd, float& farEnd) const;
    BoxFit FitBox(const Vector4& boxMin, const Vector4& boxMax, float sliceNear, float sliceFar,
                  float marginFactor) const;
    void StoreCascade(std::uint32_t index, const BoxFit& fit);
    void FitCascades();
    void SelectCascadeCasters();
    void SelectLightCasters(const RenderLight& light);
    void FitParaboloid();
    void FitSpot();
    void DrawMap(const RefHolder<DAL_Commandbuffer>& commands, std::uint32_t index, bool clear);
    void DrawMaps(const RefHolder<DAL_Commandbuffer>& commands, bool clearOnly);
    void SetViewport(std::uint32_t size);

    Renderer& renderer_;
    RefHolder<DAL_Texture2D> textures_[kMaxMaps];
    RefHolder<DAL_Rendertarget> depthViews_[kMaxMaps];
    RefHolder<DAL_Framebuffer> framebuffers_[kMaxMaps];
    Mode mode_;
    std::uint32_t sizes_[kMaxMaps] = {};
    float distance_ = 0.0f;
    float angle_ = 0.0f;
    bool hasContent_[kMaxMaps] = {};
    bool hasCasters_[kMaxMaps] = {};
    Vector4 lightPosition_;
    Vector4 lightDirection_;
    Matrix4 views_[kMaxMaps];
    Matrix4 projections_[kMaxMaps];
    Matrix4 viewProjections_[kMaxMaps];
    Matrix4 shadowMatrices_[kMaxMaps];
    Vector4 params_[kMaxMaps] = {};
    std::uint32_t masks_[kMaxMaps] = {};
    MapRecord current_;
    Vector4 boundsMin_[kMaxMaps] = {};
    Vector4 boundsMax_[kMaxMaps] = {};
    // Where each cascade was fitted, kept for the refit to its casters.
    float sliceNear_[kMaxMaps] = {};
    float sliceFar_[kMaxMaps] = {};
    float marginFactor_[kMaxMaps] = {};
    Matrix4 cullMatrix_ = IdentityMatrix();
    float splits_[kMaxSplits] = {};
    bool fitToCasters_[kMaxMaps] = {};
    bool noCasterDraw_ = false;
    std::uint32_t cascadeCount_ = 0;
};
