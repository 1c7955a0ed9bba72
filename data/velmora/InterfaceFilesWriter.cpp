/*
 * Assembles two element lists in memory, each by passing one builder through the style and screen
 * classes in turn, and saves them under the folder's engine paths.
 */
#include "InterfaceFilesWriter.h"

#include "DemoSetFolder.h"
#include "FlightScreens.h"
#include "InterfaceFileBuilder.h"
#include "MenuScreens.h"
#include "MenuStyle.h"
#include "OptionScreens.h"
#include "StartupScreens.h"

InterfaceFileBuilder InterfaceFilesWriter::StartupFile()
{
    InterfaceFileBuilder file;
    MenuStyle::AddFonts(file);
    StartupScreens::AddTo(file);
    return file;
}

InterfaceFileBuilder InterfaceFilesWriter::FullFile()
{
    InterfaceFileBuilder file;
    MenuStyle::AddFonts(file);
    MenuScreens::AddTo(file);
    OptionScreens::AddTo(file);
    FlightScreens::AddTo(file);
    StartupScreens::AddLoading(file);
    return file;
}

bool InterfaceFilesWriter::Write(const DemoSetFolder& folder)
{
    // A failed start-up save ends it here: the full file is then neither built nor saved.
    return StartupFile().Save(folder.EnginePathOf(kStartupFile)) && FullFile().Save(folder.EnginePathOf(kFullFile));
}
