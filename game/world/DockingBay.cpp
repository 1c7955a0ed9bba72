/*
 * Keeps parking places in two forms, local to the ship's model and in the world, with a parallel
 * list of the ships that hold them. Build reads the local poses once and empties the list; each
 * UpdatePlacement derives the world poses from them, then tells the holders and moves the beacon.
 * Holders and the ship's entity are plain pointers that the bay doesn't own, so a ship has to
 * release its place before it is destroyed.
 */
#include "game/world/DockingBay.h"

#include "game/world/GameEntity.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <string>

DockingBay::DockingBay() = default;

DockingBay::~DockingBay() = default;

void DockingBay::Build(std::int32_t placeCount, const GameEntity& shipEntity)
{
    shipEntity_ = &shipEntity;
    localPositions_.clear();
    localForwards_.clear();
    localUps_.clear();
    occupants_.clear();
    entryPoint_ = Vector4Scaled(shipEntity.FindDummy("WAY4"), kEntryFactor);
    beacon_ = std::make_unique<GameEntity>();
    beacon_->Init(entryPoint_, 0.0f, 0.0f, 1.0f, nullptr, kBeaconEffect, true, false);
    beacon_->UpdateWorldMatrix();
    const Vector4& scale = shipEntity.scale;
    // Dummies count from 1 but places from 0, so PARK1 becomes place 0. Rows 1, 2 and 3 of its
    // matrix serve as up, forward and position; only the position takes the model's scale.
    for (std::int32_t place = 1; place <= placeCount; ++place)
    {
        const Matrix4 dummy = shipEntity.GetDummyMatrix(("PARK" + std::to_string(place)).c_str());
        const Vector4& at = dummy.rows[3];
        localPositions_.push_back({at.x * scale.x, at.y * scale.y, at.z * scale.z, at.w * scale.w});
        localForwards_.push_back(Normalize3(dummy.rows[2]));
        localUps_.push_back(dummy.rows[1]);
        occupants_.push_back(nullptr);
    }
    // Also gives the world lists their length, since UpdatePlacement writes to them by index.
    worldPositions_ = localPositions_;
    worldForwards_ = localForwards_;
    worldUps_ = localUps_;
    UpdatePlacement(shipEntity.position, shipEntity.forward, shipEntity.up);
}

void DockingBay::UpdatePlacement(const Vector4& position, const Vector4& forward, const Vector4& up)
{
    Matrix4 orientation;
    BuildOrientationMatrix(up, forward, {0.0f, 0.0f, 0.0f, 0.0f}, orientation);
    // The zero w leaves out any translation, so positions get the ship's added separately.
    // Starting from the local values each time keeps rounding errors from building up.
    const auto turn = [&orientation](const Vector4& v) {
        return TransformRowVector({v.x, v.y, v.z, 0.0f}, orientation);
    };
    for (std::size_t place = 0; place < localPositions_.size(); ++place)
    {
        worldPositions_[place] = Vector4Sum(turn(localPositions_[place]), position);
        worldForwards_[place] = turn(localForwards_[place]);
        worldUps_[place] = turn(localUps_[place]);
    }
    // Runs after the loop above so that a ship asking GetParkingSpot from its callback gets the
    // new pose.
    for (std::size_t place = 0; place < occupants_.size(); ++place)
    {
        if (occupants_[place] != nullptr)
            occupants_[place]->FollowParkingPlace(*this, static_cast<std::int32_t>(place));
    }
    if (beacon_)
    {
        beacon_->position = Vector4Sum(turn(entryPoint_), position);
        beacon_->forward = forward;
        beacon_->up = up;
        beacon_->UpdateWorldMatrix();
    }
}

Vector4 DockingBay::GetPosition() const
{
    return beacon_ ? beacon_->position : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
}

void DockingBay::ShowBeacon()
{
    if (beacon_)
        beacon_->Show();
}

void DockingBay::HideBeacon()
{
    if (beacon_)
        beacon_->Hide();
}

void DockingBay::GetParkingSpot(std::int32_t index, float offset, Vector4& position, Vector4& forward,
                                Vector4& up) const
{
    if (!IsPlace(index))
        return;
    const auto place = static_cast<std::size_t>(index);
    // The offset follows the ship entity's current forward axis, not the direction in which the
    // place faces.
    const Vector4 along = shipEntity_ ? shipEntity_->forward : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    position = Vector4Sum(worldPositions_[place], Vector4Scaled(along, offset));
    forward = worldForwards_[place];
    up = worldUps_[place];
}

bool DockingBay::TakeSlot(BayOccupant* ship)
{
    if (ship == nullptr)
        return false;
    // Checked first so that a ship asking twice doesn't take two places.
    if (SlotOf(ship) >= 0)
        return true;
    const auto free = std::find(occupants_.begin(), occupants_.end(), nullptr);
    if (free == occupants_.end())
        return false;
    *free = ship;
    return true;
}

std::int32_t DockingBay::SlotOf(const BayOccupant* ship) const
{
    // Free places are stored as null, so without this check a null ship would appear to hold the
    // first free one.
    if (ship == nullptr)
        return -1;
    const auto held = std::find(occupants_.begin(), occupants_.end(), ship);
    return held == occupants_.end() ? -1 : static_cast<std::int32_t>(held - occupants_.begin());
}

void DockingBay::ReleaseSlot(const BayOccupant* ship)
{
    const std::int32_t place = SlotOf(ship);
    if (place >= 0)
        occupants_[static_cast<std::size_t>(place)] = nullptr;
}

void DockingBay::ReleaseDocked()
{
    // Taken by reference so that clearing it empties the place itself.
    for (BayOccupant*& occupant : occupants_)
    {
        if (occupant && occupant->GetAiState() == kFreeFlightState)
            occupant = nullptr;
    }
}

bool DockingBay::HasFreeSlot() const
{
    return std::find(occupants_.begin(), occupants_.end(), nullptr) != occupants_.end();
}

std::int32_t DockingBay::CountOccupied() const
{
    return static_cast<std::int32_t>(occupants_.size()) -
           static_cast<std::int32_t>(std::count(occupants_.begin(), occupants_.end(), nullptr));
}

const BayOccupant* DockingBay::GetSlotShip(std::int32_t index) const
{
    return IsPlace(index) ? occupants_[static_cast<std::size_t>(index)] : nullptr;
}
