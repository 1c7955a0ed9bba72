/*
 * Finds a screen's buttons by what they do and rewrites their highlight and pressed flags. The
 * look-ups pass a test to FindFirst, so among duplicates the earliest in list order wins and a
 * miss gives null. The key button list holds bare pointers and compares them without following
 * them.
 */
#include "game/interface/InterfaceButtonList.h"

#include <algorithm>

InterfaceButton* InterfaceButtonList::FindByAction(std::int32_t action) const
{
    return FindFirst([action](const InterfaceButton& button) { return button.action == action; });
}

InterfaceButton* InterfaceButtonList::FindByTransition(std::int32_t screenId) const
{
    return FindFirst([screenId](const InterfaceButton& button) { return button.transition == screenId; });
}

InterfaceButton* InterfaceButtonList::FindHighlighted() const
{
    return FindFirst([](const InterfaceButton& button) { return button.highlighted != 0; });
}

InterfaceButton* InterfaceButtonList::FindBack() const
{
    return FindFirst([](const InterfaceButton& button) { return button.back != 0; });
}

void InterfaceButtonList::SetHighlighted(std::int32_t id)
{
    // Each button is written, so an ID that no button has clears the highlight everywhere.
    for (const auto& button : elements_)
        button->highlighted = button->ID == id ? 1 : 0;
}

void InterfaceButtonList::ResetPressed()
{
    for (const auto& button : elements_)
        button->pressed = 0;
}

std::unique_ptr<InterfaceButton> InterfaceButtonList::Take(std::int32_t id)
{
    const auto found = std::find_if(elements_.begin(), elements_.end(),
                                    [id](const std::unique_ptr<InterfaceButton>& button) { return button->ID == id; });
    if (found == elements_.end())
        return nullptr;
    std::unique_ptr<InterfaceButton> button = std::move(*found);
    // The move left a null pointer in this slot, and the loops over the list dereference each
    // entry, so the slot has to go too.
    elements_.erase(found);
    return button;
}

void InterfaceKeyButtonList::Remove(const InterfaceButton* button)
{
    buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), button), buttons_.end());
}

bool InterfaceKeyButtonList::Contains(const InterfaceButton* button) const
{
    return std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end();
}
