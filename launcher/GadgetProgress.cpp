/*
 * Draws a bar in two steps: the base gadget draws the body, then DrawFill copies its sprite and
 * cuts the copy at the progress fraction. Update gathers the time for the pulse, and DrawInState
 * derives the progress from it, overwriting what SetProgress stored before.
 */
#include "launcher/GadgetProgress.h"

#include "ui/Canvas2D.h"
#include "ui/Quad2D.h"
#include "ui/Sprite2D.h"

#include <cmath>

GadgetProgress::GadgetProgress(std::intptr_t id, const char* name, float x, float y, float width, float height,
                               bool enabled)
    : Gadget(id, name, x, y, width, height, "", 0)
{
    SetEnabled(enabled);
}

void GadgetProgress::SetProgress(float value)
{
    progress_ = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

void GadgetProgress::Update(float seconds)
{
    pulseTime_ += seconds;
    Gadget::Update(seconds);
}

void GadgetProgress::Draw()
{
    if (IsHidden())
        return;
    Gadget::Draw();
    DrawFill((GetAlpha(kAllStates) << 24) | GetColor(kAllStates));
}

void GadgetProgress::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    Gadget::DrawInState(gadget, state);
    if (gadget == this)
    {
        // Maps the sine's -1..1 to 0..1. A pulse time of 0 gives 0.5, equal to kInitialProgress,
        // so a newly highlighted bar starts from about half full.
        SetProgress((std::sin(pulseTime_) + 1.0f) / 2.0f);
    }
    else
    {
        pulseTime_ = 0.0f;
        SetProgress(kInitialProgress);
        state = 0;
    }
    const std::int32_t shown = StateFor(this, gadget, state);
    DrawFill(StateRecord(shown).alpha | StateRecord(shown).color);
}

// The body was just drawn: the sprite holds its rectangle and textures.
void GadgetProgress::DrawFill(std::uint32_t colour)
{
    Quad2D fill(GetSprite());
    fill.SetColor(colour, Quad2D::kAllCorners);
    Vector4 minCorner = fill.GetMinCorner();
    Vector4 maxCorner = fill.GetMaxCorner();
    // Only the right edge moves: a bar from x 100 to 300 at progress 0.25 is filled up to x 150.
    maxCorner.x = minCorner.x + (maxCorner.x - minCorner.x) * progress_;
    fill.SetRect(minCorner, maxCorner);
    Canvas2D::Instance()->DrawQuad(fill);
}
