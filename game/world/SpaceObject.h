#pragma once

#include "core/Vector4.h"

#include <cstdint>
#include <memory>
#include <vector>

class CachedEffect;
class GameEntity;
class PickupCollector;
class ShapeInstance;
struct ObjectParams;

// A damageable, collidable object of the space world: an entity with its
// record, hit points and, when its model has one, a collision shape. Plain
// objects are pickups, drifting wreck pieces and props from SPACEOBJ
// records; ships derive from it. Main thread only.
class SpaceObject
{
public:
    enum ObjectType : std::int32_t
    {
        kDrifting = 1,
        kSalvage = 2,
        kAmmunition = 3
    };

    static constexpr std::uint32_t kSalvageCursorColour = 0xAAFFCC99u;
    static constexpr std::uint32_t kAmmunitionCursorColour = 0xAAFFA5FFu;
    static constexpr std::uint32_t kPlainCursorColour = 0x88FFCC99u;
    // Objects whose bounding sphere comes within this many own radii of a
    // moving object become its contact.
    static constexpr float kContactRadii = 4.0f;

    SpaceObject();
    virtual ~SpaceObject();
    SpaceObject(const SpaceObject&) = delete;
    SpaceObject& operator=(const SpaceObject&) = delete;

    // The ship pickups go to; null while there is none.
    static void SetPickupCollector(PickupCollector* collector);
    static PickupCollector* GetPickupCollector();

    // Builds the entity from the record's model at the origin, takes its
    // attached effect from the effect cache and loads its collision shape.
    // The record must outlive the object.
    virtual void Init(const ObjectParams& params);
    // Unless immune or removed, the damage comes off the hit points, which
    // stop at 0. True when the hit did not reach the hull, which only a
    // ship's shield or armour can do.
    virtual bool ApplyDamage(const Vector4& hitPoint, float damage, bool fromPlayer, bool againstArmour);
    virtual bool IsShip() const { return false; }
    virtual void SetPosition(const Vector4& position);
    // Pickup, drift, decay and destruction; nothing while removed.
    virtual void Update(float seconds);
    // The player's camera is pushed out of objects that answer true.
    virtual bool BlocksCamera() const { return false; }
    virtual float GetRadius() const;
    virtual float GetHitPoints() const { return hitPoints_; }
    virtual void Show();
    virtual void Hide();
    virtual void SetVelocity(const Vector4& velocity) { velocity_ = velocity; }
    virtual void SetRollRate(float radiansPerSecond) { rollRate_ = radiansPerSecond; }
    virtual void SetPitchRate(float radiansPerSecond) { pitchRate_ = radiansPerSecond; }
    // 0 when the record gives no hit points to measure against.
    virtual float GetHitPointFraction() const;
    virtual float GetShieldFraction() const { return 0.0f; }
    virtual std::int32_t GetCursorId() const;
    virtual Vector4 GetAimPoint() const { return worldCentre_; }
    virtual Vector4 GetDockingPoint() const { return worldCentre_; }

    // At least one hit point and not removed.
    bool IsAlive() const { return hitPoints_ >= 1.0f && !removed_; }
    // Full hit points again, in use: a pooled object taken for the world.
    void RefreshFromParams();
    float DistanceTo(const Vector4& point) const;
    // From the surface of the bounding sphere about the centre.
    float DistanceToSurface(const Vector4& point) const;
    void Move(const Vector4& offset);
    // A point of the object's frame in the world.
    Vector4 LocalToWorld(const Vector4& local) const;
    void UpdateCentre();
    void SyncCollisionShape();
    // Moves by the velocity and turns by the roll and pitch rates.
    void Drift(float seconds);

    // The sphere at point against the object: its bounding sphere first,
    // then its shape. hit comes in as whether to push the point out and
    // goes out as whether the sphere overlaps; distance is the gap between
    // the two bounding spheres (negative when they overlap), the largest
    // float when the object has no extent. Returns the point, pushed out of
    // the object when that was asked.
    Vector4 TestSphere(const Vector4& point, float radius, bool& hit, float& distance);
    // The ray against the bounding sphere and then the shape; without a
    // shape the sphere's hit counts.
    bool TestSegment(const Vector4& origin, const Vector4& direction, float maxLength, Vector4& hitPoint,
                     float& distance);
    // Tests the object's own sphere against the world's objects after the
    // first, which is the player's ship and never an obstacle: each test
    // starts from where the one before pushed the sphere. Objects within
    // contact range become the contact, the last one found staying. The
    // first overlap moves the object to its pushed-out place and ends the
    // search with that object.
    bool FindCollision(const std::vector<SpaceObject*>& worldObjects, SpaceObject*& other);
    // The HUD cursor colour of the object's type.
    std::uint32_t GetCursorColour() const;

    GameEntity* GetEntity() const { return entity_.get(); }
    const ObjectParams* GetParams() const { return params_; }
    const ShapeInstance* GetCollisionShape() const { return collisionShape_.get(); }
    CachedEffect* GetAttachedEffect() const { return attachedEffect_; }
    SpaceObject* GetNearestContact() const { return nearestContact_; }
    // The object is about to be deleted: it is no contact any more.
    void ForgetContact(const SpaceObject& gone);
    const Vector4& GetVelocity() const { return velocity_; }
    float GetRollRate() const { return rollRate_; }
    float GetPitchRate() const { return pitchRate_; }
    const Vector4& GetWorldCentre() const { return worldCentre_; }
    std::int32_t GetParamsId() const { return paramsId_; }
    std::int32_t GetShipId() const { return shipId_; }
    void SetShipId(std::int32_t shipId) { shipId_ = shipId; }
    bool IsRemoved() const { return removed_; }
    void SetRemoved(bool removed) { removed_ = removed; }
    bool IsImmune() const { return immune_; }
    void SetImmune(bool immune) { immune_ = immune; }
    void SetCentreOffset(const Vector4& offset);

protected:
    // Collects the pickup when the collector is in range; true when it did.
    bool CollectPickup();
    void Explode();
    // The attached effect takes the entity's place and axes.
    void PlaceAttachedEffect();
    void ReleaseAttachedEffect();
    void SetHitPoints(float hitPoints) { hitPoints_ = hitPoints; }
    // Ships build their entity and shape from their own record.
    GameEntity& ResetEntity();
    void SetCollisionShape(std::unique_ptr<ShapeInstance> shape);
    void SetParamsId(std::int32_t paramsId) { paramsId_ = paramsId; }
    void MarkShapeUnsynced() { shapeSynced_ = false; }

private:
    std::unique_ptr<GameEntity> entity_;
    bool removed_ = false;
    const ObjectParams* params_ = nullptr;
    std::unique_ptr<ShapeInstance> collisionShape_;
    Vector4 velocity_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 centreOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 worldCentre_ = {0.0f, 0.0f, 0.0f, 0.0f};
    CachedEffect* attachedEffect_ = nullptr;
    SpaceObject* nearestContact_ = nullptr;
    std::int32_t shipId_ = 0;
    std::int32_t paramsId_ = 0;
    float hitPoints_ = 0.0f;
    float rollRate_ = 0.0f;
    float pitchRate_ = 0.0f;
    bool shapeSynced_ = false;
    bool immune_ = false;
    bool centreFlag_ = false;
};
