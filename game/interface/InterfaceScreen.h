#pragma once

#include "game/interface/InterfaceButtonList.h"
#include "game/interface/InterfaceElementList.h"
#include "game/interface/InterfaceTextFieldList.h"
#include "game/interface/InterfaceWindow.h"

#include "core/Vector4.h"

#include <cstdint>
#include <memory>

class ElementAttributes;
class InterfaceManager;

// One screen of the game interface: its windows, buttons and text fields,
// the HUD quad drawn behind them and how it slides in. Everything refers to
// a screen by its ID.
class InterfaceScreen
{
public:
    // Fields from a SCREEN element; the centre is the middle of the screen.
    void Read(ElementAttributes& attributes, float aspect);

    InterfaceWindow* FindWindow(std::int32_t id) const { return windows.Find(id); }
    void AddWindow(std::unique_ptr<InterfaceWindow> window) { windows.Add(std::move(window)); }
    void HideWindow(std::int32_t id) { windows.Hide(id); }
    void ShowWindow(std::int32_t id) { windows.Show(id); }

    InterfaceButton* FindButton(std::int32_t id) const { return buttons.Find(id); }
    InterfaceButton* FindButtonByAction(std::int32_t action) const { return buttons.FindByAction(action); }
    InterfaceButton* FindButtonByTransition(std::int32_t screenId) const
    {
        return buttons.FindByTransition(screenId);
    }
    InterfaceButton* FindBackButton() const { return buttons.FindBack(); }
    InterfaceButton* FindButtonAt(float x, float y) const { return buttons.FindAt(x, y); }
    void HideButton(std::int32_t id) { buttons.Hide(id); }
    void ShowButton(std::int32_t id) { buttons.Show(id); }
    void SetButtonEnabled(std::int32_t id, bool enabled);
    // Also among the key buttons when it has a keyboard key.
    InterfaceButton* AddButton(std::unique_ptr<InterfaceButton> button);
    // Deletes the first button with that ID, out of the key buttons too;
    // false without one.
    bool RemoveButton(std::int32_t id);
    // A copy of the first button with that ID (fonts shared) appended to the
    // buttons but not to the key buttons; null without one.
    InterfaceButton* CloneButton(std::int32_t id);
    void ResetPressed() { buttons.ResetPressed(); }

    void AddTextField(std::unique_ptr<InterfaceTextField> field) { textFields.Add(std::move(field)); }
    InterfaceTextField* FindTextField(std::int32_t id) const { return textFields.Find(id); }
    // Every button's input, in list order, then the text fields' roll.
    void Update(InterfaceManager& manager, float dt);
    // Moves the highlight along the highlighted button's link in that
    // direction (0 right, 1 left, 2 up, 3 down), past hidden and disabled
    // buttons; a missing link or button ends the walk where it stands.
    void Navigate(std::int32_t direction);
    // The background quad, the windows, the buttons and the text fields,
    // moved by the offset.
    void Draw(const InterfaceManager& manager, float dx, float dy);

    std::uint8_t shown = 1;
    InterfaceElementList<InterfaceWindow> windows;
    InterfaceButtonList buttons;
    InterfaceKeyButtonList keyButtons;
    InterfaceTextFieldList textFields;
    // The screen that showing screen -1 returns to; set when a screen of a
    // smaller ID leads here.
    static constexpr std::int32_t kNoBack = -1;
    std::int32_t back = kNoBack;
    // HUD quad drawn under everything at the centre; 0 for none.
    std::int32_t background = 0;
    std::int32_t startAction = 0;
    std::int32_t ID = 0;
    Vector4 centre;
    // Offset the screen slides in from, in screen widths.
    Vector4 moveIn;
    // Seconds; 0 or less is no slide.
    float moveTime = 0.0f;
};
