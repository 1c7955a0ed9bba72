#pragma once

#include "ui/Gadget.h"

// A gadget that shows its text centred on its body.
class GadgetButton : public Gadget
{
public:
    static constexpr std::int32_t kTypeId = 3;

    GadgetButton(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height,
                 const char* text, bool enabled);

    const char* GetClassName() const override { return "GadgetButton"; }
    std::int32_t GetTypeId() const override { return kTypeId; }
    void Draw() override;
    void DrawInState(const Gadget* gadget, std::int32_t state) override;

protected:
    // The text in the style in use, coloured textColor | textAlpha.
    void DrawTextIn(std::uint32_t textColor, std::uint32_t textAlpha);
};

// A button that stays held between one press and the next.
class GadgetSwitch : public GadgetButton
{
public:
    static constexpr std::int32_t kSwitchTypeId = 6;

    GadgetSwitch(std::intptr_t id, const char* name, float centreX, float centreY, float width, float height,
                 const char* text, bool enabled)
        : GadgetButton(id, name, centreX, centreY, width, height, text, enabled)
    {
    }

    const char* GetClassName() const override { return "GadgetSwitch"; }
    std::int32_t GetTypeId() const override { return kSwitchTypeId; }
    void OnPress(const GadgetPointer& pointer) override;
    void Update(float seconds) override;
    bool IsOn() const { return on_; }
    void SetOn(bool on) { on_ = on; }

private:
    bool on_ = false;
};

// Text at the top left of a 0.1 x 0.1 body.
class GadgetLabel : public GadgetButton
{
public:
    static constexpr std::int32_t kLabelTypeId = 4;
    static constexpr float kSize = 0.1f;

    GadgetLabel(std::intptr_t id, const char* name, float centreX, float centreY, const char* text);

    const char* GetClassName() const override { return "GadgetLabel"; }
    std::int32_t GetTypeId() const override { return kLabelTypeId; }
};
