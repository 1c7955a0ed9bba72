/*
 * Passes both ways of drawing on to the base gadget unless the picture is hidden; the enabled flag
 * is set once the base is constructed.
 */
#include "launcher/GadgetPictureBox.h"

GadgetPictureBox::GadgetPictureBox(std::intptr_t id, const char* name, float x, float y, float width, float height,
                                   bool enabled)
    : Gadget(id, name, x, y, width, height, "", 0)
{
    SetEnabled(enabled);
}

void GadgetPictureBox::Draw()
{
    if (IsHidden())
        return;
    Gadget::Draw();
}

void GadgetPictureBox::DrawInState(const Gadget* gadget, std::int32_t state)
{
    if (IsHidden())
        return;
    Gadget::DrawInState(gadget, state);
}
