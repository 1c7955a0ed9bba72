#pragma once

#include "game/world/CameraPath.h"
#include "game/world/CameraTransform.h"

#include "core/Vector4.h"

#include <cstdint>
#include <vector>

class GameEntity;
class Ship;
class SpaceObject;

// The player's view of their ship: from the cockpit, chasing it a fraction
// of a second late along its recorded path (pushed out of large ships), or
// watching its wreck from where it died.
class ChaseCamera
{
public:
    enum ViewMode : std::int32_t
    {
        kNoView = 0,
        kCockpit = 1,
        kChase = 2,
        kDeath = 3
    };

    static constexpr float kBaseLag = 0.36f;
    static constexpr float kReverseLag = 0.01f;
    static constexpr float kMaxLagThrottle = 5.0f;
    static constexpr float kPushOutRadius = 1.3f;
    static constexpr float kPushOutBlendSeconds = 1.9f;
    static constexpr std::int32_t kTakeShipPlacements = 20;
    static constexpr float kTakeShipSpan = 1.0f;
    static constexpr float kResetSpan = 0.03f;
    // AI state of a ship sitting in a docking bay.
    static constexpr std::int32_t kDockedState = 2;
    // A parked ship is seen from this far behind and below it, through the
    // open floor of its bay, looking at a point this far ahead of it.
    static constexpr float kParkedViewBack = 14.0f;
    static constexpr float kParkedViewBelow = 8.0f;
    static constexpr float kParkedViewAhead = 16.0f;

    // The lag a throttle asks for: shorter the faster the ship flies.
    static float TargetLag(float throttle);
    // A shorter lag is taken at once, a longer one approached by dt.
    static float NextLag(float throttle, float previousLag, float seconds);

    // The path built anew.
    void Reset();
    void Release();
    // The ship's placement moved back and up by its record's camera offset.
    void RecordPlacement(const Ship& ship, float span);
    // Lag and blend restart and the path holds the ship's offset
    // placement only.
    void TakeShip(const Ship& ship);
    // The path leads straight to the ship from behind.
    void ResetPath(const Ship& ship);
    // Every placement moved by sign x the object's position.
    void ShiftPath(const SpaceObject& object, float sign);
    // The mode's placement for this frame; objects are the world's, which
    // push the chase camera out of those that block it.
    void Update(float seconds, std::int32_t viewMode, const Ship& ship, const std::vector<SpaceObject*>& objects);
    // The death camera stays where the camera stands now.
    void StoreDeathPlacement();
    // The death camera at the origin, upright: the menus' background scene
    // watches from there.
    void ResetDeathPlacement();
    // With no ship to watch, as in the menus' background scene, the death
    // camera looks from its placement down +z through the lens the
    // renderer's camera starts with, and takes the renderer's camera there
    // at once: the scene looks as on its first showing, not from wherever
    // the last mission left the camera.
    void WatchFromDeathPlacement();
    // The death camera looks on from where the hyperjump began.
    void SetDeathPlacement(const Vector4& position, const Vector4& up)
    {
        deathPosition_ = position;
        deathUp_ = up;
    }

    CameraTransform& GetTransform() { return camera_; }
    const CameraTransform& GetTransform() const { return camera_; }
    const CameraPath& GetPath() const { return path_; }
    float GetLag() const { return lag_; }
    float GetBlendTimer() const { return blendTimer_; }

private:
    void UpdateChase(float seconds, const Ship& ship, const std::vector<SpaceObject*>& objects);
    void ViewParkedShip(const GameEntity& hull);

    CameraTransform camera_;
    CameraPath path_;
    Vector4 deathPosition_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 deathUp_ = {0.0f, 1.0f, 0.0f, 0.0f};
    float lag_ = 0.0f;
    float blendTimer_ = 0.0f;
};
