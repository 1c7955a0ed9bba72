#pragma once

class Gadget;
class Text2D;

// The GUI singleton: the focused gadget, the gadget whose state changed
// last and the text style new gadgets start with. Main thread only.
class GuiManager
{
public:
    GuiManager() = default;
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    // Made on first use.
    static GuiManager& Instance();
    // Null while none exists; never makes one.
    static GuiManager* Existing();
    static void DeleteInstance();

    void SetDefaultText(Text2D* style) { defaultTextStyle_ = style; }
    Text2D* GetDefaultText() const { return defaultTextStyle_; }

    Gadget* GetFocus() const { return focus_; }
    bool IsFocus(const Gadget* gadget) const { return gadget != nullptr && gadget == focus_; }
    // The gadget losing the focus is reset; null clears the focus.
    void SetFocus(Gadget* gadget);
    void SetLastChanged(Gadget* gadget) { lastChanged_ = gadget; }
    Gadget* GetLastChanged() const { return lastChanged_; }
    // Drops the focus and the last changed gadget when either is gadget,
    // which is being deleted.
    void ForgetGadget(const Gadget* gadget);

private:
    Gadget* focus_ = nullptr;
    Gadget* lastChanged_ = nullptr;
    Text2D* defaultTextStyle_ = nullptr;
};
