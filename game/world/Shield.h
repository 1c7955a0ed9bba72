#pragma once

#include <cstdint>

struct ShieldParams;

// A ship's energy shield from its SHIELD record: the power it holds, which
// regenerates and takes hits before the hull does.
class Shield
{
public:
    // Looks the record up and fills the shield; an ID without a record
    // leaves a shield that holds nothing but still saves its ID.
    void SetRecord(std::int32_t id);
    // Grows by the record's "reg" a second, only while below "maxPower".
    void Regenerate(float seconds);
    // Returns the part above "maxPower", which is cut off.
    float AddPower(float amount);
    // True when the shield held the whole hit (damage becomes 0); false
    // when it broke, the shield emptied and damage keeps the rest.
    bool Absorb(float& damage);
    // 0 without a record or capacity.
    float GetFraction() const;
    float GetMaxPower() const;

    std::int32_t GetId() const { return id_; }
    float GetPower() const { return power_; }
    void SetPower(float power) { power_ = power; }
    const ShieldParams* GetParams() const { return params_; }

private:
    const ShieldParams* params_ = nullptr;
    float power_ = 0.0f;
    std::int32_t id_ = 0;
};
