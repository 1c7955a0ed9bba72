/*
 * Ties one screen's elements together: it reads the screen's own fields, adds, copies and removes
 * buttons, and passes the frame's update and drawing on to the element lists. The button list owns
 * the buttons, while the key list holds plain pointers to some of them, so removing a button has
 * to reach both. Navigation has no state here: it reads and moves the highlight kept by the button
 * list.
 */
#include "game/interface/InterfaceScreen.h"

#include "game/interface/InterfaceManager.h"
#include "game/world/HudQuads.h"

#include "core/ElementAttributes.h"

void InterfaceScreen::Read(ElementAttributes& attributes, float aspect)
{
    ID = attributes.GetInt("ID");
    background = attributes.GetInt("background");
    startAction = attributes.GetInt("start_action");
    moveIn = {attributes.GetFloat("movein_x"), attributes.GetFloat("movein_y"), 0.0f, 0.0f};
    moveTime = attributes.GetFloat("move_time");
    // Both coordinates are in screen widths, so the vertical middle is half the aspect: with a
    // height / width of 0.75 the centre is (0.5, 0.375).
    centre = {0.5f, aspect * 0.5f, 0.0f, 0.0f};
}

void InterfaceScreen::SetButtonEnabled(std::int32_t id, bool enabled)
{
    if (InterfaceButton* button = FindButton(id))
        button->disabled = enabled ? 0 : 1;
}

InterfaceButton* InterfaceScreen::AddButton(std::unique_ptr<InterfaceButton> button)
{
    // Taken before the move, after which the list owns the button and the parameter can no longer
    // be used.
    InterfaceButton* added = button.get();
    buttons.Add(std::move(button));
    if (added->keyboardButton != 0)
        keyButtons.Add(added);
    return added;
}

bool InterfaceScreen::RemoveButton(std::int32_t id)
{
    std::unique_ptr<InterfaceButton> removed = buttons.Take(id);
    if (!removed)
        return false;
    // The key list would otherwise keep a pointer to the deleted button.
    keyButtons.Remove(removed.get());
    return true;
}

InterfaceButton* InterfaceScreen::CloneButton(std::int32_t id)
{
    const InterfaceButton* original = FindButton(id);
    if (!original)
        return nullptr;
    auto copy = std::make_unique<InterfaceButton>(*original);
    InterfaceButton* added = copy.get();
    buttons.Add(std::move(copy));
    return added;
}

void InterfaceScreen::Update(InterfaceManager& manager, float dt)
{
    for (std::size_t index = 0; index < buttons.GetCount(); ++index)
        buttons.GetAt(index)->Update(manager, dt);
    textFields.UpdateScroll(dt);
}

void InterfaceScreen::Navigate(std::int32_t direction)
{
    if (direction < 0 || direction >= InterfaceButton::kLinkCount)
        return;
    // Each step reaches another button, so a ring of links over hidden or
    // disabled buttons ends after as many steps as there are buttons.
    for (std::size_t step = 0; step < buttons.GetCount(); ++step)
    {
        const InterfaceButton* from = buttons.FindHighlighted();
        if (!from)
            return;
        const std::int32_t target = from->next[direction];
        if (target <= 0)
            return;
        const InterfaceButton* reached = buttons.Find(target);
        if (!reached)
            return;
        // The highlight moves before the target is tested, because the next pass starts from the
        // highlighted button. With right links 1 to 2 to 3 and button 2 hidden, the first pass
        // lands on 2 and the second on 3.
        buttons.SetHighlighted(target);
        if (reached->shown && !reached->disabled)
            return;
    }
}

void InterfaceScreen::Draw(const InterfaceManager& manager, float dx, float dy)
{
    if (!shown)
        return;
    if (background != 0)
        HudQuads::Instance().DrawQuad(background, {centre.x + dx, centre.y + dy, 0.0f, 0.0f}, false);
    const float pulse = manager.GetPulse();
    for (std::size_t index = 0; index < windows.GetCount(); ++index)
        windows.GetAt(index)->Draw(pulse, dx, dy);
    for (std::size_t index = 0; index < buttons.GetCount(); ++index)
        buttons.GetAt(index)->Draw(manager, dx, dy);
    textFields.Draw(dx, dy);
}
