#pragma once

#include "ui/Gadget.h"

// A bar: the body in its visual state is the track, and a copy of it cut at
// the progress fraction from the left is the fill.
class GadgetProgress : public Gadget
{
public:
    static constexpr std::int32_t kTypeId = 8;
    static constexpr float kInitialProgress = 0.5f;

    GadgetProgress(std::intptr_t id, const char* name, float x, float y, float width, float height, bool enabled);

    const char* GetClassName() const override { return "GadgetProgress"; }
    std::int32_t GetTypeId() const override { return kTypeId; }
    void Draw() override;
    // The highlighted bar pulses between empty and full; any other shows
    // half full in state 0.
    void DrawInState(const Gadget* gadget, std::int32_t state) override;
    // The pulse runs on the time the GUI hands to its gadgets.
    void Update(float seconds) override;

    // Values outside 0..1 are clamped.
    void SetProgress(float value);
    float GetProgress() const { return progress_; }

private:
    void DrawFill(std::uint32_t colour);

    float progress_ = kInitialProgress;
    float pulseTime_ = 0.0f;
};
