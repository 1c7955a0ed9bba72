#include "game/interface/InterfaceScreen.h"

#include "core/ElementAttributes.h"

void InterfaceScreen::Read(ElementAttributes& attributes, float aspect)
{
    ID = attributes.GetInt("ID");
    background = attributes.GetInt("background");
    startAction = attributes.GetInt("start_action");
    moveIn = {attributes.GetFloat("movein_x"), attributes.GetFloat("movein_y"), 0.0f, 0.0f};
    moveTime = attributes.GetFloat("move_time");
    centre = {0.5f, aspect * 0.5f, 0.0f, 0.0f};
}

void InterfaceScreen::SetButtonEnabled(std::int32_t id, bool enabled)
{
    if (InterfaceButton* button = FindButton(id))
        button->disabled = enabled ? 0 : 1;
}

InterfaceButton* InterfaceScreen::AddButton(std::unique_ptr<InterfaceButton> button)
{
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
