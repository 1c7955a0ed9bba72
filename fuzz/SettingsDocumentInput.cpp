/*
 * Runs three settings formats through the same round trip: the input goes into a scratch file, is
 * read, written to a second file and read from there into a fresh object, and a difference in the
 * compared values aborts the process. An input that is refused, or a copy that cannot be written,
 * gives 0 and is no failure. Project locales sit in a process-wide table instead of the settings
 * object, so that reader has to copy and clear them between steps.
 */
#include "FuzzReaders.h"
#include "ScratchFolder.h"

#include "app/ApplicationSettings.h"
#include "app/Console.h"
#include "app/ProjectLocales.h"
#include "app/ProjectSettings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The settings documents: each is read from the bytes; what was read is
// written and read back, and must come back unchanged.
namespace
{
[[noreturn]] void FailReadBack(const char* what)
{
    std::fprintf(stderr, "%s did not read back what was written\n", what);
    std::abort();
}

// The ApplicationSettings made in Read lives only for the call; what it parsed stays in these two
// fields, to be compared and handed to the writer.
struct AppIniValues
{
    ApplicationSettings::FlagWord flags;
    ApplicationSettings::SettingsMap settings;

    bool Read(const String& path)
    {
        ApplicationSettings file(flags, settings);
        return file.ReadIni(path);
    }
};

std::uint32_t ReadAppIni(const std::uint8_t* data, std::size_t size)
{
    AppIniValues read;
    if (!read.Read(ScratchFolder::WriteFile("AppIni", "app.ini", data, size)))
        return 0;
    const String copy = ScratchFolder::SystemPath("AppIni", "app-copy.ini");
    ApplicationSettings writer(read.flags, read.settings);
    if (!writer.WriteIni(copy))
        return 0;
    AppIniValues reread;
    // Read must stand first: the comparisons use the values it fills in.
    if (!reread.Read(copy) || reread.flags != read.flags || reread.settings != read.settings)
        FailReadBack("app.ini");
    return static_cast<std::uint32_t>(read.settings.size());
}

// Flattens the table into copies that survive DeleteInstance. A locale adds two strings, name then
// definition file, so 3 locales make ReadProjectIni return 6; a null table gives an empty list.
// The explicit lengths keep a NUL inside a string part of the comparison.
std::vector<std::string> LocalesRead()
{
    std::vector<std::string> locales;
    const ProjectLocales* table = ProjectLocales::Instance();
    for (std::size_t i = 0; table != nullptr && i < table->GetCount(); ++i)
    {
        locales.emplace_back(table->Get(i)->name.CStr(), table->Get(i)->name.Length());
        locales.emplace_back(table->Get(i)->definitionFile.CStr(), table->Get(i)->definitionFile.Length());
    }
    return locales;
}

std::uint32_t ReadProjectIni(const std::uint8_t* data, std::size_t size)
{
    // The table is the process's: each input starts with an empty one.
    ProjectLocales::DeleteInstance();
    ProjectSettings settings;
    if (!settings.ReadIni(ScratchFolder::WriteFile("ProjectIni", "project.ini", data, size)))
        return 0;
    const std::vector<std::string> read = LocalesRead();
    const String copy = ScratchFolder::SystemPath("ProjectIni", "project-copy.ini");
    if (!settings.WriteIni(copy))
        return 0;
    // Left in place, the locales of the first read could hide ones that the copy lost.
    ProjectLocales::DeleteInstance();
    ProjectSettings reread;
    if (!reread.ReadIni(copy) || reread.GetVersion() != settings.GetVersion() || LocalesRead() != read)
        FailReadBack("project.ini");
    ProjectLocales::DeleteInstance();
    return static_cast<std::uint32_t>(read.size());
}

// Keeps the order of the lines, so a moved line fails the comparison as a lost one does.
std::vector<std::string> HistoryOf(const Console& console)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < console.GetHistorySize(); ++i)
        lines.emplace_back(console.GetHistoryLine(i));
    return lines;
}

std::uint32_t ReadConsoleHistory(const std::uint8_t* data, std::size_t size)
{
    // Neither console saves when it goes: the fuzz program knows no
    // configuration folder.
    Console console;
    if (!console.ReadHistory(ScratchFolder::WriteFile("ConsoleHistory", "console.ini", data, size)))
        return 0;
    const String copy = ScratchFolder::SystemPath("ConsoleHistory", "console-copy.ini");
    if (!console.WriteHistory(copy))
        return 0;
    Console reread;
    if (!reread.ReadHistory(copy) || HistoryOf(reread) != HistoryOf(console))
        FailReadBack("console.ini");
    return static_cast<std::uint32_t>(console.GetHistorySize());
}

const FuzzReaderRegistration appIni("AppIni", ReadAppIni);
const FuzzReaderRegistration projectIni("ProjectIni", ReadProjectIni);
const FuzzReaderRegistration consoleHistory("ConsoleHistory", ReadConsoleHistory);
} // namespace
