#pragma once

#include "ui/Gadget.h"

// A plain picture: the gadget's body in its visual state, without text.
class GadgetPictureBox : public Gadget
{
public:
    static constexpr std::int32_t kTypeId = 7;

    GadgetPictureBox(std::intptr_t id, const char* name, float x, float y, float width, float height, bool enabled);

    const char* GetClassName() const override { return "GadgetPictureBox"; }
    std::int32_t GetTypeId() const override { return kTypeId; }
    void Draw() override;
    void DrawInState(const Gadget* gadget, std::int32_t state) override;
};
