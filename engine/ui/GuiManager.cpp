#include "ui/GuiManager.h"

#include "ui/Gadget.h"

#include <memory>

namespace
{
std::unique_ptr<GuiManager> guiManagerInstance;
} // namespace

GuiManager& GuiManager::Instance()
{
    if (!guiManagerInstance)
        guiManagerInstance = std::make_unique<GuiManager>();
    return *guiManagerInstance;
}

GuiManager* GuiManager::Existing()
{
    return guiManagerInstance.get();
}

void GuiManager::DeleteInstance()
{
    guiManagerInstance.reset();
}

void GuiManager::SetFocus(Gadget* gadget)
{
    if (focus_ != nullptr && focus_ != gadget)
        focus_->ResetState();
    focus_ = gadget;
    if (gadget != nullptr)
        gadget->SetFocused(true);
}

void GuiManager::ForgetGadget(const Gadget* gadget)
{
    if (focus_ == gadget)
        focus_ = nullptr;
    if (lastChanged_ == gadget)
        lastChanged_ = nullptr;
}
