#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "ui/Gadget.h"
#include "ui/GuiManager.h"

namespace
{
constexpr const char* kGuiLayoutReader = "GuiLayout";

// Loads the bytes as a GUI layout file (either document form), walks what
// it built with one input step and a focus step, and clears it. Returns the
// screens, textures and sprite definitions read, and whether a modal came.
std::uint32_t ReadGuiLayout(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = ScratchFolder::UseAsRoot(GetResourceManager(), kGuiLayoutReader);
    if (!ready || !ScratchFolder::Write(kGuiLayoutReader, "input.tml", data, size))
        return 0;
    GuiManager& gui = GuiManager::Instance();
    if (gui.LoadLayout("input.tml") == 0)
        return 0;
    const std::uint32_t built = static_cast<std::uint32_t>(gui.GetScreenCount() + gui.GetTextureCount() +
                                                           gui.GetSpriteCount()) +
                                (gui.GetTopModal() != nullptr ? 1u : 0u);
    gui.SetCurrentScreen(gui.GetScreen(0));
    gui.UpdateInput(0.25f);
    gui.FocusNext();
    gui.Clear();
    return built;
}

const FuzzReaderRegistration guiLayoutRegistration(kGuiLayoutReader, ReadGuiLayout);
} // namespace
