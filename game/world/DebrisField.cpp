/*
 * Recycles a small pool of effect entities around the camera. Create fills the pool; each Update
 * then checks a single entity, the next in turn, and moves it ahead of the camera if it is too far
 * away or too near. With 24 entities, each is checked once in 24 updates, which spreads the cost.
 */
#include "game/world/DebrisField.h"

#include "game/world/GameEntity.h"

#include "core/VectorMath.h"

#include <cmath>

namespace
{
// The entities start spread along the diagonal.
constexpr std::size_t kStartSpread = 9;
} // namespace

DebrisField::DebrisField(std::uint32_t seed) : seed_(seed), random_(seed)
{
}

DebrisField::~DebrisField() = default;

void DebrisField::Create()
{
    if (!entities_.empty())
        return;
    // Reseeding here, not only in the constructor, makes each Clear and Create repeat the same
    // scatter.
    random_.Seed(seed_);
    entities_.reserve(kEntityCount);
    for (std::size_t index = 0; index < kEntityCount; ++index)
    {
        const auto along = static_cast<float>(index % kStartSpread);
        auto entity = std::make_unique<GameEntity>();
        entity->Init({along, along, along, 0.0f}, 0.0f, 0.0f, 1.0f, nullptr, kEffectFile, true, false);
        entities_.push_back(std::move(entity));
    }
    cursor_ = 0;
}

void DebrisField::Clear()
{
    entities_.clear();
    cursor_ = 0;
}

float DebrisField::ScatterOffset()
{
    // The remainder is 0 to 7, so the result runs from 4 down to -3; it is made signed before the
    // subtraction so that 4 - 7 can go negative.
    return static_cast<float>(kScatter - static_cast<std::int32_t>(random_.Next() % 8));
}

void DebrisField::Update(const Vector4& cameraPosition, const Vector4& cameraForward)
{
    if (entities_.empty())
        return;
    cursor_ = (cursor_ + 1) % entities_.size();
    GameEntity& entity = *entities_[cursor_];
    const Vector4 offset = Vector4Difference(entity.position, cameraPosition);
    const float distance = std::sqrt(Dot3(offset, offset));
    if (distance <= kFarthest && distance >= kNearest)
        return;
    const float x = ScatterOffset();
    const float y = ScatterOffset();
    const float z = ScatterOffset();
    const Vector4 ahead = Vector4Sum(cameraPosition, Vector4Scaled(cameraForward, kAhead));
    entity.position = {ahead.x + x, ahead.y + y, ahead.z + z, entity.position.w};
    entity.UpdateWorldMatrix();
}

void DebrisField::Show()
{
    for (const std::unique_ptr<GameEntity>& entity : entities_)
        entity->Show();
}

void DebrisField::Hide()
{
    for (const std::unique_ptr<GameEntity>& entity : entities_)
        entity->Hide();
}
