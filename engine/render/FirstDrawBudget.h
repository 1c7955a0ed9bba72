#pragma once

#include <cstdint>
#include <unordered_set>

class EffectPass;
class EffectTechnique;

// How many techniques or passes of the scene's content that never drew may
// draw in a frame. The GL driver makes a pass's shaders on its first draw,
// and a frame that meets many new ones stands still for as long; while a
// limit is set, those past it wait for a later frame, and the frame tells
// that it held some back. A limit is for frames whose picture nobody sees.
class FirstDrawBudget
{
public:
    static constexpr std::int32_t kUnlimited = -1;

    // The limit of the frame to come.
    void Limit(std::int32_t firstDraws);
    // True when the technique may draw now: it drew before, or the frame's
    // limit has room for it.
    bool Admit(const EffectTechnique& technique) { return AdmitDrawer(&technique); }
    bool Admit(const EffectPass& pass) { return AdmitDrawer(&pass); }
    bool HeldBack() const { return heldBack_; }

private:
    bool AdmitDrawer(const void* drawer);

    std::unordered_set<const void*> drawn_;
    std::int32_t remaining_ = kUnlimited;
    bool heldBack_ = false;
};
