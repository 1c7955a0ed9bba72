#pragma once

#include "game/world/GameEntity.h"

#include <memory>

class SceneObject;

// A game entity with one more scene object placed with it, a light of its
// own or whatever is attached in the light's place. The solar system's
// bodies are of this kind.
class LitEntity : public GameEntity
{
public:
    // The light an entity makes for itself: an omni light of white colour
    // reaching 20 units.
    static constexpr float kLightRange = 20.0f;

    LitEntity();
    ~LitEntity() override;

    // Replaces the attached object with a new light.
    void CreateLight();
    // Replaces the attached object; it is owned from here on.
    void SetAttached(std::unique_ptr<SceneObject> object);
    SceneObject* GetAttached() const { return attached_.get(); }

    void ReleaseEngineObjects() override;
    void Show() override;
    void Hide() override;
    // The model takes the scaled matrix; the effect and the attached object
    // the unscaled one under a scale other than 1, else the scaled one. The
    // effect is not rescaled here.
    void UpdateWorldMatrix() override;

private:
    std::unique_ptr<SceneObject> attached_;
};
