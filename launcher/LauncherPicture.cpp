/*
 * Boils the visible state of the launcher down to one 64-bit number, so that two frames can be
 * compared without drawing them. Fingerprint feeds the general settings, the screen and modal, the
 * console and then the gadgets into one PictureHash, whose result depends on the order of what is
 * added. Gadget addresses go in too, so a number has meaning only within one run.
 */
#include "launcher/LauncherPicture.h"

#include "launcher/GadgetProgress.h"
#include "launcher/LauncherState.h"

#include "app/ConsoleOverlay.h"
#include "ui/Gadget.h"
#include "ui/GuiManager.h"

#include <cmath>
#include <string_view>

namespace
{
    // Steps of a progress bar's fill told apart: finer than a pixel of any
    // bar a window can hold.
    constexpr float kPictureProgressSteps = 4096.0f;

    // FNV-1a over the bytes of each value added.
    class PictureHash
    {
    public:
        void Add(const void* data, std::size_t size)
        {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (std::size_t index = 0; index < size; ++index)
            {
                value_ ^= bytes[index];
                value_ *= 0x100000001B3ull;
            }
        }

        // Hashes the raw bytes: a pointer adds its address, not what it points to, and a type with
        // padding could hash differently for equal values.
        template <typename Value>
        void Add(const Value& value)
        {
            Add(&value, sizeof(value));
        }

        void AddText(std::string_view text)
        {
            // The length goes first so that "ab" then "c" differs from "a" then "bc".
            Add(text.size());
            Add(text.data(), text.size());
        }

        std::uint64_t Value() const { return value_; }

    private:
        std::uint64_t value_ = 0xCBF29CE484222325ull;
    };

    void AddGadget(PictureHash& hash, const Gadget& gadget)
    {
        hash.Add(&gadget);
        hash.Add(gadget.IsHidden());
        // Changes to a hidden gadget do not alter the number; showing it does, through the flag
        // added above.
        if (gadget.IsHidden())
            return;
        const GadgetRect& rect = gadget.GetRect();
        hash.Add(rect.left);
        hash.Add(rect.top);
        hash.Add(rect.right);
        hash.Add(rect.bottom);
        hash.Add(gadget.GetColor(Gadget::kAllStates));
        hash.Add(gadget.GetAlpha(Gadget::kAllStates));
        hash.Add(gadget.GetTextColor(Gadget::kAllStates));
        hash.Add(gadget.GetTextAlpha(Gadget::kAllStates));
        hash.Add(gadget.GetTextStyle(Gadget::kAllStates));
        hash.Add(gadget.GetVisualState());
        hash.AddText(gadget.GetText());
        if (const auto* bar = dynamic_cast<const GadgetProgress*>(&gadget))
            hash.Add(std::lround(bar->GetProgress() * kPictureProgressSteps));
    }
} // namespace

std::uint64_t LauncherPicture::Fingerprint(const LauncherState& state)
{
    PictureHash hash;
    hash.Add(state.backgroundColor);
    hash.Add(state.DefaultTextStyle());
    if (GuiManager* gui = GuiManager::Existing())
    {
        hash.Add(gui->GetCurrentScreen());
        hash.Add(gui->GetTopModal());
    }
    // A null overlay, or one of another type, fails the cast and adds nothing.
    if (const auto* console = dynamic_cast<const ConsoleOverlay*>(state.consoleOverlay))
        hash.Add(console->GetOffset());
    for (const Gadget* gadget : state.gadgets)
        AddGadget(hash, *gadget);
    return hash.Value();
}
