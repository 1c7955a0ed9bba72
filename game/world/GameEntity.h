#pragma once

#include "game/world/Transform.h"

#include "core/Matrix4.h"

#include <cstdint>
#include <memory>

class VisualEffectObject;

// A visible object of the space world: a transform that owns the engine
// effect object drawn for it and keeps the effect's matrix in step. The
// owner calls UpdateWorldMatrix after each change of position, axes or
// scale. The scale slot holds the uniform scale in all four floats.
class GameEntity : public Transform
{
public:
    // The render layer of objects drawn in the entity's own layer.
    static constexpr std::int32_t kEntityRenderLayer = 2112;

    GameEntity();
    ~GameEntity() override;
    GameEntity(const GameEntity&) = delete;
    GameEntity& operator=(const GameEntity&) = delete;

    // Places the entity at position facing (0, 0, 1), turned by yaw and then
    // pitched, both in degrees, and replaces its effect (null file: none).
    // Unless asynchronous, the effect takes the scale and the matrix is
    // rebuilt at once.
    void Init(const Vector4& position, float yawDegrees, float pitchDegrees, float scaleValue, const char* effectFile,
              bool asynchronous);
    // Replaces the effect; one made synchronously takes the entity's scale.
    void SetEffect(const char* effectFile, bool asynchronous);
    void ReleaseEngineObjects();

    // The effect follows only once its resource has loaded.
    void Show();
    void Hide();
    // The scale in all four floats; a loaded effect whose scale differed
    // takes it with the flag.
    void SetScale(float scaleValue, bool effectFlag);
    void SetScaleVector(const Vector4& scaleVector, bool effectFlag);
    // Whether UpdateWorldMatrix rescales the effect when the scale is not 1.
    void SetEffectScaling(bool enabled) { scaleEffect_ = enabled; }
    void SetEffectLooping(bool looping);

    // The effect's matrix, else the identity.
    Matrix4 GetWorldMatrix() const;
    void SetRenderLayer();
    void ClearRenderLayer();

    // scale x rotation x translation, the matrix a model of the entity shows at.
    Matrix4 ComputeScaledMatrix() const;
    // rotation x translation, unscaled.
    Matrix4 ComputeUnscaledMatrix() const;
    // An effect under a scale other than 1 is placed unscaled and told the
    // scale instead (when effect scaling is on); under scale 1 it takes the
    // scaled matrix.
    void UpdateWorldMatrix();

    VisualEffectObject* GetEffect() const { return effect_.get(); }
    bool GetEffectScaleFlag() const { return effectScaleFlag_; }

private:
    bool IsEffectLoaded() const;
    void PlaceEffect(const Matrix4& matrix);

    bool effectScaleFlag_ = false;
    bool scaleEffect_ = true;
    std::unique_ptr<VisualEffectObject> effect_;
};
