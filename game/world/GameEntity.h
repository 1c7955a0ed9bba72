#pragma once

#include "game/world/Transform.h"

#include "core/Matrix4.h"

#include <cstdint>
#include <memory>

class SceneObject;

class ModelObject;
class VisualEffectObject;

// A visible object of the space world: a transform that owns the engine
// model and effect objects drawn for it and keeps their matrices in step.
// The owner calls UpdateWorldMatrix after each change of position, axes or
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
    // pitched, both in degrees, and replaces its model and effect (null
    // file: none); meshOption is handed to the model. Unless asynchronous,
    // the effect takes the scale, the model is bound with its animation and
    // the matrices are rebuilt at once.
    void Init(const Vector4& position, float yawDegrees, float pitchDegrees, float scaleValue, const char* meshFile,
              const char* effectFile, bool meshOption, bool asynchronous);
    // Replaces the model; a null file only drops it.
    void SetModel(const char* meshFile, bool meshOption, bool asynchronous);
    // Replaces the effect; one made synchronously takes the entity's scale.
    void SetEffect(const char* effectFile, bool asynchronous);
    virtual void ReleaseEngineObjects();

    // The model always; the effect only once its resource has loaded.
    virtual void Show();
    virtual void Hide();
    // The scale in all four floats; a loaded effect whose scale differed
    // takes it with the flag.
    void SetScale(float scaleValue, bool effectFlag);
    void SetScaleVector(const Vector4& scaleVector, bool effectFlag);
    // Whether UpdateWorldMatrix rescales the effect when the scale is not 1.
    void SetEffectScaling(bool enabled) { scaleEffect_ = enabled; }
    void SetEffectLooping(bool looping);

    // A dummy of the model is one of its named nodes. Its translation times
    // the scale vector; zero without a model or such a dummy.
    Vector4 FindDummy(const char* name) const;
    // The dummy's matrix, unscaled; false when there is none.
    bool FindDummyMatrix(const char* name, Matrix4& out) const;
    // The dummy's matrix, or the identity when there is none.
    Matrix4 GetDummyMatrix(const char* name) const;

    // The model's matrix, else the effect's, else the identity.
    Matrix4 GetWorldMatrix() const;
    void SetRenderLayer();
    void ClearRenderLayer();

    // scale x rotation x translation, the matrix a model of the entity shows at.
    Matrix4 ComputeScaledMatrix() const;
    // rotation x translation, unscaled.
    Matrix4 ComputeUnscaledMatrix() const;
    // The model takes the scaled matrix. An effect under a scale other than
    // 1 is placed unscaled and told the scale instead (when effect scaling
    // is on); under scale 1 it takes the model's matrix.
    virtual void UpdateWorldMatrix();

    ModelObject* GetModel() const { return model_.get(); }
    VisualEffectObject* GetEffect() const { return effect_.get(); }
    bool GetEffectScaleFlag() const { return effectScaleFlag_; }

protected:
    bool IsEffectLoaded() const;
    // Objects that hang on nothing: their own placement is their world
    // matrix, and both are set so it holds before the next frame.
    static void PlaceObject(SceneObject& object, const Matrix4& matrix);
    static void SetVisible(SceneObject& object, bool visible);

private:
    bool effectScaleFlag_ = false;
    bool scaleEffect_ = true;
    std::unique_ptr<ModelObject> model_;
    std::unique_ptr<VisualEffectObject> effect_;
};
