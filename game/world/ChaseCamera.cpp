/*
 * Places the player's camera and hands it to the renderer each time Update runs with a hull
 * present. RecordPlacement feeds the path with poses already offset from the hull; the chase view
 * samples that path at a lag set by the throttle, then lets blocking objects correct the position.
 * The death view instead aims from a stored placement at the hull. Lag and blend timer carry over
 * between frames, so taking a ship resets both.
 */
#include "game/world/ChaseCamera.h"

#include "game/world/GameEntity.h"
#include "game/world/Ship.h"

#include "core/VectorMath.h"
#include "render/Camera.h"

#include <algorithm>

namespace
{
Vector4 CameraAxis(Vector4 axis)
{
    axis.w = 0.0f;
    return Normalize3(axis);
}

// The hull's placement moved back along its forward axis and up by the
// record's camera offset.
Transform OffsetPlacement(const Ship& ship)
{
    const GameEntity& hull = *ship.GetEntity();
    Transform placement;
    placement.position = hull.position;
    placement.forward = hull.forward;
    placement.up = hull.up;
    const Vector4& offset = ship.GetParams().cameraOffset;
    placement.MoveForward(-offset.x);
    placement.MoveUp(offset.y);
    return placement;
}
} // namespace

// Throttle 0 gives 0.36 s, 1 gives about 0.26 s, and 5 or more gives 0.12 s; a negative throttle
// takes the fixed 0.01 s.
float ChaseCamera::TargetLag(float throttle)
{
    const float speed = std::min(throttle, kMaxLagThrottle);
    if (speed < 0.0f)
        return kReverseLag;
    return static_cast<float>(0.36 / (0.4 * static_cast<double>(speed) + 1.0));
}

float ChaseCamera::NextLag(float throttle, float previousLag, float seconds)
{
    const float lag = TargetLag(throttle);
    if (lag < previousLag)
        return lag;
    // The weight is the frame time itself: going from 0.12 towards 0.36 in a 0.02 s frame gives
    // 0.98 * 0.12 + 0.02 * 0.36 = 0.1248.
    return (1.0f - seconds) * previousLag + seconds * lag;
}

void ChaseCamera::Reset()
{
    path_.Build();
    lag_ = 0.0f;
    blendTimer_ = 0.0f;
}

void ChaseCamera::Release()
{
    path_.Clear();
}

void ChaseCamera::RecordPlacement(const Ship& ship, float span)
{
    if (ship.GetEntity() != nullptr)
        path_.Record(OffsetPlacement(ship), span);
}

void ChaseCamera::TakeShip(const Ship& ship)
{
    lag_ = 0.0f;
    blendTimer_ = 0.0f;
    if (!path_.IsBuilt())
        path_.Build();
    // With twenty equal nodes one second apart, a target lag of at most 0.36 s falls between two
    // copies of the same pose. Placements from before stay further back in the ring.
    for (std::int32_t placement = 0; placement < kTakeShipPlacements; ++placement)
        RecordPlacement(ship, kTakeShipSpan);
}

void ChaseCamera::ResetPath(const Ship& ship)
{
    const GameEntity* hull = ship.GetEntity();
    if (hull == nullptr)
        return;
    const Vector4& offset = ship.GetParams().cameraOffset;
    // The nodes run from 20 units behind to 1 unit behind, oldest first, because each Record
    // becomes the head. At 0.03 s a step they reach 0.57 s back, past the longest target lag of
    // 0.36 s. They are laid out about the origin, and the Shift below moves them to the ship.
    for (std::int32_t step = -kTakeShipPlacements; step < 0; ++step)
    {
        Transform placement;
        placement.position = Vector4Scaled(CameraAxis(hull->forward), static_cast<float>(step));
        placement.position.w = 0.0f;
        placement.forward = hull->forward;
        placement.up = hull->up;
        placement.MoveForward(-offset.x);
        placement.MoveUp(offset.y);
        path_.Record(placement, kResetSpan);
    }
    Vector4 shipPosition = hull->position;
    shipPosition.w = 0.0f;
    path_.Shift(shipPosition);
}

void ChaseCamera::ShiftPath(const SpaceObject& object, float sign)
{
    const GameEntity* entity = object.GetEntity();
    if (entity == nullptr)
        return;
    // With the object at x = 100, a sign of -1 takes a node from 130 to 30, relative to the
    // object, and +1 takes it back.
    Vector4 offset = Vector4Scaled(entity->position, sign);
    offset.w = 0.0f;
    path_.Shift(offset);
}

void ChaseCamera::Update(float seconds, std::int32_t viewMode, const Ship& ship,
                         const std::vector<SpaceObject*>& objects)
{
    const GameEntity* hull = ship.GetEntity();
    if (hull == nullptr)
        return;
    switch (viewMode)
    {
    case kCockpit:
        camera_.position = hull->position;
        camera_.forward = CameraAxis(hull->forward);
        camera_.up = CameraAxis(hull->up);
        break;
    case kChase:
        if (ship.GetAiState() == kDockedState)
            ViewParkedShip(*hull);
        else
        {
            UpdateChase(seconds, ship, objects);
        }
        break;
    case kDeath:
        camera_.BlendTo(deathPosition_, CameraAxis(Vector4Difference(hull->position, deathPosition_)), deathUp_,
                        5.0f * seconds);
        break;
    default:
        break;
    }
    camera_.ApplyToRenderer();
}

void ChaseCamera::ViewParkedShip(const GameEntity& hull)
{
    // From below and behind, where the bay opens, up past the parked ship,
    // which shows below the middle of the view, clear of the hangar's menu.
    Transform eye;
    eye.position = hull.position;
    eye.forward = hull.forward;
    eye.up = hull.up;
    eye.MoveForward(-kParkedViewBack);
    eye.MoveUp(-kParkedViewBelow);
    Transform aim = eye;
    // In the hull's terms the eye is 14 back and 8 down and the aim 16 ahead, so the view runs 30
    // forward and 8 up.
    aim.position = hull.position;
    aim.MoveForward(kParkedViewAhead);
    camera_.position = eye.position;
    camera_.forward = CameraAxis(Vector4Difference(aim.position, eye.position));
    camera_.up = CameraAxis(hull.up);
}

void ChaseCamera::UpdateChase(float seconds, const Ship& ship, const std::vector<SpaceObject*>& objects)
{
    lag_ = NextLag(ship.GetThrottle(), lag_, seconds);
    CameraPath::Placement sample = path_.Sample(lag_);
    for (SpaceObject* object : objects)
    {
        if (object->IsRemoved() || !object->BlocksCamera())
            continue;
        bool hit = true;
        float distance = 0.0f;
        // Each test starts from the position the one before returned, so the order of the objects
        // can matter.
        sample.position = object->TestSphere(sample.position, kPushOutRadius, hit, distance);
        if (hit)
            blendTimer_ = kPushOutBlendSeconds;
    }
    if (blendTimer_ > 0.0f)
    {
        // Right after a hit the weight is 1 - 0.5 * 1.9 = 0.05, and it grows towards 1 as the
        // timer runs down, so the camera eases into place instead of jumping. Another hit starts
        // it again.
        camera_.BlendTo(sample.position, sample.forward, sample.up, 1.0f - 0.5f * blendTimer_);
        blendTimer_ -= seconds;
        return;
    }
    camera_.position = sample.position;
    camera_.forward = sample.forward;
    camera_.up = sample.up;
}

void ChaseCamera::StoreDeathPlacement()
{
    deathPosition_ = camera_.position;
    deathUp_ = camera_.up;
}

void ChaseCamera::ResetDeathPlacement()
{
    deathPosition_ = {0.0f, 0.0f, 0.0f, 0.0f};
    deathUp_ = {0.0f, 1.0f, 0.0f, 0.0f};
}

void ChaseCamera::WatchFromDeathPlacement()
{
    // A default-built camera supplies the starting direction and lens. Update does nothing without
    // a hull, so the renderer's camera is set here.
    const Camera start;
    camera_.position = deathPosition_;
    camera_.forward = start.direction;
    camera_.up = deathUp_;
    camera_.SetFieldOfView(start.fieldOfView);
    camera_.ApplyToRenderer();
}
