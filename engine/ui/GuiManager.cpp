/*
 * Manages the GUI singleton and the lifetime of its gadgets. Screens and layout modals are held by
 * owning pointers, while the modal stack, the focus, the current screen and the last changed
 * gadget are plain pointers that must not outlive their targets. DestroyScreen and RemoveModal
 * therefore run ForgetSubtree while the gadget is still alive, and deletion comes last, because a
 * dying gadget calls back into the manager. Focus moves among the children of one window, and hit
 * tests go to the top modal or, without one, to the current screen.
 */
#include "ui/GuiManager.h"

#include "ui/GadgetWindow.h"
#include "ui/Quad2D.h"

#include <algorithm>
#include <cstring>

namespace
{
std::unique_ptr<GuiManager> guiManagerInstance;
} // namespace

bool GuiManager::IsWindowKind(const Gadget* gadget)
{
    const std::int32_t type = gadget->GetTypeId();
    return type == GadgetWindow::kScreenTypeId || type == GadgetWindow::kWindowTypeId;
}

GuiManager::~GuiManager()
{
    Clear();
}

GuiManager& GuiManager::Instance()
{
    if (!guiManagerInstance)
        guiManagerInstance = std::make_unique<GuiManager>();
    return *guiManagerInstance;
}

GuiManager& GuiManager::CreateInstance()
{
    DeleteInstance();
    guiManagerInstance = std::make_unique<GuiManager>();
    return *guiManagerInstance;
}

GuiManager* GuiManager::Existing()
{
    return guiManagerInstance.get();
}

void GuiManager::DeleteInstance()
{
    // The gadgets deleted on the way still find the manager and tell it.
    if (guiManagerInstance)
        guiManagerInstance->Clear();
    // The global pointer is emptied before the destructor runs, whose own Clear then finds nothing
    // left to delete.
    guiManagerInstance.reset();
}

void GuiManager::Clear()
{
    // Goes first because SetFocus calls ResetState on the old focus, which must still be alive.
    SetFocus(nullptr);
    currentScreen_ = nullptr;
    // Moved out first: a deleted gadget reports back while the list is walked.
    std::vector<std::unique_ptr<Gadget>> screens = std::move(screens_);
    screens_.clear();
    screens.clear();
    modals_.clear();
    std::vector<std::unique_ptr<Gadget>> layoutModals = std::move(layoutModals_);
    layoutModals_.clear();
    layoutModals.clear();
    spriteDefs_.clear();
    textures_.clear();
}

// Setting the focused gadget again skips the reset but still calls SetFocused(true).
void GuiManager::SetFocus(Gadget* gadget)
{
    if (focus_ != nullptr && focus_ != gadget)
        focus_->ResetState();
    focus_ = gadget;
    if (gadget != nullptr)
        gadget->SetFocused(true);
}

// Only compares addresses and calls nothing on gadget, which may already be partly destroyed.
void GuiManager::ForgetGadget(const Gadget* gadget)
{
    if (focus_ == gadget)
        focus_ = nullptr;
    if (lastChanged_ == gadget)
        lastChanged_ = nullptr;
    if (currentScreen_ == gadget)
        currentScreen_ = nullptr;
    modals_.erase(std::remove(modals_.begin(), modals_.end(), gadget), modals_.end());
}

// Unlike ForgetGadget this needs a live gadget: it walks parents through IsWithin and may reset
// the focus, so callers run it before deleting.
void GuiManager::ForgetSubtree(const Gadget& gadget)
{
    if (focus_ != nullptr && focus_->IsWithin(gadget))
        SetFocus(nullptr);
    if (lastChanged_ != nullptr && lastChanged_->IsWithin(gadget))
        lastChanged_ = nullptr;
}

Gadget* GuiManager::FocusNext()
{
    if (focus_ == nullptr || focus_->GetParent() == nullptr)
        return nullptr;
    // A focused window is entered and its own children searched; for other gadgets the parent's
    // are. If the search gives null, the SetFocus below clears the focus.
    const GadgetWindow* within = IsWindowKind(focus_) ? static_cast<GadgetWindow*>(focus_) : focus_->GetParent();
    Gadget* next = within->GetNextChild(focus_);
    SetFocus(next);
    return next;
}

Gadget* GuiManager::FocusPrevious()
{
    if (focus_ == nullptr || focus_->GetParent() == nullptr)
        return nullptr;
    const GadgetWindow* within = IsWindowKind(focus_) ? static_cast<GadgetWindow*>(focus_) : focus_->GetParent();
    Gadget* previous = within->GetPreviousChild(focus_);
    SetFocus(previous);
    return previous;
}

// The check for a listed screen keeps two owning pointers from holding one gadget, which would
// delete it twice.
void GuiManager::AddScreen(Gadget* screen)
{
    if (screen == nullptr ||
        std::any_of(screens_.begin(), screens_.end(), [screen](const auto& listed) { return listed.get() == screen; }))
        return;
    screens_.emplace_back(screen);
}

Gadget* GuiManager::GetScreen(std::int32_t index) const
{
    if (index < 0 || index >= GetScreenCount())
        return nullptr;
    return screens_[static_cast<std::size_t>(index)].get();
}

Gadget* GuiManager::FindScreen(std::intptr_t id) const
{
    for (const auto& screen : screens_)
        if (screen->GetLabel().GetOwner() == id)
            return screen.get();
    return nullptr;
}

Gadget* GuiManager::FindScreenByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& screen : screens_)
        if (std::strcmp(screen->GetLabel().GetName(), name) == 0)
            return screen.get();
    return nullptr;
}

void GuiManager::SetCurrentScreen(Gadget* screen)
{
    if (screen == nullptr ||
        std::none_of(screens_.begin(), screens_.end(), [screen](const auto& listed) { return listed.get() == screen; }))
        return;
    // Choosing the screen that is already current resets it too.
    if (currentScreen_ != nullptr)
        currentScreen_->ResetState();
    currentScreen_ = screen;
}

std::int32_t GuiManager::DestroyScreen(Gadget* screen)
{
    if (screen == nullptr || screen->GetTypeId() != GadgetWindow::kScreenTypeId)
        return 0;
    const auto listed =
        std::find_if(screens_.begin(), screens_.end(), [screen](const auto& entry) { return entry.get() == screen; });
    if (listed == screens_.end())
        return 0;
    if (screen == currentScreen_)
        screen->ResetState();
    ForgetSubtree(*screen);
    currentScreen_ = nullptr;
    // Held in a local so that the list no longer contains the screen when its destructor runs at
    // the return.
    std::unique_ptr<Gadget> doomed = std::move(*listed);
    screens_.erase(listed);
    return 1;
}

// A gadget may be on the stack more than once. With A, B, A from the top, PopModal(false) leaves
// B, A and PopModal(true) leaves B.
std::int32_t GuiManager::PushModal(Gadget* gadget)
{
    modals_.insert(modals_.begin(), gadget);
    return 1;
}

bool GuiManager::IsModal(const Gadget* gadget) const
{
    return std::find(modals_.begin(), modals_.end(), gadget) != modals_.end();
}

// On a non-empty stack this returns 1 even when gadget is not on it, and a focus inside gadget is
// dropped all the same.
std::int32_t GuiManager::RemoveModal(Gadget* gadget)
{
    if (modals_.empty() || gadget == nullptr)
        return 0;
    ForgetSubtree(*gadget);
    modals_.erase(std::remove(modals_.begin(), modals_.end(), gadget), modals_.end());
    return 1;
}

std::int32_t GuiManager::PopModal(bool all)
{
    if (modals_.empty())
        return 0;
    Gadget* top = modals_.front();
    ForgetSubtree(*top);
    if (all)
        modals_.erase(std::remove(modals_.begin(), modals_.end(), top), modals_.end());
    else
        modals_.erase(modals_.begin());
    return 1;
}

bool GuiManager::IsLayoutModal(const Gadget* gadget) const
{
    return std::any_of(layoutModals_.begin(), layoutModals_.end(),
                       [gadget](const auto& owned) { return owned.get() == gadget; });
}

void GuiManager::DeleteLayoutModal(Gadget* gadget)
{
    const auto owned = std::find_if(layoutModals_.begin(), layoutModals_.end(),
                                    [gadget](const auto& entry) { return entry.get() == gadget; });
    if (owned == layoutModals_.end())
        return;
    std::unique_ptr<Gadget> doomed = std::move(*owned);
    layoutModals_.erase(owned);
}

// Tries a modal window or layout modal first, then a listed screen, then a child within the
// screens and within the layout modals; the first match ends the search.
std::int32_t GuiManager::DestroyGadget(Gadget* gadget)
{
    if (gadget == nullptr)
        return 0;
    const bool ownedModal = IsLayoutModal(gadget);
    if (IsModal(gadget) && (gadget->GetTypeId() == GadgetWindow::kWindowTypeId || ownedModal))
    {
        RemoveModal(gadget);
        // layoutModals_ holds the owning pointer, so a plain delete of such a gadget would free it
        // twice.
        if (ownedModal)
            DeleteLayoutModal(gadget);
        else
            delete gadget;
        return 1;
    }
    if (DestroyScreen(gadget) != 0)
        return 1;
    // Deleting a child clears a focus inside it, and every deleted gadget
    // drops itself as the last changed one.
    for (const auto& screen : screens_)
        if (static_cast<GadgetWindow*>(screen.get())->DestroyChild(gadget, true) != 0)
            return 1;
    for (const auto& modal : layoutModals_)
        if (static_cast<GadgetWindow*>(modal.get())->DestroyChild(gadget, true) != 0)
            return 1;
    return 0;
}

Gadget* GuiManager::FindGadgetAt(float x, float y) const
{
    // A modal shuts out the screen beneath it: a point that misses the modal is not tried against
    // the current screen.
    Gadget* root = GetTopModal() != nullptr ? GetTopModal() : currentScreen_;
    if (root == nullptr || !IsWindowKind(root))
        return nullptr;
    return static_cast<GadgetWindow*>(root)->HitTest(x, y);
}

RefHolder<DAL_Texture2D> GuiManager::GetTexture(std::int32_t index) const
{
    if (index < 0 || index >= GetTextureCount())
        return {};
    return textures_[static_cast<std::size_t>(index)];
}

// The definition belongs to spriteDefs_, so the pointer is good only until the next Clear, which
// LoadLayout also runs.
const Quad2D* GuiManager::GetSprite(std::int32_t index) const
{
    if (index < 0 || index >= GetSpriteCount())
        return nullptr;
    return spriteDefs_[static_cast<std::size_t>(index)].get();
}
