#pragma once

#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceElementList.h"

#include <cstdint>
#include <memory>

// The buttons of a screen, with the look-ups by what a button does.
class InterfaceButtonList : public InterfaceElementList<InterfaceButton>
{
public:
    InterfaceButton* FindByAction(std::int32_t action) const;
    InterfaceButton* FindByTransition(std::int32_t screenId) const;
    InterfaceButton* FindHighlighted() const;
    InterfaceButton* FindBack() const;
    // Highlights the buttons with that ID and no others.
    void SetHighlighted(std::int32_t id);
    void ResetPressed();
    // Takes the first button with that ID out of the list without deleting
    // it; null without one.
    std::unique_ptr<InterfaceButton> Take(std::int32_t id);

private:
    template <typename Test>
    InterfaceButton* FindFirst(Test test) const
    {
        for (const auto& button : elements_)
        {
            if (test(*button))
                return button.get();
        }
        return nullptr;
    }
};

// Not owned: the buttons of a screen that have a keyboard key, in the
// order of the screen's list.
class InterfaceKeyButtonList
{
public:
    void Add(InterfaceButton* button) { buttons_.push_back(button); }
    void Remove(const InterfaceButton* button);
    bool Contains(const InterfaceButton* button) const;
    std::size_t GetCount() const { return buttons_.size(); }
    InterfaceButton* GetAt(std::size_t index) const { return index < buttons_.size() ? buttons_[index] : nullptr; }
    void Clear() { buttons_.clear(); }

private:
    std::vector<InterfaceButton*> buttons_;
};
