#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Bullet;
class Flare;
class Missile;

// The world's bullets, missiles and flares, made once and lent out for each
// shot. The pools never grow: when every entry of one is in flight, the
// next request takes one back by a cursor that all three pools share.
// Main thread only.
class ProjectilePools
{
public:
    static constexpr std::size_t kBulletCount = 256;
    static constexpr std::size_t kMissileCount = 80;
    static constexpr std::size_t kFlareCount = 16;

    ProjectilePools();
    ~ProjectilePools();
    ProjectilePools(const ProjectilePools&) = delete;
    ProjectilePools& operator=(const ProjectilePools&) = delete;

    // Fills the pools, bullets first; nothing while they are filled.
    void Create();
    // Deletes every projectile.
    void Destroy();

    // The first free entry in pool order; with none free, the entry at the
    // advanced cursor, released. Null only while the pools are not made.
    Bullet* AcquireBullet();
    Missile* AcquireMissile();
    Flare* AcquireFlare();

    // Every projectile, free or not: bullets, then missiles, then flares.
    void Update(float seconds);
    void ReleaseAll();
    // The entities of those in flight.
    void ShowInFlight();
    // Only missiles: bullets and flares in flight stay visible.
    void HideMissiles();

    std::uint32_t GetCursor() const { return cursor_; }
    std::size_t GetBulletCount() const { return bullets_.size(); }
    std::size_t GetMissileCount() const { return missiles_.size(); }
    std::size_t GetFlareCount() const { return flares_.size(); }
    Bullet& GetBullet(std::size_t index) const { return *bullets_[index]; }
    Missile& GetMissile(std::size_t index) const { return *missiles_[index]; }
    Flare& GetFlare(std::size_t index) const { return *flares_[index]; }

private:
    template <typename Projectile>
    Projectile* Acquire(const std::vector<std::unique_ptr<Projectile>>& pool);
    template <typename Visit>
    void ForEach(Visit visit) const;

    std::vector<std::unique_ptr<Bullet>> bullets_;
    std::vector<std::unique_ptr<Missile>> missiles_;
    std::vector<std::unique_ptr<Flare>> flares_;
    // Unsigned, so that it wraps rather than overflows.
    std::uint32_t cursor_ = 0;
};
