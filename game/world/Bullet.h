#pragma once

#include "game/world/WorldSoundPlayer.h"

#include "core/Vector4.h"

#include <cstdint>
#include <memory>
#include <vector>

class CachedEffect;
class Flare;
class GameEntity;
class KillRecorder;
class ProjectileWorld;
class SpaceObject;
struct MissileParams;

// A pooled unguided projectile, and the base of missiles and flares: it
// takes its look, speed, lifetime and damage from a MISSILE record, flies
// straight in sub-steps and hits the first of the objects chosen at launch
// that it touches. Its entity is its own for a record with a mesh, else one
// borrowed from the effect cache, so flight never loads anything. Free
// while its lifetime is not above 0. Main thread only.
class Bullet
{
public:
    // Sub-steps of one update: one per this many units of speed a second.
    static constexpr float kSubstepSpeed = 60.0f;
    // Speed is data; no update takes more sub-steps than this.
    static constexpr std::int32_t kMaxSubsteps = 256;
    // Extra hit radius of the player's side and of everyone else.
    static constexpr float kPlayerSideHitRadius = 1.0f;
    static constexpr float kOtherSideHitRadius = 0.4f;
    // Below these a lifetime counts as over.
    static constexpr float kIdleLifetime = 0.0001f;
    static constexpr float kEndingLifetime = 0.0002f;
    // The side of a projectile whose owner is not a ship.
    static constexpr std::int32_t kNonShipSide = 1;
    // A shot's model reaches this far back from its head along the forward
    // axis. A shot that flew farther in its last update is drawn stretched
    // over that path, so that it reads as a bolt at any frame rate.
    static constexpr float kBoltModelLength = 1.4f;

    // The world, kill credit and sounds every projectile uses; null while
    // there is none. Whoever sets one clears it before it goes.
    static void SetWorld(ProjectileWorld* world);
    static ProjectileWorld* GetWorld();
    static void SetKillRecorder(KillRecorder* recorder);
    static KillRecorder* GetKillRecorder();
    static void SetSoundPlayer(WorldSoundPlayer* sounds);
    static WorldSoundPlayer* GetSoundPlayer();

    Bullet();
    virtual ~Bullet();
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;

    // Along the entity's forward axis; the matrix is left to the caller.
    virtual void Move(float distance);
    virtual void Update(float seconds);
    // Back to free: the sound stops, the entity goes and the candidates
    // are forgotten.
    virtual void Release();
    virtual bool IsMissile() const { return false; }
    virtual bool IsFlare() const { return false; }
    // Only missiles follow flares.
    virtual void Decoy(Flare* flare);

    // Launches the projectile of the MISSILE record from position along
    // direction. With a target only the target can be hit; without one,
    // the living objects other than the owner that lie within half the
    // flight path of its middle. A zero direction or up takes the owner's
    // axis. An unknown record or no free effect leaves it unlaunched, with
    // a lifetime of -1.
    void Fire(const Vector4& position, const Vector4& direction, const Vector4& up, SpaceObject* owner,
              SpaceObject* target, std::int32_t missileId);
    // Damages the victim under the friendly-fire rule, credits a kill,
    // frees the projectile and explodes where it was.
    void Hit(SpaceObject& victim);
    // Ends the projectile on its next update.
    void ExpireNextUpdate() { lifetime_ = kEndingLifetime; }

    GameEntity* GetEntity() const;
    // The record's speed, 0 before the first launch.
    float GetSpeed() const;
    // The record's ID, 0 before the first launch.
    std::int32_t GetParamsId() const;
    bool IsInFlight() const { return lifetime_ > 0.0f; }
    float GetLifetime() const { return lifetime_; }
    SpaceObject* GetOwner() const { return owner_; }
    // The owner's party when the owner is a ship.
    std::int32_t GetSide() const { return side_; }
    const std::vector<SpaceObject*>& GetCandidates() const { return candidates_; }
    const MissileParams* GetParams() const { return params_; }

protected:
    void SetLifetime(float lifetime) { lifetime_ = lifetime; }
    // The entity's matrix from its position and axes.
    void UpdateEntityMatrix();
    // The first candidate that the sphere swept from that point to the
    // entity touches, or null; the entity is moved back to where it touched.
    SpaceObject* FindHitCandidate(const Vector4& from, float extraRadius);
    // Moves the loop voice along with the entity.
    void UpdateLoopSound();
    void StopLoopSound();

private:
    void TakeEntity(const MissileParams& params, const Vector4& position);
    void ReleaseEntity();
    void ChooseCandidates(const Vector4& position, const Vector4& direction, SpaceObject* target);
    // Stretches a shot's own model back over the distance of its update.
    void StretchOver(float travelled);
    // The owner's pilot calls the kill.
    void SayKill() const;
    void CreditKill(SpaceObject& victim) const;
    std::int32_t SubstepCount() const;

    std::unique_ptr<GameEntity> ownedEntity_;
    CachedEffect* borrowedEffect_ = nullptr;
    float lifetime_ = 0.0f;
    std::vector<SpaceObject*> candidates_;
    SpaceObject* owner_ = nullptr;
    std::int32_t side_ = kNonShipSide;
    LoopSoundHandle loopSound_;
    const MissileParams* params_ = nullptr;
};
