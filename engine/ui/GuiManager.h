#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "dal/DAL_Texture2D.h"
#include "ui/Gadget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class DataReader;
class Quad2D;
class Text2D;

// The GUI singleton: the screens it owns, a stack of modal gadgets, the
// current screen, the focused gadget, the gadget whose state changed last
// and the text style new gadgets start with. Each frame it turns the mouse,
// touch panel, pad and keyboard into one pointer record for the top modal
// or the current screen; it also keeps the textures and sprite definitions
// of the last layout file it read. Main thread only.
class GuiManager
{
public:
    // The pad moves the focus one step per this many seconds.
    static constexpr float kFocusRepeatSeconds = 0.2f;

    GuiManager() = default;
    ~GuiManager();
    GuiManager(const GuiManager&) = delete;
    GuiManager& operator=(const GuiManager&) = delete;

    // Made on first use.
    static GuiManager& Instance();
    // A fresh manager in place of any there, which is deleted.
    static GuiManager& CreateInstance();
    // Null while none exists; never makes one.
    static GuiManager* Existing();
    static void DeleteInstance();

    // Resets and drops the focus, deletes the screens and the layout's
    // modals, textures and sprite definitions; other modals are only
    // unlinked.
    void Clear();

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
    // The next or previous sibling of the focus (a focused window's first or
    // last child); null, changing nothing, without a focus or its parent.
    Gadget* FocusNext();
    Gadget* FocusPrevious();

    // Takes the screen; null and listed screens are ignored.
    void AddScreen(Gadget* screen);
    std::int32_t GetScreenCount() const { return static_cast<std::int32_t>(screens_.size()); }
    Gadget* GetScreen(std::int32_t index) const;
    // By the label's owner id and by its exact name; null when none.
    Gadget* FindScreen(std::intptr_t id) const;
    Gadget* FindScreenByName(const char* name) const;
    // Listed screens only; the previous one is reset.
    void SetCurrentScreen(Gadget* screen);
    Gadget* GetCurrentScreen() const { return currentScreen_; }
    // Deletes a listed screen; 0 for anything else. No screen is current
    // afterwards, whichever was.
    std::int32_t DestroyScreen(Gadget* screen);

    // Modals are not owned (but for those a layout file made).
    std::int32_t PushModal(Gadget* gadget);
    Gadget* GetTopModal() const { return modals_.empty() ? nullptr : modals_.front(); }
    bool IsModal(const Gadget* gadget) const;
    // Unlinks every occurrence; 0 for null or an empty stack.
    std::int32_t RemoveModal(Gadget* gadget);
    // Unlinks the top entry, or with all every occurrence of the top gadget.
    std::int32_t PopModal(bool all);

    // A modal window, a screen or a gadget inside a screen; 1 when deleted.
    std::int32_t DestroyGadget(Gadget* gadget);
    // Under the top modal, else under the current screen.
    Gadget* FindGadgetAt(float x, float y) const;

    // The frame's input step: the pointer record from the first mouse,
    // keyboard, touch panel and pad, handed to the top modal or the current
    // screen; then every screen and the top modal are updated.
    void UpdateInput(float seconds);
    const GadgetPointer& GetPointer() const { return pointer_; }
    bool IsMouseMode() const { return mouseMode_; }
    // The current screen and the top modal on the global canvas, then Pong
    // while the "pong" variable is on.
    void Draw(float seconds);
    void DrawInState(const Gadget* gadget, std::int32_t state);

    void UpdatePong(float seconds);

    // Screens and windows a layout file may nest, the screen counting as
    // the first: gadgets are drawn, updated and hit-tested one call per
    // level, so a file cannot make those calls go deeper.
    static constexpr std::size_t kMaxLayoutNesting = 256;

    // Replaces the content with a layout file's; 0, keeping the content,
    // when the file cannot be opened. A file whose windows nest deeper than
    // kMaxLayoutNesting is refused with an error on stderr: 0, and the
    // manager is left empty.
    std::int32_t LoadLayout(const char* path);
    const String& GetLayoutFolder() const { return layoutFolder_; }
    std::int32_t GetTextureCount() const { return static_cast<std::int32_t>(textures_.size()); }
    // Empty for an index out of range, or a texture that did not load.
    RefHolder<DAL_Texture2D> GetTexture(std::int32_t index) const;
    std::int32_t GetSpriteCount() const { return static_cast<std::int32_t>(spriteDefs_.size()); }
    // Null for an index out of range.
    const Quad2D* GetSprite(std::int32_t index) const;

private:
    // Screens and windows, whose children the focus moves among.
    static bool IsWindowKind(const Gadget* gadget);
    // Resets and drops the focus when it lies inside gadget; drops the last
    // changed gadget likewise.
    void ForgetSubtree(const Gadget& gadget);
    bool IsLayoutModal(const Gadget* gadget) const;
    void DeleteLayoutModal(Gadget* gadget);
    void ReadMouse(float seconds);
    void ReadKeys();
    void ReadTouch();
    void ReadPad(float seconds);
    void MoveFocusByPad(float seconds, bool up, bool down);

    void ReadTexture(DataReader& reader);
    void ReadSprite(DataReader& reader);
    Gadget* CreateGadget(Gadget* parent, DataReader& reader, bool screensSection);
    void ReadGadgetState(Gadget* gadget, DataReader& reader, std::int32_t stateIndex);

    bool mouseMode_ = true;
    GadgetPointer pointer_;
    Gadget* currentScreen_ = nullptr;
    Gadget* focus_ = nullptr;
    Gadget* lastChanged_ = nullptr;
    // Newest first.
    std::vector<Gadget*> modals_;
    // The modal screens a layout file made, owned until the next Clear.
    std::vector<std::unique_ptr<Gadget>> layoutModals_;
    std::vector<std::unique_ptr<Gadget>> screens_;
    Text2D* defaultTextStyle_ = nullptr;
    String layoutFolder_;
    std::vector<RefHolder<DAL_Texture2D>> textures_;
    std::vector<std::unique_ptr<Quad2D>> spriteDefs_;
    float focusRepeatTimer_ = 0.0f;
    std::int32_t focusRepeatCount_ = 0;
};
