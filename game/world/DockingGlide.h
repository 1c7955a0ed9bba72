#pragma once

#include "core/Vector4.h"

// A ship's last glide into its parking slot: from the pose it stopped in
// to the slot's pose over a fixed span of the remaining value, slow at both
// ends and fast in the middle, so it takes the same time at any distance.
// Each ship keeps its own, so two ships docking at once never mix poses.
class DockingGlide
{
public:
    // The span the remaining value runs down from.
    static constexpr float kSpan = 2.0f;

    struct Pose
    {
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
        Vector4 up = {0.0f, 1.0f, 0.0f, 0.0f};
    };

    void SetSlot(const Pose& slot) { slot_ = slot; }
    // The slot's up axis turned over when it points against up, so the
    // ship does not roll half a turn on the way in.
    void AlignSlotUp(const Vector4& up);
    void Start(const Pose& from);
    // Advances the glide; true once it has reached the slot.
    bool Advance(float seconds);
    // Where the ship is along the way.
    Pose Current() const;

    const Pose& GetSlot() const { return slot_; }
    float GetRemaining() const { return remaining_; }

private:
    Pose slot_;
    Pose start_;
    float remaining_ = 0.0f;
};
