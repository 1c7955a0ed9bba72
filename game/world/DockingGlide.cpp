/*
 * Moves a value down from kSpan to 0 and blends the start and slot poses by the share still left.
 * AlignSlotUp works on the stored slot, so it comes after SetSlot.
 */
#include "game/world/DockingGlide.h"

#include "core/VectorMath.h"

namespace
{
// Keeps the ship creeping at both ends instead of never arriving.
constexpr float kCreep = 0.1f;

Vector4 Blend(const Vector4& slot, const Vector4& start, float startShare)
{
    return Vector4Sum(Vector4Scaled(slot, 1.0f - startShare), Vector4Scaled(start, startShare));
}
} // namespace

void DockingGlide::AlignSlotUp(const Vector4& up)
{
    if (Dot3(slot_.up, up) < 0.0f)
        slot_.up = Vector4Scaled(slot_.up, -1.0f);
}

void DockingGlide::Start(const Pose& from)
{
    start_ = from;
    remaining_ = kSpan;
}

bool DockingGlide::Advance(float seconds)
{
    // The pace is the distance to the nearer end: 0.5 with 1.5 of 2.0 left, 1.0 halfway, 0.25 with
    // 0.25 left.
    const float covered = remaining_ > 0.5f * kSpan ? kSpan - remaining_ : remaining_;
    remaining_ -= (covered + kCreep) * seconds;
    return remaining_ <= 0.0f;
}

DockingGlide::Pose DockingGlide::Current() const
{
    // The last step usually ends below 0, where a negative share would carry the ship past the
    // slot.
    if (remaining_ <= 0.0f)
        return slot_;
    const float startShare = remaining_ / kSpan;
    return {Blend(slot_.position, start_.position, startShare), Blend(slot_.forward, start_.forward, startShare),
            Blend(slot_.up, start_.up, startShare)};
}
