#pragma once

#include "core/RuntimeRandom.h"
#include "core/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class GameEntity;

// Specks of dust drifting in front of the player's camera so that flight
// shows speed: a few effect entities, one of which is looked at each frame
// and put back ahead of the camera once it has fallen out of reach.
// Main thread only.
class DebrisField
{
public:
    static constexpr std::size_t kEntityCount = 24;
    static constexpr const char* kEffectFile = "Particles/Debris.prt";
    // An entity farther than this from the camera, or nearer than the
    // second, is placed again.
    static constexpr float kFarthest = 7.0f;
    static constexpr float kNearest = 0.3f;
    // It comes back this far ahead, scattered by up to this much about it.
    static constexpr float kAhead = 5.0f;
    static constexpr std::int32_t kScatter = 4;

    // The field draws its scatter from a generator of its own, started
    // from seed at each Create: the sounds and the rest of the world draw
    // from the runtime's generator at moments the sound thread decides, and
    // would otherwise move the specks from one run of a flight to the next.
    explicit DebrisField(std::uint32_t seed = RuntimeRandom::kDefaultSeed);
    ~DebrisField();
    DebrisField(const DebrisField&) = delete;
    DebrisField& operator=(const DebrisField&) = delete;

    // The entities at (i mod 9) on each axis, the generator started
    // afresh; nothing while they exist.
    void Create();
    void Clear();
    // Looks at the next entity, placing it again ahead of the camera when
    // it is out of reach.
    void Update(const Vector4& cameraPosition, const Vector4& cameraForward);
    void Show();
    void Hide();

    std::size_t GetEntityCount() const { return entities_.size(); }
    const GameEntity& GetEntity(std::size_t index) const { return *entities_[index]; }
    std::size_t GetCursor() const { return cursor_; }

private:
    // -3 .. 4.
    float ScatterOffset();

    std::uint32_t seed_;
    RuntimeRandom random_;
    std::vector<std::unique_ptr<GameEntity>> entities_;
    std::size_t cursor_ = 0;
};
