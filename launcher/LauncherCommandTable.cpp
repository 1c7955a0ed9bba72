/*
 * Holds the launcher's commands in one table and registers them with the console. For each row a
 * small function is generated at compile time that leads to RunLoggedCommand, which logs the call,
 * runs the row's command and logs the outcome. Register hands the console these generated
 * functions, so a typed command passes through the log on its way to the code that does the work.
 * The help command reads the same table to list the names, and answers in the console overlay.
 */
#include "launcher/LauncherCommandTable.h"

#include "launcher/LauncherCommands.h"
#include "launcher/LauncherLanguage.h"
#include "launcher/LauncherLog.h"
#include "launcher/LauncherState.h"
#include "launcher/UpdateCommands.h"

#include "app/Console.h"
#include "app/ConsoleEntry.h"
#include "app/ConsoleOverlay.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

namespace
{
    struct LauncherCommandEntry
    {
        // What the user types, and what help prints in its list.
        const char* name;
        const char* help;
        // The name in the command's log lines.
        const char* logName;
        // Called through RunLoggedCommand, which turns its result into the "[done]" or "[failed]"
        // line.
        ConsoleCommand command;
    };

    // Declared ahead because the table needs its address, while its body walks the table and so
    // must come after it.
    bool ShowHelp(const char* arguments);
    // The limit counts the separating space. The first help line ends with "setgadgettext" at 89
    // characters, since "setgadgetbgcolor" would take it to 89 + 1 + 16 = 106.
    constexpr std::size_t kHelpLineLength = 90;

    // A new command needs just a row here: its logging function, its registration and its place in
    // the help list follow from the table. The order of the rows is the order of that list.
    constexpr LauncherCommandEntry kLauncherCommands[] = {
        {"show", "show <text id>", "Show", &LauncherCommands::Show},
        {"showwindow", "showwindow <window text id>", "ShowWindow", &LauncherCommands::ShowWindow},
        {"showscreen", "showscreen <screen text id>", "ShowScreen", &LauncherCommands::ShowScreen},
        {"hide", "hide <text id>", "Hide", &LauncherCommands::Hide},
        {"globalfade", "globalfade <in> <out> - in seconds", "GlobalFade", &LauncherCommands::GlobalFade},
        {"selectgadget", "selectgadget <gadget text id>", "SelectGadget", &LauncherCommands::SelectGadget},
        {"setfade", "setfade <in> <out> - in seconds on selected gadget", "SetFade", &LauncherCommands::SetFade},
        {"setgadgettext", "setgadgettext <text> - set text on selected gadget", "SetGadgetText",
         &LauncherCommands::SetGadgetText},
        {"setgadgetbgcolor", "setgadgetbgcolor <state> <color> - set gadget background color on state - BBGGRR in hex",
         "SetGadgetBGColor", &LauncherCommands::SetGadgetBgColor},
        {"setgadgetfgcolor", "setgadgetfgcolor <state> <color> - set gadget foreground color on state - BBGGRR in hex",
         "SetGadgetFGColor", &LauncherCommands::SetGadgetFgColor},
        {"setgadgetbgalpha", "setgadgetbgalpha <state> <alpha> - set gadget background alpha on state - 0-255",
         "SetGadgetBGAlpha", &LauncherCommands::SetGadgetBgAlpha},
        {"setgadgetfgalpha", "setgadgetfgalpha <state> <alpha> - set gadget foreground alpha on state - 0-255",
         "SetGadgetFGAlpha", &LauncherCommands::SetGadgetFgAlpha},
        {"setgadgetcenterx", "setgadgetcenterx <x> - set gadget center X position in window space <0-1>",
         "SetGadgetCenterX", &LauncherCommands::SetGadgetCenterX},
        {"setfont", "setfont <path> <size> - set font on selected gadget", "SetFont", &LauncherCommands::SetFont},
        {"setregpath", "setregpath <registry path> - set registry path", "SetRegPath", &UpdateCommands::SetRegPath},
        {"setbgcolor", "setbgcolor <color> - set background color - BBGGRR in hex", "SetBGColor",
         &LauncherCommands::SetBgColor},
        {"setversion", "setversion <gadget textid> - set current version text on gadget", "SetVersion",
         &UpdateCommands::SetVersion},
        {"setavailableversion", "setavailableversion <gadget textid> - set offered version text on gadget",
         "SetAvailableVersion", &UpdateCommands::SetAvailableVersion},
        {"setlanguage", "setlanguage <lang postfix>", "SetLanguage", &LanguageCommands::SetLanguage},
        {"setworkingdir", "setworkingdir <rel work dir>", "SetWorkingDir", &UpdateCommands::SetWorkingDir},
        {"setappguid", "setappguid <guid> - set application guid", "SetAppGUID", &LauncherCommands::SetAppGuid},
        {"setupdatepath", "setupdatepath <url> - set the address of the update file", "SetUpdatePath",
         &UpdateCommands::SetUpdatePath},
        {"checkupdate", "checkupdate <success> <fail> [<error> [<reason>]] - check for updates", "CheckUpdate",
         &UpdateCommands::CheckUpdate},
        {"download", "download <progress> <install> <skip> - download updates", "Download", &UpdateCommands::Download},
        {"setdownloadprogresssize", "setdownloadprogresssize <textid> - set gadget for download size",
         "SetDownloadProgressSize", &UpdateCommands::SetDownloadProgressSize},
        {"setdownloadprogresspercent", "setdownloadprogresspercent <textid> - set gadget for download percent",
         "SetDownloadProgressPercent", &UpdateCommands::SetDownloadProgressPercent},
        {"setdownloadresult", "setdownloadresult <textid> - set gadget for why a download did not finish",
         "SetDownloadResult", &UpdateCommands::SetDownloadResult},
        {"installupdate", "installupdate [<started textid> <failed textid>] - execute downloadeded updates",
         "InstallUpdate", &UpdateCommands::InstallUpdate},
        {"messagebox", "messagebox <title> <text> - show message box", "MessageBox", &LauncherCommands::MessageBox},
        {"setinstalledexepath", "setinstalledexepath <path> - path of installed exe file", "SetInstalledExePath",
         &UpdateCommands::SetInstalledExePath},
        {"installed", "installed <installed textid> <not installed textid> - enable one of two buttons when installed",
         "Installed", &UpdateCommands::Installed},
        {"exec", "exec <path> - execute", "Exec", &UpdateCommands::Exec},
        {"exit", "exit - close app", "Exit", &LauncherCommands::Exit},
        {"help", "help [<command>] - list the commands, or show how one is used", "Help", &ShowHelp},
    };

    // Into the console overlay, where the user typed it: the answer alone,
    // without the console's line that repeats help's own use.
    bool ShowHelp(const char* arguments)
    {
        // The cast gives null both when there is no overlay and when the overlay is of another
        // type, so one test covers the two cases.
        auto* console = dynamic_cast<ConsoleOverlay*>(GetLauncherState().consoleOverlay);
        if (console == nullptr)
            return false;
        const std::string wanted = arguments != nullptr ? arguments : "";
        if (!wanted.empty())
        {
            // The lookup asks the console and not the table, so it goes by what has been
            // registered there. An unknown name is answered in the overlay and also counts as a
            // failed command in the log.
            const ConsoleEntry* entry = GetConsole()->Find(wanted.c_str());
            if (entry == nullptr)
            {
                console->Answer(("help: there is no command " + wanted + "; help alone lists them").c_str());
                return false;
            }
            console->Answer(entry->GetDescription());
            return true;
        }
        // In lines short enough for a result label each; Page Up reads back
        // to the first.
        std::string names = "inspect fps";
        for (const LauncherCommandEntry& entry : kLauncherCommands)
        {
            // The test comes before the name is added, so a name is never split: a full line is
            // sent first and the name opens the next one. The cleared text then gets no leading
            // space.
            if (names.size() + 1 + std::strlen(entry.name) > kHelpLineLength)
            {
                console->Answer(names.c_str());
                names.clear();
            }
            if (!names.empty())
                names += ' ';
            names += entry.name;
        }
        // Sends the last, partly filled line. It cannot be empty, because each pass of the loop
        // ends by adding a name.
        console->Answer(names.c_str());
        return true;
    }

    // The opening line is written before the command runs, so whatever the command logs itself
    // stands between the two lines. Both carry the same __LINE__ values for all commands; the name
    // in brackets tells the commands apart.
    bool RunLoggedCommand(const LauncherCommandEntry& entry, const char* arguments)
    {
        const std::string opening = std::string("    > Command: [") + entry.logName + "] ";
        LauncherLog(__LINE__, opening.c_str(), arguments);
        const bool done = entry.command(arguments);
        const std::string closing = std::string("    > [") + entry.logName + "]";
        LauncherLog(__LINE__, closing.c_str(), done ? "[done]" : "[failed]");
        return done;
    }

    // The console calls plain functions: one per entry of the table.
    template <std::size_t Index>
    bool RunLauncherCommand(const char* arguments)
    {
        // The index is a template argument, so each row gets a function of its own with the plain
        // signature. A lambda that captured the row could not be turned into a function pointer.
        return RunLoggedCommand(kLauncherCommands[Index], arguments);
    }

    // Expands the index list into one address per index: for three rows the result is
    // {&RunLauncherCommand<0>, &RunLauncherCommand<1>, &RunLauncherCommand<2>}.
    template <std::size_t... Index>
    constexpr std::array<ConsoleCommand, sizeof...(Index)> LoggedLauncherCommands(std::index_sequence<Index...>)
    {
        return {&RunLauncherCommand<Index>...};
    }

    // The length is taken from the table, so both arrays have the same size and order. Register
    // relies on this when it uses one index for the two.
    constexpr auto kLoggedLauncherCommands = LoggedLauncherCommands(std::make_index_sequence<std::size(kLauncherCommands)>());
}

void LauncherCommandTable::Register(LauncherState& state)
{
    LauncherLog(__LINE__, "  > registering commands..");
    Console* console = GetConsole();
    // The console gets the addresses of the flags in state, the same ones DrawFrame tests. These
    // two entries are not rows of the table, which is why ShowHelp starts its list with their
    // names written out.
    console->RegisterBool("inspect", "inspect 1/0", &state.inspect);
    console->RegisterBool("fps", "fps 1/0", &state.fps);
    for (std::size_t index = 0; index < std::size(kLauncherCommands); ++index)
        console->RegisterCommand(kLauncherCommands[index].name, kLauncherCommands[index].help, kLoggedLauncherCommands[index]);
    LauncherLog(__LINE__, "    > [done]");
}
