#pragma once

#include "core/RefCounted.h"
#include "sound/SAL_EffectParameters.h"

#include <atomic>
#include <cstdint>

class SAL_Device;

// A reverb that voices can send into. Its parameters may be staged from any
// thread; the device hands them to the platform at its next Update. Its
// last release may happen on any thread too: the effect leaves the device's
// list at once and is deleted at the device's next Update.
class SAL_Effect : public RefCounted
{
public:
    std::int32_t Release() override;
    bool IsValid() const { return true; }
    // Stages a copy; null stages the generic room (preset 0).
    void SetParameters(const SAL_EffectParameters* parameters);
    // The staged parameters.
    SAL_EffectParameters GetParameters() const;
    // Called by the device's Update: takes newly staged parameters into use.
    void Update();

protected:
    explicit SAL_Effect(SAL_Device& device);
    ~SAL_Effect() override = default;

    SAL_Device& GetDevice() const { return device_; }
    // The parameters in use.
    const SAL_EffectParameters& GetCurrentParameters() const { return current_; }
    // Hands the parameters in use to the platform.
    virtual void ApplyParameters() = 0;

private:
    friend class SAL_Device;

    SAL_Device& device_;
    SAL_EffectParameters current_;
    SAL_EffectParameters pending_;
    // Stagings not yet taken into use; starts at 1 so that the first Update
    // applies the initial parameters.
    std::atomic<std::uint32_t> dirty_{1};
};
