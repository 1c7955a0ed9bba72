/*
 * Carries out the launcher's presentation commands on the shared LauncherState record, the gadgets
 * and the GUI manager. Each command checks its text argument, usually splits it at the first space
 * and reads numbers with ReadLeadingNumber, then changes the state and reports success.
 * SelectGadget stores the gadget that the later gadget commands work on, so scripts must call it
 * before them. ShowScreen likewise sets the screen in which ShowWindow looks for its window.
 * Showing a screen or window ends by calling the script runner with its label.
 */
#include "launcher/LauncherCommands.h"

#include "launcher/LauncherLayout.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherScript.h"
#include "launcher/LauncherState.h"

#include "app/ConsoleOverlay.h"
#include "ui/Gadget.h"
#include "ui/GadgetWindow.h"
#include "ui/GuiManager.h"
#include "ui/Text2D.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace
{
    // Merged into the background colour so that its top byte is always FF: "102030" is stored as
    // 0xFF102030.
    constexpr std::uint32_t kOpaqueBackground = 0xFF000000u;

    bool ArgumentMissing(const char* arguments)
    {
        return arguments == nullptr || arguments[0] == '\0';
    }

    // The whole argument, however long: a value cut short would be taken
    // for another without a word.
    std::string WorkingCopy(const char* arguments)
    {
        return arguments != nullptr ? arguments : "";
    }

    // The working copy before and after its first space; false without one.
    bool SplitWorkingCopy(const char* arguments, std::string& first, std::string& rest)
    {
        // Only the first space splits, so the rest may hold more of them: "Update All files are
        // ready" gives "Update" and "All files are ready". Without a space both outputs stay
        // untouched.
        const std::string copy = WorkingCopy(arguments);
        const std::size_t space = copy.find(' ');
        if (space == std::string::npos)
            return false;
        first = copy.substr(0, space);
        rest = copy.substr(space + 1);
        return true;
    }

    // The leading number of the text, 0 when there is none; no locale.
    template <typename Number>
    Number ReadLeadingNumber(const std::string& text, int base = 10)
    {
        // from_chars accepts neither leading blanks nor a '+' nor a "0x" prefix, so these are
        // stepped over by hand. It stops at the first character that does not fit: "  +12px" reads
        // as 12, and "0x1F" in base 16 as 31.
        const char* begin = text.c_str();
        const char* end = begin + text.size();
        while (begin != end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        if (begin != end && *begin == '+')
            ++begin;
        if (base == 16 && end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X'))
            begin += 2;
        Number value{};
        if constexpr (std::is_floating_point_v<Number>)
        {
            // A number too large for its type also ends as 0 and is not cut to the limit. The base
            // counts for whole numbers only.
            if (std::from_chars(begin, end, value).ec != std::errc())
                return Number{};
        }
        else if (std::from_chars(begin, end, value, base).ec != std::errc())
            return Number{};
        return value;
    }

    // Looks for the digit anywhere, so "menu10" is refused as well as "0". The name must not be
    // null; callers test ArgumentMissing first.
    bool NameHoldsZero(const char* name)
    {
        return std::strchr(name, '0') != nullptr;
    }

    Gadget* SelectedGadget()
    {
        return GetLauncherState().selectedGadget;
    }

    bool ReadFadeTimes(const char* arguments, float& timeIn, float& timeOut)
    {
        std::string in;
        std::string out;
        if (!SplitWorkingCopy(arguments, in, out))
            return false;
        timeIn = ReadLeadingNumber<float>(in);
        timeOut = ReadLeadingNumber<float>(out);
        return true;
    }

    // "<state> <value>" on the selected gadget; the value read in base, a
    // decimal one signed.
    template <typename Change>
    bool ChangeSelectedGadgetState(const char* arguments, int base, Change change)
    {
        std::string state;
        std::string value;
        Gadget* gadget = SelectedGadget();
        if (gadget == nullptr || !SplitWorkingCopy(arguments, state, value))
            return false;
        // Decimal values are read signed so that "-1" is understood; the cast turns it into
        // 0xFFFFFFFF, and the alpha commands keep 255 of that. An unsigned read would reject the
        // minus sign and give 0.
        const std::uint32_t number = base == 10 ? static_cast<std::uint32_t>(ReadLeadingNumber<std::int32_t>(value))
                                                : ReadLeadingNumber<std::uint32_t>(value, base);
        change(*gadget, ReadLeadingNumber<std::int32_t>(state), number);
        return true;
    }

    // Moves all users of the old style to the new one: gadget states, console and GUI manager. It
    // must run while the old style still exists.
    void ReplaceDefaultTextStyle(LauncherState& state, Text2D* previous, Text2D* replacement)
    {
        for (Gadget* gadget : state.gadgets)
        {
            for (std::int32_t visual = 0; visual < Gadget::kStateCount; ++visual)
            {
                // Only states that use the old default are changed, so a gadget with a style of
                // its own keeps it.
                if (gadget->GetTextStyle(visual) == previous)
                    gadget->SetTextStyle(visual, replacement);
            }
        }
        if (auto* console = dynamic_cast<ConsoleOverlay*>(state.consoleOverlay))
            console->SetFont(replacement);
        // The GUI manager hands its default to gadgets made from now on.
        if (GuiManager* gui = GuiManager::Existing(); gui != nullptr && gui->GetDefaultText() == previous)
            gui->SetDefaultText(replacement);
    }
} // namespace

bool LauncherCommands::Show(const char* arguments)
{
    if (ArgumentMissing(arguments) || NameHoldsZero(arguments))
        return false;
    Gadget* gadget = GetLauncherState().FindGadgetByName(arguments);
    if (gadget == nullptr)
        return false;
    gadget->SetEnabled(true);
    gadget->SetHidden(false);
    // The gadget is already enabled and visible at this point, and a false from the call below
    // does not take that back. Windows and screens need the extra call to become the current one
    // and to run their script.
    switch (gadget->GetTypeId())
    {
    case GadgetWindow::kWindowTypeId: return ShowWindow(arguments);
    case GadgetWindow::kScreenTypeId: return ShowScreen(arguments);
    default: return true;
    }
}

bool LauncherCommands::ShowWindow(const char* arguments)
{
    if (ArgumentMissing(arguments) || NameHoldsZero(arguments))
        return false;
    LauncherState& state = GetLauncherState();
    auto* screen = dynamic_cast<GadgetWindow*>(state.currentScreen);
    GadgetWindow* window = screen != nullptr ? screen->FindChildWindow(arguments) : nullptr;
    if (window == nullptr)
    {
        // A name not found among the current screen's windows is passed to the script runner, but
        // the command still counts as failed.
        LauncherScript::RunLogged("  > CallScript On Try To Show: ", "  > [CallScript On Try ToShow]", arguments);
        return false;
    }
    // The old window is hidden before the new one is shown. If both are the same window, the
    // reverse order would leave it hidden.
    if (state.shownWindow != nullptr)
    {
        state.shownWindow->SetHidden(true);
        state.shownWindow->SetEnabled(false);
    }
    window->SetHidden(false);
    window->SetEnabled(true);
    // Recorded before the script runs, so a script that shows another window finds this one as the
    // window to hide.
    state.shownWindow = window;
    LauncherScript::RunIfPresent("  > CallScript On Show: ", "  > [CallScript On Show]", window->GetLabel().GetName());
    return true;
}

bool LauncherCommands::ShowScreen(const char* arguments)
{
    if (ArgumentMissing(arguments) || NameHoldsZero(arguments))
        return false;
    GuiManager& gui = GuiManager::Instance();
    Gadget* screen = gui.FindScreenByName(arguments);
    if (screen == nullptr)
    {
        LauncherScript::RunLogged("  > CallScript On Try To Show: ", "  > [CallScript On Try To Show]", arguments);
        return false;
    }
    gui.SetCurrentScreen(screen);
    screen->SetFocused(true);
    // The state keeps its own record next to the GUI manager's, and ShowWindow searches that one.
    // It is set before the script call so that a script can show windows of the new screen.
    GetLauncherState().currentScreen = screen;
    LauncherScript::RunIfPresent("  > CallScript On Show: ", "  > [CallScript On Show]", screen->GetLabel().GetName());
    return true;
}

bool LauncherCommands::Hide(const char* arguments)
{
    if (ArgumentMissing(arguments) || NameHoldsZero(arguments))
        return false;
    Gadget* gadget = GetLauncherState().FindGadgetByName(arguments);
    if (gadget == nullptr)
        return false;
    gadget->SetEnabled(false);
    gadget->SetHidden(true);
    return true;
}

bool LauncherCommands::GlobalFade(const char* arguments)
{
    float timeIn = 0.0f;
    float timeOut = 0.0f;
    if (!ReadFadeTimes(arguments, timeIn, timeOut))
        return false;
    // Reaches the gadgets that exist now; one added later keeps its own times. The times are read
    // before the loop, so a malformed line changes no gadget.
    for (Gadget* gadget : GetLauncherState().gadgets)
        gadget->SetTransitionTimes(timeIn, timeOut);
    return true;
}

bool LauncherCommands::SelectGadget(const char* arguments)
{
    LauncherState& state = GetLauncherState();
    // An empty argument clears the selection like an unknown name does, but is reported as failed.
    if (ArgumentMissing(arguments))
    {
        state.selectedGadget = nullptr;
        return false;
    }
    state.selectedGadget = state.FindGadgetByName(arguments);
    return true;
}

bool LauncherCommands::SetFade(const char* arguments)
{
    float timeIn = 0.0f;
    float timeOut = 0.0f;
    Gadget* gadget = SelectedGadget();
    if (gadget == nullptr || !ReadFadeTimes(arguments, timeIn, timeOut))
        return false;
    gadget->SetTransitionTimes(timeIn, timeOut);
    return true;
}

bool LauncherCommands::SetGadgetText(const char* arguments)
{
    Gadget* gadget = SelectedGadget();
    if (gadget == nullptr || ArgumentMissing(arguments))
        return false;
    gadget->SetText(arguments);
    return true;
}

bool LauncherCommands::SetGadgetBgColor(const char* arguments)
{
    return ChangeSelectedGadgetState(arguments, 16, [](Gadget& gadget, std::int32_t state, std::uint32_t colour) {
        gadget.SetColor(state, colour);
    });
}

bool LauncherCommands::SetGadgetFgColor(const char* arguments)
{
    return ChangeSelectedGadgetState(arguments, 16, [](Gadget& gadget, std::int32_t state, std::uint32_t colour) {
        gadget.SetTextColor(state, colour);
    });
}

bool LauncherCommands::SetGadgetBgAlpha(const char* arguments)
{
    return ChangeSelectedGadgetState(arguments, 10, [](Gadget& gadget, std::int32_t state, std::uint32_t alpha) {
        // Keeps the low eight bits, so values wrap and are not limited: 256 becomes 0 and 300
        // becomes 44.
        gadget.SetAlpha(state, alpha & 0xFFu);
    });
}

bool LauncherCommands::SetGadgetFgAlpha(const char* arguments)
{
    return ChangeSelectedGadgetState(arguments, 10, [](Gadget& gadget, std::int32_t state, std::uint32_t alpha) {
        gadget.SetTextAlpha(state, alpha & 0xFFu);
    });
}

bool LauncherCommands::SetGadgetCenterX(const char* arguments)
{
    Gadget* gadget = SelectedGadget();
    if (gadget == nullptr || gadget->GetParent() == nullptr || ArgumentMissing(arguments))
        return false;
    const float centreX = ReadLeadingNumber<float>(WorkingCopy(arguments));
    const GadgetRect& rect = gadget->GetLocalRect();
    const GadgetRect& parent = gadget->GetParent()->GetLocalRect();
    // The position is the left edge relative to the parent. A centre of 0.5 with a width of 0.2
    // and a parent starting at 0.1 gives 0.5 - 0.1 - 0.1 = 0.3. The top is passed back unchanged.
    gadget->SetPosition(centreX - rect.Width() / 2.0f - parent.left, rect.top);
    return true;
}

bool LauncherCommands::SetFont(const char* arguments)
{
    std::string path;
    std::string sizeText;
    if (!SplitWorkingCopy(arguments, path, sizeText))
        return false;
    // The path ends at the first space, so it cannot hold one itself: "my font.ttf 12" leaves
    // "font.ttf 12" as the size, which reads as 0 and is refused below.
    const std::int32_t size = ReadLeadingNumber<std::int32_t>(sizeText);
    LauncherState& state = GetLauncherState();
    // Without a render device there is no default style to replace.
    if (size <= 0 || state.DefaultTextStyle() == nullptr)
        return false;
    std::unique_ptr<Text2D> style = NewLauncherTextStyle(path.c_str());
    style->SetStyle(static_cast<float>(size), 0, 2, 0, true);
    // The old style is still owned by state.fonts here. Storing the new one first would destroy
    // the old while gadgets point at it.
    ReplaceDefaultTextStyle(state, state.DefaultTextStyle(), style.get());
    // Nothing points at the previous style any more.
    state.fonts.front() = std::move(style);
    return true;
}

bool LauncherCommands::SetBgColor(const char* arguments)
{
    if (ArgumentMissing(arguments))
        return false;
    GetLauncherState().backgroundColor = ReadLeadingNumber<std::uint32_t>(WorkingCopy(arguments), 16) | kOpaqueBackground;
    return true;
}

bool LauncherCommands::SetAppGuid(const char* arguments)
{
    if (ArgumentMissing(arguments))
        return false;
    GetLauncherState().applicationId = String(WorkingCopy(arguments).c_str());
    return true;
}

bool LauncherCommands::MessageBox(const char* arguments)
{
    std::string title;
    std::string text;
    if (!SplitWorkingCopy(arguments, title, text))
        return false;
    ShowLauncherMessage(title.c_str(), text.c_str());
    return true;
}

bool LauncherCommands::Exit(const char*)
{
    // Just sets a flag. LauncherRenderFrame stops the application when it next sees it, so the
    // command can still finish and be logged.
    GetLauncherState().exitRequested = true;
    return true;
}
